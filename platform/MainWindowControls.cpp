/*
 * Holds one table of the main window's controls (design name, widget kind, report-list columns)
 * and three uses of it: building bare widgets from it, looking the named widgets up under a window
 * into typed groups, and caching that lookup per window. The table and the lookup name the same 27
 * controls, so a window built from the table passes the lookup. The cache is a function-local map
 * keyed by window pointer, filled on first use and emptied when the window is destroyed; it has no
 * lock, hence the user-interface-thread rule.
 */
#include "platform/MainWindowControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <memory>
#include <unordered_map>

#include "platform/ClickableLabel.h"
#include "platform/DesignNames.h"
#include "platform/ReportList.h"

namespace {

using Kind = ControlEntry::Kind;

// findChild searches all descendants, not only direct children, and its cast gives null for a
// widget with the right name but another class; when missing is null, a failure shows only as a
// null member.
template <class T>
void Find(QWidget* window, const char* name, T*& member, QStringList* missing) {
  const QString objectName = QString::fromUtf8(name);
  member = window ? window->findChild<T*>(objectName) : nullptr;
  if (!member && missing) missing->push_back(objectName);
}

}  // namespace

// Built on the first call and shared afterwards. Entries leave out trailing fields, so kinds other
// than report lists keep empty columns and widths, and only the blog list, which sets the flag,
// shows check boxes.
const std::vector<ControlEntry>& MainWindowControlTable() {
  using namespace design;
  static const std::vector<ControlEntry> table = {
      {kTabs, Kind::Tabs},
      {kQqLabel, Kind::Label},
      {kQqBox, Kind::LineEdit},
      {kSaveRootLabel, Kind::Label},
      {kSaveRootBox, Kind::LineEdit},
      {kBrowse, Kind::Button},
      {kHelpLink, Kind::LinkBox},
      {kSupportLink, Kind::LinkBox},
      {kContactLink, Kind::LinkBox},
      {kOpenFolder, Kind::Button},
      {kStatusBar, Kind::StatusBar},
      {kListBlogs, Kind::Button},
      {kBlogList,
       Kind::ReportList,
       {"编号", "日志标题", "日志分类", "发表日期", "日志ID"},
       {50, 180, 110, 150, 100},
       true},
      {kPictureList,
       Kind::ReportList,
       {"ID", "日志标题", "日志分类", "日志图片"},
       {50, 160, 100, 300}},
      {kBrowserBox, Kind::TextBrowser},
      {kCheckAll, Kind::ClickableLabel},
      {kInvertChecks, Kind::ClickableLabel},
      {kDownloadBlogs, Kind::Button},
      {kExportText, Kind::Button},
      {kBuildChm, Kind::Button},
      {kListAlbums, Kind::Button},
      {kAlbumList,
       Kind::ReportList,
       {"编号", "相册名", "封面地址", "数量", "相册ID"},
       {40, 150, 150, 50, 190}},
      {kPhotoList,
       Kind::ReportList,
       {"编号", "相片名", "相册名", "上传时间", "相片地址"},
       {40, 150, 150, 100, 140}},
      {kDownloadPhotos, Kind::Button},
      {kListVideos, Kind::Button},
      {kVideoList, Kind::ReportList, {"编号", "视频标题", "视频地址"}, {40, 190, 350}},
      {kTitleList,
       Kind::ReportList,
       {"编号", "日志标题", "日志分类", "日志ID"},
       {40, 190, 110, 100}},
  };
  return table;
}

MainWindowControls FindMainWindowControls(QWidget* window, QStringList* missing) {
  using namespace design;
  MainWindowControls c;
  // The window is recorded as given, even null; then every Find leaves its member null and lists
  // the name.
  WindowControls& m = c.main;
  m.window = window;
  Find(window, kTabs, m.tabs, missing);
  Find(window, kQqLabel, m.qqLabel, missing);
  Find(window, kQqBox, m.qqBox, missing);
  Find(window, kSaveRootLabel, m.saveRootLabel, missing);
  Find(window, kSaveRootBox, m.saveRootBox, missing);
  Find(window, kBrowse, m.browse, missing);
  Find(window, kHelpLink, m.helpLink, missing);
  Find(window, kSupportLink, m.supportLink, missing);
  Find(window, kContactLink, m.contactLink, missing);
  Find(window, kOpenFolder, m.openFolder, missing);
  Find(window, kStatusBar, m.statusBar, missing);

  BlogControls& b = c.blog;
  Find(window, kListBlogs, b.list, missing);
  Find(window, kBlogList, b.blogList, missing);
  Find(window, kPictureList, b.pictureList, missing);
  Find(window, kBrowserBox, b.browserBox, missing);
  Find(window, kCheckAll, b.checkAll, missing);
  Find(window, kInvertChecks, b.invertChecks, missing);
  Find(window, kDownloadBlogs, b.download, missing);
  Find(window, kExportText, b.exportText, missing);
  Find(window, kBuildChm, b.buildChm, missing);

  AlbumControls& a = c.album;
  Find(window, kListAlbums, a.list, missing);
  Find(window, kAlbumList, a.albumList, missing);
  Find(window, kPhotoList, a.photoList, missing);
  Find(window, kDownloadPhotos, a.download, missing);

  VideoControls& v = c.video;
  Find(window, kListVideos, v.list, missing);
  Find(window, kVideoList, v.videoList, missing);
  Find(window, kTitleList, v.titleList, missing);
  return c;
}

const MainWindowControls* ControlsOf(QWidget* window) {
  // A window is looked up at most once: a failed lookup is stored as a null entry, so later calls
  // return nullptr without warning again.
  static std::unordered_map<QWidget*, std::unique_ptr<MainWindowControls>> found;
  if (!window) return nullptr;
  if (auto it = found.find(window); it != found.end()) return it->second.get();
  QStringList missing;
  auto controls = std::make_unique<MainWindowControls>(FindMainWindowControls(window, &missing));
  if (!missing.isEmpty()) {
    qWarning("not a main window: it lacks %s", qPrintable(missing.join(QStringLiteral(", "))));
    controls.reset();
  }
  // Erasing on destruction keeps a freed window's entry from being returned for a new widget that
  // later gets the same address.
  QObject::connect(window, &QObject::destroyed, [window] { found.erase(window); });
  return found.emplace(window, std::move(controls)).first->second.get();
}

void CreateControlsFromTable(QWidget* parent) {
  // Widgets are created in table order, each owned by parent through the Qt parent, so nothing
  // here needs deleting.
  for (const ControlEntry& entry : MainWindowControlTable()) {
    QWidget* w = nullptr;
    switch (entry.kind) {
      case Kind::Tabs: w = new QTabWidget(parent); break;
      case Kind::Label: w = new QLabel(parent); break;
      case Kind::LineEdit: w = new QLineEdit(parent); break;
      case Kind::Button: w = new QPushButton(parent); break;
      case Kind::LinkBox: w = new LinkBox(parent); break;
      case Kind::ClickableLabel: w = new ClickableLabel(parent); break;
      case Kind::StatusBar: w = new QStatusBar(parent); break;
      case Kind::TextBrowser: w = new QTextBrowser(parent); break;
      case Kind::ReportList: {
        auto* list = new ReportList(parent);
        list->SetColumns(entry.columns, entry.widths);
        list->SetShowsCheckBoxes(entry.checkBoxes);
        w = list;
        break;
      }
    }
    // The object name is set after construction and is what Find later matches, converted from the
    // UTF-8 design name.
    w->setObjectName(QString::fromUtf8(entry.name));
  }
}
