#include "html/InnerText.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "platform/Gbk.h"
#include "html/HtmlTree.h"
#include "html/Styles.h"

namespace {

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
