#include "video/VideoWindow.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTimer>

#include "platform/CacheFolder.h"
#include "ui_VideoWindow.h"
#include "video/CacheScan.h"
#include "video/VideoJobs.h"
#include "widgets/DesktopEffects.h"
#include "widgets/QtText.h"
#include "widgets/VideoPlayerBox.h"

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

VideoWindow::VideoWindow(QWidget* owner, VideoWindowInputs inputs)
    : QDialog(owner),
      ui_(new Ui::VideoWindow),
      inputs_(std::move(inputs)),
      cacheFolder_(inputs_.cacheFolder) {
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
  titleLabel_->setText(ToQString(inputs_.title));
  // The cache folder is this program's own, so emptying it touches no other program's files.
  // One that is not (see ProgramVideoCacheFolder) is neither scanned nor emptied; the player box
  // says why.
  PlayerBox()->SetCacheFolder(cacheFolder_);
  ScanCacheFolder(cacheFolder_);
  for (int i = 0; i < names_->count(); ++i) {
    names_->setCurrentRow(i);
    const Text path = ItemText(paths_, names_->currentRow());
    // A file a player is still writing stays; a link inside the folder may lead to a folder of
    // someone else's, and nothing is deleted through it.
    if (!CacheFileBeingWritten(path)) DeleteCachedFile(cacheFolder_, path);
  }
  names_->clear();
  paths_->clear();
  // The player starts once the folder is emptied: a short video can arrive whole within the
  // scan, and would otherwise be deleted as an old file.
  PlayerBox()->SetAddress(inputs_.address);
}

void VideoWindow::RescanCache() {
  if (scanning_) return;
  names_->clear();
  paths_->clear();
  ScanCacheFolder(cacheFolder_);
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
  if (save_) return;  // one copy at a time
  CachedVideoCopy copy{inputs_.accountFolder, inputs_.title, inputs_.address};
  const int s = names_->currentRow();
  const int count = names_->count();
  if (s >= 0 && s < count) {
    copy.source = ItemText(paths_, s);
    copy.displayName = ItemText(names_, s);
    copy.number = CopyNumber(count, s);
    copy.stillArriving = CacheFileBeingWritten(copy.source);
  }
  save_ = std::make_unique<VideoSaveJob>(std::move(copy));
  connect(save_.get(), &Job::Ended, this, &VideoWindow::EndSave);
  save_->Start();
}

void VideoWindow::EndSave() {
  const std::unique_ptr<VideoSaveJob> ended = std::move(save_);
  Desktop().ShowMessage(this, ended->Message());
  emit SaveEnded();
}
