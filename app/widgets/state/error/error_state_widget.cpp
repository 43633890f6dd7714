/*
 * Shows a centred error symbol, heading, message and retry button, and hands each click on the
 * button to the callback given at construction. The constructor builds the parts and then calls
 * applyStyles, which runs again on palette and style changes so that fonts and colours follow the
 * theme. The message lives only in its label, which both message and setMessage use directly.
 */
#include "widgets/state/error/error_state_widget.h"

#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// The outlined circle with an exclamation mark, in the accent colour.
class ErrorSymbol : public QWidget {
 public:
  ErrorSymbol(const style::ErrorState &st, QWidget *parent) : QWidget(parent), st_(st) {
    const int side = int(std::lround(st_.iconSize));
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor c = resolveColor(st_.accent, themeOf(this)).toQColor();
    const double s = st_.iconSize;
    const double stroke = st_.iconStroke;
    // The symbol's circle keeps a margin inside its box, as icon glyphs do.
    const double margin = s / 12.0;
    p.setPen(QPen(c, stroke));
    p.setBrush(Qt::NoBrush);
    // A pen draws half its width to either side of the path, so the circle is inset by half a
    // stroke to keep its outer edge on the margin. With a size of 48 and a stroke of 4, the margin
    // is 4 and the path starts at 6 and is 36 across.
    p.drawEllipse(QRectF(margin + stroke / 2, margin + stroke / 2, s - 2 * margin - stroke, s - 2 * margin - stroke));
    p.setPen(QPen(c, stroke, Qt::SolidLine, Qt::RoundCap));
    const double cx = s / 2;
    p.drawLine(QPointF(cx, s * 0.29), QPointF(cx, s * 0.56));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Filled without an outline, the dot is 1.5 strokes wide, a little heavier than the bar above
    // it.
    p.drawEllipse(QPointF(cx, s * 0.70), stroke * 0.75, stroke * 0.75);
  }

 private:
  style::ErrorState st_;
};

}  // namespace

ErrorStateWidget::ErrorStateWidget(QString message, std::function<void()> onRetry, QWidget *parent)
    : ErrorStateWidget(style::kErrorState, std::move(message), std::move(onRetry), parent) {}

ErrorStateWidget::ErrorStateWidget(const style::ErrorState &st, QString message, std::function<void()> onRetry,
                                   QWidget *parent)
    : QWidget(parent), st_(st), onRetry_(std::move(onRetry)) {
  icon_ = new ErrorSymbol(st_, this);
  heading_ = new QLabel(QString::fromLatin1(kHeading), this);
  heading_->setAlignment(Qt::AlignCenter);
  message_ = new QLabel(std::move(message), this);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  // An error text may contain angle brackets; as plain text they show as written and are not read
  // as markup.
  message_->setTextFormat(Qt::PlainText);
  retry_ = new QPushButton(QString::fromLatin1(kRetry), this);
  setButtonVariant(retry_, ButtonVariant::elevated);
  retry_->setCursor(Qt::PointingHandCursor);
  connect(retry_, &QPushButton::clicked, this, [this] {
    // An empty callback is allowed: the button still shows, and a click does nothing.
    if (onRetry_) onRetry_();
  });

  const int inset = int(std::lround(st_.inset));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(0);
  layout->addStretch(1);
  layout->addWidget(icon_, 0, Qt::AlignHCenter);
  layout->addSpacing(int(std::lround(st_.gapAfterIcon)));
  layout->addWidget(heading_);
  layout->addSpacing(int(std::lround(st_.gapAfterHeading)));
  layout->addWidget(message_);
  layout->addSpacing(int(std::lround(st_.gapAfterMessage)));
  layout->addWidget(retry_, 0, Qt::AlignHCenter);
  // Equal stretches above and below keep the group in the middle of any spare height.
  layout->addStretch(1);
  applyStyles();
}

QString ErrorStateWidget::message() const { return message_->text(); }

void ErrorStateWidget::setMessage(const QString &message) { message_->setText(message); }

void ErrorStateWidget::applyStyles() {
  // Restyling can itself raise a change event that leads back here; the flag makes that inner call
  // return at once.
  if (styling_) return;
  styling_ = true;
  const AppTheme &t = themeOf(this);
  applyTextStyle(heading_, t.text(st_.headingRole).withColor(resolveColor(st_.accent, t)), t);
  applyTextStyle(message_, t.text(st_.messageRole), t);
  // Sets the variant the button already has, so that its look is worked out again under the
  // current theme.
  setButtonVariant(retry_, buttonVariant(retry_));
  styling_ = false;
}

void ErrorStateWidget::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyStyles();
}

}  // namespace tarvolo
