/*
 * Works out each element's box (outer role, inner content, paragraph, out of flow) and the style
 * its children inherit, starting from a browser's default style for the tag. StyleOf takes
 * DefaultBox for the element's place (flow, table, row group, row, options), applies white-space
 * rules that come from the tag, then the display, visibility, white-space and text-transform that
 * ParseStyle reads from the style attribute, and finally float, position and the parent's flex or
 * grid blockification. Callers walk down from the root and hand each child a Context holding the
 * parent's inherited style, place and blockified flag. The small helpers are shared with the text
 * collection.
 */
#include "html/Styles.h"

#include <algorithm>

#include "html/HtmlTree.h"

namespace {

// The declarations of a style attribute that this reading honours; the last one of a name wins.
struct OwnStyle {
  // Each field holds a trimmed, lower-cased value; an empty string means the attribute did not
  // declare it.
  std::string display, visibility, whiteSpace, floating, position, textTransform;
};

// For example, "Display: Block !important; color:red" gives display "block" and ignores color; a
// declaration without a colon is skipped.
OwnStyle ParseStyle(std::string_view style) {
  OwnStyle own;
  while (!style.empty()) {
    // With no ';' left, find gives npos, so the declaration runs to the end.
    const std::size_t end = std::min(style.find(';'), style.size());
    const std::string_view declaration = style.substr(0, end);
    // After the last declaration, end + 1 would pass the end of the string; clamping it empties
    // the view and ends the loop.
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = Lower(Trimmed(declaration.substr(0, colon)));
    std::string value = Lower(Trimmed(declaration.substr(colon + 1)));
    // Everything from '!' on is cut, so "!important" leaves only the value.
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

// The browser's own style of an element.
Box DefaultBox(const xmlNode* n, std::string_view name, Place place) {
  // The hidden attribute removes any element, whatever its tag; because StyleOf never restyles an
  // Outer::None box, no display value brings it back.
  if (Among(name,
            {"area",   "base",   "basefont", "command",  "datalist", "frame",    "frameset", "head",
             "keygen", "link",   "meta",     "noembed",  "noframes", "noscript", "param",    "rp",
             "script", "source", "style",    "template", "title",    "track"}) ||
      HasAttribute(n, "hidden"))
    return {Outer::None};
  // Inside a table, row group or row, these tags take their table roles; in flow or options they
  // become Contents, so their children still show.
  if (IsTablePart(name)) {
    // Outside a table a browser's parser drops these tags and keeps their content.
    if (place == Place::Flow || place == Place::Options)
      return {Among(name, {"col", "colgroup"}) ? Outer::None : Outer::Contents};
    if (name == "caption") return {Outer::Block};
    if (name == "tr") return {Outer::Row};
    if (name == "td" || name == "th") return {Outer::Cell};
    if (name == "col" || name == "colgroup") return {Outer::Column};
    // Only thead, tbody and tfoot are left here.
    return {Outer::RowGroup};
  }
  if (name == "br") return {Outer::LineBreak};
  if (name == "p") return {Outer::Block, Inner::Flow, true};
  if (name == "table") return {Outer::Block, Inner::Table};
  if (name == "select") return {Outer::Atomic, Inner::Options};
  // A closed details shows only its summary: the Summary content reads the first summary child.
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
  // Every tag not listed, unknown ones included, is inline.
  return {Outer::Inline};
}

}  // namespace

// The comparison is exact and case-sensitive, so callers pass lower-case names.
bool Among(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Only ASCII blanks are trimmed; U+3000 and no-break spaces stay.
std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters change, so the bytes of multibyte UTF-8 characters pass through untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The text collection treats whatever libxml2 nests inside these elements as their following
// siblings.
bool IsVoid(std::string_view name) {
  return Among(name,
               {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
                "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool IsTablePart(std::string_view name) {
  return Among(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

Styled StyleOf(const xmlNode* n, const Context& context) {
  const std::string_view name = NameOf(n);
  Styled s{DefaultBox(n, name, context.place), context.inherited};
  // The tag's white-space is set first, so a white-space declaration in the style attribute
  // overrides it.
  if (Among(name, {"pre", "listing", "xmp", "plaintext", "textarea"}))
    s.inherited.space = WhiteSpace::Preserve;
  if (name == "nobr") s.inherited.space = WhiteSpace::Collapse;

  const OwnStyle own = ParseStyle(AttributeOf(n, "style"));
  const std::string& d = own.display;
  // A table part keeps the role its tag gives it; for example, <tr style="display:block"> is still
  // a row, and only display:none changes it.
  const bool tablePart = s.box.outer == Outer::RowGroup || s.box.outer == Outer::Row ||
                         s.box.outer == Outer::Cell || s.box.outer == Outer::Column;
  if (d == "none") {
    s.box.outer = Outer::None;
  } else if (!d.empty() && !tablePart && s.box.outer != Outer::None &&
             s.box.outer != Outer::LineBreak) {
    // Elements with empty content (img, input, iframe) keep it under any display, so display:block
    // on an img still collects nothing inside it.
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
    // This matches table-row-group, table-header-group and table-footer-group; the column group is
    // left to the next line.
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
  // For example, <span style="float:left"> becomes a block, which the text collection gathers
  // apart as a marker. Contents and line breaks are left alone.
  if ((s.box.outOfFlow || context.blockified) &&
      (s.box.outer == Outer::Inline || s.box.outer == Outer::Atomic))
    s.box.outer = Outer::Block;
  // Children of a flex or grid container become blocks but stay in flow, so a float inside one is
  // an ordinary block.
  if (context.blockified) s.box.outOfFlow = false;
  return s;
}

