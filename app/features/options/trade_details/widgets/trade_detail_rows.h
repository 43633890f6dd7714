#pragma once

#include "models/company/company_model.h"
#include "models/options/strategy_filter_option_model.h"
#include "models/options/trade_rows.h"
#include "models/trade/trade_model.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tarvolo {

// What a row's colour says.
enum class DetailTone { good, middling, bad };

// One row of the trade details cards.
struct DetailRow {
  QString title;
  QString value;
  std::optional<QString> subtitle;
  std::optional<DetailTone> tone;

  static DetailRow of(const TradeRow &row);
  bool operator==(const DetailRow &) const = default;
};

// The strategy picture of a trade: by its strategy id, else by its type label.
QString strategyImagePath(const Trade &trade);
// "$1.23T", "$4.56B", "$7.89M", "$1.00K" or "$12.34".
QString formatLargeAmount(double amount);

std::vector<DetailRow> companyDetailRows(const Company &company);
// The strategy's stat rows, else the rows made from the trade's own figures.
std::vector<DetailRow> tradeStatsRows(const Trade &trade);
// The strategy's checks against the user's saved options for its type (the
// type's defaults when none are saved), else rows of the trade's own.
std::vector<DetailRow> tradeDescriptionRows(const Trade &trade, const std::map<QString, StrategyFilterOption> &filterOptions,
                                            const DateTime &now);
// The strategy's rating-point rows, else the trade's own rating figures.
std::vector<DetailRow> tradePointsRows(const Trade &trade);

// The fallback rows, for tests.
std::vector<DetailRow> fallbackTradeStatsRows(const Trade &trade);
std::vector<DetailRow> fallbackTradeDescriptionRows(const Trade &trade, const DateTime &now);
std::vector<DetailRow> fallbackTradePointsRows(const Trade &trade);

}  // namespace tarvolo
