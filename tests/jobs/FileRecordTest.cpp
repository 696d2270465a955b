// The account folder's file record and SHA256SUMS: what a re-run may skip, what survives a damaged
// record, and SHA256SUMS checked by the real sha256sum, awkward names included.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "jobs/FileRecord.h"
#include "net/Checksum.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

class FileRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    native = tmp.path().toStdString() + "/dl1";
    fs::create_directory(native);
    folder = ToGbk(native.string());
  }
  Text Path(const char* relativeUtf8) const { return folder + "\\" + G(relativeUtf8); }
  // Writes the file and enters it, as a download does.
  void Save(FileRecord& record, const char* relativeUtf8, const std::string& bytes,
            const Text& address) {
    ASSERT_TRUE(files::WriteFile(Path(relativeUtf8), bytes));
    record.EnterWritten(Path(relativeUtf8), address, bytes);
  }

  QTemporaryDir tmp;
  fs::path native;
  Text folder;
};

// A re-run skips a file only when its path is recorded from the same address and the file still
// has the recorded size.
TEST_F(FileRecordTest, HoldsOnlyTheSameAddressAtTheRecordedSize) {
  {
    FileRecord record(folder);
    fs::create_directory(native / "旅行");
    Save(record, "旅行\\照片1.jpg", "photo A", "http://x/a.jpg");
    Save(record, "旅行\\照片2.jpg", "photo B", "http://x/b.jpg");
    Save(record, "目录.html", "made here", Text());
    ASSERT_TRUE(record.Save());
  }
  FileRecord record(folder);  // as the next job reads it
  EXPECT_TRUE(record.Holds(Path("旅行\\照片1.jpg"), "http://x/a.jpg"));
  struct Case {
    const char* name;
    const char* path;
    Text address;
  } cases[] = {
      {"another address", "旅行\\照片1.jpg", "http://x/b.jpg"},
      {"an address that differs in its last byte", "旅行\\照片1.jpg", "http://x/a.jpg "},
      {"a path not recorded", "旅行\\照片3.jpg", "http://x/a.jpg"},
      {"a file made here holds no address", "目录.html", Text()},
  };
  for (const Case& c : cases) EXPECT_FALSE(record.Holds(Path(c.path), c.address)) << c.name;
  // The file changed size, or went: not held any more.
  std::ofstream(native / "旅行" / "照片2.jpg") << "photo B, but longer";
  EXPECT_FALSE(record.Holds(Path("旅行\\照片2.jpg"), "http://x/b.jpg"));
  fs::remove(native / "旅行" / "照片1.jpg");
  EXPECT_FALSE(record.Holds(Path("旅行\\照片1.jpg"), "http://x/a.jpg"));
}

// Entering a path again replaces its entry; paths outside the account folder are never entered.
TEST_F(FileRecordTest, OneEntryPerPathAndNothingOutsideTheFolder) {
  FileRecord record(folder);
  Save(record, "a.jpg", "first", "http://x/1");
  Save(record, "a.jpg", "second", "http://x/2");
  record.EnterWritten(folder + "2\\b.jpg", "http://x/3", "elsewhere");
  record.EnterWritten(folder + "\\..\\c.jpg", "http://x/4", "above");
  record.EnterWritten(folder, "http://x/5", "the folder itself");
  ASSERT_EQ(record.Entries().size(), 1u);
  EXPECT_EQ(record.Entries()[0], (RecordEntry{"a.jpg", "http://x/2", 6, Sha256Hex("second")}));
}

// Names sha256sum must escape (a line feed, a carriage return), blanks, GBK names and a trail
// byte 5C: `sha256sum -c` passes in the folder, and the record reads back the same.
TEST_F(FileRecordTest, Sha256sumChecksEveryNameTheProgramCanWrite) {
  FileRecord record(folder);
  fs::create_directory(native / "我的 分类");
  Save(record, "我的 分类\\春 游 记1.html", "page", "http://x/p");
  Save(record, "行\n换.txt", "a line feed in the name", Text());
  Save(record, "回\r车.txt", "a carriage return", Text());
  ASSERT_TRUE(files::WriteFile(folder + "\\\x81\x5C.jpg", "trail byte"));
  record.EnterWritten(folder + "\\\x81\x5C.jpg", "http://x/t", "trail byte");
  Save(record, "百分%.jpg", "percent", "http://x/%25\x81\t");
  ASSERT_TRUE(record.Save());
  ExpectArchiveConsistent(native);
  FileRecord again(folder);
  EXPECT_EQ(again.Entries(), record.Entries());
}

// A record that is cut, garbled or gone never stops a job: what SHA256SUMS lists and still lies
// there comes back, without an address (so nothing is skipped on its word), and the next save
// writes both files whole.
TEST_F(FileRecordTest, DamagedOrMissingRecordIsRebuiltFromSha256sums) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& record)> damage;
    bool cGone;  // c.jpg removed from disk as well
    std::size_t withAddress;
    int rebuilt;
  } cases[] = {
      {"cut in its last line (c.jpg's)",
       [](const fs::path& r) { fs::resize_file(r, fs::file_size(r) - 5); }, false, 2, 1},
      {"garbage", [](const fs::path& r) { std::ofstream(r) << "\x01\x02\n3\tno\thash\tx\n"; },
       false, 0, 3},
      {"gone, and c.jpg with it", [](const fs::path& r) { fs::remove(r); }, true, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(native);
    fs::create_directory(native);
    {
      FileRecord record(folder);
      Save(record, "a.jpg", "photo a", "http://x/a");
      Save(record, "b.jpg", "photo b", "http://x/b");
      Save(record, "c.jpg", "photo c", "http://x/c");
      ASSERT_TRUE(record.Save());
    }
    if (c.cGone) fs::remove(native / "c.jpg");
    c.damage(native / ToUtf8(FileRecordName()));
    FileRecord record(folder);
    std::set<std::string> paths;
    std::size_t withAddress = 0;
    for (const RecordEntry& e : record.Entries()) {
      paths.insert(e.path);
      if (!e.address.empty()) ++withAddress;
    }
    const std::set<std::string> expected = c.cGone
                                               ? std::set<std::string>{"a.jpg", "b.jpg"}
                                               : std::set<std::string>{"a.jpg", "b.jpg", "c.jpg"};
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(withAddress, c.withAddress);
    EXPECT_EQ(record.Rebuilt(), c.rebuilt);
    ASSERT_TRUE(record.Save());
    FileRecord reread(folder);
    EXPECT_EQ(reread.DamagedLines(), 0);
    EXPECT_EQ(reread.Rebuilt(), 0);
    EXPECT_EQ(Sha256sumCheckFailure(native).find("a.jpg: FAILED"), std::string::npos);
  }
}

// A job that entered nothing leaves no record behind.
TEST_F(FileRecordTest, NothingEnteredNothingWritten) {
  FileRecord record(folder);
  ASSERT_TRUE(record.Save());
  EXPECT_TRUE(fs::is_empty(native));
}

TEST(StampServiceTime, ReadableTimesOnlyAndTheBytesStay) {
  QTemporaryDir tmp;
  const Text path = ToGbk(tmp.path().toStdString()) + "\\p.html";
  ASSERT_TRUE(files::WriteFile(path, "page"));
  const long long before = files::FactsOf(path)->modified;
  EXPECT_FALSE(StampServiceTime(path, "not a time"));
  EXPECT_EQ(files::FactsOf(path)->modified, before);
  EXPECT_TRUE(StampServiceTime(path, "2013-04-01 10:20 "));
  EXPECT_LT(files::FactsOf(path)->modified, before);
  EXPECT_EQ(files::ReadFile(path), "page");
}

}  // namespace
