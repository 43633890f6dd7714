#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tarvolo {

// The page behind a screen: the theme's page colour under the screen
// background image of the current brightness, scaled to the width (and to
// the height when the page is taller than the picture) and anchored at the
// top right. Content goes into it as into any widget.
class ScreenBackground : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenBackground(QWidget *parent = nullptr);

  // Paints the background of `context` into `rect` (for overlays that draw it themselves).
  static void paint(QPainter &p, const QRectF &rect, const QWidget *context);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace tarvolo
