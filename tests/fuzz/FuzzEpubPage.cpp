// A saved page of any bytes as the EPUB's XHTML: the result is always well-formed XML, and every
// reference resolved below the account folder stays below it.
#include <libxml/parser.h>

#include "FuzzInput.h"
#include "blog/EpubBook.h"
#include "blog/EpubXhtml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 3);
  XhtmlPageRefs refs;
  refs.link = [](std::string_view href) -> PageReference {
    if (auto web = WebAddress(href)) return {PageReference::Kind::Outside, *web};
    return {PageReference::Kind::InBook, "nav.xhtml"};
  };
  refs.picture = [](std::string_view src) -> PageReference {
    if (src.size() % 2) return {PageReference::Kind::InBook, "images/i0001.jpg"};
    return {};
  };
  const std::string xhtml = PageToXhtml(parts[0], parts[1], "book.css", refs);
  xmlDocPtr doc = xmlReadMemory(xhtml.data(), static_cast<int>(xhtml.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  FUZZ_CHECK(doc != nullptr);
  xmlFreeDoc(doc);

  if (const auto to = ResolvePageReference(parts[1], AsText(parts[2]))) {
    FUZZ_CHECK(!to->empty() && (*to)[0] != '\\');
    // The parts of the GBK path, split at backslashes that are characters of their own (a trail
    // byte 0x5C of a double-byte character splits nothing): none may lead upward.
    std::string part;
    for (std::size_t i = 0; i <= to->size(); ++i) {
      if (i == to->size() || (*to)[i] == '\\') {
        FUZZ_CHECK(part != ".." && part != "." && !part.empty());
        part.clear();
        continue;
      }
      part += (*to)[i];
      if (static_cast<unsigned char>((*to)[i]) >= 0x80 && i + 1 < to->size()) part += (*to)[++i];
    }
  }
  return 0;
}
