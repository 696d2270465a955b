/*
 * Builds the list-request paths, cuts a list answer into album or photo rows by matching each
 * entry and reading the text between its tags, and assembles the GBK messages the listing and the
 * download show; rows are numbered from 1 in answer order.
 */
#include "album/AlbumCatalogue.h"

#include "platform/Gbk.h"
#include "text/Conversions.h"
#include "text/PatternScan.h"

Text AlbumListPath(const Text& qq) { return JoinTexts({"/fcgi-bin/fcg_list_album?uin=", qq}); }

Text PhotoListPath(const Text& qq, const Text& albumId) {
  return JoinTexts({"/fcgi-bin/fcg_list_photo?uin=", qq, "&albumid=", albumId});
}

std::vector<AlbumRow> CutAlbumRows(const Text& answer) {
  const std::vector<Text> entries = MatchTexts(answer, kAlbumEntryPattern);
  std::vector<AlbumRow> rows;
  rows.reserve(entries.size());
  // Counting from 1 yields the number cell directly: the third entry becomes row "3", read at
  // entries[2].
  for (std::size_t i = 1; i <= entries.size(); ++i) {
    // Cells come from the entry alone: a marker outside it is not found.
    const Text& m = entries[i - 1];
    rows.push_back({NumberToText(static_cast<long long>(i)), TextBetween(m, "<name>", "</name>"),
                    TextBetween(m, "<pre>", "</pre>"), TextBetween(m, "<total>", "</total>"),
                    TextBetween(m, "<id>", "</id>")});
  }
  return rows;
}

std::vector<PhotoRow> CutPhotoRows(const Text& answer, const Text& albumName) {
  const std::vector<Text> entries = MatchTexts(answer, kPhotoEntryPattern);
  std::vector<PhotoRow> rows;
  rows.reserve(entries.size());
  for (std::size_t j = 1; j <= entries.size(); ++j) {
    const Text& m = entries[j - 1];
    // The album name is not in the answer; it is copied from the caller into every row, so all
    // rows of one call share it.
    rows.push_back({NumberToText(static_cast<long long>(j)), TextBetween(m, "<name>", "</name>"),
                    albumName, TextBetween(m, "<uploadtime>", "</uploadtime>"),
                    TextBetween(m, "<origin_url>", "</origin_url>")});
  }
  return rows;
}

Text AlbumCountMessage(long long albums, long long photos) {
  // E.g. 3 albums and 120 photos give 该QQ总共有 3 个相册, a blank line, then 总共 120 张相片.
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
  // Each extra line is added only for a positive count, so a run with nothing already there and
  // nothing failed says just 下载完成.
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

Text PhotosStoppedMessage(int saved, int alreadyThere, int notSaved) {
  Text message = JoinTexts({ToGbk("下载已停止：已保存 "), NumberToText(saved), ToGbk(" 张相片")});
  if (alreadyThere > 0)
    message += JoinTexts({ToGbk("，另有 "), NumberToText(alreadyThere), ToGbk(" 张已在目录中")});
  // Unlike the other counts, the unsaved count is always told, even when it is 0.
  message += JoinTexts({ToGbk("，未保存 "), NumberToText(notSaved), ToGbk(" 张")});
  return message;
}
