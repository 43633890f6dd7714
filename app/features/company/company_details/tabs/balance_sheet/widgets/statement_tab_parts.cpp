/*
 * Builds the labels, boxes and containers from which a statement tab is put together. A
 * StatementTabFrame shows either its column or one full view, and a TabSection pairs a header with
 * a replaceable body, which guardedBody can build so that an exception turns into a line of text.
 * Replaced widgets leave the layout, are hidden and unparented, and are then deleted through
 * deleteLater(), because the click that caused the change may still be running inside them.
 * ResponsiveRow picks its direction from the width of the window, not from its own.
 */
#include "features/company/company_details/tabs/balance_sheet/widgets/statement_tab_parts.h"

#include "state/load_failure.h"
#include "environment/environment.h"
#include "navigation/navigation.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "widgets/buttons/main_button.h"
#include "widgets/cards/surface_card.h"

#include <QFrame>
#include <QMouseEvent>
#include <QBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantMap>

#include <exception>

namespace tarvolo::statement_tab {

namespace {

const style::StatementTab &partsSt() { return style::kStatementTab; }

style::TextStyle partsLookOf(TextKind kind, const AppTheme &theme) {
  switch (kind) {
    case TextKind::bold: return bodyTextStyle(theme).withWeight(700);
    case TextKind::small: return captionTextStyle(theme, 12).withColor(bodyTextColor(theme));
    case TextKind::caption: return captionTextStyle(theme);
    case TextKind::muted: return captionTextStyle(theme).withColor(mutedTextColor(theme, partsSt().mutedAlpha));
    case TextKind::title: return smallTitleTextStyle(theme);
    case TextKind::body: break;
  }
  return bodyTextStyle(theme);
}

}  // namespace

QLabel *text(const QString &content, TextKind kind, QWidget *parent, std::optional<style::Argb> color) {
  auto *label = new QLabel(content, parent);
  label->setWordWrap(true);
  // QLabel's default format guesses whether a string is markup; plain text shows content such as
  // "<b>" literally.
  label->setTextFormat(Qt::PlainText);
  const AppTheme &theme = themeOf(parent);
  style::TextStyle look = partsLookOf(kind, theme);
  if (color) look = look.withColor(*color);
  applyTextStyle(label, look, theme);
  return label;
}

QLabel *summaryLine(const QString &sentence, QWidget *parent) {
  QLabel *label = text({}, TextKind::body, parent);
  label->setTextFormat(Qt::RichText);
  // Only the sentence is escaped, as the prefix needs its tags: "debt < equity" goes in as "debt
  // &lt; equity" and reads as written.
  label->setText(QStringLiteral("<b>Summary: </b>") + sentence.toHtmlEscaped());
  return label;
}

QWidget *fixedHeightBox(QWidget *child, double height, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(child);
  // The conversion drops any fraction, so 219.8 gives a box 219 pixels high.
  box->setFixedHeight(int(height));
  return box;
}

QWidget *framed(QWidget *child, QWidget *parent) { return new SurfaceCard(child, {}, parent); }

QWidget *centredText(const QString &content, QWidget *parent) {
  QLabel *label = text(content, TextKind::body, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QWidget *errorView(const QString &message, std::function<void()> onRetry, QWidget *parent) {
  auto *view = new QWidget(parent);
  view->setObjectName(QStringLiteral("statement-tab-error"));
  auto *layout = new QVBoxLayout(view);
  // This stretch and the equal one at the end share the spare height, which centres the message
  // and button vertically.
  layout->addStretch(1);
  QLabel *label = text(QStringLiteral("Error: ") + message, TextKind::body, view);
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
  layout->addSpacing(int(partsSt().columnGap));
  auto *retry = new MainButton(QStringLiteral("Retry"), std::move(onRetry), GradientType::primary, view);
  retry->setObjectName(QStringLiteral("statement-tab-retry"));
  layout->addWidget(retry, 0, Qt::AlignHCenter);
  layout->addStretch(1);
  return view;
}

// Catches only what is thrown while build() runs, not failures of work it starts for later. The
// fallback label has no parent, so the caller has to place it in a layout, as TabSection::setBody
// does.
QWidget *guardedBody(const QString &failurePrefix, const std::function<QWidget *()> &build) {
  try {
    return build();
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    Environment::instance().captureException(failure, currentStackTrace());
    return text(failurePrefix + QString::fromUtf8(kSomethingWentWrongText));
  }
}

void askAi(const QString &title, const std::optional<QString> &question) {
  Environment::instance().trackEvent(QStringLiteral("Ask AI Tapped"),
                                     Json{{"headerTitle", title.toStdString()}, {"matomoName", title.toStdString()}});
  // The tap is already tracked here, so one without a question is still counted but opens nothing.
  if (!question) return;
  const QVariantMap extra{{QStringLiteral("firstQuestion"), *question}};
  fireAndForget([extra]() -> QCoro::Task<> { co_await Navigation::current().push(QStringLiteral("/chat"), extra); });
}

ToggleText::ToggleText(const QString &richText, std::function<void()> onToggle, QWidget *parent)
    : QLabel(parent), onToggle_(std::move(onToggle)) {
  setWordWrap(true);
  setTextFormat(Qt::RichText);
  setText(richText);
  setCursor(Qt::PointingHandCursor);
  const AppTheme &theme = themeOf(parent);
  applyTextStyle(this, bodyTextStyle(theme), theme);
}

void ToggleText::mouseReleaseEvent(QMouseEvent *event) {
  QLabel::mouseReleaseEvent(event);
  // The label receives the release even when the pointer was dragged off it, so the position is
  // checked: on a label 200 wide, letting go at x = 250 does nothing. The callback runs last
  // because it may replace the widget tree around this label.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle_) onToggle_();
}

ResponsiveRow::ResponsiveRow(QWidget *parent) : QWidget(parent) {
  layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(int(partsSt().columnGap));
}

// Equal stretch gives the columns equal shares of the row, and top alignment keeps a short column
// from being centred beside a tall one.
void ResponsiveRow::addColumn(QWidget *column) { layout_->addWidget(column, 1, Qt::AlignTop); }

bool ResponsiveRow::isStacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }

void ResponsiveRow::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  updateDirection();
}

// The enclosing window is settled only once the row is shown, and may differ at a later show, so
// the filter is moved here. When the row is itself the window, no filter is needed because
// resizeEvent covers it.
void ResponsiveRow::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  QWidget *top = window();
  if (top != watchedWindow_.data()) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    if (top && top != this) top->installEventFilter(this);
  }
  updateDirection();
}

bool ResponsiveRow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == watchedWindow_.data() && event->type() == QEvent::Resize) updateDirection();
  // The event is passed on to the base class, so the watched window still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void ResponsiveRow::updateDirection() {
  const QWidget *top = window();
  // At a window width of 1023 the columns stack; at 1024 they stand side by side.
  const bool narrow = top && top->width() < kWideWidth;
  const QBoxLayout::Direction wanted = narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  if (layout_->direction() != wanted) layout_->setDirection(wanted);
}

TabSection::TabSection(QString title, QWidget *parent) : QWidget(parent), title_(std::move(title)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  header_ = new CompanyDetailTabHeader(title_, {}, this);
  layout_->addWidget(header_);
}

void TabSection::setAskAi(CompanyDetailTabHeader::OnAskAi onAskAi) {
  const bool wanted = bool(onAskAi);
  // Only the presence of an action is compared, so a second non-empty action leaves the first in
  // place. To swap actions, set an empty one in between.
  if (wanted == hasAskAi_) return;
  hasAskAi_ = wanted;
  // The header is built anew, so a pointer taken earlier from header() no longer refers to the one
  // on show.
  auto *next = new CompanyDetailTabHeader(title_, std::move(onAskAi), this);
  layout_->replaceWidget(header_, next);
  header_->hide();
  header_->setParent(nullptr);
  header_->deleteLater();
  header_ = next;
  header_->show();
}

void TabSection::setBody(QWidget *body) {
  if (body_) {
    // Out of the tree at once (a tap may still run inside it), deleted later.
    layout_->removeWidget(body_);
    body_->hide();
    body_->setParent(nullptr);
    body_->deleteLater();
  }
  // Null is allowed and leaves the section with its header alone. The current body must not be
  // passed again, as its deletion has just been scheduled.
  body_ = body;
  if (body_) {
    layout_->addWidget(body_);
    body_->show();
  }
}

StatementTabFrame::StatementTabFrame(QWidget *parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  columnWidget_ = new QWidget(this);
  auto *outer = new QVBoxLayout(columnWidget_);
  const style::Insets pad = partsSt().pagePadding;
  outer->setContentsMargins(int(pad.left), int(pad.top), int(pad.right), int(pad.bottom + partsSt().bottomSpace));
  // Sections go into this inner layout, so those added later still land above the outer stretch
  // that holds them at the top.
  column_ = new QVBoxLayout();
  column_->setSpacing(0);
  outer->addLayout(column_);
  outer->addStretch(1);
  layout_->addWidget(columnWidget_);
  // Nothing is visible until showView() or showColumn() is called, which matches columnShown_
  // starting as false.
  columnWidget_->hide();
}

void StatementTabFrame::showView(QWidget *view) {
  if (view_) {
    layout_->removeWidget(view_);
    view_->hide();
    view_->setParent(nullptr);
    view_->deleteLater();
  }
  // The view must not be null, since it is shown without a check. The column is only hidden, so
  // its sections survive.
  view_ = view;
  layout_->addWidget(view_);
  columnWidget_->hide();
  view_->show();
  columnShown_ = false;
}

void StatementTabFrame::showColumn() {
  if (view_) {
    layout_->removeWidget(view_);
    view_->hide();
    view_->setParent(nullptr);
    view_->deleteLater();
    // Cleared so that the next showView() does not touch a widget already due for deletion.
    view_ = nullptr;
  }
  columnWidget_->show();
  columnShown_ = true;
}

}  // namespace tarvolo::statement_tab
