/*
 * Builds the opt-in card as a child of the app's window and turns its two buttons into a bool for
 * the coroutine that waits on it. As no window manager places a child widget, the card does so
 * itself: place() runs when it is shown and, through an event filter, when the window is resized.
 * The geometry set there leads to resizeEvent, which cuts the rounded mask, and paintEvent draws
 * the fill and border inside that shape.
 */
#include "features/shell/container/widgets/push_opt_in_dialog.h"

#include "themes/apply_theme.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/buttons/main_button.h"
#include "widgets/dialogs/dialog_result.h"
#include "widgets/icons/font_awesome_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

int optInPx(double v) { return int(std::lround(v)); }

// The bell in its circle, tinted with the primary and secondary colours.
class OptInBell : public QWidget {
 public:
  OptInBell(const style::PushOptInPrompt &st, QWidget *parent) : QWidget(parent), st_(st) {
    setFixedSize(optInPx(st_.iconCircle), optInPx(st_.iconCircle));
    auto *icon = new FontAwesomeIcon({FontAwesomeGlyph::Style::solid, 0xf0f3}, st_.iconSize,
                                     style::ColorRef::ofRole(style::ColorRole::primary), this);
    // The size was fixed above, so rect() is already final and the icon can fill the circle
    // without a layout.
    icon->setGeometry(rect());
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const AppTheme &theme = themeOf(this);
    // The gradient runs corner to corner, from primary at the upper left to secondary at the lower
    // right, and is built from the theme at each paint.
    QLinearGradient tint(rect().topLeft(), rect().bottomRight());
    tint.setColorAt(0, theme.scheme.primary.withAlpha(st_.iconTintAlpha).toQColor());
    tint.setColorAt(1, theme.scheme.secondary.withAlpha(st_.iconTintAlpha).toQColor());
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QRectF(rect()));
  }

 private:
  style::PushOptInPrompt st_;
};

// One example alert: its icon in a small tinted box, the text beside it.
class OptInExample : public QWidget {
 public:
  OptInExample(const style::PushOptInPrompt &st, FontAwesomeGlyph glyph, style::Argb color, const QString &text,
               QWidget *parent)
      : QWidget(parent), st_(st), color_(color) {
    setObjectName(QStringLiteral("push-opt-in-example"));
    const AppTheme &theme = themeOf(parent);
    auto *row = new QHBoxLayout(this);
    const int pad = optInPx(st_.examplePadding);
    row->setContentsMargins(pad, pad, pad, pad);
    row->setSpacing(optInPx(st_.exampleGap));
    iconBox_ = new QWidget(this);
    iconBox_->setFixedSize(optInPx(st_.exampleIconBox), optInPx(st_.exampleIconBox));
    auto *icon = new FontAwesomeIcon(glyph, st_.exampleIconSize, style::ColorRef::of(color), iconBox_);
    icon->setGeometry(iconBox_->rect());
    row->addWidget(iconBox_);
    auto *label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // The label's style is applied once, at construction, whereas the fills in paintEvent look the
    // theme up at each paint.
    applyTextStyle(label, theme.text(st_.exampleRole), theme);
    row->addWidget(label, 1);
  }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const AppTheme &theme = themeOf(this);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.onSurface.withAlpha(st_.exampleFillAlpha).toQColor());
    p.drawRoundedRect(QRectF(rect()), st_.exampleRadius, st_.exampleRadius);
    // The icon box is a plain QWidget that draws nothing itself, so the row paints the tinted
    // square at the box's place. It comes after the row's own fill because it lies on top of it.
    p.setBrush(color_.withAlpha(st_.exampleTintAlpha).toQColor());
    p.drawRoundedRect(QRectF(iconBox_->geometry()), st_.exampleIconRadius, st_.exampleIconRadius);
  }

 private:
  style::PushOptInPrompt st_;
  style::Argb color_;
  QWidget *iconBox_ = nullptr;
};

QLabel *optInText(const QString &text, const style::TextStyle &ts, const AppTheme &theme, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Plain text keeps QLabel from guessing at rich text, so characters such as < or & show as
  // written.
  label->setTextFormat(Qt::PlainText);
  applyTextStyle(label, ts, theme);
  return label;
}

}  // namespace

PushOptInDialog::PushOptInDialog(QWidget *parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(kName));
  // Closing the card also deletes it, so a pointer to it, or to its buttons, must not be used
  // after the answer.
  setAttribute(Qt::WA_DeleteOnClose);
  // A card inside the app's window rather than a window of its own: a
  // translucent top-level window needs a compositor and was drawn black
  // without one (Xvfb, plain X11).
  setWindowFlags(Qt::Widget);
  setAttribute(Qt::WA_TranslucentBackground);
  // The filter lets the card follow the window's size; without it the card would stay where it was
  // first placed.
  if (parent) parent->installEventFilter(this);
  setWindowTitle(QString::fromLatin1(kTitle));
  const AppTheme &theme = themeOf(parent);
  applyTheme(*this, theme);
  // With the width fixed, only the height is left to work out, and place() derives it from how the
  // labels wrap.
  setFixedWidth(optInPx(st_.maxWidth));

  const int pad = optInPx(st_.padding);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(pad, pad, pad, pad);
  layout->setSpacing(0);

  layout->addWidget(new OptInBell(st_, this), 0, Qt::AlignHCenter);
  layout->addSpacing(optInPx(st_.gapAfterIcon));
  QLabel *title = optInText(QString::fromLatin1(kTitle), theme.text(st_.titleRole).withWeight(st_.titleWeight), theme, this);
  title->setObjectName(QStringLiteral("push-opt-in-title"));
  layout->addWidget(title);
  layout->addSpacing(optInPx(st_.gapAfterTitle));
  const style::Argb onSurface = theme.scheme.onPrimary;
  layout->addWidget(optInText(QString::fromUtf8(kSubtitle),
                              theme.text(st_.subtitleRole).withColor(onSurface.withAlpha(st_.subtitleAlpha)), theme, this));
  layout->addSpacing(optInPx(st_.gapAfterSubtitle));

  struct OptInExampleSpec {
    FontAwesomeGlyph glyph;
    style::Argb color;
    const char *text;
  };
  const OptInExampleSpec examples[] = {
      {{FontAwesomeGlyph::Style::solid, 0xe098}, st_.trendGreen, "TSLA volume is 4x higher than normal!"},
      {{FontAwesomeGlyph::Style::solid, 0xf783}, st_.calendarOrange, "AAPL earnings tomorrow \u2014 expect volatility"},
      {{FontAwesomeGlyph::Style::solid, 0xf19c}, st_.senateBlue, "Senators buying NVDA!"},
  };
  for (const OptInExampleSpec &example : examples) {
    layout->addWidget(new OptInExample(st_, example.glyph, example.color, QString::fromUtf8(example.text), this));
    layout->addSpacing(optInPx(st_.exampleGap));
  }
  // The loop also leaves exampleGap after the last example, so only the difference is added:
  // exampleGap + (gapAfterExamples - exampleGap) = gapAfterExamples. Keep gapAfterExamples at
  // least as large as exampleGap, or this spacing turns negative.
  layout->addSpacing(optInPx(st_.gapAfterExamples - st_.exampleGap));
  QLabel *note = optInText(QString::fromLatin1(kNote), theme.text(st_.noteRole).withColor(onSurface.withAlpha(st_.noteAlpha)),
                           theme, this);
  // font() gives the font that applyTextStyle left on the label, so the italic is added to that
  // style instead of replacing it; the order matters.
  QFont italic = note->font();
  italic.setItalic(true);
  note->setFont(italic);
  layout->addWidget(note);
  layout->addSpacing(optInPx(st_.gapAfterNote));

  enable_ = new MainButton(QString::fromLatin1(kEnable), [this] { accept(); }, GradientType::primary, this);
  enable_->setObjectName(QStringLiteral("push-opt-in-enable"));
  enable_->setTextStyle(theme.text(style::TextRole::bodyLarge).withWeight(st_.buttonWeight).withColor(style::palette::kWhite));
  layout->addWidget(enable_);
  layout->addSpacing(optInPx(st_.gapBetweenButtons));
  later_ = new QPushButton(QString::fromLatin1(kLater), this);
  later_->setObjectName(QStringLiteral("push-opt-in-later"));
  setButtonVariant(later_, ButtonVariant::text);
  later_->setCursor(Qt::PointingHandCursor);
  // The palette is a copy with one colour changed, which leaves the button's other colours as they
  // were.
  QPalette faded = later_->palette();
  faded.setColor(QPalette::ButtonText, onSurface.withAlpha(st_.laterAlpha).toQColor());
  later_->setPalette(faded);
  connect(later_, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(later_, 0, Qt::AlignHCenter);
}

void PushOptInDialog::place() {
  QWidget *window = parentWidget();
  if (!window) return;
  // Wrapped labels make the height depend on the width, so heightForWidth is asked first; it is
  // not positive when the layout has no such dependence, and then the size hint serves. The
  // window's height is the upper limit.
  const QSize size(width(), std::min(heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height(), window->height()));
  // Coordinates are relative to the window. For a card of 340 by 500 in a window of 1000 by 800,
  // the centre (499, 399) less (170, 250) puts the upper left corner at (329, 149).
  setGeometry(QRect(window->rect().center() - QPoint(size.width() / 2, size.height() / 2), size));
  // The card shares the window with sibling widgets and would be hidden beneath any stacked above
  // it.
  raise();
}

void PushOptInDialog::showEvent(QShowEvent *event) {
  place();
  QDialog::showEvent(event);
  // In the window, nothing moves the focus into the card by itself.
  enable_->setFocus(Qt::PopupFocusReason);
}

bool PushOptInDialog::eventFilter(QObject *watched, QEvent *event) {
  // A hidden card is skipped because showEvent places it anyway. The event is only observed here,
  // and the window still handles its own resize.
  if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
  return QDialog::eventFilter(watched, event);
}

void PushOptInDialog::resizeEvent(QResizeEvent *event) {
  QDialog::resizeEvent(event);
  // The card is cut to its rounded shape: nothing of the page shows at the corners.
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), st_.radius, st_.radius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void PushOptInDialog::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const AppTheme &theme = themeOf(this);
  // A pen is centred on the outline, so the card is inset by half the border. With a border 1 wide
  // the outline runs at 0.5 and the stroke covers 0 to 1, which keeps it inside the widget and the
  // mask.
  const QRectF card = QRectF(rect()).adjusted(st_.borderWidth / 2, st_.borderWidth / 2, -st_.borderWidth / 2,
                                              -st_.borderWidth / 2);
  QLinearGradient fill(card.topLeft(), card.bottomRight());
  fill.setColorAt(0, theme.scheme.surface.toQColor());
  fill.setColorAt(1, theme.scheme.surface.withAlpha(st_.gradientEndAlpha).toQColor());
  p.setBrush(fill);
  p.setPen(QPen(theme.scheme.primary.withAlpha(st_.borderAlpha).toQColor(), st_.borderWidth));
  p.drawRoundedRect(card, st_.radius, st_.radius);
}

QCoro::Task<bool> PushOptInDialog::ask(QWidget *context) {
  if (!context) co_return false;
  // The context is read only here, before the coroutine first suspends, so it need not outlive the
  // wait.
  auto *dialog = new PushOptInDialog(context->window());
  dialog->open();
  const int result = co_await dialogResult(dialog);
  // Only the awaited number is used from here on, since the dialog deletes itself on closing; a
  // result other than Accepted counts as a refusal.
  co_return result == QDialog::Accepted;
}

}  // namespace tarvolo
