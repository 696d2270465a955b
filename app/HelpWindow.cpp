#include "app/HelpWindow.h"

#include "app/Fonts.h"
#include "app/WindowPlacement.h"
#include "platform/DesignNames.h"
#include "ui_HelpWindow.h"

namespace {
// 563 x 543 outer, less a single fixed border and the caption.
constexpr int kClientWidth = 557;
constexpr int kClientHeight = 517;
}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner), ui_(new Ui::HelpWindow) {
  ui_->setupUi(this);
  SetUpInformationWindow(this, kClientWidth, kClientHeight);
  const QFont heading = YaHeiFont(14);
  for (const char* heading_name :
       {design::kHelpBlogHeading, design::kHelpAlbumHeading, design::kHelpVideoHeading})
    findChild<QLabel*>(QString::fromUtf8(heading_name))->setFont(heading);
  connect(findChild<QPushButton*>(QString::fromUtf8(design::kHelpClose)), &QPushButton::clicked,
          this, &HelpWindow::CloseHelpWindow);
  CentreOnScreen(this);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::CloseHelpWindow() { close(); }
