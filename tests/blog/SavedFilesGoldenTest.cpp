// One saved page and one 目录.html, byte for byte, from a small fixed input: the typical account
// with only 读书笔记 (row 2, no pictures) checked. The expected files are written out here in
// full, so a wrong byte anywhere in a template shows.
#include "DownloadE2EFixture.h"

namespace {

// The page of 读书笔记 as saved, in UTF-8 (the file holds its GBK bytes). It lies in its category
// folder, so 返回目录 leads one level up to 目录.html.
constexpr char kSavedPage[] =
    "<HTML><HEAD><meta http-equiv='Content-Type' content='text/html; charset=gb2312'>\r\n"
    "<LINK href=\"doda.css\" type=text/css rel=stylesheet>\r\n"
    "<BODY id=bkk bgColor=#FFFFFF leftMargin=5 topMargin=0>\r\n"
    "<TABLE cellSpacing=0 cellPadding=0 width=\"95%\" align=center border=0 valign=\"top\">\r\n"
    " <TBODY>\r\n"
    "  <TR>\r\n"
    "    <TD class=zt style=\"PADDING-TOP: 15px; BORDER-BOTTOM: black 1px solid\" align=right>"
    "『<A href=\"../目录.html\">返回目录</A>』</TD>\r\n"
    "  </TR>\r\n"
    " </TBODY>\r\n"
    "</TABLE>\r\n"
    "<BR>\r\n"
    "<TABLE cellSpacing=0 cellPadding=0 width=\"95%\" align=center border=0 valign=\"top\">\r\n"
    "  <TBODY>\r\n"
    "  <TR>\r\n"
    "    <TD align=middle><BR>\r\n"
    "      <DIV id=content align=left><div style=\"font-size:24px; margin:50px;\" >"
    // title, then the body as cut: the wrapper between its markers replaced by one blank
    "读书笔记</div>"
    "<div id=\"blogContainer\" style=\"position:relative; overflow:hidden; height:100%;\" >\r"
    " "
    "<div id=\"blogDetailDiv\" style=\"font-size:14px;\">\r"
    "<p>日志 20001002 的正文，第一段。</p>\r\n"
    "<p>全文完。</p>\r\n"
    "</div>\r\n"
    "</div>\r\n"
    "<p><p><p>"
    "</DIV></TD></TR>\r\n"
    "  </TBODY>\r\n"
    "</TABLE>\r\n"
    "<TABLE cellSpacing=0 cellPadding=0 width=\"95%\" align=center border=0> \r\n"
    "  <TBODY>\r\n"
    "  <TR>\r\n"
    "    <TD style=\"PADDING-TOP: 15px; BORDER-TOP: black 1px solid\" align=center>"
    "<A href=\"https://qzone-downloader.example.org/\" target=\"_blank\">砚溪QQ空间下载器 "
    "</a></TD>\r\n"
    "  </TR>\r\n"
    "  </TBODY>\r\n"
    "</TABLE>\r\n"
    "</BODY></HTML>\r\n";

constexpr char kSavedIndex[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
    "<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
    "<title>日志列表</title>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    "a:link {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "a:visited {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "a:hover {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "a:active {\r\n"
    "\ttext-decoration: none;\r\n"
    "}\r\n"
    "body,td,th {\r\n"
    "\tfont-size: 14px;\r\n"
    "\tmargin: 10px auto;\r\n"
    "}\r\n"
    "-->\r\n"
    "</style></head>\r\n"
    "<body  bgColor=#ffffff leftMargin=5 topMargin=0>\r\n"
    "<div align=\"center\" style=\"width:80%; margin:5px auto; text-align:center; font-size:16px; "
    "background-color:#FFFFCC; line-height:30px\"><strong>日志列表</strong></div>\r\n"
    "<table width=\"80%\" border=\"1\" bordercolordark=#F0fFFF cellspacing=0 bordercolor=#d6d6d6 "
    "align=\"center\">"
    "<tr><td width=5%>2</td><td ><A target=\"_blank\" href=\"随笔/读书笔记2.html\">读书笔记</a>"
    "</td><td width=25%>随笔</td><td width=25%>2013-04-15 21:05</td></tr>\r\n"
    "</table>\r\n"
    "<div align=\"center\" style=\"width:80%; margin:5px auto; text-align:center; "
    "line-height:30px\"><a href=\"https://qzone-downloader.example.org/\" target=\"_blank\">"
    "砚溪QQ空间下载器 </a></div>\r\n"
    "</body>\r\n"
    "</html>\r\n";

class SavedFiles : public DownloadE2E {
 protected:
  void SetUp() override {
    DownloadE2E::SetUp();
    UseAccount("20001", [](int row) { return row == 1; });
    SaveUnder(QStringLiteral("dl"));
    Download();
    ASSERT_EQ(desktop.messages, (QStringList{kConfirmDownload, kDownloadDone}));
  }
};

TEST_F(SavedFiles, PageIsExactlyTheseBytes) {
  const auto page = Read(ToGbk("随笔\\读书笔记2.html"));
  ASSERT_TRUE(page);
  EXPECT_EQ(*page, ToGbk(kSavedPage));
  // GBK, not UTF-8: 读书笔记 as the page holds it.
  EXPECT_NE(page->find("\xB6\xC1\xCA\xE9\xB1\xCA\xBC\xC7</div>"), std::string::npos);
}

TEST_F(SavedFiles, IndexIsExactlyTheseBytes) {
  const auto index = Read(ToGbk("目录.html"));
  ASSERT_TRUE(index);
  EXPECT_EQ(*index, ToGbk(kSavedIndex));
  // 日志列表 in GBK.
  EXPECT_NE(index->find("<title>\xC8\xD5\xD6\xBE\xC1\xD0\xB1\xED</title>"), std::string::npos);
}

}  // namespace
