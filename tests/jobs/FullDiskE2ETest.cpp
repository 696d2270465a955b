// A photo download into a file system that fills up: a small tmpfs, mounted in a mount namespace
// of the test's own (the test runs itself again under `unshare`; where namespaces are not allowed
// it is skipped and says so). The download ends with a message that says why, every file on disk
// is whole, no temporary is left and the catalogue claims nothing that is not there; once there is
// room, the same download completes and the archive is consistent.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "album/AlbumHandlers.h"
#include "net/Checksum.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/ArchiveChecks.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"
#include "widgets/QtText.h"

namespace {

namespace fs = std::filesystem;

constexpr char kInside[] = "QZ_FULL_DISK_INSIDE";

// Whether every file in place below folder holds the bytes of a photo the account serves.
void ExpectEveryFileWhole(const fs::path& folder, const sample::Account& account) {
  std::set<Bytes> served;
  for (const sample::Album& album : account.albums)
    for (const sample::Photo& photo : album.photos) served.insert(*sample::FileBytes(photo.path));
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file() || e.path().extension() != ".jpg") continue;
    EXPECT_FALSE(files::IsTemporaryName(e.path().filename().string())) << e.path();
    EXPECT_TRUE(served.count(files::ReadFile(ToGbk(e.path().string())).value_or("")))
        << "not whole: " << e.path();
  }
}

TEST(FullDisk, DownloadIntoAFullFileSystemIsToldAndCompletesOnceThereIsRoom) {
  if (!qEnvironmentVariableIsSet(kInside)) {
    // This very test once more, as the root of a user and mount namespace of its own.
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kInside), QStringLiteral("1"));
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QStringLiteral("unshare"),
                 {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                  QStringLiteral("--mount"), QStringLiteral("--propagation"),
                  QStringLiteral("private"), QCoreApplication::applicationFilePath(),
                  QStringLiteral("--gtest_filter=FullDisk.*")});
    if (!inside.waitForStarted(10000)) GTEST_SKIP() << "unshare is not at hand";
    ASSERT_TRUE(inside.waitForFinished(300000));
    const QString output = QString::fromUtf8(inside.readAll());
    if (output.contains(QStringLiteral("unshare failed")) ||
        output.contains(QStringLiteral("unshare: ")))
      GTEST_SKIP() << "no mount namespace here: " << output.toStdString();
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
      GTEST_SKIP() << output.toStdString();
    EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return;
  }

  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string mountPoint = tmp.path().toStdString();
  if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);

  sample::SampleSpace space;
  ASSERT_GT(space.Start(), 0);
  TestOverride<ServiceHosts> hosts(LocalServiceHosts(space.BaseUrl()));
  TestOverride<NetLimits> limits;
  limits.value.backoff = std::chrono::milliseconds(5);
  TestDesktop desktop;
  TestMainWindow window;
  window.SetQq(QStringLiteral("20300"));
  window.SetSaveRoot(tmp.path() + "/dl");
  const sample::Account& account = *sample::FindAccount("20300");
  ListAlbums(window.Albums());
  // One album of a hundred photos: far more than the file system holds.
  window.albumList->SetCurrentRow(0);
  ListAlbumPhotos(window.Albums());
  ASSERT_EQ(window.photos->Count(), 100);
  const fs::path folder = mountPoint + "/dl20300";

  desktop.messages.clear();
  DownloadPhotos(window.Albums());
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_TRUE(desktop.messages[1].contains(QStringLiteral("No space left on device")))
      << desktop.messages[1].toStdString();
  // The folder is named as the system names it.
  EXPECT_TRUE(desktop.messages[1].contains(QString::fromStdString(folder.string())))
      << desktop.messages[1].toStdString();
  ExpectEveryFileWhole(folder, account);
  // SHA256SUMS and the catalogue claim nothing that is not there whole.
  if (fs::exists(folder / "SHA256SUMS") && fs::file_size(folder / "SHA256SUMS") > 0)
    EXPECT_EQ(Sha256sumCheckFailure(folder), "");
  if (const auto catalogue = ReadCatalogue(folder)) {
    for (const auto& [path, entry] : catalogue->first) {
      if (entry.state != "whole") continue;
      EXPECT_EQ(DigestOfFile(ToGbk((folder / path).string())).value_or(FileDigest{}).sha256,
                entry.sha256)
          << path;
    }
  }

  // Room again: the same download completes, every photo whole and nothing twice.
  ASSERT_EQ(::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT, "size=64m"), 0)
      << std::strerror(errno);
  desktop.messages.clear();
  DownloadPhotos(window.Albums());
  ASSERT_EQ(desktop.messages.size(), 2);
  EXPECT_TRUE(desktop.messages[1].startsWith(QStringLiteral("下载完成")))
      << desktop.messages[1].toStdString();
  EXPECT_FALSE(desktop.messages[1].contains(QStringLiteral("带编号")))
      << desktop.messages[1].toStdString();
  ExpectEveryFileWhole(folder, account);
  std::size_t photos = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == ".jpg") ++photos;
  EXPECT_EQ(photos, 100u);
  ExpectArchiveConsistent(folder);
  ::umount(mountPoint.c_str());
}

}  // namespace
