#!/usr/bin/env bash
# The Json check on a small tree made here: a service header returning Json,
# Json in a widget and in a holder's state each fail, naming the place; the
# client's own header and a comment do not; a listed place stands, and a
# listed place that is gone fails.
set -uo pipefail

check="${1:?usage: check_json_test.sh path/to/check-json}"
source "$(dirname "${BASH_SOURCE[0]}")/check_test_lib.sh"

tree="$work/app"
none="$work/none"
: >"$none"
mkdir -p "$tree/services/api" "$tree/services/market" "$tree/widgets/charts" "$tree/features/trading/blocs"
cat >"$tree/services/api/client.h" <<'H'
QCoro::Task<Json> getData(QString endpoint);
H
cat >"$tree/services/market/market_service.h" <<'H'
// Returns Json once asked: QCoro::Task<Json> getOld();
QCoro::Task<MarketMovers> getMarketMovers(QString scope);
H
cat >"$tree/widgets/charts/bar_chart.h" <<'H'
struct BarRow { QString label; double value; };
H
cat >"$tree/features/trading/blocs/trading_state.h" <<'H'
struct TradingState { TradeLogStats stats; };
H
expect "a typed tree passes; the client and comments are not looked at" 0 -- "$check" --allowed "$none" "$tree"

echo 'QCoro::Task<std::vector<Json>> getSectorPerformance();' >>"$tree/services/market/market_service.h"
echo '  static Json emptyIndicators();' >>"$tree/services/market/market_service.h"
expect "a service header returning Json fails, naming each declaration" 1 \
  'services/market/market_service.h: QCoro::Task<std::vector<Json>> getSectorPerformance();' \
  'services/market/market_service.h: static Json emptyIndicators();' -- "$check" --allowed "$none" "$tree"
sed -i '/Json/d' "$tree/services/market/market_service.h"

echo 'void setRows(const Json &rows);' >>"$tree/widgets/charts/bar_chart.h"
expect "Json in a widget fails" 1 'widgets/charts/bar_chart.h: void setRows(const Json &rows);' -- "$check" --allowed "$none" "$tree"

echo '  Json stats = Json::object();' >>"$tree/features/trading/blocs/trading_state.h"
expect "Json in a holder's state fails" 1 \
  'features/trading/blocs/trading_state.h: Json stats = Json::object();' -- "$check" --allowed "$none" "$tree"

printf '# still to type\nwidgets/charts/bar_chart.h: void setRows(const Json &rows);\nfeatures/trading/blocs/trading_state.h: Json stats = Json::object();\n' >"$work/allowed"
expect "listed places stand" 0 -- "$check" --allowed "$work/allowed" "$tree"

sed -i '/Json/d' "$tree/widgets/charts/bar_chart.h"
expect "a listed place that is gone fails" 1 \
  'listed but no longer there (take it off allowed): widgets/charts/bar_chart.h: void setRows(const Json &rows);' \
  -- "$check" --allowed "$work/allowed" "$tree"

expect "a missing folder is refused" 2 'no folder' -- "$check" --allowed "$none" "$work/missing"

finish
