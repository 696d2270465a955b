#include "album/AlbumCatalogue.h"

#include "net/Conversions.h"
#include "net/ParseState.h"
#include "net/PatternScan.h"
#include "platform/Gbk.h"

namespace {

constexpr std::string_view kAlbumEntry = "<id>(.*?)</total>";
constexpr std::string_view kPhotoEntry = "<pic>(.*?)</uploadtime>";

}  // namespace

Text AlbumListPath(const Text& qq) { return JoinTexts({"/fcgi-bin/fcg_list_album?uin=", qq}); }

Text PhotoListPath(const Text& qq, const Text& albumId) {
  return JoinTexts({"/fcgi-bin/fcg_list_photo?uin=", qq, "&albumid=", albumId});
}

std::vector<AlbumRow> CutAlbumRows(const Text& answer) {
  SharedParse().ParseBuffer = answer;
  const int n = ScanMatches(kAlbumEntry);
  std::vector<AlbumRow> rows;
  rows.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) {
    // Cells come from the entry alone: a marker outside it is not found.
    const Text m = MatchText(i - 1);
    rows.push_back({NumberToText(i), TextBetween(m, "<name>", "</name>"),
                    TextBetween(m, "<pre>", "</pre>"), TextBetween(m, "<total>", "</total>"),
                    TextBetween(m, "<id>", "</id>")});
  }
  return rows;
}

std::vector<PhotoRow> CutPhotoRows(const Text& answer, const Text& albumName) {
  SharedParse().ParseBuffer = answer;
  const int n = ScanMatches(kPhotoEntry);
  std::vector<PhotoRow> rows;
  rows.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  for (int j = 1; j <= n; ++j) {
    const Text m = MatchText(j - 1);
    rows.push_back({NumberToText(j), TextBetween(m, "<name>", "</name>"), albumName,
                    TextBetween(m, "<uploadtime>", "</uploadtime>"),
                    TextBetween(m, "<origin_url>", "</origin_url>")});
  }
  return rows;
}

Text AlbumCountMessage(long long albums, long long photos) {
  return JoinTexts({ToGbk("该QQ总共有 "), NumberToText(albums), ToGbk(" 个相册\r\n\r\n总共 "),
                    NumberToText(photos), ToGbk(" 张相片")});
}

Text NoAlbumMessage() {
  return ToGbk("很遗憾，没有找到相册，可能该空间没有设置为允许所有人访问或没有相册的访问权限！");
}

Text AlbumPhotoCountMessage(long long photos) {
  return JoinTexts({ToGbk("该QQ总共有 "), NumberToText(photos), ToGbk(" 张相片")});
}

Text PhotosDoneMessage(int alreadyThere, int failed, const std::string& mostCommonReasonUtf8) {
  Text message = ToGbk("下载完成");
  if (alreadyThere > 0)
    message += JoinTexts(
        {ToGbk("\n其中 "), NumberToText(alreadyThere), ToGbk(" 张相片已在目录中，没有重新下载")});
  if (failed > 0) {
    message += JoinTexts({ToGbk("\n其中 "), NumberToText(failed), ToGbk(" 张相片未能保存")});
    if (!mostCommonReasonUtf8.empty())
      message += JoinTexts({ToGbk("，最常见的原因："), ToGbk(mostCommonReasonUtf8)});
  }
  return message;
}
