// The e-book's texts from any rows and any portrait answer: the nickname cut never reads outside
// the answer, and the e-book's name never leaves the account folder.
#include "FuzzInput.h"
#include "blog/Ebook.h"
#include "platform/FileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = SplitFuzzInput(data, size, 4);
  const Text answer = AsText(parts[0]);
  const Text qq = AsText(parts[1]);

  const BookNames names = CutNickname(answer, qq);
  FUZZ_CHECK(names.nickname.size() <= answer.size());
  if (const auto path = EbookPath("/tmp/qz-fuzz\\dl12345", names.nickname)) {
    const auto native = files::NativePath(*path);
    FUZZ_CHECK(native.has_value());
    FUZZ_CHECK(native->parent_path() == *files::NativePath("/tmp/qz-fuzz\\dl12345"));
  }
  BuildEbookProject(names.nickname, names.bookTitle);

  std::vector<EbookRow> rows;
  rows.push_back({"1", AsText(parts[2]), AsText(parts[3]), qq, Text()});
  rows.push_back({"2", AsText(parts[3]), AsText(parts[2]), answer, Text()});
  BuildEbookStartPage(rows);
  BuildEbookContents(rows);
  BuildEbookKeywordIndex(rows);
  EbookPageText(answer, AsText(parts[2]));
  LocalPictureFiles(answer, AsText(parts[2]));
  PercentDecode(answer);
  return 0;
}
