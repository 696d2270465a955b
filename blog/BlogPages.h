#pragma once
// The text side of the blog download: the article request, the cuts of the answer, the saved page,
// the index page and its links, the pictures' local names and the rewrite of a page to them.
// Pure functions over GBK texts; no widget, no file, no network.

#include <string_view>
#include <utility>
#include <vector>

#include "text/Text.h"

#include "net/ProgramAddress.h"  // kProgramAddress, linked from the foot of every page

// Markers of the article answer; each ends with a carriage return and no line feed.
inline constexpr std::string_view kBlogBodyStart =
    "<td valign=\"top\" style=\"word-wrap:break-word\">\r";
inline constexpr std::string_view kBlogBodyEnd =
    "<img id=\"paperPicArea1\" style=\"position:relative;display:none;top:auto;\" "
    "src=\"/ac/b.gif\" />\r";
inline constexpr std::string_view kBlogWrapperStart =
    "<div id=\"blogContainer\" style=\"position:relative; overflow:hidden; height:100%;\" >\r";
inline constexpr std::string_view kBlogWrapperEnd =
    "<div id=\"blogDetailDiv\" style=\"font-size:14px;\">\r";

// The picture tags of an article body: "<img" in any case of letters, then its attributes (a
// quoted value may hold '>') up to the '>' that ends the tag, whether it is written "/>" or ">",
// as the editors of every time wrote them (<IMG SRC=...>, <img src="...">, <img ... />).
inline constexpr std::string_view kPictureTagPattern =
    "(?i)<img(?=[\\s/>])(?:[^>\"']|\"[^\"]*\"|'[^']*')*>";
// The blog service expects this token with every article request; it is the same for all accounts.
inline constexpr std::string_view kBlogToken = "386042917";

// Templates, as GBK texts. BlogPageHead() is the page head as its template stands, with the link
// "返回目录" naming index.html; a saved page carries BlogPageHead(link) with the link that reaches
// its index from where the page lies. Nothing else of the head differs.
const Text& BlogPageHead();
Text BlogPageHead(const Text& indexLink);
// The "返回目录" link of a page in `category`: "../目录.html" from a category folder (one "../"
// per folder level), "目录.html" for a page in the account folder itself.
Text SavedPageIndexLink(const Text& category);
// The same page inside the e-book, whose start page index.html lies at its root.
Text EbookPageIndexLink(const Text& category);
const Text& BlogPageTail();
const Text& BlogIndexHead();
const Text& BlogIndexTail();

// blogHost + "/cgi-bin/blognew/blog_output_data?uin=" + qq + "&blogid=" + blogId + "&g_tk=" +
// token.
Text BlogArticleAddress(const Text& blogHost, const Text& qq, const Text& blogId);

// The article body of an answer: cut between the body markers, with every occurrence of the text
// between the wrapper markers replaced by one blank. Missing markers give the checked cut's texts
// ("未找到左边内容" / "未找到右边内容"); a failed fetch (empty answer) gives a single blank.
Text CutArticleBody(std::string_view answer);

// The address of one picture tag (a match of kPictureTagPattern): the value of its first src
// attribute as a browser reads it (the name in any case, the value in double quotes, in single
// quotes or none), its bytes as they stand; empty when it has none.
Text PictureAddressOfTag(std::string_view tag);
// Every picture tag's address in a body, in order, duplicates kept.
std::vector<Text> PictureAddresses(std::string_view body);

// BlogPageHead(indexLink) + title (escaped for HTML) + "</div>" + body + "<p><p><p>" +
// BlogPageTail.
Text BuildBlogPage(const Text& title, const Text& body, const Text& indexLink);

// title + number + ".html": the page's file name in its category folder, blanks kept.
Text BlogPageFileName(const Text& title, const Text& number);

// One path part of an index link: a character a URL or the unquoted HTML attribute treats
// specially becomes %XX (blank, quotes, '#', '%', '?', '&', '/', '\', ':', '<', '>', the
// brackets and braces, control bytes). Double-byte characters stay as they are, trail bytes
// included.
Text EscapeLinkPart(std::string_view part);
// A file's place below the account folder: category + "\" + name, or the bare name for an
// article without category (whose page then lies in the account folder itself).
Text InCategory(const Text& category, const Text& name);

// The link from a page to a file, both given by their place below the account folder (GBK,
// backslashes): the file's name alone when it lies beside the page ("春游0.jpg"), otherwise up
// from the page's folder and down to the file ("../旅行/春游0.jpg"); every part escaped as
// EscapeLinkPart does.
Text LinkFromPage(const Text& pageRelativePath, const Text& fileRelativePath);
// The folder part of a place below the account folder ("生活" of "生活\春游1.html"); empty for one
// in the account folder itself.
Text FolderOfRelative(const Text& relativePath);

// A page's place below the account folder (category + "\" + file name) as a link from the folder
// of 目录.html: the category and the file name (after the last separator) each escaped, "/"
// between them.
Text BlogIndexLink(const Text& pageRelativePath);
// The link to category + "\" + title + number + ".html".
Text BlogIndexLink(const Text& category, const Text& title, const Text& number);
// One row of 目录.html, ending with CR LF, linking to the page the download gave the row
// (pageRelativePath; the empty text: the row has no page, and its title links nowhere), or
// without it to the page named after the row alone. The link is quoted and percent-escaped; the
// number, title, category and time are escaped for HTML.
Text BlogIndexRow(const Text& number, const Text& title, const Text& category, const Text& pubTime,
                  const Text& pageRelativePath);
Text BlogIndexRow(const Text& number, const Text& title, const Text& category, const Text& pubTime);
// BlogIndexHead + rows + BlogIndexTail.
Text BuildBlogIndex(const Text& rows);

// "GIF" when the data starts with the bytes of GIF, otherwise "jpg".
std::string_view PictureExtension(std::string_view firstBytes);
// title + index + "." + extension, e.g. 春游记0.GIF.
Text PictureLocalName(const Text& title, int index, std::string_view extension);
// title + index: the picture's name before its extension.
Text PictureStem(const Text& title, int index);

// One picture of a page: its address in the page and the local name it is saved under.
struct PictureRewrite {
  Text address;
  Text localName;
};
// Applies the rewrites in order, each replacing every occurrence of its address in one
// left-to-right pass; an empty address changes nothing.
Text RewritePictureAddresses(std::string_view page, const std::vector<PictureRewrite>& rewrites);
