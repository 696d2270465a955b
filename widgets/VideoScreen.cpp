/*
 * Copies each valid frame the sink receives into an image and asks for a repaint; painting fills
 * the widget black and draws that image scaled, aspect kept, centred; Clear drops the image so
 * only black remains.
 */
#include "widgets/VideoScreen.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

VideoScreen::VideoScreen(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    // An invalid frame leaves the last picture on screen.
    if (!frame.isValid()) return;
    frame_ = frame.toImage();
    update();
  });
}

void VideoScreen::Clear() {
  frame_ = QImage();
  update();
}

void VideoScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (frame_.isNull()) return;
  const QSize shown = frame_.size().scaled(size(), Qt::KeepAspectRatio);
  // Centres the scaled frame: a 640x480 frame in an 800x480 widget stays 640x480 and starts at x
  // 80, y 0.
  const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, frame_);
}
