/*
 * Shows a company's next earnings date as one line, and hides itself while there is none to show.
 * `EarningsWidget` owns the cubit, starts its load and calls `render()` at each state change;
 * `render()` creates, updates or removes the `EarningsDisplay` to match.
 */
#include "widgets/trading/earnings_display.h"

#include "widgets/trading/earnings_display_cubit.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"

#include <QLocale>
#include <QVBoxLayout>

#include <utility>

namespace tarvolo {

namespace {
constexpr double kLineSize = 16;
constexpr double kLineAlpha = 0.5;
}  // namespace

QString EarningsDisplay::textFor(const DateTime &date) {
  // The date as read, without moving it to another zone.
  const DateTimeFields f = date.fields();
  const QDate day(int(f.year), f.month, f.day);
  // The C locale keeps the month names English whatever the user's settings.
  return QStringLiteral(" Next earnings date: ") + QLocale::c().toString(day, QStringLiteral("MMM dd, yyyy"));
}

EarningsDisplay::EarningsDisplay(const DateTime &date, QWidget *parent) : QLabel(textFor(date), parent) {
  setObjectName(QStringLiteral("earnings-display"));
  const AppTheme &theme = themeOf(this);
  style::TextStyle st = theme.text(style::TextRole::bodyLarge).withSize(kLineSize).withWeight(400);
  st.color = theme.scheme.onSurface.withAlpha(kLineAlpha);
  applyTextStyle(this, st, theme);
}

EarningsWidget::EarningsWidget(const Company &company, QWidget *parent)
    : EarningsWidget(company, std::make_unique<EarningsCubit>(), parent) {}

EarningsWidget::EarningsWidget(const Company &company, std::unique_ptr<EarningsCubit> cubit, QWidget *parent)
    : QWidget(parent), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("earnings-widget"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Connected before the load starts, so that no state it emits is missed. The direct `render()`
  // covers the state the cubit already has.
  connect(cubit_.get(), &CubitBase::stateChanged, this, &EarningsWidget::render);
  render();
  fireAndForget(cubit_->loadEarnings(company));
}

EarningsWidget::~EarningsWidget() {
  // Closed while the widget's fields still exist; the cubit itself is deleted just after, with
  // `cubit_`.
  if (cubit_) cubit_->closeNow();
}

void EarningsWidget::render() {
  const auto *loaded = std::get_if<EarningsLoadedV2>(&cubit_->state());
  if (!loaded) {
    // Deletion waits for the event loop, but the pointer is cleared at once, so a later loaded
    // state builds a new label.
    if (display_) display_->deleteLater();
    display_ = nullptr;
    setVisible(false);
    return;
  }
  if (!display_) {
    display_ = new EarningsDisplay(loaded->nextEarningsDate, this);
    layout()->addWidget(display_);
  } else {
    display_->setText(EarningsDisplay::textFor(loaded->nextEarningsDate));
  }
  setVisible(true);
}

}  // namespace tarvolo
