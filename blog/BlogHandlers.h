#pragma once
// The blog tab's handlers. Each works on the tab's controls and models, on the user-interface
// thread; those that start a job return once it is started (the window's runner runs it).

#include "blog/BlogControls.h"
#include "text/Text.h"

// Click on the listing button: lists the account's articles into the blog list.
void ListBlogs(const BlogControls& c);
void FillBlogList(const BlogControls& c, const Text& qq);

// Click on the blog list: toggles the current row's check mark.
void ToggleBlogCheck(const BlogControls& c);
// 全选 and 反选.
void CheckAllBlogs(const BlogControls& c);
void InvertBlogChecks(const BlogControls& c);
// Click on a column header of the blog list: descending sort by that column's text.
void SortBlogList(const BlogControls& c, int column);

// Click on 下载: saves every checked article, its pictures and the index page.
void DownloadBlogs(const BlogControls& c);

// Click on 保存为文本: the visible text of every row's saved page into txt (blog/TextExport.h).
void ExportPlainText(const BlogControls& c);
// Click on the e-book button: the CHM and EPUB e-books of every row (blog/EbookBuild.h).
void BuildChmEbook(const BlogControls& c);
