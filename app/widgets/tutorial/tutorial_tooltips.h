#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

class QVariantAnimation;

namespace tarvolo {

// The endless bob of a tutorial bubble: from its laid-out place up by
// `distance` px and back, each sweep 1200 ms on an ease-in-out curve.
class TutorialBounce {
 public:
  static constexpr int kSweepMs = 1200;
  // How far up the bubble stands `elapsedMs` after it first showed.
  static double offsetAt(double distance, qint64 elapsedMs);
};

// The base of the two bubbles: a tap anywhere on it is `clicked` (and the
// optional `onTap`); it bounces while it is shown and stops when hidden or
// removed. Its box holds the bounce and the shadow, so the bubble never
// leaves it.
class BouncingBubble : public QAbstractButton {
  Q_OBJECT
 public:
  double bounceDistance() const { return distance_; }
  // The current upward offset of the bubble, in px.
  double bounceOffset() const { return offset_; }
  bool isBouncing() const;
  // Centred in `area`, its bottom `bottomGap` px above the area's bottom edge.
  void placeIn(const QRect &area, int bottomGap);

 protected:
  BouncingBubble(double distance, double shadowBlur, std::function<void()> onTap, QWidget *parent);
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  // The bubble's own rectangle at rest, inside the box.
  QRectF restRect() const;
  // The margins of the box around the bubble: the bounce above, the shadow around.
  QMargins boxMargins() const;
  void paintShadow(QPainter &painter, const QRectF &bubble, double radius, double opacity, double blur) const;

 private:
  double distance_;
  double shadowBlur_;
  double offset_ = 0;
  QVariantAnimation *animation_ = nullptr;
};

// The one-time hint of a list screen (the companies list, the search
// results, the strategies list, the trades list): a title over a subtitle
// (at most three lines) on a rounded bubble of the primary colour. The
// screen passes its own texts and what a tap does.
class CompaniesListTooltip : public BouncingBubble {
  Q_OBJECT
 public:
  static constexpr double kBounce = 6;

  CompaniesListTooltip(QString title, QString subtitle, QWidget *parent);
  CompaniesListTooltip(QString title, QString subtitle, std::function<void()> onTap, QWidget *parent);

  const QString &title() const { return title_; }
  const QString &subtitle() const { return subtitle_; }
  void setTexts(QString title, QString subtitle);
  // The subtitle's lines as drawn at width `available`: at most three, the
  // last cut with an ellipsis.
  QStringList subtitleLines(int available) const;

  // The box for a parent of width `available` (24 px kept free at each side).
  QSize sizeFor(int available) const;
  QSize sizeHint() const override;
  using BouncingBubble::placeIn;
  void placeIn(const QRect &area) { placeIn(area, 150); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString title_;
  QString subtitle_;
};

// The home screen's invitation to scroll: one line and a downward chevron on
// a pill of the primary colour.
class TutorialPromptTooltip : public BouncingBubble {
  Q_OBJECT
 public:
  static constexpr double kBounce = 12;

  TutorialPromptTooltip(QString text, std::function<void()> onTap, QWidget *parent);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace tarvolo
