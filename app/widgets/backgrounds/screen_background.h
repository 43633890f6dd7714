#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tarvolo {

// The page behind a screen: the theme's page colour under the screen
// background image of the current brightness, scaled to the width (and to
// the height when the page is taller than the picture) and anchored at the
// top right. Content goes into it as into any widget. The picture is decoded
// on a worker the first time it is needed (or when `preload` asks for it);
// until it has arrived a page shows the plain page colour and is repainted
// when it comes. Each page size gets the picture smoothly scaled on a worker;
// until that has come, the page draws it unsmoothed.
class ScreenBackground : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenBackground(QWidget *parent = nullptr);

  // Paints the background of `context` into `rect` (for overlays that draw it
  // themselves); `context` is repainted when the picture arrives.
  static void paint(QPainter &p, const QRectF &rect, const QWidget *context);
  // Starts decoding the picture of the dark or the light theme on a worker.
  static void preload(bool darkMode);
  // The same, and scales it on the worker for a page of `pageSize` (logical
  // pixels at `ratio`), so that the first page of that size blits it.
  static void preload(bool darkMode, const QSize &pageSize, double ratio);
  // Whether the picture `context` paints with has been decoded.
  static bool isPictureReady(const QWidget *context);
  // Drops the decoded and scaled pictures (the next paint decodes again); a
  // decode in flight still delivers.
  static void forgetPictures();

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace tarvolo
