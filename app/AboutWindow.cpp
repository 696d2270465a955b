#include "app/AboutWindow.h"

#include <QFontMetrics>

#include "app/Fonts.h"
#include "app/ProgramIcon.h"
#include "app/WindowPlacement.h"
#include "net/ProgramAddress.h"
#include "ui_AboutWindow.h"
#include "widgets/ClickableLabel.h"

namespace {
// 331 x 127 outer, less a single fixed border and the caption.
constexpr int kClientWidth = 325;
constexpr int kClientHeight = 101;
}  // namespace

AboutWindow::AboutWindow(QWidget* owner) : QDialog(owner), ui_(new Ui::AboutWindow) {
  ui_->setupUi(this);
  SetUpInformationWindow(this, kClientWidth, kClientHeight);
  QLabel* icon = ui_->图片框1;
  QLabel* text = ui_->标签1;
  LinkBox* address = ui_->网址;
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  // The design sets the label's five lines 12 px apart, so that "作者主页：" ends on the line of
  // the address box. The Chinese fonts at hand space their lines wider; one pixel less of
  // character height keeps the five lines inside the label and the two on one line.
  text->setFont(SongFont(11));
  QFont linkFont = SongFont(11);
  linkFont.setUnderline(true);
  address->setFont(linkFont);
  address->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  // The box shows the whole address of the home page, and a press opens it.
  const QString home = QString::fromUtf8(kProgramAddress);
  address->setText(home);
  address->SetAddress(home);
  // The whole address fits the box's width: the font steps down until it does.
  while (linkFont.pixelSize() > 8 &&
         QFontMetrics(linkFont).horizontalAdvance(home) > address->width()) {
    linkFont.setPixelSize(linkFont.pixelSize() - 1);
    address->setFont(linkFont);
  }
  CentreOnScreen(this);
}

AboutWindow::~AboutWindow() = default;
