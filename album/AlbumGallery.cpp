/*
 * Renders the offline album gallery as one UTF-8 HTML page. Photos are grouped into sections by
 * album name, in the order each name first appears. Each photo becomes a figure with a thumbnail
 * linking to its file, or a placeholder with the reason it is missing. A header carries the totals
 * and a link to each section. A photo counts as on disk only when its relative path gives a
 * non-empty link, and that same test decides both the counts and whether a thumbnail is drawn.
 */
#include "album/AlbumGallery.h"

#include <map>

#include "platform/Gbk.h"
#include "text/Conversions.h"

namespace {

constexpr char kStyle[] =
    "body { margin: 0; background: #f4f4f2; color: #222; font-family: \"Microsoft YaHei\", "
    "\"WenQuanYi Micro Hei\", \"Noto Sans CJK SC\", sans-serif; }\n"
    "header { background: #ffffcc; padding: 12px 24px; border-bottom: 1px solid #d6d6d6; }\n"
    "h1 { font-size: 20px; margin: 0 0 4px; }\n"
    ".summary { margin: 0; color: #555; font-size: 14px; }\n"
    "nav { margin-top: 6px; font-size: 14px; }\n"
    "nav a { margin-right: 14px; color: #1a5fb4; text-decoration: none; }\n"
    "section { padding: 4px 24px 12px; }\n"
    "h2 { font-size: 17px; border-bottom: 1px solid #d6d6d6; padding-bottom: 4px; }\n"
    "h2 small { color: #777; font-weight: normal; font-size: 13px; margin-left: 8px; }\n"
    ".photos { display: flex; flex-wrap: wrap; gap: 14px; }\n"
    "figure { margin: 0; width: 180px; padding: 8px; box-sizing: border-box; background: #fff; "
    "border: 1px solid #ddd; }\n"
    "figure img, .none { display: block; width: 162px; height: 122px; object-fit: cover; "
    "background: #eee; }\n"
    ".none { display: flex; align-items: center; justify-content: center; color: #999; "
    "font-size: 13px; }\n"
    "figcaption { margin-top: 6px; font-size: 13px; overflow-wrap: anywhere; }\n"
    ".time { display: block; color: #777; font-size: 12px; }\n"
    ".why { display: block; color: #b00; font-size: 12px; }\n";

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c >= 0x80;
}

// An empty GBK name shows the fixed placeholder as it stands; any other name is converted to UTF-8
// and escaped before it enters the markup.
std::string Label(const Text& gbk, const char* whenEmpty) {
  return gbk.empty() ? std::string(whenEmpty) : EscapeMarkup(ToUtf8(gbk));
}

// One album's photos in input order, held as pointers into the caller's vector, so that vector
// must outlive the section; saved counts those whose link is non-empty.
struct AlbumSection {
  Text name;
  std::vector<const GalleryPhoto*> photos;
  int saved = 0;
};

std::string Figure(const GalleryPhoto& photo) {
  const std::string name = Label(photo.name, "（无名相片）");
  const std::string time =
      "<span class=\"time\">上传时间：" + EscapeMarkup(ToUtf8(photo.uploadTime)) + "</span>";
  // A path that fails GBK conversion yields an empty link and is drawn as missing, even though the
  // file field is set.
  const std::string link = photo.file.empty() ? std::string() : GalleryLink(photo.file);
  if (link.empty()) {
    return "<figure class=\"missing\"><div class=\"none\">未保存</div><figcaption>" + name + time +
           "<span class=\"why\">" + EscapeMarkup(photo.whyMissing) +
           "</span></figcaption></figure>\n";
  }
  return "<figure><a href=\"" + link + "\"><img src=\"" + link + "\" alt=\"" + name +
         "\" loading=\"lazy\" width=\"162\" height=\"122\"></a><figcaption><a href=\"" + link +
         "\">" + name + "</a>" + time + "</figcaption></figure>\n";
}

}  // namespace

Text AlbumGalleryName() { return ToGbk("相册目录.html"); }

Text AlbumGalleryPath(const Text& accountFolder) {
  return JoinTexts({accountFolder, "\\", AlbumGalleryName()});
}

std::string GalleryLink(const Text& relativePath) {
  std::string link;
  // A single part that is not strict GBK, or is empty, makes the whole link empty, so no partly
  // escaped link is produced.
  for (const Text& part : PathParts(relativePath)) {
    const std::optional<std::string> utf8 = ToUtf8Strict(part);
    if (!utf8 || utf8->empty()) return {};
    if (!link.empty()) link += '/';
    link += PercentEscape(*utf8, [](unsigned char c) { return !Unreserved(c); });
  }
  return link;
}

std::string BuildAlbumGallery(const Text& qq, const std::vector<GalleryPhoto>& photos) {
  std::vector<AlbumSection> albums;
  std::map<Text, std::size_t> byName;
  int saved = 0;
  for (const GalleryPhoto& photo : photos) {
    // emplace inserts only for a new name, so it->second is either the existing section's index or
    // the index of the section pushed next.
    auto [it, added] = byName.emplace(photo.album, albums.size());
    if (added) albums.push_back({photo.album, {}, 0});
    AlbumSection& album = albums[it->second];
    album.photos.push_back(&photo);
    // This is the test Figure uses to draw a thumbnail, so the section counts match the figures
    // shown.
    const bool onDisk = !photo.file.empty() && !GalleryLink(photo.file).empty();
    album.saved += onDisk ? 1 : 0;
    saved += onDisk ? 1 : 0;
  }
  // Every photo not counted as on disk is missing, e.g. 10 photos with 7 linkable files give 3
  // 张未保存.
  const int missing = static_cast<int>(photos.size()) - saved;
  const std::string account = EscapeMarkup(ToUtf8(qq));

  std::string summary = "QQ " + account + "：" + std::to_string(albums.size()) +
                        " 个相册，已保存 " + std::to_string(saved) + " 张相片";
  if (missing > 0) summary += "，" + std::to_string(missing) + " 张未保存";
  std::string nav;
  std::string sections;
  for (std::size_t k = 0; k < albums.size(); ++k) {
    const AlbumSection& album = albums[k];
    const std::string id = "album-" + std::to_string(k + 1);
    const std::string name = Label(album.name, "（无名相册）");
    nav += "<a href=\"#" + id + "\">" + name + "</a>\n";
    sections += "<section id=\"" + id + "\">\n<h2>" + name + "<small>" +
                std::to_string(album.saved) + " 张";
    // The 未保存 part of the heading appears only when some photo of the album has no link.
    if (album.saved < static_cast<int>(album.photos.size()))
      sections += "，" + std::to_string(album.photos.size() - album.saved) + " 张未保存";
    sections += "</small></h2>\n<div class=\"photos\">\n";
    for (const GalleryPhoto* photo : album.photos) sections += Figure(*photo);
    sections += "</div>\n</section>\n";
  }
  // With no photos there are no sections and the nav is empty; one paragraph takes the sections'
  // place.
  if (albums.empty()) sections = "<section>\n<p>这次下载没有列出任何相片。</p>\n</section>\n";

  return "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>相册目录 - QQ " +
         account + "</title>\n<style>\n" + kStyle +
         "</style>\n</head>\n<body>\n<header>\n<h1>相册目录</h1>\n<p class=\"summary\">" + summary +
         "</p>\n<nav>\n" + nav + "</nav>\n</header>\n" + sections + "</body>\n</html>\n";
}
