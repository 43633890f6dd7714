/*
 * Swaps one child view for another while a picture of the old one fades out on top. setContent
 * takes the picture, deletes the old view, inserts the new one and passes the picture to fadeFrom,
 * which lays a FadeVeil over the slot. One animation serves all fades, and a new fade replaces the
 * veil of the last.
 */
#include "widgets/layout/cross_fade_slot.h"

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tarvolo {

namespace {

// The old view's picture at a falling opacity; lets every input through.
class FadeVeil : public QWidget {
 public:
  FadeVeil(const QPixmap &picture, QWidget *parent) : QWidget(parent), picture_(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void setOpacity(double opacity) {
    opacity_ = opacity;
    update();
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setOpacity(opacity_);
    p.drawPixmap(QPointF(0, 0), picture_);
  }

 private:
  QPixmap picture_;
  double opacity_ = 1;
};

}  // namespace

CrossFadeSlot::CrossFadeSlot(int durationMs, QWidget *parent) : QWidget(parent), durationMs_(durationMs) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fade_ = new QVariantAnimation(this);
  fade_->setStartValue(1.0);
  fade_->setEndValue(0.0);
  fade_->setDuration(durationMs_);
  fade_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
    // The cast holds because fadeFrom is the only place that sets veil_, and always to a FadeVeil.
    if (auto *veil = static_cast<FadeVeil *>(veil_.data())) veil->setOpacity(v.toDouble());
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    if (veil_) veil_->deleteLater();
  });
}

CrossFadeSlot::~CrossFadeSlot() = default;

bool CrossFadeSlot::isFading() const { return fade_->state() == QAbstractAnimation::Running; }

QPixmap CrossFadeSlot::snapshot() {
  // A null picture means no fade. Taken in mid-fade, the picture includes the veil, so the next
  // fade starts from what is on screen.
  if (!isVisible() || width() <= 0 || height() <= 0) return {};
  return grab();
}

void CrossFadeSlot::setContent(QWidget *content, bool fade) {
  const QPixmap previous = fade && content_ ? snapshot() : QPixmap();
  if (content_) {
    layout()->removeWidget(content_);
    delete content_;
  }
  content_ = content;
  if (content_) {
    content_->setParent(this);
    layout()->addWidget(content_);
    // A child added to a visible parent stays hidden until it is shown.
    content_->show();
  }
  if (!previous.isNull()) fadeFrom(previous);
}

void CrossFadeSlot::fadeFrom(const QPixmap &previous) {
  if (previous.isNull() || durationMs_ <= 0) return;
  fade_->stop();
  // Stopping midway does not emit finished, so the old veil has to be removed here.
  if (veil_) delete veil_.data();
  auto *veil = new FadeVeil(previous, this);
  veil->setGeometry(rect());
  veil->show();
  veil->raise();
  veil_ = veil;
  fade_->start();
}

void CrossFadeSlot::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The veil is in no layout; its picture keeps its size.
  if (veil_) veil_->setGeometry(rect());
}

}  // namespace tarvolo
