#pragma once
// Markup and the innerText Chromium gives for it, one case per row: what an article's body holds
// (indents of U+3000, runs of no-break spaces, line breaks, tables, lists) and what tells a
// browser's text from a plain one (blanks that collapse and blanks that do not, hidden content,
// floats, pictures on a line). Each markup stands alone in a <div> of a page without doctype, as
// the saved pages are; the expected texts are Chromium's (tests/blog/TextExportChromiumE2ETest
// checks that they still are). Markup is ASCII and GBK-able UTF-8, anything else as a character
// reference, so that the same page can be saved as GBK.

#include <string_view>

struct InnerTextCase {
  std::string_view name;
  std::string_view markup;  // UTF-8
  std::string_view text;    // UTF-8, line breaks as LF
};

inline constexpr InnerTextCase kInnerTextCases[] = {
    // Blanks: only ASCII ones collapse, across element boundaries, and none at a line's ends.
    {"ascii-blanks-collapse", "a\n b\t\tc  <b> d </b> e ", "a b c d e"},
    {"line-feed-between-chinese", "中\n文", "中 文"},
    {"ideographic-space-stays", "　　第一段<br>　　第二 　 段", "　　第一段\n　　第二 　 段"},
    // \xC2\xA0 no-break space, \xE2\x80\x82 en space, \xE2\x80\x83 em space, \xE2\x80\x89
    // thin space, \xE2\x80\x8B zero-width space.
    {"no-break-spaces-stay", "&nbsp;&nbsp;a&nbsp; &nbsp;b",
     "\xC2\xA0\xC2\xA0"
     "a\xC2\xA0 \xC2\xA0"
     "b"},
    {"other-unicode-spaces-stay", "a&ensp;b&emsp;c&thinsp;d&#8203;e",
     "a\xE2\x80\x82"
     "b\xE2\x80\x83"
     "c\xE2\x80\x89"
     "d\xE2\x80\x8B"
     "e"},
    {"carriage-return-reference", "a&#13;b", "a b"},
    {"entities", "&lt;tag&gt; &amp; &quot; &copy; &#x4e2d; &#20013;", "<tag> & \" © 中 中"},
    {"empty-span-between", "a<span> </span>b<!-- c -->d", "a bd"},
    {"hidden-blank", "x <b> </b> y", "x y"},
    // Line breaks: <br> one, a block one before and after, a paragraph two.
    {"br", "a<br> b<br><br>c <br>d", "a\nb\n\nc\nd"},
    {"br-at-the-end", "x<br>", "x\n"},
    {"only-blanks-and-br", "  <br>  ", "\n"},
    {"paragraphs", "<p>a</p>\n<p>b</p>\nx", "a\n\nb\n\nx"},
    {"empty-paragraphs-add-nothing", "<p>a</p><p></p><p>b</p><p><p><p>", "a\n\nb"},
    {"br-in-paragraph", "<p>a<br></p><p>b</p>", "a\n\n\nb"},
    {"no-break-space-paragraph", "<p>&nbsp;</p><p>a</p>", "\xC2\xA0\n\na"},
    {"picture-only-paragraph", "<p align=\"center\"><img src=\"none.png\"></p><p>x</p>", "x"},
    {"divs", "<div>a</div> <div>b</div><div><br></div><div>c</div>", "a\nb\n\n\nc"},
    {"block-inside-inline", "<span>a <div>b</div> c</span>", "a\nb\nc"},
    {"headings-lists-rules", "<h1>h</h1><hr>x<dl><dt>t<dd>d</dl><ul><li>1<li>2</ul>",
     "h\nx\nt\nd\n1\n2"},
    {"heading-then-paragraph", "<h2>title</h2><p>para</p>", "title\n\npara"},
    {"inline-paragraph", "x<p style=\"display:inline\">in</p>y", "x\n\nin\n\ny"},
    {"center-blockquote", "<center>c</center><blockquote>q</blockquote>after", "c\nq\nafter"},
    // Tables: a tab between cells, a line break between rows.
    {"table", "<table><tr><td><p>p1</p></td><td>c2 </td></tr>\n<tr><td> r2 </td></tr></table>z",
     "p1\n\n\tc2\nr2\nz"},
    {"table-empty-cells", "<table><tr><td>a</td><td></td><td>c</td></tr><tr><td></td></tr></table>",
     "a\t\tc\n"},
    {"nested-tables",
     "<table><tr><td><table><tr><td>i1</td><td>i2</td></tr></table></td><td>o2</td></tr></table>",
     "i1\ti2\n\to2"},
    {"table-sections",
     "<table><caption>cap</caption><thead><tr><th>h1</th><th>h2</th></tr></thead>"
     "<tbody><tr><td>b</td><td style=\"display:none\">x</td></tr>"
     "<tr style=\"display:none\"><td>y</td></tr></tbody><tfoot><tr><td>f</td></tr></tfoot>"
     "</table>",
     "cap\nh1\th2\nb\nf"},
    {"text-loose-in-a-table", "<table>loose<tr><td>c</td></tr></table>", "loose\nc"},
    {"css-table-cells",
     "<span style=\"display:table-cell\">a</span><span style=\"display:table-cell\">b</span>",
     "a\tb"},
    // What is not rendered gives nothing.
    {"display-none",
     "x<span style=\"display: NONE ;\">h</span>y<div style=\"display:none\">n</div>"
     "<script>var s = 1;</script><style>p {}</style><noscript>ns</noscript>"
     "<span hidden>h</span><input type=\"hidden\" value=\"v\">z",
     "xyz"},
    {"visibility",
     "<span style=\"visibility:hidden\">h<b style=\"visibility:visible\">v</b></span>"
     "<table><tr><td style=\"visibility:hidden\">a</td><td>b</td></tr></table>",
     "v\nb"},
    {"closed-details", "<details><summary>s</summary>hidden</details>", "s"},
    {"title-in-body", "a<title>t</title>b", "ab"},
    // Pictures and controls stand on the line and show no text.
    {"pictures-keep-their-blanks", "a <img src=\"none.png\" alt=\"alt\"> b", "a  b"},
    {"blank-before-a-picture-at-line-start", " <img src=\"none.png\"> x ", " x"},
    {"blank-between-pictures", "<img src=\"none.png\"> <img src=\"none.png\">", " "},
    {"embed", "a <embed src=\"x.flv\" type=\"application/x-shockwave-flash\"> b", "a  b"},
    {"closed-embed",
     "a <embed src=\"x.flv\" type=\"application/x-shockwave-flash\" width=\"480\" "
     "height=\"400\"></embed> b",
     "a  b"},
    {"controls", "<textarea>t</textarea><button> b </button><input value=\"v\">", "b"},
    {"select", "<select><option>x<option>y</select>z", "x\ny\nz"},
    {"frames-and-media", "<iframe>if</iframe><video>v</video><canvas>c</canvas><object>ob</object>",
     "ob"},
    {"inline-block", "a <span style=\"display:inline-block\"> b </span> c", "a b c"},
    {"empty-inline-block", "x <span style=\"display:inline-block\"></span> y", "x  y"},
    {"inline-blocks-side-by-side",
     "<div style=\"display:inline-block\">a</div><div style=\"display:inline-block\">b</div>",
     "ab"},
    {"flex-items-are-blocks", "<div style=\"display:flex\"><span>a</span><span>b</span></div>",
     "a\nb"},
    {"float", "a <div style=\"float:left\">F</div> b", "a \nF\nb"},
    {"floated-picture", "a<img src=\"none.png\" style=\"float:left\"> b", "a\n b"},
    {"absolute", "<span style=\"position:absolute\">abs</span> x", "abs\nx"},
    {"relative-stays-inline", "a<span style=\"position:relative\">r</span>b", "arb"},
    {"display-contents", "x<span style=\"display:contents\">c</span>y", "xcy"},
    // white-space and text-transform.
    {"pre", "<pre>\nx  y\n</pre>", "x  y\n"},
    {"pre-two-line-feeds", "<pre>\n\nx</pre>", "\nx"},
    {"pre-carriage-return-and-tab", "<pre>a&#13;\nb\tc</pre>", "a\r\nb\tc"},
    {"pre-span-before-blanks", "<span style=\"white-space:pre\">  a  </span> b", "  a   b"},
    {"pre-space-between-blanks", "a <span style=\"white-space:pre\"> </span> b", "a   b"},
    {"pre-line", "<p style=\"white-space:pre-line\"> a  \n  b </p>", "a\nb"},
    {"nowrap", "<table><tr><td nowrap> a  b </td></tr></table>", "a b"},
    {"uppercase", "<span style=\"text-transform:uppercase\">up</span>", "UP"},
    {"ruby", "<ruby>漢<rp>(</rp><rt>kan</rt><rp>)</rp></ruby>", "漢kan"},
    {"wbr-and-hidden", "a<wbr>b<span hidden>h</span>c", "abc"},
    {"font-and-tt", "<font face=\"x\" size=\"3\">f</font> <tt>t</tt><br/><strong>s</strong>",
     "f t\ns"},
};
