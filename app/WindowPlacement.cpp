/*
 * Centres windows on their screen's free area and sets up fixed-size modal information dialogs
 * whose closing never ends the program; a hidden window's frame is estimated from kBorder and
 * kCaption.
 */
#include "app/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
constexpr int kBorder = 3;
constexpr int kCaption = 23;
}  // namespace

void CentreOnScreen(QWidget* window) {
  QScreen* screen =
      window->isVisible() && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, the window stays where it is.
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QSize outer = window->frameGeometry().size();
  // A hidden window has no real frame yet, so one is assumed: 400x300 counts as 406x326.
  if (!window->isVisible()) outer = window->size() + QSize(2 * kBorder, kCaption + kBorder);
  window->move(area.x() + (area.width() - outer.width()) / 2,
               area.y() + (area.height() - outer.height()) / 2);
}

void SetUpInformationWindow(QDialog* window, int clientWidth, int clientHeight) {
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window->setFixedSize(clientWidth, clientHeight);
  window->setModal(true);
  window->setAttribute(Qt::WA_QuitOnClose, false);
}
