// Downloads that are really killed (SIGKILL: a crash, a logout, a power cut) at several points:
// in the middle of a file, inside the catalogue's commit, between a file's rename and its entry.
// Right after the kill `sha256sum -c` passes; a new run then completes with every file whole, no
// temporary left, nothing that lay whole on disk fetched again, and the archive consistent.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "blog/BlogPageChecks.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

struct KillCase {
  const char* name;
  const char* job;   // "photos" or "blog"
  const char* qq;
  const char* step;  // placing, renamed, whole; or "mid-file": killed from outside
  int nth;           // the n-th time the step is reached
  bool rerun;        // killed in a second run over a complete first one
};

const KillCase kCases[] = {
    {"photos_mid_file", "photos", "20057", "mid-file", 0, false},
    {"photos_in_the_entry_commit", "photos", "20057", "placing", 10, false},
    {"photos_between_rename_and_entry", "photos", "20057", "renamed", 10, false},
    {"photos_in_the_whole_commit", "photos", "20057", "whole", 10, false},
    {"blog_mid_file", "blog", "20001", "mid-file", 0, false},
    {"blog_in_the_entry_commit", "blog", "20001", "placing", 6, false},
    {"blog_between_rename_and_entry", "blog", "20001", "renamed", 6, false},
    {"blog_rerun_between_rename_and_entry", "blog", "20001", "renamed", 3, true},
    {"blog_rerun_in_the_whole_commit", "blog", "20001", "whole", 2, true},
};

class Killed : public ::testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    ASSERT_GT(space.Start(), 0);
    ASSERT_TRUE(tmp.isValid());
    root = tmp.path() + "/dl";
    folder = fs::path(root.toStdString() + GetParam().qq);
  }

  // Runs the child; with a step, it kills itself there; "mid-file" is killed from here once a
  // temporary file lies in the account folder. Whether it ended as asked (killed, or done).
  bool RunChild(const char* step, int nth, bool expectKill) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {QString::fromLatin1(GetParam().job), QString::fromLatin1(GetParam().qq),
                             QString::fromStdString(space.BaseUrl()), root};
    const bool fromOutside = step && std::string(step) == "mid-file";
    if (step && !fromOutside) arguments << QString::fromLatin1(step) << QString::number(nth);
    child.start(QStringLiteral(QZ_KILL_CHILD), arguments);
    if (!child.waitForStarted(10000)) return false;
    if (fromOutside) {
      // Slow answers, so that files take a while to arrive.
      space.SetBytesPerSecond(4000);
      while (child.state() == QProcess::Running && TemporaryFiles().empty())
        child.waitForFinished(5);
      child.kill();  // SIGKILL
      space.SetBytesPerSecond(0);
    }
    if (!child.waitForFinished(120000)) return false;
    const bool killed = child.exitStatus() == QProcess::CrashExit;
    return killed == expectKill;
  }

  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.path().filename().string().find(".part-") != std::string::npos)
        found.push_back(e.path().string());
    return found;
  }

  // The files in place below the account folder whose bytes are those of an address the account
  // serves (a photo, a picture), with that address.
  std::map<std::string, std::string> WholeFilesOnDisk() const {
    std::map<std::string, Bytes> served;  // bytes -> address path
    const sample::Account* account = sample::FindAccount(GetParam().qq);
    for (const sample::Album& album : account->albums)
      for (const sample::Photo& photo : album.photos) served[*sample::FileBytes(photo.path)] = photo.path;
    for (const sample::Article& article : account->articles)
      for (const std::string& picture : article.pictures)
        served[*sample::FileBytes(picture)] = picture;
    std::map<std::string, std::string> whole;  // file -> address path
    if (!fs::exists(folder)) return whole;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      // A temporary is a file in flight, whatever it holds: not in place.
      if (!e.is_regular_file() || files::IsTemporaryName(e.path().filename().string())) continue;
      const std::optional<Bytes> bytes = files::ReadFile(ToGbk(e.path().string()));
      if (!bytes) continue;
      const auto it = served.find(*bytes);
      if (it != served.end()) whole[fs::relative(e.path(), folder).string()] = it->second;
    }
    return whole;
  }

  sample::SampleSpace space;
  QTemporaryDir tmp;
  QString root;
  fs::path folder;
};

TEST_P(Killed, TheNextRunCompletesAndFetchesNothingWholeAgain) {
  const KillCase& c = GetParam();
  if (c.rerun) ASSERT_TRUE(RunChild(nullptr, 0, false)) << "the first, complete run";
  ASSERT_TRUE(RunChild(c.step, c.nth, true)) << "the child was not killed where it should be";

  // What the kill left: SHA256SUMS vouches only for what lies there whole.
  if (fs::exists(folder / "SHA256SUMS")) EXPECT_EQ(Sha256sumCheckFailure(folder), "");
  std::map<std::string, int> onDisk;  // address -> files in place holding it
  for (const auto& [file, address] : WholeFilesOnDisk()) ++onDisk[address];

  // The killed process's requests still on their way to the server end with it: a server of the
  // same address starts afresh.
  const int port = space.Port();
  space.Stop();
  ASSERT_EQ(space.Start(port), port);
  space.ClearLog();
  ASSERT_TRUE(RunChild(nullptr, 0, false)) << "the next run";
  // Nothing that lay whole on disk was fetched again: an address is asked for only as often as
  // files of it are missing (a picture two articles show makes two files; pages are fetched on
  // every run).
  const sample::Account* account = sample::FindAccount(c.qq);
  std::map<std::string, int> files;  // address -> files a complete download makes of it
  for (const sample::Album& album : account->albums)
    for (const sample::Photo& photo : album.photos) ++files[photo.path];
  if (std::string(c.job) == "blog")
    for (const sample::Article& article : account->articles)
      for (const std::string& picture : article.pictures) ++files[picture];
  std::map<std::string, int> fetched;
  for (const std::string& request : space.RequestLog()) ++fetched[request];
  for (const auto& [address, n] : fetched)
    if (files.count(address))
      EXPECT_LE(n, files[address] - onDisk[address]) << "fetched again: " << address;
  EXPECT_TRUE(TemporaryFiles().empty());
  // Every file is whole: every photo or picture of the account lies there with its bytes.
  std::set<std::string> whole;
  for (const auto& [file, address] : WholeFilesOnDisk()) whole.insert(address);
  if (std::string(c.job) == "photos") {
    for (const sample::Album& album : account->albums)
      for (const sample::Photo& photo : album.photos) EXPECT_EQ(whole.count(photo.path), 1u);
  } else {
    const Text accountFolder = ToGbk(folder.string());
    for (std::size_t i = 0; i < account->articles.size(); ++i) {
      const sample::Article& a = account->articles[i];
      ExpectOwnPictures(accountFolder,
                        a.category + "\\" + a.title + std::to_string(i + 1) + ".html", a, space,
                        false);
    }
  }
  ExpectArchiveConsistent(folder);
}

INSTANTIATE_TEST_SUITE_P(Kill, Killed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
