#pragma once
// The text a browser gives as an element's innerText, computed over the parsed page: the HTML
// standard's rendered text collection with the browser's own style of every element and what a
// page sets in its style attributes (display, visibility, white-space, float, position,
// text-transform). Only ASCII blanks collapse, as CSS collapses them: U+3000 and no-break spaces
// stay. A block gives a line break before and after it, a paragraph two, <br> one; table cells are
// separated by a tab, rows by a line break; what is not rendered (the head, scripts, styles,
// display:none) gives nothing. Checked against Chromium (tests/blog/TextExportChromiumE2ETest).
// No Qt.
//
// The tree is libxml2's, not a browser's own parser's. Where the two differ in a way the text
// shows, the reading repairs it: text that stands directly in a table comes before the table, the
// content libxml2 puts inside <embed> or <wbr> follows it, the line feed right after <pre> is not
// text. Still left as libxml2 builds it: a stray </p> (a browser makes an empty paragraph of it)
// a table inside a paragraph (libxml2 ends the paragraph before it) and a reference to a control
// character other than tab, line feed and carriage return (libxml2 drops it).

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "text/Text.h"

// The innerText of `element` (UTF-8; line breaks are LF). An element that is not rendered gives
// its text content, as the standard says.
std::string InnerText(const xmlNode* element);

// The innerText of a saved page's root element (the page as its file holds it, GBK).
std::string PageInnerText(std::string_view gbkPage);

// innerText as the document reader hands it over and the text export writes it: each line feed
// as CR LF, as Windows writes text, in GBK. A no-break space, which GBK has no code for, becomes
// one blank, as Windows' GBK conversion writes it; any other character GBK cannot hold becomes
// "?", the code page's default character.
Text GbkTextOf(std::string_view innerTextUtf8);
