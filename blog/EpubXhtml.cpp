/*
 * Turns a saved GBK blog page into an XHTML page for the book. PageToXhtml parses the page, and
 * XhtmlWriter walks the body's tree once. For each element it looks up a Role and an output name
 * in a fixed table, while a Place says what the parent may hold: content that does not fit a list,
 * table or row is wrapped in li, tr or td, and blocks inside phrasing content become spans. Links
 * and pictures go through the XhtmlPageRefs callbacks, which say whether a reference leads into
 * the book, outside it, or nowhere. Attributes pass only through CommonAttributes and CleanStyle,
 * and WebAddress picks out the web and mail addresses that stay links.
 */
#include "blog/EpubXhtml.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "blog/Epub.h"
#include "html/HtmlTree.h"
#include "text/Conversions.h"

namespace {

// What an element of the saved page becomes.
enum class Role {
  Phrasing,      // kept inline: its content is phrasing content
  Transparent,   // a, ins, del: content as the parent allows
  Block,         // kept as a block: flow content inside
  Heading,       // p, h1-h6, pre: a block that holds phrasing content only
  List,          // ul, ol: li children only
  ListItem,      // li
  Table,         // rows only: sections, captions and column groups are not kept
  TableSection,  // thead, tbody, tfoot: their rows go straight into the table
  Row,           // tr
  Cell,          // td, th
  LineBreak,     // br, wbr
  Rule,          // hr
  Picture,       // img
  Embedded,      // embed, object, iframe, video, audio: a link to what they would show
  Drop,          // scripts, styles, forms and the like, with their content
  // Also what RuleOf gives for any name the table does not hold.
  Unwrap,        // anything else: its content stays
};

// `name` may differ from the page's element: font is written as span, center as div.
struct ElementRule {
  Role role;
  const char* name;  // the element written out
};

// Built once on first use; std::less<> lets RuleOf look up a string_view without making a string.
// The keys are lower-case and are matched exactly.
const std::map<std::string, ElementRule, std::less<>>& Rules() {
  static const std::map<std::string, ElementRule, std::less<>> rules = [] {
    std::map<std::string, ElementRule, std::less<>> r;
    for (const char* n :
         {"abbr", "b", "bdi",  "cite",  "code", "dfn",    "em",  "i",   "kbd", "mark",
          "q",    "s", "samp", "small", "span", "strong", "sub", "sup", "u",   "var"})
      r[n] = {Role::Phrasing, n};
    // Old and presentational inline elements are written as their nearest kept element.
    for (auto [from, to] :
         std::initializer_list<std::pair<const char*, const char*>>{{"big", "span"},
                                                                    {"font", "span"},
                                                                    {"strike", "s"},
                                                                    {"tt", "code"},
                                                                    {"acronym", "abbr"},
                                                                    {"blink", "span"},
                                                                    {"nobr", "span"},
                                                                    {"label", "span"},
                                                                    {"time", "span"},
                                                                    {"bdo", "span"}})
      r[from] = {Role::Phrasing, to};
    for (const char* n : {"a", "ins", "del"}) r[n] = {Role::Transparent, n};
    r["blockquote"] = {Role::Block, "blockquote"};
    r["address"] = {Role::Block, "address"};
    // Sectioning and legacy blocks are all written as a plain div.
    for (const char* n :
         {"div",  "center",  "article", "aside",      "section",  "header",   "footer",
          "main", "nav",     "figure",  "figcaption", "marquee",  "fieldset", "legend",
          "form", "details", "summary", "body",       "multicol", "layer",    "ilayer"})
      r[n] = {Role::Block, "div"};
    for (const char* n : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre"})
      r[n] = {Role::Heading, n};
    for (const char* n : {"listing", "xmp", "plaintext"}) r[n] = {Role::Heading, "pre"};
    r["ul"] = {Role::List, "ul"};
    r["ol"] = {Role::List, "ol"};
    r["dir"] = {Role::List, "ul"};
    r["menu"] = {Role::List, "ul"};
    r["li"] = {Role::ListItem, "li"};
    // Definition lists are rare in articles and strict about their order: plain blocks.
    for (const char* n : {"dl", "dt", "dd", "caption"}) r[n] = {Role::Block, "div"};
    r["table"] = {Role::Table, "table"};
    for (const char* n : {"thead", "tbody", "tfoot"}) r[n] = {Role::TableSection, n};
    r["tr"] = {Role::Row, "tr"};
    r["td"] = {Role::Cell, "td"};
    r["th"] = {Role::Cell, "th"};
    // Column groups are dropped, since the Table role keeps only rows.
    for (const char* n : {"colgroup", "col"}) r[n] = {Role::Drop, n};
    r["br"] = {Role::LineBreak, "br"};
    r["wbr"] = {Role::LineBreak, "wbr"};
    r["hr"] = {Role::Rule, "hr"};
    r["img"] = {Role::Picture, "img"};
    for (const char* n : {"embed", "object", "iframe", "video", "audio", "applet", "bgsound"})
      r[n] = {Role::Embedded, n};
    for (const char* n :
         {"script",   "style",    "head",     "title",    "meta",     "link",   "noscript",
          "template", "param",    "input",    "select",   "textarea", "button", "option",
          "optgroup", "datalist", "output",   "progress", "meter",    "canvas", "svg",
          "math",     "frame",    "frameset", "noframes", "map",      "area",   "base",
          "basefont", "isindex",  "keygen",   "source",   "track",    "noembed"})
      r[n] = {Role::Drop, n};
    return r;
  }();
  return rules;
}

// An unknown element unwraps: its tag is not written and its content is.
ElementRule RuleOf(const xmlNode* node) {
  const std::string_view name = reinterpret_cast<const char*>(node->name);
  auto it = Rules().find(name);
  return it == Rules().end() ? ElementRule{Role::Unwrap, ""} : it->second;
}

// Where the content being written stands.
enum class Place {
  Flow,      // flow content allowed
  Phrasing,  // phrasing content only
  List,      // inside ul/ol: li only
  Table,     // inside a table: tr only
  Row,       // inside tr: td and th only
};

std::string Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Bounds numeric attributes before std::stoi: with maxLength 3, "12" passes, while "1000", "" and
// "-1" fail.
bool AllDigits(std::string_view s, std::size_t maxLength) {
  return !s.empty() && s.size() <= maxLength &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text node without content counts as blank.
bool IsBlankText(const xmlNode* node) {
  if (!node->content) return true;
  for (const char* p = reinterpret_cast<const char*>(node->content); *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
  return true;
}

// ASCII case folding for the names and keywords compared below.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Collects the output in out_; Take moves it out, so a writer's text is taken once.
class XhtmlWriter {
 public:
  explicit XhtmlWriter(const XhtmlPageRefs& refs) : refs_(refs) {}

  // `inLink` says whether an a is already open above, and `depth` counts nesting from where the
  // walk began.
  void Children(const xmlNode* parent, Place place, bool inLink, int depth) {
    for (const xmlNode* n = parent->children; n; n = n->next) Node(n, place, inLink, depth);
  }

  std::string Take() { return std::move(out_); }

 private:
  // In Flow or Phrasing the element is written as itself; in a list, table or row it goes into the
  // part that place takes.
  void Node(const xmlNode* n, Place place, bool inLink, int depth) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      Text(n, place);
      return;
    }
    if (n->type != XML_ELEMENT_NODE) return;  // comments, processing instructions
    const ElementRule rule = RuleOf(n);
    // Past depth 200 every element goes through Flattened, which writes no further containers, so
    // output nesting stops growing.
    if (depth > 200) return Flattened(n, rule, place, inLink, depth);
    if (rule.role == Role::Drop) return;
    // An unwrapped element keeps its parent's place: its children stand where it stood.
    if (rule.role == Role::Unwrap) return Children(n, place, inLink, depth + 1);
    switch (place) {
      case Place::Flow:
      case Place::Phrasing: return Element(n, rule, place, inLink, depth);
      case Place::List:
        // In a list, li opens flow content; any other element gets an li of its own, so a p inside
        // ul becomes <li><p>…</p></li>.
        if (rule.role == Role::ListItem) return Part("li", n, Place::Flow, inLink, depth);
        return Wrapped("li", n, rule, inLink, depth);
      case Place::Table:
        // thead, tbody and tfoot write no tag; their rows stay in the table's place.
        if (rule.role == Role::TableSection) return Children(n, Place::Table, inLink, depth + 1);
        if (rule.role == Role::Row) return Part("tr", n, Place::Row, inLink, depth);
        // Anything else in a table gets a row of its own: a stray td becomes <tr><td>…</td></tr>,
        // a stray div <tr><td><div>…</div></td></tr>.
        out_ += "<tr>";
        if (rule.role == Role::Cell)
          Part(rule.name, n, Place::Flow, inLink, depth);
        else
          Wrapped("td", n, rule, inLink, depth);
        out_ += "</tr>";
        return;
      case Place::Row:
        // In a row, cells keep their tag and anything else is wrapped in a td.
        if (rule.role == Role::Cell) return Part(rule.name, n, Place::Flow, inLink, depth);
        return Wrapped("td", n, rule, inLink, depth);
    }
  }

  // Nesting this deep is no article's doing (an old editor's unclosed tags): the words, line
  // breaks and pictures are kept, without more nesting; what is not shown stays out.
  void Flattened(const xmlNode* n, const ElementRule& rule, Place place, bool inLink, int depth) {
    if (rule.role == Role::Drop) return;
    // Elements with no content of their own are still written, since they add no nesting.
    const bool leaf = rule.role == Role::LineBreak || rule.role == Role::Picture ||
                      rule.role == Role::Embedded || rule.role == Role::Rule;
    if (place == Place::List || place == Place::Table || place == Place::Row) {
      // Where only list items, rows or cells may stand, one of those holds it all.
      const char* open = place == Place::List    ? "<li>"
                         : place == Place::Table ? "<tr><td>"
                                                 : "<td>";
      const char* close = place == Place::List    ? "</li>"
                          : place == Place::Table ? "</td></tr>"
                                                  : "</td>";
      // Recurses once with Flow, so the wrapper opens once for this element, not once per level
      // below it.
      out_ += open;
      Flattened(n, rule, Place::Flow, inLink, depth);
      out_ += close;
      return;
    }
    if (leaf) return Element(n, rule, place, inLink, depth);
    // Containers write no tag; their children stay in the same place, one level deeper.
    Children(n, place, inLink, depth + 1);
  }

  // An element in the place made for it: a list's li, a table's tr, a row's td.
  void Part(const char* name, const xmlNode* n, Place inside, bool inLink, int depth) {
    // colspan and rowspan pass only as whole numbers from 1 to 999.
    std::string extra;
    if (std::strcmp(name, "td") == 0 || std::strcmp(name, "th") == 0) {
      for (const char* span : {"colspan", "rowspan"}) {
        const std::string value = Trimmed(AttributeOf(n, span));
        if (AllDigits(value, 3) && std::stoi(value) > 0)
          extra += " " + std::string(span) + "=\"" + value + "\"";
      }
    }
    Open(name, n, extra);
    Children(n, inside, inLink, depth + 1);
    Close(name);
  }

  // Text where only elements may stand is wrapped; blanks between elements are kept as they are.
  void Text(const xmlNode* n, Place place) {
    const std::string_view text = n->content ? reinterpret_cast<const char*>(n->content) : "";
    // Blank text in a list, table or row is kept as it is; other text there gets its own li, row
    // with a cell, or td.
    if (place == Place::Flow || place == Place::Phrasing || IsBlankText(n)) {
      out_ += XmlEscape(text);
      return;
    }
    switch (place) {
      case Place::List: out_ += "<li>" + XmlEscape(text) + "</li>"; break;
      case Place::Table: out_ += "<tr><td>" + XmlEscape(text) + "</td></tr>"; break;
      case Place::Row: out_ += "<td>" + XmlEscape(text) + "</td>"; break;
      default: break;
    }
  }

  // An element where its parent takes only `wrapper`s (li in a list, td in a row).
  void Wrapped(const char* wrapper, const xmlNode* n, const ElementRule& rule, bool inLink,
               int depth) {
    // The element is written as flow content inside the wrapper.
    out_ += "<";
    out_ += wrapper;
    out_ += ">";
    Element(n, rule, Place::Flow, inLink, depth);
    out_ += "</";
    out_ += wrapper;
    out_ += ">";
  }

  // Writes the tag with the attributes CommonAttributes lets through; `extra` must already be
  // escaped and begin with a space.
  void Open(const char* name, const xmlNode* n, std::string extra = {}) {
    out_ += "<";
    out_ += name;
    out_ += CommonAttributes(n);
    out_ += extra;
    out_ += ">";
  }
  void Close(const char* name) {
    out_ += "</";
    out_ += name;
    out_ += ">";
  }

  // The element `n` where `place` (Flow or Phrasing) is what its parent allows.
  void Element(const xmlNode* n, const ElementRule& rule, Place place, bool inLink, int depth) {
    const bool phrasing = place == Place::Phrasing;
    const int next = depth + 1;
    switch (rule.role) {
      case Role::Drop: return;
      case Role::Unwrap: return Children(n, place, inLink, next);
      // Phrasing elements hold phrasing content only, so a div inside a b is written as a span.
      case Role::Phrasing:
        Open(rule.name, n);
        Children(n, Place::Phrasing, inLink, next);
        return Close(rule.name);
      case Role::Transparent: return Transparent(n, rule, place, inLink, next);
      // br and wbr are written self-closed, without their attributes.
      case Role::LineBreak: out_ += "<" + std::string(rule.name) + "/>"; return;
      case Role::Rule:
        // hr cannot stand in phrasing content, so there it is left out.
        if (!phrasing) out_ += "<hr/>";
        return;
      case Role::Picture: return Picture(n, inLink);
      case Role::Embedded: return Embedded(n, inLink);
      default: break;
    }
    // A block where only phrasing content may stand keeps its words as a span.
    if (phrasing) {
      // Every role the switch above did not handle ends up here when the parent is phrasing; its
      // children stay phrasing.
      Open("span", n);
      Children(n, Place::Phrasing, inLink, next);
      return Close("span");
    }
    switch (rule.role) {
      case Role::Block:
        Open(rule.name, n);
        Children(n, Place::Flow, inLink, next);
        return Close(rule.name);
      // p, headings and pre hold phrasing only, so a div inside a p becomes a span.
      case Role::Heading:
        Open(rule.name, n);
        Children(n, Place::Phrasing, inLink, next);
        return Close(rule.name);
      case Role::List: {
        std::string extra;
        // Only ol keeps start (at most six digits) and one of the five list-marker types.
        if (std::strcmp(rule.name, "ol") == 0) {
          const std::string start = Trimmed(AttributeOf(n, "start"));
          if (AllDigits(start, 6)) extra += " start=\"" + start + "\"";
          const std::string type = Trimmed(AttributeOf(n, "type"));
          if (type == "1" || type == "a" || type == "A" || type == "i" || type == "I")
            extra += " type=\"" + type + "\"";
        }
        Open(rule.name, n, extra);
        Children(n, Place::List, inLink, next);
        return Close(rule.name);
      }
      case Role::Table:
        Open("table", n);
        // The table's children are written in the Table place, where Node turns each one into
        // rows.
        Children(n, Place::Table, inLink, next);
        return Close("table");
      default:
        // li and table parts out of their place: a block all the same.
        Open("div", n);
        Children(n, Place::Flow, inLink, next);
        return Close("div");
    }
  }

  // ins and del keep the place their parent gives them; an a becomes a link only when refs_.link
  // resolves it. The depth passed in is already one deeper.
  void Transparent(const xmlNode* n, const ElementRule& rule, Place place, bool inLink, int depth) {
    if (std::strcmp(rule.name, "a") != 0) {
      Open(rule.name, n);
      Children(n, place, inLink, depth);
      return Close(rule.name);
    }
    // A link inside a link is no link; one that leads nowhere keeps its words.
    const PageReference to =
        inLink || !HasAttribute(n, "href") ? PageReference{} : refs_.link(AttributeOf(n, "href"));
    if (to.kind == PageReference::Kind::Drop) return Children(n, place, inLink, depth);
    Open("a", n, " href=\"" + XmlEscape(to.target) + "\"");
    // The children are written with inLink set, so links and notes inside write no a of their own.
    Children(n, place, true, depth);
    Close("a");
  }

  void Picture(const xmlNode* n, bool inLink) {
    // A picture in the book keeps src, alt and width and height of up to five digits; one outside
    // the book becomes a note linked to it, and one that leads nowhere becomes a note alone.
    const PageReference to = refs_.picture(AttributeOf(n, "src"));
    const std::string alt = Trimmed(AttributeOf(n, "alt"));
    switch (to.kind) {
      case PageReference::Kind::InBook: {
        // alt is always written, and is empty when the page has none.
        std::string extra = " src=\"" + XmlEscape(to.target) + "\" alt=\"" + XmlEscape(alt) + "\"";
        for (const char* size : {"width", "height"}) {
          const std::string value = Trimmed(AttributeOf(n, size));
          if (AllDigits(value, 5)) extra += " " + std::string(size) + "=\"" + value + "\"";
        }
        out_ += "<img";
        out_ += CommonAttributes(n);
        out_ += extra;
        out_ += "/>";
        return;
      }
      case PageReference::Kind::Outside: return Note("[图片]", to.target, inLink);
      case PageReference::Kind::Drop: return Note("[图片未保存]", {}, inLink);
    }
  }

  // The address comes from src, then data, then movie, then a child source or a param named movie;
  // only an address outside the book is shown, as a note.
  void Embedded(const xmlNode* n, bool inLink) {
    const std::string_view name = reinterpret_cast<const char*>(n->name);
    std::string_view source = AttributeOf(n, "src");
    if (source.empty()) source = AttributeOf(n, "data");
    if (source.empty()) source = AttributeOf(n, "movie");
    for (const xmlNode* c = n->children; source.empty() && c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      const std::string_view child = reinterpret_cast<const char*>(c->name);
      if (child == "source") source = AttributeOf(c, "src");
      if (child == "param" && Lower(AttributeOf(c, "name")) == "movie")
        source = AttributeOf(c, "value");
    }
    // iframe is labelled as a web page, audio and bgsound as music, and everything else as video.
    const char* label = name == "iframe"                       ? "[网页]"
                        : name == "audio" || name == "bgsound" ? "[音乐]"
                                                               : "[视频]";
    const PageReference to = source.empty() ? PageReference{} : refs_.link(source);
    // A reference that resolves into the book or nowhere leaves the element out entirely.
    if (to.kind == PageReference::Kind::Outside) Note(label, to.target, inLink);
  }

  // A short note in place of what the book cannot show, linked to it where it can be reached.
  void Note(const char* text, const std::string& address, bool inLink) {
    // Inside a link the note is plain text, because an a cannot hold another a.
    if (address.empty() || inLink) {
      out_ += text;
      return;
    }
    out_ += "<a href=\"" + XmlEscape(address) + "\">" + text + "</a>";
  }

  // title, lang, dir and the safe part of style; ids and classes name nothing in the book.
  std::string CommonAttributes(const xmlNode* n) {
    std::string out;
    const std::string title = Trimmed(AttributeOf(n, "title"));
    if (!title.empty()) out += " title=\"" + XmlEscape(title) + "\"";
    const std::string lang = Trimmed(AttributeOf(n, "lang"));
    // lang passes only as at most 35 letters, digits and hyphens, and is written as both lang and
    // xml:lang.
    if (!lang.empty() && lang.size() <= 35 && std::all_of(lang.begin(), lang.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
        }))
      out += " lang=\"" + lang + "\" xml:lang=\"" + lang + "\"";
    const std::string dir = Lower(Trimmed(AttributeOf(n, "dir")));
    if (dir == "ltr" || dir == "rtl" || dir == "auto") out += " dir=\"" + dir + "\"";
    // style passes through CleanStyle and is then escaped.
    const std::string style = CleanStyle(AttributeOf(n, "style"));
    if (!style.empty()) out += " style=\"" + XmlEscape(style) + "\"";
    return out;
  }

  // Held by reference: the XhtmlPageRefs must outlive the writer.
  const XhtmlPageRefs& refs_;
  std::string out_;
};

}  // namespace

// The body comes from the page's body element, or from the root's children when there is none; a
// tree without a root gives an empty body. The title goes through NavLabel, so an empty title
// still gets a label.
std::string PageToXhtml(std::string_view gbkPage, std::string_view titleUtf8,
                        std::string_view styleHref, const XhtmlPageRefs& refs) {
  const HtmlTree tree = ParseGbkPage(gbkPage);
  XhtmlWriter writer(refs);
  const xmlNode* root = tree.Root();
  const xmlNode* body = root ? FindElement(root, "body") : nullptr;
  if (body)
    writer.Children(body, Place::Flow, false, 0);
  else if (root)
    writer.Children(root, Place::Flow, false, 0);
  const std::string title = XmlEscape(NavLabel(titleUtf8));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"zh-CN\" lang=\"zh-CN\">\n"
         "<head>\n<meta charset=\"UTF-8\"/>\n<title>" +
         title + "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" +
         XmlEscape(styleHref) + "\"/>\n</head>\n<body>\n" + writer.Take() + "\n</body>\n</html>\n";
}

// Keeps http, https and ftp addresses that have a host, and mailto with something after the colon;
// anything else gives nothing. The kept address is percent-escaped where a URL may not hold the
// byte: controls, spaces, non-ASCII and the listed characters.
std::optional<std::string> WebAddress(std::string_view href) {
  const std::string address = Trimmed(href);
  const std::string lower = Lower(address);
  std::size_t rest = 0;
  for (std::string_view scheme : {"http://", "https://", "ftp://"})
    if (lower.starts_with(scheme)) rest = scheme.size();
  if (rest > 0) {
    const std::size_t hostEnd = address.find_first_of("/?#", rest);
    if ((hostEnd == std::string::npos ? address.size() : hostEnd) == rest) return std::nullopt;
  } else if (lower.starts_with("mailto:") && address.size() > 7) {
    rest = 7;
  } else {
    return std::nullopt;
  }
  bool fragment = false;
  return PercentEscapeWhere(address, [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(address[i]);
    bool escape = c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
    // A % that does not begin a two-hex-digit escape is escaped itself, while "%20" stays as it
    // is.
    if (c == '%' && !(i + 2 < address.size() && std::isxdigit((unsigned char)address[i + 1]) &&
                      std::isxdigit((unsigned char)address[i + 2])))
      escape = true;
    if (c == '#') {
      escape = fragment;  // a second '#' is part of the fragment
      fragment = true;
    }
    return escape;
  });
}

// Splits at ';' and keeps each declaration whose property is lower-case letters and hyphens and
// whose value passes the checks below, rejoined with "; ". Example: "COLOR:red; position:absolute;
// width:10px" gives "color: red; width: 10px".
std::string CleanStyle(std::string_view style) {
  std::string out;
  std::size_t at = 0;
  // `<=` reads the part after the last ';'; an empty tail has no colon and is skipped.
  while (at <= style.size()) {
    std::size_t end = style.find(';', at);
    if (end == std::string_view::npos) end = style.size();
    const std::string_view declaration = style.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = Lower(Trimmed(declaration.substr(0, colon)));
    const std::string value = Trimmed(declaration.substr(colon + 1));
    if (property.empty() || value.empty()) continue;
    if (!std::all_of(property.begin(), property.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; }))
      continue;
    // Properties an EPUB style sheet must not hold, or that would pull the page out of its
    // place in a reader.
    if (property == "direction" || property == "unicode-bidi" || property == "position" ||
        property == "behavior" || property == "filter" || property.starts_with("-"))
      continue;
    const std::string lowerValue = Lower(value);
    if (lowerValue.find("url(") != std::string::npos ||
        lowerValue.find("expression") != std::string::npos)
      continue;
    int parentheses = 0;
    int quotes = 0;
    bool safe = true;
    // Values may hold letters, digits, bytes above 0x7F, the listed punctuation and balanced
    // parentheses; any other character, such as '<', '{', '\' or ':', rejects the declaration.
    for (char ch : value) {
      const auto c = static_cast<unsigned char>(ch);
      if (c >= 0x80 || std::isalnum(c) || std::strchr(" #%.,-+!/'\"", c)) {
        if (c == '"' || c == '\'') ++quotes;
        continue;
      }
      if (c == '(') {
        ++parentheses;
      } else if (c == ')') {
        // A ')' before its '(' rejects the value.
        if (--parentheses < 0) safe = false;
      } else {
        safe = false;
      }
    }
    // "rgb(1,2,3)" passes; "rgb(1,2" fails on its parentheses and 'Arial"' on its odd quote.
    if (!safe || parentheses != 0 || quotes % 2 != 0) continue;
    if (!out.empty()) out += "; ";
    out += property + ": " + value;
  }
  return out;
}
