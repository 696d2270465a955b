// The blog download through its handler against the sample space, where rows share a page name
// and where pages cannot be written.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "blog/BlogHandlers.h"
#include "net/Download.h"
#include "net/ServiceHosts.h"
#include "platform/FileSystem.h"
#include "platform/Gbk.h"
#include "support/SampleRows.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "support/TestOverride.h"
#include "text/Conversions.h"
#include "tools/SampleSpace.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

const QString kDone = QStringLiteral("日志下载完成！");

class BlogDownloadFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Limits().backoff = std::chrono::milliseconds(5);
    ASSERT_GT(space.Start(), 0);
    hosts_.value = LocalServiceHosts(space.BaseUrl());
    ASSERT_TRUE(tmp.isValid());
    window.SetSaveRoot(tmp.path() + "/dl");
  }

  void ListAccount(const char* qq, const std::function<bool(int)>& checked) {
    account = sample::FindAccount(qq);
    ASSERT_NE(account, nullptr);
    window.SetQq(QString::fromLatin1(qq));
    accountFolder = FromQString(tmp.path() + "/dl") + qq;
    FillBlogRows(window.blogList, *account, checked);
  }
  void Download() {
    space.ClearLog();
    desktop.messages.clear();
    DownloadBlogs(window.Blog());
  }
  std::optional<Bytes> Read(const Text& relative) const {
    return files::ReadFile(accountFolder + "\\" + relative);
  }
  fs::path Native(const Text& relative) const {
    return *files::NativePath(accountFolder + "\\" + relative);
  }
  QString LastMessage() const {
    return desktop.messages.isEmpty() ? QString() : desktop.messages.back();
  }

  TestOverride<NetLimits> limits_;  // the test's own limits
  sample::SampleSpace space;
  TestOverride<ServiceHosts> hosts_;  // pointing at the sample space
  TestDesktop desktop;
  TestMainWindow window;
  QTemporaryDir tmp;
  const sample::Account* account = nullptr;
  Text accountFolder;
};

// Row 2 titled 日记1 and row 12 titled 日记 both give 日记12.html. The page pass writes row 12's
// page last; the picture pass must not put row 2's page back over it, whether or not row 12's
// own pictures arrive.
TEST_F(BlogDownloadFaults, TwoRowsOfOnePageNameLeaveTheLaterPageWithItsOwnPictures) {
  for (const bool laterPicturesFail : {true, false}) {
    SCOPED_TRACE(laterPicturesFail);
    ListAccount("20300", [](int row) { return row == 1 || row == 11; });
    const sample::Article& later = account->articles[11];
    ASSERT_EQ(account->articles[1].pictures.size(), 4u);
    ASSERT_EQ(later.pictures.size(), 4u);
    window.blogList->SetCell(1, 1, G("日记1"));
    window.blogList->SetCell(11, 1, G("日记"));
    window.blogList->SetCell(1, 2, G("生活"));
    window.blogList->SetCell(11, 2, G("生活"));
    space.ClearFaults();
    if (laterPicturesFail)
      for (const std::string& picture : later.pictures)
        space.SetFault(picture, sample::Fault::NotFound404);
    Download();
    EXPECT_EQ(LastMessage(),
              laterPicturesFail
                  ? kDone + QStringLiteral("\n其中 4 张图片未能保存，最常见的原因：HTTP 404")
                  : kDone);

    const std::string page = Read(G("生活\\日记12.html")).value_or("");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find(G("日记</div>")), std::string::npos);
    EXPECT_EQ(page.find(G("日记1</div>")), std::string::npos);
    // Row 12's pictures are rows 4 to 7 of the picture list (JPEG, GIF, PNG, JPEG): shown from
    // their files, or from the web when they were lost. Row 2's names appear nowhere.
    const char* own[] = {"\"日记4.jpg\"", "\"日记5.GIF\"", "\"日记6.jpg\"", "\"日记7.jpg\""};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(page.find(G(own[k])) != std::string::npos, !laterPicturesFail) << k;
      EXPECT_EQ(page.find("\"" + space.Url(later.pictures[k]) + "\"") != std::string::npos,
                laterPicturesFail)
          << k;
    }
    for (const char* other : {"日记10.jpg", "日记11.GIF", "日记12.jpg", "日记13.jpg"})
      EXPECT_EQ(page.find(G(other)), std::string::npos) << other;
    for (const std::string& picture : account->articles[1].pictures)
      EXPECT_EQ(page.find(space.Url(picture)), std::string::npos) << picture;
    // Row 2's pictures are saved all the same.
    for (const char* file :
         {"生活\\日记10.jpg", "生活\\日记11.GIF", "生活\\日记12.jpg", "生活\\日记13.jpg"})
      EXPECT_TRUE(fs::is_regular_file(Native(G(file)))) << file;
  }
}

// A page that cannot be written is counted and told, like a picture that cannot be saved.
TEST_F(BlogDownloadFaults, PagesThatCannotBeWrittenAreToldOnTheSecondLine) {
  struct Case {
    const char* name;
    bool pictureFails;
    QString message;
  } cases[] = {
      {"page only", false,
       kDone + QStringLiteral("\n其中 1 篇日志未能保存，最常见的原因：无法写入页面文件")},
      {"page and picture", true,
       kDone + QStringLiteral("\n其中 1 篇日志未能保存，最常见的原因：无法写入页面文件"
                              "\n其中 1 张图片未能保存，最常见的原因：HTTP 404")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListAccount("20001", [](int row) { return row < 3; });
    const sample::Article& blocked = account->articles[0];
    const Text pagePath = blocked.category + "\\" + blocked.title + "1.html";
    // A folder holds the page's name: the write fails.
    fs::create_directories(Native(pagePath));
    space.ClearFaults();
    if (c.pictureFails)
      space.SetFault(account->articles[2].pictures[0], sample::Fault::NotFound404);
    Download();
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_TRUE(fs::is_directory(Native(pagePath)));
    // Its pictures and the other pages are saved as ever.
    EXPECT_TRUE(fs::is_regular_file(Native(blocked.category + "\\" + blocked.title + "0.jpg")));
    const sample::Article& second = account->articles[1];
    EXPECT_TRUE(Read(second.category + "\\" + second.title + "2.html"));
  }
}

}  // namespace
