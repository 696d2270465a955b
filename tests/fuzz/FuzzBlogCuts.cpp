// The blog answers the program takes apart, as any bytes: the catalogue's clean-up and rows, the
// article body, its picture addresses, the saved page and the rewrite of its pictures, the index
// row and the links.
#include "FuzzInput.h"
#include "blog/BlogCatalogue.h"
#include "blog/BlogPages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 2);
  const Text answer = AsText(parts[0]);
  const Text title = AsText(parts[1]);

  CutBlogCount(answer);
  const Text cleaned = CleanUpSummaries(answer);
  for (const BlogRow& row : CutBlogRows(answer)) {
    FUZZ_CHECK(row.title.size() <= cleaned.size());
    BlogIndexRow(row.number, row.title, row.category, row.pubTime);
  }

  const Text body = CutArticleBody(answer);
  std::vector<PictureRewrite> rewrites;
  int k = 0;
  for (const Text& address : PictureAddresses(body))
    rewrites.push_back({address, EscapeLinkPart(PictureLocalName(title, k++, "jpg"))});
  const Text page = BuildBlogPage(title, body, SavedPageIndexLink(title));
  const Text rewritten = RewritePictureAddresses(page, rewrites);
  FUZZ_CHECK(rewritten.size() >= body.size() || !rewrites.empty());

  // A link part holds no byte that ends an unquoted attribute or starts a query or fragment.
  const Text link = BlogIndexLink(title, title, "1");
  for (std::size_t i = 0; i < link.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(link[i]);
    if (c >= 0x80) {
      ++i;  // a double-byte character goes whole
      continue;
    }
    FUZZ_CHECK(c > 0x20 && c != '"' && c != '\'' && c != '>' && c != '<' && c != '#' && c != '?' &&
               c != 0x7F);
  }
  return 0;
}
