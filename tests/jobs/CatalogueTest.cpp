// The account folder's catalogue and SHA256SUMS: what opening finds on disk (files gone, changed
// by the user, damaged, half-placed by a killed run, temporaries), SHA256SUMS true at every step,
// names sha256sum must escape, damaged catalogues; and the plan that keeps every saved path.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "net/Checksum.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

FileOrigin Photo(const Text& address, const Text& album = Text()) {
  return {address, kinds::kPhoto, album, "1", "2013-04-01 10:20:00"};
}

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    native = tmp.path().toStdString() + "/dl1";
    fs::create_directory(native);
    folder = ToGbk(native.string());
  }
  Text Path(const char* relativeUtf8) const { return folder + "\\" + G(relativeUtf8); }
  void Save(Catalogue& catalogue, const char* relativeUtf8, const std::string& bytes,
            const FileOrigin& origin) {
    ASSERT_TRUE(catalogue.Write(Path(relativeUtf8), bytes, origin)) << relativeUtf8;
  }
  std::map<std::string, CataloguedFile> Catalogued() const {
    const auto read = ReadCatalogue(native);
    return read ? read->first : std::map<std::string, CataloguedFile>();
  }
  // Runs SQL on the catalogue as another program (or a killed run) would have left it.
  void Sql(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((native / ToUtf8(CatalogueName())).c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  QTemporaryDir tmp;
  fs::path native;
  Text folder;
};

// Every file is entered as it lands, and SHA256SUMS is true after every single step: a kill at
// any point between two files leaves an archive that `sha256sum -c` passes. A file replaced
// (a page fetched again) never leaves its old line behind.
TEST_F(CatalogueTest, Sha256sumsIsTrueAfterEveryFileNotOnlyAtTheEnd) {
  Catalogue catalogue(folder);
  fs::create_directory(native / "旅行");
  Save(catalogue, "旅行\\照片1.jpg", "photo A", Photo("http://x/a"));
  EXPECT_EQ(Sha256sumCheckFailure(native), "");
  Save(catalogue, "旅行\\照片2.jpg", "photo B", Photo("http://x/b"));
  EXPECT_EQ(Sha256sumCheckFailure(native), "");
  Save(catalogue, "旅行\\照片1.jpg", "photo A, served anew", Photo("http://x/a"));
  EXPECT_EQ(Sha256sumCheckFailure(native), "");
  EXPECT_EQ(ListedInChecksums(native), (std::set<std::string>{"旅行/照片1.jpg", "旅行/照片2.jpg"}));
  // The photo carries its upload time.
  EXPECT_EQ(files::FactsOf(Path("旅行\\照片1.jpg"))->modified,
            files::FactsOf(Path("旅行\\照片2.jpg"))->modified);
  EXPECT_LT(files::FactsOf(Path("旅行\\照片1.jpg"))->modified, 1400000000);
  ASSERT_TRUE(catalogue.Finish());
  const auto entries = Catalogued();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries.at("旅行/照片1.jpg").sha256, Sha256Hex("photo A, served anew"));
  EXPECT_EQ(entries.at("旅行/照片1.jpg").source, "http://x/a");
  EXPECT_EQ(entries.at("旅行/照片1.jpg").kind, "photo");
  ExpectArchiveConsistent(native);
}

// Paths outside the account folder are never entered, and nothing is written there.
TEST_F(CatalogueTest, NothingOutsideTheFolder) {
  Catalogue catalogue(folder);
  EXPECT_FALSE(catalogue.Write(folder + "2\\b.jpg", "elsewhere", Photo("http://x/3")));
  EXPECT_FALSE(catalogue.Write(folder + "\\..\\c.jpg", "above", Photo("http://x/4")));
  EXPECT_FALSE(catalogue.Write(folder, "the folder itself", Photo("http://x/5")));
  EXPECT_FALSE(fs::exists(native.parent_path() / "c.jpg"));
  EXPECT_TRUE(Catalogued().empty());
}

// Names sha256sum must escape (a line feed, a carriage return), blanks, GBK names and a trail
// byte 5C: `sha256sum -c` passes in the folder, and the catalogue keeps every byte of the
// addresses.
TEST_F(CatalogueTest, Sha256sumChecksEveryNameTheProgramCanWrite) {
  {
    Catalogue catalogue(folder);
    fs::create_directory(native / "我的 分类");
    Save(catalogue, "我的 分类\\春 游 记1.html", "page", {"1288 ", kinds::kPage, {}, "1", {}});
    Save(catalogue, "行\n换.txt", "a line feed in the name", {Text(), kinds::kText, {}, {}, {}});
    Save(catalogue, "回\r车.txt", "a carriage return", {Text(), kinds::kText, {}, {}, {}});
    ASSERT_TRUE(catalogue.Write(folder + "\\\x81\x5C.jpg", "trail byte", Photo("http://x/t")));
    Save(catalogue, "百分%.jpg", "percent", Photo("http://x/%25\x81\t\x80"));
    ASSERT_TRUE(catalogue.Finish());
  }
  ExpectArchiveConsistent(native);
  const auto entries = Catalogued();
  EXPECT_EQ(entries.at("百分%.jpg").source, "http://x/%25\x81\t\x80");
  EXPECT_EQ(entries.at("我的 分类/春 游 记1.html").source, "1288 ");
  // Opened again, nothing is told and nothing changes.
  Catalogue again(folder);
  EXPECT_EQ(again.Check().gone + again.Check().changed + again.Check().damaged, 0);
  EXPECT_EQ(Catalogued().size(), 5u);
}

// What opening finds on disk: a file the user deleted is no longer listed (and said); one the user
// edited (a time of its own) is kept and listed as it is now; one whose bytes changed under the
// saved time, or that lost every byte, is damaged; temporaries a killed run left are removed.
TEST_F(CatalogueTest, OpeningTellsWhatBecameOfEveryFile) {
  {
    Catalogue catalogue(folder);
    Save(catalogue, "gone.jpg", "gone", Photo("http://x/g"));
    Save(catalogue, "edited.jpg", "as served", Photo("http://x/e"));
    Save(catalogue, "rotten.jpg", "as served", Photo("http://x/r"));
    Save(catalogue, "empty.jpg", "as served", Photo("http://x/z"));
    Save(catalogue, "same.jpg", "kept", Photo("http://x/s"));
    ASSERT_TRUE(catalogue.Finish());
  }
  fs::remove(native / "gone.jpg");
  { std::ofstream(native / "edited.jpg", std::ios::trunc) << "the user's own"; }
  fs::last_write_time(native / "edited.jpg", fs::file_time_type::clock::now());
  const auto saved = fs::last_write_time(native / "rotten.jpg");
  { std::ofstream(native / "rotten.jpg", std::ios::trunc) << "bits flipped"; }
  fs::last_write_time(native / "rotten.jpg", saved);
  fs::resize_file(native / "empty.jpg", 0);
  { std::ofstream(native / ".same.jpg.part-0123456789ab") << "half"; }
  fs::create_directory(native / "sub");
  { std::ofstream(native / "sub" / ".x.jpg.part-abcdefabcdef") << "half"; }
  // What a library left beside one of ours (libzip writing the EPUB's temporary).
  { std::ofstream(native / ".book.epub.part-0123456789ab.Ab3xYz") << "half"; }
  { std::ofstream(native / ".not-ours.part-xyz") << "a name of someone else's"; }
  { std::ofstream(native / "book.epub.backup") << "the user's own"; }

  Catalogue catalogue(folder);
  const CatalogueCheck& check = catalogue.Check();
  EXPECT_EQ(check.gone, 1);
  EXPECT_EQ(check.goneExample, "gone.jpg");
  EXPECT_EQ(check.changed, 1);
  EXPECT_EQ(check.changedExample, "edited.jpg");
  EXPECT_EQ(check.damaged, 2);
  EXPECT_EQ(check.temporaries, 3);
  EXPECT_TRUE(fs::exists(native / ".not-ours.part-xyz"));
  EXPECT_TRUE(fs::exists(native / "book.epub.backup"));
  EXPECT_FALSE(fs::exists(native / ".same.jpg.part-0123456789ab"));
  const auto entries = Catalogued();
  EXPECT_EQ(entries.at("gone.jpg").state, "missing");
  EXPECT_EQ(entries.at("edited.jpg").state, "changed");
  EXPECT_EQ(entries.at("edited.jpg").sha256, Sha256Hex("the user's own"));
  EXPECT_EQ(entries.at("rotten.jpg").state, "damaged");
  EXPECT_EQ(entries.at("empty.jpg").state, "damaged");
  EXPECT_EQ(entries.at("same.jpg").state, "whole");
  // SHA256SUMS vouches for what is whole and for the user's file as it is; damage shows.
  EXPECT_EQ(ListedInChecksums(native), (std::set<std::string>{"edited.jpg", "rotten.jpg",
                                                              "empty.jpg", "same.jpg"}));
  const std::string failures = Sha256sumCheckFailure(native);
  EXPECT_NE(failures.find("rotten.jpg: FAILED"), std::string::npos) << failures;
  EXPECT_EQ(failures.find("edited.jpg: FAILED"), std::string::npos) << failures;

  // The plan: the deleted and the damaged are restored in place, the edited one is not written
  // over (its address gets a new name), the whole one is kept.
  ArchivePlanner planner(catalogue);
  auto wanted = [&](const char* address, const char* stem) {
    return WantedFile{address, kinds::kPhoto, Text(), Path(stem), {".jpg"}};
  };
  const std::vector<PlannedFile> plans =
      planner.Plan({wanted("http://x/g", "gone"), wanted("http://x/e", "edited"),
                    wanted("http://x/r", "rotten"), wanted("http://x/s", "same")});
  EXPECT_TRUE(plans[0].inPlace);
  EXPECT_EQ(plans[0].path, Path("gone.jpg"));
  EXPECT_FALSE(plans[1].inPlace || plans[1].keep);
  EXPECT_EQ(plans[1].base, Path("edited (2)"));
  EXPECT_TRUE(plans[2].inPlace);
  EXPECT_TRUE(plans[3].keep);
}

// A kill between the steps of placing a file: entered as being placed, then renamed into place,
// then entered whole. Opening settles each by looking at the file.
TEST_F(CatalogueTest, WhatAKillLeftBetweenEntryAndRenameIsSettled) {
  {
    Catalogue catalogue(folder);
    Save(catalogue, "a.jpg", "photo a", Photo("http://x/a"));
    ASSERT_TRUE(catalogue.Finish());
  }
  // Killed after its rename (b.jpg lies there) and before it was entered whole; and killed
  // before the rename of c.jpg (only its temporary lies there).
  { std::ofstream(native / "b.jpg") << "photo b"; }
  { std::ofstream(native / ".c.jpg.part-00000000000c") << "photo c"; }
  Sql("INSERT INTO placing VALUES('b.jpg', 'http://x/b', 'photo', '', '2', 7, '" +
      Sha256Hex("photo b") + "', 0);"
      "INSERT INTO placing VALUES('c.jpg', 'http://x/c', 'photo', '', '3', 7, '" +
      Sha256Hex("photo c") + "', 0);");
  Catalogue catalogue(folder);
  EXPECT_EQ(catalogue.Check().settled, 1);
  EXPECT_EQ(catalogue.Check().temporaries, 1);
  const auto read = ReadCatalogue(native);
  EXPECT_EQ(read->second, 0);
  EXPECT_EQ(read->first.at("b.jpg").source, "http://x/b");
  EXPECT_EQ(read->first.count("c.jpg"), 0u);
  ASSERT_TRUE(catalogue.Finish());
  ExpectArchiveConsistent(native);
}

// A catalogue row naming "a\b.jpg" beside "a/b.jpg" (damage, or a hand's edit) is no path of the
// archive: on disk that is one name holding a backslash, here it would pass for a/b.jpg. It is
// dropped; a/b.jpg stays, listed once.
TEST_F(CatalogueTest, APathWithABackslashIsNoEntry) {
  fs::create_directory(native / "a");
  {
    Catalogue catalogue(folder);
    Save(catalogue, "a\\b.jpg", "photo", Photo("http://x/b"));
    ASSERT_TRUE(catalogue.Finish());
  }
  Sql("INSERT INTO files SELECT 'a\\b.jpg', source, kind, owner, row, size, sha256, modified_ns,"
      " changed_ns, entered, state FROM files WHERE path = 'a/b.jpg'");
  Catalogue catalogue(folder);
  ASSERT_TRUE(catalogue.Finish());
  EXPECT_EQ(Catalogued().count("a\\b.jpg"), 0u);
  EXPECT_EQ(ListedInChecksums(native), std::set<std::string>{"a/b.jpg"});
  ExpectArchiveConsistent(native);
}

// An older version's text record is taken over once (and goes); a catalogue that is no database
// is set aside, never deleted, and made anew from SHA256SUMS.
TEST_F(CatalogueTest, OlderRecordTakenOverAndDamagedCatalogueSetAside) {
  ASSERT_TRUE(files::WriteFile(Path("a.jpg"), "photo a"));
  ASSERT_TRUE(files::WriteFile(Path("1.html"), "page"));
  ASSERT_TRUE(files::WriteFile(Path("目录.html"), "index"));
  const std::vector<RecordEntry> older = {
      {"a.jpg", "http://x/a", 7, Sha256Hex("photo a")},
      {"1.html", "http://h/cgi-bin/blognew/blog_output_data?uin=1&blogid=77 &g_tk=3", 4,
       Sha256Hex("page")},
      {"目录.html", Text(), 5, Sha256Hex("index")},
      {"a\\b.jpg", "http://x/ab", 7, Sha256Hex("photo a")},
      {"gone.jpg", "http://x/gone", 4, Sha256Hex("gone")},
  };
  std::ofstream(native / ToUtf8(FileRecordName()), std::ios::binary) << RecordText(older);
  {
    Catalogue catalogue(folder);
    EXPECT_EQ(catalogue.Check().imported, 3);
    ASSERT_TRUE(catalogue.Finish());
  }
  EXPECT_FALSE(fs::exists(native / ToUtf8(FileRecordName())));
  auto entries = Catalogued();
  EXPECT_EQ(entries.at("a.jpg").source, "http://x/a");
  EXPECT_EQ(entries.at("1.html").kind, "page");
  EXPECT_EQ(entries.at("1.html").source, "77 ");
  EXPECT_EQ(entries.at("目录.html").kind, "index");
  ExpectArchiveConsistent(native);

  std::ofstream(native / ToUtf8(CatalogueName()), std::ios::binary | std::ios::trunc)
      << "not a database, not at all, but long enough to be read as a header of one";
  {
    Catalogue catalogue(folder);
    EXPECT_TRUE(catalogue.Check().rebuilt);
    ASSERT_TRUE(catalogue.Finish());
  }
  EXPECT_TRUE(fs::exists(native / (ToUtf8(CatalogueName()) + ".damaged")));
  entries = Catalogued();
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries.at("a.jpg").source, "");  // its address is not known any more
  ExpectArchiveConsistent(native);
}

// The plan that keeps every saved path: the catalogue's own file of an address is kept (an item
// of the same article or album preferred), a page is replaced where it lies, a name taken by
// another address or by a file of the user's gets " (2)", and a file of unknown origin at the
// name is offered for adoption.
TEST_F(CatalogueTest, PlanKeepsEveryPathAndNeverTakesAnotherFilesName) {
  {
    Catalogue catalogue(folder);
    Save(catalogue, "照片1.jpg", "a", Photo("http://x/a", G("相册")));
    Save(catalogue, "照片2.jpg", "b", Photo("http://x/b", G("相册")));
    Save(catalogue, "其它1.jpg", "a", Photo("http://x/a", G("其它")));
    Save(catalogue, "春游1.html", "page", {"1288", kinds::kPage, {}, "1", {}});
    ASSERT_TRUE(catalogue.Finish());
  }
  ASSERT_TRUE(files::WriteFile(Path("照片3.jpg"), "a file of unknown origin"));
  Catalogue catalogue(folder);
  ArchivePlanner planner(catalogue);
  const std::vector<PlannedFile> photos = planner.Plan({
      // The album re-ordered: b is first now, a second; c is new and wants 照片3, which holds a
      // file of unknown origin; d is new and wants 照片1, a's file.
      {"http://x/b", kinds::kPhoto, G("相册"), Path("照片1"), {".jpg"}},
      {"http://x/a", kinds::kPhoto, G("相册"), Path("照片2"), {".jpg"}},
      {"http://x/c", kinds::kPhoto, G("相册"), Path("照片3"), {".jpg"}},
      {"http://x/d", kinds::kPhoto, G("相册"), Path("照片1"), {".jpg"}},
  });
  EXPECT_TRUE(photos[0].keep);
  EXPECT_EQ(photos[0].path, Path("照片2.jpg"));
  EXPECT_TRUE(photos[1].keep);
  EXPECT_EQ(photos[1].path, Path("照片1.jpg"));  // its own album's file, not 其它1.jpg
  EXPECT_EQ(photos[2].base, Path("照片3 (2)"));
  EXPECT_EQ(photos[2].adopt, Path("照片3.jpg"));
  EXPECT_EQ(photos[3].base, Path("照片1 (2)"));
  EXPECT_TRUE(photos[3].adopt.empty());
  // A page is fetched on every run and replaced where the catalogue holds its article.
  const PlannedFile page =
      planner.PlanOne({"1288", kinds::kPage, Text(), Path("春游2"), {".html"}, true});
  EXPECT_TRUE(page.inPlace);
  EXPECT_EQ(page.path, Path("春游1.html"));
  // Photos of addresses nobody asked for are kept, and counted per album.
  EXPECT_EQ(planner.NotAskedFor(kinds::kPhoto, {}).size(), 0u);
  ArchivePlanner other(catalogue);
  other.Plan({{"http://x/b", kinds::kPhoto, G("相册"), Path("照片1"), {".jpg"}}});
  EXPECT_EQ(other.NotAskedFor(kinds::kPhoto, {G("相册")}).size(), 1u);
  EXPECT_EQ(other.NotAskedFor(kinds::kPhoto, {}).size(), 2u);
}

// Placing as planned: a fetched body that is the very bytes of the file of unknown origin at its
// name adopts that file (no second copy); other bytes go to the numbered name.
TEST_F(CatalogueTest, PlaceFetchedAdoptsTheVeryFileOrKeepsBoth) {
  ASSERT_TRUE(files::WriteFile(Path("照片1.jpg"), "same bytes"));
  ASSERT_TRUE(files::WriteFile(Path("照片2.jpg"), "the user's other file"));
  Catalogue catalogue(folder);
  ArchivePlanner planner(catalogue);
  const std::vector<PlannedFile> plans = planner.Plan({
      {"http://x/1", kinds::kPhoto, Text(), Path("照片1"), {".jpg"}},
      {"http://x/2", kinds::kPhoto, Text(), Path("照片2"), {".jpg"}},
  });
  auto place = [&](const PlannedFile& plan, const std::string& bytes, const Text& address) {
    files::FileReplacement file(FetchTarget(plan, ".jpg"));
    EXPECT_TRUE(file.Write(bytes));
    return PlaceFetched(catalogue, plan, ".jpg", file, Sha256Hex(bytes),
                        static_cast<long long>(bytes.size()), Photo(address));
  };
  EXPECT_EQ(place(plans[0], "same bytes", "http://x/1").path, Path("照片1.jpg"));
  EXPECT_EQ(place(plans[1], "served bytes", "http://x/2").path, Path("照片2 (2).jpg"));
  ASSERT_TRUE(catalogue.Finish());
  EXPECT_EQ(files::ReadFile(Path("照片2.jpg")), "the user's other file");
  EXPECT_EQ(files::ReadFile(Path("照片2 (2).jpg")), "served bytes");
  EXPECT_EQ(Catalogued().at("照片1.jpg").source, "http://x/1");
  EXPECT_EQ(Catalogued().count("照片2.jpg"), 0u);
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
