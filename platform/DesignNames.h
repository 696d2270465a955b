#pragma once
// The design names of the program's controls: the objectName of each control in the .ui designs,
// written here once. Code, tests and automation find controls by them; nothing else in the
// program spells them out.

namespace design {

// The main window itself.
inline constexpr char kTabs[] = "选择夹1";
inline constexpr char kQqLabel[] = "标签1";
inline constexpr char kQqBox[] = "编辑框1";
inline constexpr char kSaveRootLabel[] = "标签2";
inline constexpr char kSaveRootBox[] = "保存位置";
inline constexpr char kBrowse[] = "浏览";
inline constexpr char kHelpLink[] = "使用说明";
inline constexpr char kSupportLink[] = "联系作者1";
inline constexpr char kContactLink[] = "联系作者";
inline constexpr char kOpenFolder[] = "到目录";
inline constexpr char kStatusBar[] = "状态条1";
inline constexpr char kStatusPanel1[] = "状态条1_1";
inline constexpr char kStatusPanel2[] = "状态条1_2";
inline constexpr char kStatusPanel3[] = "状态条1_3";
inline constexpr char kTrayMenu[] = "托盘菜单";

// The blog page.
inline constexpr char kListBlogs[] = "查看日志";
inline constexpr char kBlogList[] = "超级列表框_日志";
inline constexpr char kPictureList[] = "超级列表框2";
inline constexpr char kBrowserBox[] = "超文本浏览框1";
inline constexpr char kCheckAll[] = "标签_全选";
inline constexpr char kInvertChecks[] = "标签_反选";
inline constexpr char kDownloadBlogs[] = "下载";
inline constexpr char kExportText[] = "保存为文本";
inline constexpr char kBuildChm[] = "生成CHM";

// The album page.
inline constexpr char kListAlbums[] = "查看相册";
inline constexpr char kAlbumList[] = "超级列表框_相册";
inline constexpr char kPhotoList[] = "超级列表框_相片";
inline constexpr char kDownloadPhotos[] = "下载1";

// The video page.
inline constexpr char kListVideos[] = "查看视频";
inline constexpr char kVideoList[] = "超级列表框_视频";
inline constexpr char kTitleList[] = "超级列表框_日志1";

// The about window.
inline constexpr char kAboutIcon[] = "图片框1";
inline constexpr char kAboutText[] = "标签1";
inline constexpr char kAboutAddress[] = "网址";

// The help window: its three headings and its close button.
inline constexpr char kHelpBlogHeading[] = "标签1";
inline constexpr char kHelpAlbumHeading[] = "标签2";
inline constexpr char kHelpVideoHeading[] = "标签12";
inline constexpr char kHelpClose[] = "按钮1";

// The video window.
inline constexpr char kVideoTitleLabel[] = "标签2";
inline constexpr char kPlayerBox[] = "超文本浏览框1";
inline constexpr char kCachedNames[] = "列表框1";
inline constexpr char kCachedPaths[] = "列表框2";
inline constexpr char kRescanClock[] = "时钟1";

}  // namespace design
