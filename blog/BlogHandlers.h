#pragma once
// The blog tab's handlers. Each works on the main window's controls (the blog list, the picture
// list, the two boxes, the status bar) through ControlsOf, on the user-interface thread.

#include "net/Text.h"

class QWidget;

// Click on the listing button: lists the account's articles into the blog list.
void ListBlogs(QWidget* window);
void FillBlogList(QWidget* window, const Text& qq);

// Click on the blog list: toggles the current row's check mark.
void ToggleBlogCheck(QWidget* window);
// 全选 and 反选.
void CheckAllBlogs(QWidget* window);
void InvertBlogChecks(QWidget* window);
// Click on a column header of the blog list: descending sort by that column's text.
void SortBlogList(QWidget* window, int column);

// Click on 下载: saves every checked article, its pictures and the index page.
void DownloadBlogs(QWidget* window);

// Click on 保存为文本: the visible text of every row's saved page into txt (blog/TextExport.h).
void ExportPlainText(QWidget* window);
// Click on the e-book button: the CHM e-book of every row (blog/EbookBuild.h).
void BuildChmEbook(QWidget* window);
