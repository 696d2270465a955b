// An account whose blog summaries separate their keys with a lone line feed: the catalogue's cut
// leaves that line feed at the end of every blog id, and the article request must carry it
// (escaped) instead of being refused.
#include <filesystem>

#include "DownloadE2EFixture.h"
#include "text/Conversions.h"

namespace {

namespace fs = std::filesystem;

Text G(const char* utf8) { return ToGbk(utf8); }

class LineFeedIds : public DownloadE2E {};

TEST_F(LineFeedIds, EveryPageIsSavedWithItsBodyAndPictures) {
  account = sample::FindAccount("20010");
  ASSERT_NE(account, nullptr);
  ASSERT_EQ(account->keySeparator, "\n");
  window.SetQq(QStringLiteral("20010"));
  SaveUnder(QStringLiteral("dl"));
  ListBlogs(window.Blog());
  const int articles = static_cast<int>(account->articles.size());
  ASSERT_EQ(window.blogs->Count(), articles);
  for (int r = 0; r < articles; ++r) {
    EXPECT_EQ(window.blogs->At(r).blogId, account->articles[r].blogId + "\n") << r;
    EXPECT_EQ(window.blogs->At(r).title, account->articles[r].title) << r;
  }

  Download();
  EXPECT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  int k = 0;  // the picture index runs over the whole download
  for (int i = 0; i < articles; ++i) {
    SCOPED_TRACE(i);
    const sample::Article& a = account->articles[i];
    EXPECT_EQ(space.CountRequests("/cgi-bin/blognew/blog_output_data?uin=20010&blogid=" + a.blogId +
                                  "%0A&g_tk=386042917"),
              1u);
    const auto page = Read(a.category + "\\" + a.title + NumberToText(i + 1) + ".html");
    ASSERT_TRUE(page);
    EXPECT_NE(page->find(G("日志 ") + a.blogId + G(" 的正文，第一段。")), Text::npos);
    EXPECT_NE(page->find(G("全文完。")), Text::npos);
    EXPECT_EQ(page->find(space.Url("/pic/")), Text::npos) << "every picture shown from its file";
    for (const std::string& picture : a.pictures) {
      const Bytes bytes = *sample::FileBytes(picture);
      const Text local = a.title + NumberToText(k++) + (bytes.starts_with("GIF") ? ".GIF" : ".jpg");
      EXPECT_NE(page->find("src=\"" + local + "\""), Text::npos) << local;
      EXPECT_EQ(Read(a.category + "\\" + local), bytes) << local;
    }
  }
  EXPECT_EQ(window.pictures->Count(), k);
}

}  // namespace
