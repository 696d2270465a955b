#pragma once
// Video discovery without windows: the title-list and article requests, the cuts of title
// entries and player entries, the rows of the two lists, and the closing message. The listing job
// (VideoListJob in video/VideoJobs.h) runs the two passes.

#include <string_view>
#include <vector>

#include "text/Text.h"

// Entries on one title-list page; a page with fewer ends the title pass.
inline constexpr int kTitlesPerPage = 15;
// The title pass asks for no more pages than this (far more articles than any space holds).
inline constexpr long long kMaxTitlePages = 2000;

// Path and query of title-list page `page` (from 1): from = (page - 1) * 15. qq and the three host
// names go in exactly as given.
Text TitleListRequestPath(const Text& qq, long long page, const Text& styleHost,
                          const Text& imageHost, const Text& blogHost);
// Path and query of one article page.
Text ArticleRequestPath(const Text& qq, const Text& blogId);

// An article of the title list, the working list the video pass reads.
struct TitleRow {
  Text number;  // (page - 1) * 15 + i, i from 1
  Text title;   // without half-width and full-width spaces
  Text blogId;  // as cut
};

// A player found in an article: a row of the video list, from which the video window opens.
struct VideoRow {
  Text number;   // the running number over the whole listing, from 1
  Text title;    // the title of the article that holds the player
  Text address;  // as cut (what TextBetween gives when the markers are missing)
  bool operator==(const VideoRow&) const = default;
};

// One title entry of a title-list page (GBK), one player entry of an article page.
Text TitleEntryPattern();
inline constexpr std::string_view kPlayerEntryPattern = "enablecontextmenu(.*?)</p>";

// The title rows of one title-list page.
std::vector<TitleRow> CutTitleRows(const Text& page, long long pageNumber);
// Whether a page holds the very entries (titles and identifiers, in order) of the page before it:
// the service then answers the same page whatever the offset, and the pass ends.
bool RepeatsPage(const std::vector<TitleRow>& page, const std::vector<TitleRow>& before);

// The address of every player on an article page, in page order (the cut of a player without the
// address markers included).
std::vector<Text> CutVideoAddresses(const Text& articlePage);

// "该空间共有 3 个视频"
Text VideoCountMessage(long long n);
