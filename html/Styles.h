#pragma once
// What the styles of a saved page say of each element, as far as the text a browser shows of it
// goes: the browser's own style of every element (its box: block, inline, a table's parts, not
// rendered at all) and what a page sets in its style attributes (display, visibility,
// white-space, float, position, text-transform). The element tables of HTML live here once, for
// every reader of the pages. No Qt.

#include <libxml/tree.h>

#include <initializer_list>
#include <string>
#include <string_view>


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

// Whether name is one of names.
bool Among(std::string_view name, std::initializer_list<std::string_view> names);
// Without the ASCII blanks at both ends.
std::string_view Trimmed(std::string_view s);
// ASCII letters in lower case.
std::string Lower(std::string_view s);

// HTML's void elements (no content, no end tag); libxml2 takes some of them (embed, wbr, source,
// ...) for containers and puts what follows them inside, where a browser puts it after them.
bool IsVoid(std::string_view name);
// The parts of a table: captions, columns, row groups, rows and cells.
bool IsTablePart(std::string_view name);

// An element's box and what its content inherits: the browser's style, then its style attribute.
Styled StyleOf(const xmlNode* n, const Context& context);
