#include "widgets/InnerText.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "platform/Gbk.h"
#include "widgets/HtmlTree.h"

namespace {

// ---- what the styles say ------------------------------------------------------------------

// white-space, as far as the text goes: normal and nowrap collapse blanks, pre, pre-wrap and
// break-spaces keep them all, pre-line keeps only the line feeds.
enum class WhiteSpace { Collapse, Preserve, PreserveBreaks };
enum class Transform { None, Upper, Lower };

// What an element's content inherits.
struct Inherited {
  WhiteSpace space = WhiteSpace::Collapse;
  Transform transform = Transform::None;
  bool visible = true;
};

// How an element stands among its siblings.
enum class Outer {
  None,       // not rendered, nor its content
  Contents,   // no box of its own: its content stands in its place
  Inline,     // an inline box: its text joins the line it stands in
  Atomic,     // inline-block, a picture, a control: a whole on the line, its content apart
  LineBreak,  // <br>
  Block,      // block-level (also a table, a caption, a list item, a float)
  RowGroup,
  Row,
  Cell,
  Column,
};
// What its content is.
enum class Inner {
  Flow,     // lines and blocks
  Table,    // rows, with what stands loose in it shown before it
  Flex,     // flex or grid: every child a block
  Empty,    // a picture, a control, a frame: nothing of its content shows
  Options,  // <select>: only its options
  Summary,  // a closed <details>: only its summary
};

struct Box {
  Outer outer = Outer::Inline;
  Inner inner = Inner::Flow;
  bool paragraph = false;  // <p>: two line breaks around it, whatever its display
  bool outOfFlow = false;  // a float or an absolutely positioned box
};

// Where a node stands: in ordinary content, or where a table or a select allows only its parts.
enum class Place { Flow, Table, RowGroup, Row, Options };

struct Context {
  Inherited inherited;
  Place place = Place::Flow;
  bool blockified = false;  // the children of a flex or grid container
};

struct Styled {
  Box box;
  Inherited inherited;  // for its content
};

bool Among(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The declarations of a style attribute that this reading honours; the last one of a name wins.
struct OwnStyle {
  std::string display, visibility, whiteSpace, floating, position, textTransform;
};

OwnStyle ParseStyle(std::string_view style) {
  OwnStyle own;
  while (!style.empty()) {
    const std::size_t end = std::min(style.find(';'), style.size());
    const std::string_view declaration = style.substr(0, end);
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = Lower(Trimmed(declaration.substr(0, colon)));
    std::string value = Lower(Trimmed(declaration.substr(colon + 1)));
    if (const std::size_t bang = value.find('!'); bang != std::string::npos)
      value = std::string(Trimmed(std::string_view(value).substr(0, bang)));
    if (name == "display") own.display = value;
    if (name == "visibility") own.visibility = value;
    if (name == "white-space") own.whiteSpace = value;
    if (name == "float") own.floating = value;
    if (name == "position") own.position = value;
    if (name == "text-transform") own.textTransform = value;
  }
  return own;
}

// HTML's void elements: libxml2 takes some of them (embed, wbr, source, ...) for containers and
// puts what follows them inside; a browser puts it after them.
bool IsVoid(std::string_view name) {
  return Among(name,
               {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
                "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool IsTablePart(std::string_view name) {
  return Among(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

// The browser's own style of an element.
Box DefaultBox(const xmlNode* n, std::string_view name, Place place) {
  if (Among(name,
            {"area",   "base",   "basefont", "command",  "datalist", "frame",    "frameset", "head",
             "keygen", "link",   "meta",     "noembed",  "noframes", "noscript", "param",    "rp",
             "script", "source", "style",    "template", "title",    "track"}) ||
      HasAttribute(n, "hidden"))
    return {Outer::None};
  if (IsTablePart(name)) {
    // Outside a table a browser's parser drops these tags and keeps their content.
    if (place == Place::Flow || place == Place::Options)
      return {Among(name, {"col", "colgroup"}) ? Outer::None : Outer::Contents};
    if (name == "caption") return {Outer::Block};
    if (name == "tr") return {Outer::Row};
    if (name == "td" || name == "th") return {Outer::Cell};
    if (name == "col" || name == "colgroup") return {Outer::Column};
    return {Outer::RowGroup};
  }
  if (name == "br") return {Outer::LineBreak};
  if (name == "p") return {Outer::Block, Inner::Flow, true};
  if (name == "table") return {Outer::Block, Inner::Table};
  if (name == "select") return {Outer::Atomic, Inner::Options};
  if (name == "details")
    return {Outer::Block, HasAttribute(n, "open") ? Inner::Flow : Inner::Summary};
  if (name == "dialog") return {HasAttribute(n, "open") ? Outer::Block : Outer::None};
  if (name == "input")
    return {Lower(AttributeOf(n, "type")) == "hidden" ? Outer::None : Outer::Atomic, Inner::Empty};
  if (name == "audio") return {HasAttribute(n, "controls") ? Outer::Atomic : Outer::None};
  if (Among(name, {"canvas", "embed", "iframe", "image", "img", "meter", "progress", "svg",
                   "textarea", "video"}))
    return {Outer::Atomic, Inner::Empty};
  if (Among(name, {"button", "marquee"})) return {Outer::Atomic};
  if (Among(name,
            {"address", "article",   "aside",  "blockquote", "body",     "center",     "dd",
             "dir",     "div",       "dl",     "dt",         "fieldset", "figcaption", "figure",
             "footer",  "form",      "h1",     "h2",         "h3",       "h4",         "h5",
             "h6",      "header",    "hgroup", "hr",         "html",     "legend",     "li",
             "listing", "main",      "menu",   "multicol",   "nav",      "ol",         "optgroup",
             "option",  "plaintext", "pre",    "search",     "section",  "summary",    "ul",
             "xmp"}))
    return {Outer::Block};
  return {Outer::Inline};
}

// An element's box and what its content inherits: the browser's style, then its style attribute.
Styled StyleOf(const xmlNode* n, const Context& context) {
  const std::string_view name = NameOf(n);
  Styled s{DefaultBox(n, name, context.place), context.inherited};
  if (Among(name, {"pre", "listing", "xmp", "plaintext", "textarea"}))
    s.inherited.space = WhiteSpace::Preserve;
  if (name == "nobr") s.inherited.space = WhiteSpace::Collapse;

  const OwnStyle own = ParseStyle(AttributeOf(n, "style"));
  const std::string& d = own.display;
  const bool tablePart = s.box.outer == Outer::RowGroup || s.box.outer == Outer::Row ||
                         s.box.outer == Outer::Cell || s.box.outer == Outer::Column;
  if (d == "none") {
    s.box.outer = Outer::None;
  } else if (!d.empty() && !tablePart && s.box.outer != Outer::None &&
             s.box.outer != Outer::LineBreak) {
    const bool empty = s.box.inner == Inner::Empty;
    const auto set = [&](Outer outer, Inner inner) {
      s.box.outer = outer;
      if (!empty) s.box.inner = inner;
    };
    if (d == "contents") set(Outer::Contents, s.box.inner);
    if (d == "inline" || d.starts_with("ruby")) set(Outer::Inline, Inner::Flow);
    if (d == "block" || d == "list-item" || d == "flow-root" || d == "table-caption")
      set(Outer::Block, Inner::Flow);
    if (d == "inline-block") set(Outer::Atomic, Inner::Flow);
    if (d == "table") set(Outer::Block, Inner::Table);
    if (d == "inline-table") set(Outer::Atomic, Inner::Table);
    if (d == "flex" || d == "grid") set(Outer::Block, Inner::Flex);
    if (d == "inline-flex" || d == "inline-grid") set(Outer::Atomic, Inner::Flex);
    if (d == "table-row") set(Outer::Row, Inner::Flow);
    if (d == "table-cell") set(Outer::Cell, Inner::Flow);
    if (d.starts_with("table-") && d.ends_with("-group") && d != "table-column-group")
      set(Outer::RowGroup, Inner::Flow);
    if (d == "table-column" || d == "table-column-group") set(Outer::Column, Inner::Flow);
  }

  if (own.visibility == "hidden" || own.visibility == "collapse") s.inherited.visible = false;
  if (own.visibility == "visible") s.inherited.visible = true;
  if (own.whiteSpace == "normal" || own.whiteSpace == "nowrap")
    s.inherited.space = WhiteSpace::Collapse;
  if (own.whiteSpace == "pre" || own.whiteSpace == "pre-wrap" || own.whiteSpace == "break-spaces")
    s.inherited.space = WhiteSpace::Preserve;
  if (own.whiteSpace == "pre-line") s.inherited.space = WhiteSpace::PreserveBreaks;
  if (own.textTransform == "uppercase") s.inherited.transform = Transform::Upper;
  if (own.textTransform == "lowercase") s.inherited.transform = Transform::Lower;
  if (own.textTransform == "none") s.inherited.transform = Transform::None;

  // A float or an absolutely positioned box is a block, out of the line it stands in; so is every
  // child of a flex or grid container.
  s.box.outOfFlow = own.floating == "left" || own.floating == "right" ||
                    own.floating == "inline-start" || own.floating == "inline-end" ||
                    own.position == "absolute" || own.position == "fixed";
  if ((s.box.outOfFlow || context.blockified) &&
      (s.box.outer == Outer::Inline || s.box.outer == Outer::Atomic))
    s.box.outer = Outer::Block;
  if (context.blockified) s.box.outOfFlow = false;
  return s;
}

// ---- the rendered text collection ---------------------------------------------------------

// One item of the collection: a text, or a number of required line breaks.
struct Item {
  std::string text;
  int breaks = 0;
};
using Items = std::vector<Item>;

// One unit of a line being gathered (an inline formatting context).
struct Unit {
  enum class Kind {
    Char,    // a character of a text
    Break,   // <br>
    Atomic,  // an inline whole: its content's items stand where it stands
    Marker,  // items that do not take part in the line: a float, a paragraph's line breaks
  };
  Kind kind = Kind::Char;
  char32_t c = 0;
  WhiteSpace space = WhiteSpace::Collapse;
  bool shown = true;  // visibility: a hidden character takes its place but shows nothing
  Items items;
};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The characters of libxml2's UTF-8 text, one by one.
template <typename Each>
void ForEachCharacter(std::string_view utf8, Each each) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<std::size_t>(length);
    each(c);
  }
}

char32_t Transformed(char32_t c, Transform t) {
  if (t == Transform::Upper && c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (t == Transform::Lower && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
  return c;
}

// The element's children in the order a browser's parser would give them: what libxml2 put inside
// a void element follows it.
template <typename Each>
void ForEachChild(const xmlNode* parent, Each&& each) {
  for (const xmlNode* n = parent->children; n; n = n->next) {
    each(n);
    if (n->type == XML_ELEMENT_NODE && n->children && IsVoid(NameOf(n))) ForEachChild(n, each);
  }
}

bool IsBlankText(const xmlNode* n) {
  if (!n->content) return true;
  return Trimmed(reinterpret_cast<const char*>(n->content)).empty();
}

bool HoldsTableParts(const xmlNode* n) {
  for (const xmlNode* c = n->children; c; c = c->next) {
    const std::string_view name = NameOf(c);
    if (name == "tr" || name == "td" || name == "th") return true;
    if (name != "table" && HoldsTableParts(c)) return true;
  }
  return false;
}

// What a child of a table, a row group or a row is to the table.
enum class InTable {
  Ignored,  // blanks, scripts: nothing shows
  Part,     // a row group, a row, a cell, a caption, a column
  Through,  // a wrapper around parts (a form around rows): its children are looked at instead
  Loose,    // anything else: a browser's parser puts it before the table
};

InTable RoleInTable(const xmlNode* n) {
  if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
    return IsBlankText(n) ? InTable::Ignored : InTable::Loose;
  if (n->type != XML_ELEMENT_NODE) return InTable::Ignored;
  const std::string_view name = NameOf(n);
  if (IsTablePart(name)) return InTable::Part;
  if (Among(name, {"script", "style", "template"})) return InTable::Ignored;
  if (name == "input" && Lower(AttributeOf(n, "type")) == "hidden") return InTable::Ignored;
  if (name == "form" || HoldsTableParts(n)) return InTable::Through;
  return InTable::Loose;
}

Place PlaceInside(std::string_view tablePart) {
  if (tablePart == "tr") return Place::Row;
  if (tablePart == "tbody" || tablePart == "thead" || tablePart == "tfoot") return Place::RowGroup;
  return Place::Flow;
}

// What stands loose in a table, in document order, down through its row groups and rows.
void CollectLoose(const xmlNode* parent, std::vector<const xmlNode*>& loose) {
  ForEachChild(parent, [&](const xmlNode* n) {
    switch (RoleInTable(n)) {
      case InTable::Loose: loose.push_back(n); break;
      case InTable::Through: CollectLoose(n, loose); break;
      case InTable::Part:
        if (PlaceInside(NameOf(n)) != Place::Flow) CollectLoose(n, loose);
        break;
      case InTable::Ignored: break;
    }
  });
}

// Whether a sibling after `n` is rendered with the outer display `outer` (a cell after a cell,
// a row after a row).
bool LaterSibling(const xmlNode* n, const Context& context, Outer outer) {
  for (const xmlNode* s = n->next; s; s = s->next)
    if (s->type == XML_ELEMENT_NODE && StyleOf(s, context).box.outer == outer) return true;
  return false;
}

// Whether a row comes after `row` in its table: in its own row group or a later one.
bool LaterRow(const xmlNode* row, const Context& context) {
  if (LaterSibling(row, context, Outer::Row)) return true;
  const xmlNode* group = row->parent;
  if (!group || PlaceInside(NameOf(group)) != Place::RowGroup) return false;
  Context tableContext = context;
  tableContext.place = Place::Table;
  for (const xmlNode* s = group->next; s; s = s->next) {
    if (s->type != XML_ELEMENT_NODE) continue;
    const Outer outer = StyleOf(s, tableContext).box.outer;
    if (outer == Outer::Row) return true;
    if (outer != Outer::RowGroup) continue;
    for (const xmlNode* r = s->children; r; r = r->next)
      if (r->type == XML_ELEMENT_NODE && StyleOf(r, context).box.outer == Outer::Row) return true;
  }
  return false;
}

class Collector {
 public:
  // The items of an element's content: `box` says what the content is, `context` what it inherits.
  void Content(const xmlNode* n, const Box& box, const Context& context) {
    Context inside = context;
    inside.place = Place::Flow;
    inside.blockified = false;
    switch (box.inner) {
      case Inner::Empty: return;
      case Inner::Flow: return Children(n, inside);
      case Inner::Flex: inside.blockified = true; return Children(n, inside);
      case Inner::Table: inside.place = Place::Table; return TableChildren(n, inside);
      case Inner::Options: inside.place = Place::Options; return Children(n, inside);
      case Inner::Summary:
        for (const xmlNode* c = n->children; c; c = c->next)
          if (NameOf(c) == "summary") return Node(c, inside, false);
        return;
    }
  }

  Items Take() {
    EndLine();
    return std::move(items_);
  }

 private:
  void Children(const xmlNode* parent, const Context& context) {
    // The line feed right after <pre> or <listing> is not part of its text.
    const std::string_view name = NameOf(parent);
    bool first = name == "pre" || name == "listing";
    ForEachChild(parent, [&](const xmlNode* n) {
      Node(n, context, first);
      first = false;
    });
  }

  void Node(const xmlNode* n, const Context& context, bool dropLeadingLineFeed) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      // Loose text of a table is shown before the table; a select shows only its options.
      if (context.place == Place::Flow) TextNode(n, context.inherited, dropLeadingLineFeed);
      return;
    }
    if (n->type != XML_ELEMENT_NODE) return;
    const Styled s = StyleOf(n, context);
    const bool visible = s.inherited.visible;
    Context inside = context;
    inside.inherited = s.inherited;
    inside.blockified = false;
    const bool empty = IsVoid(NameOf(n));  // its children, if any, were met as siblings

    if (context.place == Place::Options && NameOf(n) != "option" && NameOf(n) != "optgroup") return;
    if (s.box.outOfFlow && s.box.outer == Outer::Block) {
      Collector apart;
      apart.Block(n, s, inside);
      AddUnit({Unit::Kind::Marker, 0, {}, true, apart.Take()});
      return;
    }
    switch (s.box.outer) {
      case Outer::None:
      case Outer::Column: return;
      case Outer::Contents:
      case Outer::Inline:
        if (s.box.paragraph && visible) AddUnit({Unit::Kind::Marker, 0, {}, true, {{{}, 2}}});
        if (!empty) Children(n, inside);
        if (s.box.paragraph && visible) AddUnit({Unit::Kind::Marker, 0, {}, true, {{{}, 2}}});
        return;
      case Outer::LineBreak: AddUnit({Unit::Kind::Break, 0, {}, visible, {}}); return;
      case Outer::Atomic: {
        Collector apart;
        if (!empty) apart.Content(n, s.box, inside);
        AddUnit({Unit::Kind::Atomic, 0, {}, true, apart.Take()});
        return;
      }
      case Outer::Block:
        if (s.box.inner == Inner::Table && NameOf(n) == "table") {
          // What stands loose in the table comes first, where the table stands.
          std::vector<const xmlNode*> loose;
          CollectLoose(n, loose);
          Context outside = context;
          outside.place = Place::Flow;
          for (const xmlNode* l : loose) Node(l, outside, false);
        }
        return Block(n, s, inside);
      case Outer::RowGroup: return PartContent(n, inside, context.place, Place::RowGroup);
      case Outer::Row:
        PartContent(n, inside, context.place, Place::Row);
        if (visible && (context.place == Place::Flow ? LaterSibling(n, context, Outer::Row)
                                                     : LaterRow(n, context)))
          items_.push_back({"\n"});
        return;
      case Outer::Cell:
        EndLine();
        inside.place = Place::Flow;
        if (!empty) Children(n, inside);
        EndLine();
        if (visible && LaterSibling(n, context, Outer::Cell)) items_.push_back({"\t"});
        return;
    }
  }

  // The rows of a row group or the cells of a row; the content as it stands for a row group or row
  // of CSS in ordinary content.
  void PartContent(const xmlNode* n, Context inside, Place where, Place part) {
    EndLine();
    if (where == Place::Flow) {
      inside.place = Place::Flow;
      Children(n, inside);
    } else {
      inside.place = part;
      TableChildren(n, inside);
    }
    EndLine();
  }

  // A block-level box: its line breaks around the lines and blocks of its content.
  void Block(const xmlNode* n, const Styled& s, const Context& inside) {
    EndLine();
    const int breaks = s.inherited.visible ? (s.box.paragraph ? 2 : 1) : 0;
    if (breaks) items_.push_back({{}, breaks});
    if (!IsVoid(NameOf(n))) Content(n, s.box, inside);
    EndLine();
    if (breaks) items_.push_back({{}, breaks});
  }

  // The parts of a table, a row group or a row; what stands loose was shown before the table.
  void TableChildren(const xmlNode* parent, const Context& context) {
    ForEachChild(parent, [&](const xmlNode* n) {
      const InTable role = RoleInTable(n);
      if (role == InTable::Part) Node(n, context, false);
      if (role == InTable::Through) TableChildren(n, context);
    });
  }

  void TextNode(const xmlNode* n, const Inherited& inherited, bool dropLeadingLineFeed) {
    if (!n->content) return;
    std::string_view text = reinterpret_cast<const char*>(n->content);
    if (dropLeadingLineFeed && text.starts_with('\n')) text.remove_prefix(1);
    ForEachCharacter(text, [&](char32_t c) {
      AddUnit({Unit::Kind::Char,
               Transformed(c, inherited.transform),
               inherited.space,
               inherited.visible,
               {}});
    });
  }

  void AddUnit(Unit unit) { line_.push_back(std::move(unit)); }

  void AddText(std::string& text) {
    if (!text.empty()) items_.push_back({std::move(text)});
    text.clear();
  }

  static bool Collapsible(const Unit& u) {
    if (u.space == WhiteSpace::Preserve) return false;
    if (u.c == '\n') return u.space == WhiteSpace::Collapse;
    return u.c == ' ' || u.c == '\t' || u.c == '\r';
  }

  // Ends the line being gathered: blanks collapse as CSS collapses them (a run of blanks is one
  // blank, across element boundaries; none at the start or end of a line), and the line's text
  // goes into the items.
  void EndLine() {
    std::string text;
    bool lineStart = true;
    bool spacePending = false;
    bool spaceShown = false;
    Items held;  // markers met after a blank that may or may not stay: they follow it
    const auto settle = [&](bool keepSpace) {
      if (spacePending && keepSpace && spaceShown) text += ' ';
      spacePending = false;
      if (held.empty()) return;
      AddText(text);
      for (Item& item : held) items_.push_back(std::move(item));
      held.clear();
    };
    for (Unit& u : line_) {
      switch (u.kind) {
        case Unit::Kind::Marker:
          if (spacePending) {
            std::move(u.items.begin(), u.items.end(), std::back_inserter(held));
          } else {
            AddText(text);
            std::move(u.items.begin(), u.items.end(), std::back_inserter(items_));
          }
          break;
        case Unit::Kind::Break:
          settle(false);
          if (u.shown) text += '\n';
          lineStart = true;
          break;
        case Unit::Kind::Atomic:
          settle(true);
          AddText(text);
          std::move(u.items.begin(), u.items.end(), std::back_inserter(items_));
          lineStart = false;
          break;
        case Unit::Kind::Char:
          if (Collapsible(u)) {
            if (lineStart || spacePending) break;
            spacePending = true;
            spaceShown = u.shown;
            break;
          }
          if (u.c == '\n') {  // kept by pre or pre-line: it ends the line
            settle(false);
            if (u.shown) text += '\n';
            lineStart = true;
            break;
          }
          settle(true);
          if (u.shown) AppendUtf8(text, u.c);
          lineStart = false;
          break;
      }
    }
    settle(false);
    AddText(text);
    line_.clear();
  }

  Items items_;
  std::vector<Unit> line_;
};

// Empty texts go; line breaks at the start and the end go; a run of required line breaks is as
// many line feeds as the largest of them.
std::string Joined(const Items& items) {
  std::string out;
  int breaks = 0;
  bool started = false;
  for (const Item& item : items) {
    if (item.text.empty()) {
      breaks = std::max(breaks, item.breaks);
      continue;
    }
    if (started) out.append(static_cast<std::size_t>(breaks), '\n');
    breaks = 0;
    started = true;
    out += item.text;
  }
  return out;
}

std::string TextContent(const xmlNode* n) {
  if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
    return n->content ? reinterpret_cast<const char*>(n->content) : "";
  std::string out;
  for (const xmlNode* c = n->children; c; c = c->next) out += TextContent(c);
  return out;
}

}  // namespace

std::string InnerText(const xmlNode* element) {
  if (!element || element->type != XML_ELEMENT_NODE) return {};
  // The element's style follows from its ancestors', from the root down.
  std::vector<const xmlNode*> chain;
  for (const xmlNode* n = element; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    chain.push_back(n);
  Context context;
  Styled styled;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    styled = StyleOf(*it, context);
    if (styled.box.outer == Outer::None) return TextContent(element);
    context.inherited = styled.inherited;
    context.blockified = styled.box.inner == Inner::Flex;
    context.place = styled.box.inner == Inner::Table ? Place::Table : PlaceInside(NameOf(*it));
  }
  Collector collector;
  context.blockified = false;
  context.place = Place::Flow;
  collector.Content(element, styled.box, context);
  return Joined(collector.Take());
}

std::string PageInnerText(std::string_view gbkPage) {
  const HtmlTree tree = ParseGbkPage(gbkPage);
  return InnerText(tree.Root());
}

Text GbkTextOf(std::string_view innerTextUtf8) {
  std::string windows;
  windows.reserve(innerTextUtf8.size() + innerTextUtf8.size() / 16);
  for (std::size_t i = 0; i < innerTextUtf8.size(); ++i) {
    const char c = innerTextUtf8[i];
    if (c == '\n') {
      windows += "\r\n";
    } else if (c == '\xC2' && i + 1 < innerTextUtf8.size() && innerTextUtf8[i + 1] == '\xA0') {
      windows += ' ';  // U+00A0
      ++i;
    } else if (c != '\0') {
      windows += c;
    }
  }
  return ToGbk(windows);
}
