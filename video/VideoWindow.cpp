#include "video/VideoWindow.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTimer>

#include "jobs/ArchiveMessages.h"
#include "jobs/ArchivePlan.h"
#include "jobs/Catalogue.h"
#include "platform/CacheFolder.h"
#include "platform/FileSystem.h"
#include "text/ArchiveText.h"
#include "ui_VideoWindow.h"
#include "video/CacheScan.h"
#include "video/VideoTexts.h"
#include "widgets/DesktopEffects.h"
#include "widgets/QtText.h"
#include "widgets/VideoPlayerBox.h"
#include "widgets/Waits.h"

namespace {

// 498 x 501 outer, less a single fixed border and the caption.
constexpr int kClientWidth = 492;
constexpr int kClientHeight = 475;
constexpr int kOuterLeft = 50;
constexpr int kOuterTop = 50;

// The exact GBK bytes of an item (display names and paths are shown converted).
void AddItem(QListWidget* list, const Text& text) {
  auto* item = new QListWidgetItem(ToQString(text), list);
  item->setData(Qt::UserRole, QByteArray::fromStdString(text));
}

Text ItemText(QListWidget* list, int i) {
  QListWidgetItem* item = list->item(i);
  return item ? item->data(Qt::UserRole).toByteArray().toStdString() : Text();
}

}  // namespace

VideoWindow::VideoWindow(QWidget* owner) : QDialog(owner), ui_(new Ui::VideoWindow) {
  ui_->setupUi(this);
  titleLabel_ = ui_->标签2;
  player_ = ui_->超文本浏览框1;
  names_ = ui_->列表框1;
  paths_ = ui_->列表框2;
  clock_ = ui_->时钟1;
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);
  setAttribute(Qt::WA_QuitOnClose, false);
  move(kOuterLeft, kOuterTop);
  paths_->setVisible(false);

  connect(clock_, &QTimer::timeout, this, &VideoWindow::RescanCache);
  connect(names_, &QListWidget::itemDoubleClicked, this, &VideoWindow::SaveCapturedVideo);

  PrepareVideoWindow();
  clock_->start();
}

VideoWindow::~VideoWindow() = default;

VideoPlayerBox* VideoWindow::PlayerBox() const { return player_; }
QListWidget* VideoWindow::NameList() const { return names_; }
QListWidget* VideoWindow::PathList() const { return paths_; }

void VideoWindow::PrepareVideoWindow() {
  titleLabel_->setText(ToQString(VideoTitle()));
  // The cache folder is this program's own, so emptying it touches no other program's files.
  // One that is not (see ProgramVideoCacheFolder) is neither scanned nor emptied; the player box
  // says why.
  BrowserCacheFolder() = ProgramVideoCacheFolder().value_or(Text());
  PlayerBox()->SetCacheFolder(BrowserCacheFolder());
  ScanCacheFolder(BrowserCacheFolder());
  for (int i = 0; i < names_->count(); ++i) {
    names_->setCurrentRow(i);
    const Text path = ItemText(paths_, names_->currentRow());
    // A file a player is still writing stays; a link inside the folder may lead to a folder of
    // someone else's, and nothing is deleted through it.
    if (!CacheFileBeingWritten(path)) DeleteCachedFile(BrowserCacheFolder(), path);
  }
  names_->clear();
  paths_->clear();
  // The player starts once the folder is emptied: a short video can arrive whole within the
  // scan, and would otherwise be deleted as an old file.
  PlayerBox()->SetAddress(VideoAddress());
}

void VideoWindow::RescanCache() {
  if (scanning_) return;
  names_->clear();
  paths_->clear();
  ScanCacheFolder(BrowserCacheFolder());
}

void VideoWindow::ScanCacheFolder(Text& folder) {
  if (folder.empty()) return;  // no cache folder of the program's own
  scanning_ = true;
  std::vector<CachedVideo> found;
  // The window paints at every folder; user input is handled only once the window is shown
  // modally, so no click on the main window gets in before it.
  ::ScanCacheFolder(folder, found, [this] {
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
  });
  for (const CachedVideo& video : found) {
    AddItem(names_, video.displayName);
    AddItem(paths_, video.path);
  }
  scanning_ = false;
}

void VideoWindow::SaveCapturedVideo() {
  files::CreateFolder(VideoFolderOf(VideoAccountFolder()));
  const int s = names_->currentRow();
  const int count = names_->count();
  bool saved = false;
  Text copy;
  Text wanted;
  QString recordLine;
  if (s >= 0 && s < count) {
    const Text source = ItemText(paths_, s);
    const Text name = ItemText(names_, s);
    const auto target = CopyPath(VideoAccountFolder(), VideoTitle(), CopyNumber(count, s), name);
    // A file still arriving would give a truncated copy reported as a success.
    if (target && !source.empty() && !CacheFileBeingWritten(source)) {
      Catalogue catalogue(VideoAccountFolder());
      ArchivePlanner planner(catalogue);
      // Where the copy comes from: the video's address, or the cached file when there is none.
      const Text from = VideoAddress().empty() ? source : VideoAddress();
      const Text extension = CopyExtension(name);
      wanted = *target;
      // The same video saved again replaces its copy; another video whose copy would take a
      // name that holds a different one gets a numbered name.
      const PlannedFile plan = planner.PlanOne(
          {from, kinds::kVideo, Text(), wanted.substr(0, wanted.size() - extension.size()),
           {extension}, true});
      const FileOrigin origin{from, kinds::kVideo, Text(), CopyNumber(count, s), Text()};
      const Placement placed = RunWhilePainting([&catalogue, plan, extension, source, origin] {
        return CopyIntoArchive(catalogue, plan, extension, source, origin);
      });
      saved = placed.result.ok;
      copy = placed.path;
      recordLine = QString::fromStdString(CatalogueNotes(catalogue.Check()) +
                                          CatalogueNotSaved(catalogue.Finish()));
    }
  }
  const Text message = !saved           ? SaveFailedMessage()
                       : copy == wanted ? SavedMessage()
                                        : SavedAsMessage(FileNameOf(copy));
  Desktop().ShowMessage(this, ToQString(message) + recordLine);
}
