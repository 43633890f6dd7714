/*
 * Supplies the small building blocks of the activity views: themed labels, dividers, card looks,
 * number and date texts, and a slot whose content can be exchanged. The label makers build on
 * text, apart from tappableRichText, which needs its own label class and repeats the styling.
 * guardedSection wraps the building of a whole section and falls back to failureText when that
 * throws.
 */
#include "features/trades/widgets/activity_text.h"

#include "state/load_failure.h"

#include "environment/environment.h"
#include "themes/text_styles.h"
#include "utils/diagnostics/stack_trace.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QLocale>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace tarvolo::activity {

namespace {

class TappableLabel : public QLabel {
 public:
  TappableLabel(std::function<void()> onTap, QWidget *parent) : QLabel(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    // An empty callback is allowed and leaves the click without effect. The callback runs before
    // QLabel's own handling.
    if (onTap_ && event->button() == Qt::LeftButton) onTap_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace


style::Argb bodyColor(const QWidget *context) { return bodyTextColor(context); }

style::Argb mutedColor(const QWidget *context, double alpha) { return mutedTextColor(context, alpha); }

style::Argb primaryColor(const QWidget *context) { return themeOf(context).scheme.primary; }

QLabel *text(const QString &content, QWidget *parent, const TextLook &look) {
  auto *label = new QLabel(content, parent);
  const AppTheme &theme = themeOf(parent);
  style::TextStyle st = bodyTextStyle(theme).withSize(look.size).withWeight(look.weight);
  style::Argb color = look.color.value_or(bodyTextColor(theme));
  // Scales the colour's own alpha instead of replacing it, and drops the fraction: alpha 200 with
  // a look of 0.5 gives 100, alpha 255 with 0.7 gives 178.
  if (look.alpha < 1) color = color.withAlphaByte(static_cast<int>(color.alpha() * look.alpha));
  st.color = color;
  applyTextStyle(label, st, theme);
  label->setWordWrap(look.wrap);
  label->setAlignment(look.align);
  // Without this QLabel guesses the format, and content that looks like markup would be rendered
  // instead of shown as written.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel *richText(const QString &html, QWidget *parent, double size) {
  // Starts empty because text sets the plain format; the html goes in once the format is rich.
  QLabel *label = text(QString(), parent, {.size = size});
  label->setTextFormat(Qt::RichText);
  label->setText(html);
  label->setWordWrap(true);
  return label;
}

QLabel *tappableRichText(const QString &html, QWidget *parent, std::function<void()> onTap, double size) {
  auto *label = new TappableLabel(std::move(onTap), parent);
  const AppTheme &theme = themeOf(parent);
  style::TextStyle st = bodyTextStyle(theme).withSize(size);
  st.color = bodyTextColor(theme);
  applyTextStyle(label, st, theme);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setText(html);
  return label;
}

QLabel *failureText(const QString &content, QWidget *parent) {
  return text(content, parent, {.size = 14, .color = themeOf(parent).scheme.error});
}

// Returns what build makes, or an error label in its place, so one section that throws does not
// stop the rest of the page from being built.
QWidget *guardedSection(const char *lead, QWidget *parent, const std::function<QWidget *()> &build) {
  try {
    return build();
  } catch (...) {
    // Held in a pointer so the same exception can be reported and then logged, even after the
    // inner try has caught one of its own.
    const std::exception_ptr failure = std::current_exception();
    try {
      Environment::instance().captureException(failure, currentStackTrace());
    } catch (...) {
      // No environment to report to: the line below still tells it.
    }
    // The details went to the crash reporter and go to the log; the section
    // names no exception text.
    Environment::instance().logger().error(QString::fromLatin1(lead), exceptionMessage(failure));
    return failureText(QString::fromLatin1(lead) + QString::fromUtf8(kSomethingWentWrongText), parent);
  }
}

QLabel *messageText(const QString &content, QWidget *parent) {
  QLabel *label = text(content, parent, {.size = 14, .color = mutedColor(parent, 0.7), .align = Qt::AlignCenter});
  label->setContentsMargins(0, 12, 0, 12);
  return label;
}

// Fill and border are passed on as optionals, so a caller may leave either unset.
SurfaceCard::Look cardLook(double padding, double radius, std::optional<style::Argb> fill, std::optional<style::Argb> border) {
  SurfaceCard::Look look;
  look.padding = style::Insets::all(padding);
  look.borderRadius = radius;
  look.backgroundColor = fill;
  look.borderColor = border;
  return look;
}

QWidget *divider(QWidget *parent) {
  auto *line = new QWidget(parent);
  line->setFixedHeight(1);
  // A plain child widget does not paint its palette's window colour by itself; without this the
  // line would be invisible.
  line->setAutoFillBackground(true);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, mutedColor(parent, 0.2).toQColor());
  line->setPalette(palette);
  return line;
}

QVBoxLayout *column(QWidget *owner, int spacing) {
  auto *layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// Empties the layout but keeps it for refilling. Widgets are deleted at once, so this must not run
// from an event handler of a widget inside. Nested layouts are emptied first and then deleted as
// items, since a QLayout is itself a layout item.
void clearLayout(QLayout *layout) {
  if (!layout) return;
  while (QLayoutItem *item = layout->takeAt(0)) {
    if (QWidget *w = item->widget()) delete w;
    if (QLayout *inner = item->layout()) clearLayout(inner);
    delete item;
  }
}

// Missing, NaN and infinite values all give "N/A" without the suffix; 3.14159 with 2 decimals and
// "%" gives "3.14%".
QString fixedOr(std::optional<double> value, int decimals, const QString &suffix) {
  if (!value || !std::isfinite(*value)) return QStringLiteral("N/A");
  return QString::number(*value, 'f', decimals) + suffix;
}

// Takes the day in the date's own time zone, without converting, and the month and day names from
// the default locale.
QString dateText(const QDateTime &date, const char *pattern) {
  return QLocale().toString(date.date(), QString::fromLatin1(pattern));
}

SectionSlot::SectionSlot(QWidget *parent) : QWidget(parent), layout_(column(this)) {}

// Replaces the slot's content; null just empties it. The old widget is hidden at once but deleted
// later, so the call may come from one of its own event handlers.
void SectionSlot::setContent(QWidget *content) {
  if (content_) {
    layout_->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  if (content_) {
    content_->setParent(this);
    layout_->addWidget(content_);
    // Needed because setParent hides a widget, and one added to a visible parent does not appear
    // by itself.
    content_->show();
  }
}

}  // namespace tarvolo::activity
