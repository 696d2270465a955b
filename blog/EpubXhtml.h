#pragma once
// A saved article page (GBK HTML, as the download wrote it, with the loose markup of the service
// and of the page template) turned into an XHTML content document of the EPUB: parsed by libxml2's
// HTML parser, then written out again element by element, keeping what the XHTML of an EPUB may
// hold. Old presentational elements become their present forms (font -> span, center -> div),
// scripts, forms and plug-ins go, and where the markup breaks the XHTML content model (a block
// inside a paragraph, text straight inside a table or list) the nearest valid form is written.
// Pure: the caller says where each link and picture leads.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Where one reference of a page leads.
struct PageReference {
  enum class Kind {
    InBook,   // a file inside the book: target is its name relative to the page
    Outside,  // a web address: target is the address, escaped for XML and URL alike
    Drop,     // nowhere: a link becomes its text, a picture a short note
  };
  Kind kind = Kind::Drop;
  std::string target;
};

struct XhtmlPageRefs {
  // An <a href>, as the parsed page holds it (UTF-8, escapes not decoded).
  std::function<PageReference(std::string_view href)> link;
  // An <img src>, likewise.
  std::function<PageReference(std::string_view src)> picture;
};

// The page as an XHTML document in UTF-8 titled `titleUtf8`, with the style sheet `styleHref`.
std::string PageToXhtml(std::string_view gbkPage, std::string_view titleUtf8,
                        std::string_view styleHref, const XhtmlPageRefs& refs);

// A web address (http, https, ftp or mailto) with what a URL may not hold percent-escaped;
// nothing for anything else (relative names, javascript:, an empty host).
std::optional<std::string> WebAddress(std::string_view href);

// The part of a style attribute that is plain CSS declarations of a safe form (no url(), no
// expression(), no escapes, nothing an EPUB style sheet must not hold); empty when none is.
std::string CleanStyle(std::string_view style);
