// An album whose id holds bytes that are not GBK (sample account 20007): the album list keeps the
// id's bytes, a double click asks for the album's photos with them, and the photo download
// fetches the addresses that carry them exactly as the service wrote them and saves the photos.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <set>

#include "album/AlbumHandlers.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "tools/SampleSpace.h"

namespace {

TEST(NotGbkAlbumId, GoesBackToTheServiceByteForByte) {
  sample::SampleSpace space;
  ASSERT_GT(space.Start(), 0);
  TestOverride<ServiceHosts> hosts;
  hosts.value = LocalServiceHosts(space.BaseUrl());
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  window.SetSaveRoot(tmp.path() + "/dl");
  window.SetQq("20007");
  const sample::Album& album = sample::FindAccount("20007")->albums[0];
  ASSERT_FALSE(ToUtf8Strict(album.id)) << "the id is meant not to be GBK";

  ListAlbums(window.Albums());
  ASSERT_EQ(window.albums->At(0).id, album.id);
  window.albumList->SetCurrentRow(0);
  space.ClearLog();
  ListAlbumPhotos(window.Albums());
  EXPECT_EQ(space.RequestLog(),
            std::vector<std::string>{"/fcgi-bin/fcg_list_photo?uin=20007&albumid=" + album.id});
  ASSERT_EQ(window.photos->Count(), static_cast<int>(album.photos.size()));

  space.ClearLog();
  DownloadPhotos(window.Albums());
  // The requests as the service reads them: the engine escapes the bytes of a path.
  std::multiset<std::string> requested;
  for (const std::string& target : space.RequestLog())
    requested.insert(
        QByteArray::fromPercentEncoding(QByteArray::fromStdString(target)).toStdString());
  const Text folder = FromQString(tmp.path()) + ToGbk("/dl20007/杂字节/");
  for (std::size_t j = 0; j < album.photos.size(); ++j) {
    const sample::Photo& photo = album.photos[j];
    EXPECT_EQ(window.photos->At(static_cast<int>(j)).address, space.Url(photo.path));
    EXPECT_EQ(requested.count(photo.path), 1u) << j;
    EXPECT_EQ(files::ReadFile(folder + photo.name + std::to_string(j + 1) + ".jpg"),
              sample::FileBytes(photo.path))
        << j;
  }
  EXPECT_EQ(requested.size(), album.photos.size());
  EXPECT_EQ(desktop.messages.last(), QStringLiteral("下载完成"));
}

}  // namespace
