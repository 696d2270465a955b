// The program's own cache folder where the user's cache directory cannot be named in GBK: under
// $XDG_RUNTIME_DIR, or else in the temporary folder that every user can write into, where another
// user may have put a link or a folder of theirs first. And the clean-up's deletion, which never
// goes through a link.
#include "platform/CacheFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Gbk.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set (or unset) for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class CacheFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qz-cache-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "tmp");
    tmpdir_.emplace("TMPDIR", (root_ / "tmp").string());
    // A cache directory whose name GBK cannot write (ß), as in a home folder of that name.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("cache_folder_test_ß"));
  }
  void TearDown() override {
    tmpdir_.reset();
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  fs::path Fallback() const {
    return root_ / "tmp" / ("qzone-downloader-" + std::to_string(::geteuid()));
  }
  // The folder in force, as a native path; nothing (and why) when it was refused.
  std::optional<fs::path> Folder(std::string* why = nullptr) {
    const std::optional<Text> folder = ProgramVideoCacheFolder(why);
    if (!folder) return std::nullopt;
    return *files::NativePath(*folder);
  }

  fs::path root_;
  std::optional<ScopedVariable> tmpdir_;
  ScopedVariable runtime_{"XDG_RUNTIME_DIR", std::nullopt};
};

TEST_F(CacheFolderTest, FallbackInTheTemporaryFolderIsMadeForTheUserAlone) {
  const auto folder = Folder();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, Fallback() / "video-cache");
  EXPECT_TRUE(fs::is_directory(*folder));
  EXPECT_EQ(ModeOf(Fallback()), 0700u);
  EXPECT_EQ(ModeOf(*folder), 0700u);

  // One of the user's own made by an earlier version with the default mode is narrowed.
  fs::permissions(Fallback(), fs::perms(0755));
  ASSERT_TRUE(Folder());
  EXPECT_EQ(ModeOf(Fallback()), 0700u);
}

TEST_F(CacheFolderTest, SessionFolderServesWhenThereIsOne) {
  fs::create_directory(root_ / "run");
  fs::permissions(root_ / "run", fs::perms(0700));
  {
    ScopedVariable runtime("XDG_RUNTIME_DIR", (root_ / "run").string());
    const auto folder = Folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, root_ / "run" / "qzone-downloader" / "video-cache");
    EXPECT_EQ(ModeOf(root_ / "run" / "qzone-downloader"), 0700u);
  }
  // One that others may enter is no session folder: the temporary folder serves.
  fs::permissions(root_ / "run", fs::perms(0755));
  ScopedVariable runtime("XDG_RUNTIME_DIR", (root_ / "run").string());
  EXPECT_EQ(Folder(), Fallback() / "video-cache");
}

// Someone else got there first: a link to a folder of the user's, or a folder of their own. It is
// refused, and nothing in it or behind it is touched.
TEST_F(CacheFolderTest, PlantedLinkOrSomeoneElsesFolderIsRefused) {
  WriteBytes(root_ / "victim" / "video-cache" / "keep[1].flv", "the user's own video");
  const unsigned victimMode = ModeOf(root_ / "victim");
  fs::create_directory_symlink(root_ / "victim", Fallback());
  std::string why;
  EXPECT_FALSE(Folder(&why));
  EXPECT_NE(why.find("符号链接"), std::string::npos) << why;
  EXPECT_NE(why.find(Fallback().string()), std::string::npos) << why;
  EXPECT_TRUE(fs::exists(root_ / "victim" / "video-cache" / "keep[1].flv"));
  EXPECT_EQ(ModeOf(root_ / "victim"), victimMode);  // not narrowed through the link

  // The video-cache folder inside one of the user's own, planted as a link the same way.
  fs::remove(Fallback());
  fs::create_directory(Fallback(), root_);
  fs::permissions(Fallback(), fs::perms(0700));
  fs::create_directory_symlink(root_ / "victim" / "video-cache", Fallback() / "video-cache");
  EXPECT_FALSE(Folder(&why));
  EXPECT_NE(why.find("符号链接"), std::string::npos) << why;

  if (::geteuid() != 0) return;  // only root can give a folder to someone else here
  fs::remove_all(Fallback());
  fs::create_directory(Fallback());
  ASSERT_EQ(::chown(Fallback().c_str(), 65534, 65534), 0);
  EXPECT_FALSE(Folder(&why));
  EXPECT_NE(why.find("另一个用户"), std::string::npos) << why;
}

// The clean-up deletes inside the cache folder only, and never through a link: not when the
// folder itself is one, nor a folder on the way.
TEST_F(CacheFolderTest, DeletionNeverGoesThroughALink) {
  const fs::path cache = root_ / "cache";
  WriteBytes(cache / "a[1].flv", "ours");
  WriteBytes(cache / "sub" / "b[1].flv", "ours too");
  WriteBytes(root_ / "elsewhere" / "c[1].flv", "theirs");
  fs::create_directory_symlink(root_ / "elsewhere", cache / "link");
  fs::create_symlink(root_ / "elsewhere" / "c[1].flv", cache / "file-link[1].flv");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "cache-link");
  const Text folder = ToGbk(cache.string()) + "\\";
  auto gbk = [](const fs::path& p) { return ToGbk(p.string()); };

  EXPECT_TRUE(DeleteCachedFile(folder, gbk(cache / "a[1].flv")));
  EXPECT_TRUE(DeleteCachedFile(folder, gbk(cache / "sub" / "b[1].flv")));
  EXPECT_FALSE(fs::exists(cache / "a[1].flv"));
  EXPECT_FALSE(fs::exists(cache / "sub" / "b[1].flv"));

  EXPECT_FALSE(DeleteCachedFile(folder, gbk(cache / "link" / "c[1].flv")));
  EXPECT_FALSE(DeleteCachedFile(gbk(root_ / "cache-link"), gbk(root_ / "cache-link" / "c[1].flv")));
  EXPECT_FALSE(DeleteCachedFile(folder, gbk(cache / ".." / "elsewhere" / "c[1].flv")));
  EXPECT_FALSE(DeleteCachedFile(folder, gbk(root_ / "elsewhere" / "c[1].flv")));
  EXPECT_FALSE(DeleteCachedFile(folder, folder));
  EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "c[1].flv"));
  // A link that is itself the file goes; what it leads to stays.
  EXPECT_TRUE(DeleteCachedFile(folder, gbk(cache / "file-link[1].flv")));
  EXPECT_FALSE(fs::is_symlink(cache / "file-link[1].flv"));
  EXPECT_TRUE(fs::exists(root_ / "elsewhere" / "c[1].flv"));
}

}  // namespace
