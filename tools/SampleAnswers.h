#pragma once
// The answer texts of the sample space, built from the account model. Internal to the sample
// space; the server picks the builder by path and passes the query values.

#include <set>
#include <string>
#include <string_view>

#include "text/Text.h"
#include "tools/SampleSpace.h"

namespace sample {

// get_abs: totalNum is always the account's full count, the list holds num summaries from pos.
Text BlogSummariesAnswer(std::string_view qq, long pos, long num);
// blog_output_data: the article page, or a page without any marker for an unknown article.
Text ArticleAnswer(std::string_view qq, std::string_view blogId, const std::string& baseUrl);
// blog_output_titlelist: at most kTitlesPerPage entries from `from`.
Text TitleListAnswer(std::string_view qq, long from, long num);
// fcg_list_album and fcg_list_photo. `listedBefore`: the ids of the albums whose photo list was
// asked for before, which a changing album (Album::relisted) answers differently.
Text AlbumListAnswer(std::string_view qq, const std::string& baseUrl,
                     const std::set<Text>& listedBefore = {});
Text PhotoListAnswer(std::string_view qq, std::string_view albumId, const std::string& baseUrl,
                     bool listedBefore = false);
// cgi_get_portrait.fcg for the uins value as received.
Text PortraitAnswer(std::string_view uins, const std::string& baseUrl);

// The media type of the bytes served at a file path.
std::string FileContentType(std::string_view bytes);

}  // namespace sample
