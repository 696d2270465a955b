#pragma once
// Where the video player shows its frames: each frame the player delivers is painted, scaled to
// the screen with its proportions kept, on black. Painted like any widget, so it shows (and a
// picture of the window holds it) on every platform, with or without a graphics stack.

#include <QImage>
#include <QWidget>

class QVideoSink;

class VideoScreen : public QWidget {
  Q_OBJECT

 public:
  explicit VideoScreen(QWidget* parent = nullptr);

  // What the player gives its frames to.
  QVideoSink* Sink() const { return sink_; }
  // The frame shown last; a null image before the first.
  const QImage& Frame() const { return frame_; }
  // Back to black, as before the first frame.
  void Clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVideoSink* sink_;
  QImage frame_;
};
