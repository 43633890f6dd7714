/*
 * Shows the Trades tab as ten titled blocks whose contents are drawn from the state of one
 * `CompanyTradesCubitV2`. The constructor lays out the blocks once, connects to the holder and
 * starts the load; after that, each state change runs `render`. That method hands every slot a
 * key, made of the values its section reads, together with a builder for the content. User actions
 * travel back through the callbacks in the context, which reload the data, open profiles or open
 * the full trade list.
 */
#include "features/company/company_details/tabs/trades/company_detail_tab_trades.h"

#include "features/company/company_details/tabs/trades/blocs/company_trades_cubit.h"
#include "features/company/company_details/tabs/trades/widgets/all_trades_sheet.h"
#include "features/company/company_details/tabs/trades/widgets/trades_sections.h"
#include "widgets/trading/trade_actor_navigation.h"
#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "navigation/navigation.h"
#include "navigation/tutorial_keys.h"
#include "utils/async/async.h"
#include "utils/finance/currency_format.h"
#include "widgets/headers/company_detail_tab_header.h"

#include <QApplication>
#include <QVBoxLayout>

#include <tuple>

#include <cmath>

namespace tarvolo {

namespace {

using Side = trades_sections::Side;

}  // namespace

CompanyDetailTabTrades::CompanyDetailTabTrades(const Company &company, QWidget *parent)
    : CompanyDetailTabTrades(company, nullptr, nullptr, parent) {}

CompanyDetailTabTrades::CompanyDetailTabTrades(const Company &company, CompanyTradesCubitV2 *cubit, Navigation *navigation,
                                               QWidget *parent)
    : QWidget(parent),
      company_(company),
      cubit_(cubit ? cubit : new CompanyTradesCubitV2(this)),
      navigation_(navigation) {
  setObjectName(QStringLiteral("trades_tab"));
  QVBoxLayout *layout = sections::columnLayout(this);
  // The order is a contract with `render`, which addresses the slots by number: 0 to 3 are the
  // insider side, 4 to 7 the congressional side, 8 the shareholders and 9 the institutions. A
  // title added or moved here needs the loop bound, the two index checks below and those numbers
  // changed with it.
  const QString titles[] = {
      QStringLiteral("Insider Trading Summary"),         QStringLiteral("Insider Price vs Buy/Sell Dominance"),
      QStringLiteral("Insider Buy/Sell Trend (90D)"),    QStringLiteral("Recent Insider Transactions"),
      QStringLiteral("Congressional Trading Summary"),   QStringLiteral("Congressional Price vs Buy/Sell Dominance"),
      QStringLiteral("Congressional Sentiment Trend (90D)"), QStringLiteral("Congressional Trading Activity"),
      QStringLiteral("Major Shareholders"),              QStringLiteral("Institutional Holdings"),
  };
  for (int i = 0; i < 10; ++i) {
    auto *block = new QWidget(this);
    QVBoxLayout *blockLayout = sections::columnLayout(block);
    blockLayout->addWidget(new CompanyDetailTabHeader(titles[i], {}, block));
    auto *slot = new sections::ContentSlot(block);
    blockLayout->addWidget(slot);
    layout->addWidget(block);
    slots_.push_back(slot);
    if (i == 0) TutorialKeys::instance().companyDetailsInsiderTrading.attach(block);
    // The whole block is kept, not just its slot, so that hiding it takes the header away too.
    if (i == 9) institutionsBlock_ = block;
  }
  // Takes up the spare height, so the blocks stay together at the top.
  layout->addStretch();
  connect(cubit_, &CubitBase::stateChanged, this, &CompanyDetailTabTrades::render);
  // The connection reports only later changes, so the first look has to be drawn by hand; a holder
  // passed in with data shows it at once. Connecting before the load starts means that none of the
  // load's changes is missed.
  render();
  fireAndForget(cubit_->loadData(company_.ticker));
}

// Closes the holder in either case, passed in or made here, while the tab's members still exist.
// Loads still running then find their ticket no longer current and deliver nothing.
CompanyDetailTabTrades::~CompanyDetailTabTrades() { cubit_->closeNow(); }

// Redraws over the data already loaded and starts no load. An equal record returns early; a
// changed currency reaches the sections through their keys.
void CompanyDetailTabTrades::setCompany(const Company &company) {
  if (company == company_) return;
  company_ = company;
  render();
}

QString CompanyDetailTabTrades::formatAmount(double value) const {
  // Tested first, so a NaN or an infinity never reaches the currency formatter.
  if (!std::isfinite(value)) return QStringLiteral("N/A");
  return formatCurrency(value, {.compact = true, .currencyCode = normalizeCurrencyCode(company_.currency)});
}

namespace {

// The part of the state each section reads, compared by value, with the
// currency its amounts are written in.
auto summarySlice(const CompanyTradesState &s, Side side) {
  // The trade list enters by its size and the two totals instead of in full, since the totals may
  // be computed from it when there is no summary. Those totals read the clock, so a trade that
  // drops out of the range can change the key without a new state. Both branches must list the
  // same types in the same order, or the conditional does not compile.
  return side == Side::insider
             ? std::make_tuple(s.isLoadingInsiderSummary, s.insiderSummary, s.insiderSummaryRange, s.insiderSummaryError,
                               s.isLoadingInsiderTrading, s.insiderTrading.size(), s.insiderTotalBuying(), s.insiderTotalSelling())
             : std::make_tuple(s.isLoadingCongressionalSummary, s.congressionalSummary, s.congressionalSummaryRange,
                               s.congressionalSummaryError, s.isLoadingCongressionalTrading, s.congressionalTrading.size(),
                               s.congressionalTotalBuying(), s.congressionalTotalSelling());
}
auto dominanceSlice(const CompanyTradesState &s, Side side) {
  const bool insider = side == Side::insider;
  // The price history is shared, so its arrival or failure changes the keys of both sides, while
  // the ratio series and range concern one side only.
  return std::make_tuple(s.isLoadingPriceHistory, s.priceHistory, s.priceHistoryError,
                         insider ? s.isLoadingInsiderRatioSeries : s.isLoadingCongressionalRatioSeries,
                         insider ? s.insiderRatioSeries : s.congressionalRatioSeries,
                         insider ? s.insiderRatioError : s.congressionalRatioError,
                         insider ? s.insiderSummaryRange : s.congressionalSummaryRange);
}
auto insiderTrendSlice(const CompanyTradesState &s) { return std::make_tuple(s.isLoadingInsiderTrend, s.insiderTrend, s.insiderTrendError); }
auto congressionalTrendSlice(const CompanyTradesState &s) {
  return std::make_tuple(s.isLoadingCongressionalTrend, s.congressionalTrend, s.congressionalTrendError);
}

}  // namespace

// The builders below capture `s` and `context` by reference, so they have to run inside `show`;
// anything that outlives this call, such as the callbacks, must hold copies or read the holder
// again.
void CompanyDetailTabTrades::render() {
  namespace ts = trades_sections;
  const CompanyTradesState &s = cubit_->state();
  ts::Context context;
  context.cubit = cubit_;
  context.currency = normalizeCurrencyCode(company_.currency);
  // Reads the holder and the ticker when pressed, not when drawn, and runs the full load again
  // rather than that of one section.
  context.retry = [this] {
    if (cubit_) fireAndForget(cubit_->loadData(company_.ticker));
  };
  context.formatAmount = [this](double v) { return formatAmount(v); };
  // The pointer is copied so that the profile callbacks do not depend on the tab. Without a given
  // navigation, the current one is looked up at the click, not at the time of drawing.
  Navigation *nav = navigation_;
  auto navigation = [nav]() -> Navigation & { return nav ? *nav : Navigation::current(); };
  context.openInsider = [navigation](const InsiderTrading &trade) {
    openTradeActorProfile(navigation(), TradeActorType::insider, trade.insiderName);
  };
  context.openCongress = [navigation](const CongressionalTrading &trade) {
    openTradeActorProfile(navigation(), TradeActorType::congress, trade.fullName(), trade.chamber, trade.party, trade.state);
  };
  context.openShareholder = [navigation](const MajorShareholder &holder) {
    openMajorShareholderProfile(navigation(), {holder.shareholderName, holder.shareholderCik});
  };
  // The context is copied at this point, so the openers it uses have to be assigned above; a
  // member set further down would be missing from the copy.
  context.openAllTrades = [this, context](Side side) {
    // The list is read at the click, so the sheet opens with the trades held then, not those of
    // the last drawing.
    AllTradesSheet *sheet = side == Side::insider
                                ? new AllTradesSheet(cubit_->state().insiderTrading, context.openInsider, this, context.currency)
                                : new AllTradesSheet(cubit_->state().congressionalTrading, context.openCongress, this);
    // The tab is the sheet's parent, so without this each closed sheet would stay in memory until
    // the tab goes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
  };
  // Amounts are written in the company's currency: a newer record in another
  // one draws them again.
  const QString money = context.currency + QChar(0x1f);
  // A side's range pills are built again with its summary for the new range
  // (after its loading look, which has none): the keyboard's focus goes over
  // to the new pills once they are there.
  const QString rangeControl = QStringLiteral("trade-range-control");
  // Has to run before the slots are shown, because building new content can remove the focused
  // pills. A slot already remembered is kept, as the wait for the new pills may last over several
  // renders.
  if (QWidget *focus = QApplication::focusWidget(); !rangeFocusSlot_ && focus && focus->objectName() == rangeControl) {
    for (QWidget *slot : slots_)
      if (slot->isAncestorOf(focus)) rangeFocusSlot_ = slot;
  }
  // The currency leads the key and the section's values follow. A value that a builder reads but
  // the key lacks would not cause a redraw when it changes.
  slots_[0]->show(std::make_tuple(money, summarySlice(s, Side::insider)), [&](QWidget *p) { return ts::summary(s, Side::insider, context, p); });
  slots_[1]->show(std::make_tuple(money, dominanceSlice(s, Side::insider)), [&](QWidget *p) { return ts::dominance(s, Side::insider, context, p); });
  slots_[2]->show(std::make_tuple(money, insiderTrendSlice(s)), [&](QWidget *p) { return ts::trend(s, Side::insider, p); });
  slots_[3]->show(std::make_tuple(money, std::make_tuple(s.isLoadingInsiderTrading, s.insiderTrading, s.insiderTradingError)), [&](QWidget *p) { return ts::insiderActivity(s, context, p); });
  slots_[4]->show(std::make_tuple(money, summarySlice(s, Side::congressional)),
                    [&](QWidget *p) { return ts::summary(s, Side::congressional, context, p); });
  slots_[5]->show(std::make_tuple(money, dominanceSlice(s, Side::congressional)),
                    [&](QWidget *p) { return ts::dominance(s, Side::congressional, context, p); });
  slots_[6]->show(std::make_tuple(money, congressionalTrendSlice(s)), [&](QWidget *p) { return ts::trend(s, Side::congressional, p); });
  slots_[7]->show(std::make_tuple(money, std::make_tuple(s.isLoadingCongressionalTrading, s.congressionalTrading, s.congressionalTradingError)), [&](QWidget *p) { return ts::congressionalActivity(s, context, p); });
  slots_[8]->show(std::make_tuple(money, std::make_tuple(s.isLoadingMajorShareholders, s.majorShareholders, s.majorShareholdersError)), [&](QWidget *p) { return ts::shareholders(s, context, p); });
  // Decided anew on each render, and the slot is filled even while its block is hidden.
  institutionsBlock_->setVisible(ts::showsInstitutions(s));
  slots_[9]->show(std::make_tuple(money, std::make_tuple(s.isLoadingInstitutionalHoldings, s.institutionalHoldings, s.institutionalHoldingsError)), [&](QWidget *p) { return ts::institutions(s, context, p); });
  // Three outcomes: focus is still visible within the slot, so there is nothing to move; new pills
  // are visible and receive it; or neither holds, as during loading, and the slot stays remembered
  // for the next render.
  if (rangeFocusSlot_) {
    QWidget *focus = QApplication::focusWidget();
    if (focus && rangeFocusSlot_->isAncestorOf(focus) && focus->isVisible()) {
      rangeFocusSlot_.clear();  // still on its pills
    } else if (auto *pills = rangeFocusSlot_->findChild<QWidget *>(rangeControl); pills && pills->isVisible()) {
      // The Tab reason makes Qt treat this as keyboard focus, in line with how the user was
      // moving.
      pills->setFocus(Qt::TabFocusReason);
      rangeFocusSlot_.clear();
    }
  }
}

}  // namespace tarvolo
