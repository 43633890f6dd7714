/*
 * Turns a ticker and a few query choices into backend GET requests and the answers into typed
 * records. Each read builds a path and a query object, then hands the client a reader function
 * that checks the shape of "data" and converts it. Key metrics, ratios and the averages go through
 * cachedTickerRead with answerFreshness_, so keepAnswersFor affects them alone; the other reads
 * call the client directly. The averages share one coroutine that turns any caught failure into
 * empty averages, while the plain reads let failures through. Two thin wrappers fix the limit and
 * period for their tabs, and the cash-flow one also swallows failures.
 */
#include "services/company/financial_service.h"

#include "services/company/ticker_request_cache.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"
#include "services/session/secure_storage_token_storage.h"
#include "utils/async/settle.h"

#include <QStringList>

#include <utility>

namespace tarvolo {

namespace {

// `rest` brings its own leading slash, so ticker ABC with "/ratios" gives "/financial/ABC/ratios".
// The ticker is encoded as a single segment, so a slash or other special character in it cannot
// change the shape of the path.
QString financialPath(const QString &ticker, const char *rest) { return responses::tickerPath("/financial/", ticker, rest); }

// The query object in the order the members are added; none when empty and
// `noneWhenEmpty` is set.
struct FinancialQuery {
  // Starts as an empty object, not JSON null, so that a query without members is still an object
  // when options() passes it on.
  Json params = Json::object();
  // Numbers travel as decimal text: 8 is stored as "8", the same form the literal overload below
  // gives. An absent value adds no key at all, which leaves the choice to the backend; a present 0
  // is sent as "0".
  FinancialQuery &add(const char *key, const std::optional<int> &value) {
    if (value) params[key] = std::to_string(*value);
    return *this;
  }
  // Only an absent value is skipped. A present but empty string still adds its key.
  FinancialQuery &add(const char *key, const std::optional<QString> &value) {
    if (value) params[key] = value->toStdString();
    return *this;
  }
  // For fixed values, which are added unconditionally. Adding a key that is already there replaces
  // its value.
  FinancialQuery &add(const char *key, const char *value) {
    params[key] = value;
    return *this;
  }
  // With `noneWhenEmpty` an empty query leaves queryParams at its default; without it an empty
  // object is set. For example, getAverageMetrics without a period sets nothing, while
  // getKeyMetrics without limit and period sets {}.
  ApiGetOptions options(bool noneWhenEmpty = false) const {
    ApiGetOptions out;
    if (!(noneWhenEmpty && params.empty())) out.queryParams = params;
    return out;
  }
};

QString jsonTypeName(const Json &value) {
  return QString::fromLatin1(value.type_name());
}

// An object with members market and sector gives "[market, sector]"; anything that is not an
// object gives "[]", so the log lines can call it on any value.
QString jsonKeys(const Json &value) {
  QStringList keys;
  if (value.is_object()) {
    for (const auto &[key, member] : value.items()) keys.append(QString::fromStdString(key));
  }
  return QLatin1Char('[') + keys.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// dump() without an indent writes everything on one line, which keeps each value within one log
// entry.
QString jsonText(const Json &value) { return QString::fromStdString(value.dump()); }

// The averages object's member: absent or null gives none, an object is read
// by `read`, anything else fails.
template <class R, R (*read)(const Json &)>
std::optional<R> averagesMember(const Json &data, const char *key) {
  // The key is looked up once and the iterator reused, so absent and null are told apart from a
  // wrong type without a second search.
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  // peerAverages catches this, so one member of the wrong type costs the caller all three
  // averages, not just its own.
  if (!it->is_object()) throw JsonTypeError(key, "an object");
  return read(*it);
}

// The list counterpart of averagesMember, with the signature peerAverages expects. Absent and null
// give an empty list, so the result cannot tell "not sent" from "sent empty". A member of the
// wrong shape throws from records, whose message names "data" and not `key`.
std::vector<AnalystEstimate> estimateAveragesMember(const Json &data, const char *key) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return {};
  return responses::records<AnalystEstimate>(*it);
}

}  // namespace

namespace financial_detail {
// The averages object, with the debug lines of its raw form.
Json averagesObject(const Json &value, const char *rawLabel) {
  // Logged before the shape check, so that an answer object() rejects still leaves its raw text
  // and type in the log.
  responses::log().debug(QStringLiteral("[FinancialServiceV2] ") + QLatin1String(rawLabel) + jsonText(value));
  responses::log().debug(QStringLiteral("[FinancialServiceV2] Data type: ") + jsonTypeName(value));
  return responses::object(value);
}
// The reader is a plain function pointer taking only the JSON, so the label cannot be passed along
// with it; each label needs its own small function.
Json averageMetricsObject(const Json &value) { return averagesObject(value, "Raw average metrics data: "); }
Json averageRatiosObject(const Json &value) { return averagesObject(value, "Raw average ratios data: "); }

// One averages read: where it goes, how "data" is taken, the debug lines of
// the answer (none without `responseLabel`) and the line of a failure.
struct AveragesRequest {
  // Joined around the ticker: "/averages/company/", ABC and "/key-metrics" give
  // "/averages/company/ABC/key-metrics". The text members are bare pointers that are read again
  // after the request has been waited for, so give them string literals or other text that
  // outlives the task.
  const char *prefix;
  const char *rest;
  ApiGetOptions options;
  Json (*reader)(const Json &);
  const char *responseLabel;  // "Average metrics response: "; none: no lines
  // Used only when responseLabel is set, so the two can be null together.
  const char *memberWord;     // "data" in "Market data: "
  // The ticker and the failure's text are appended directly, so the line should end in a space, as
  // in "... averages for ".
  const char *failureLine;
};

// The market, sector and industry members read by `member`. Never fails: on
// any failure the error line and all three empty.
template <class T>
QCoro::Task<PeerAverages<T>> peerAverages(ApiClient &client, QString ticker, AveragesRequest request,
                                          T (*member)(const Json &, const char *), std::chrono::seconds freshness) {
  // Declared outside the try so that the handler only has to save the exception; logging and the
  // fallback answer follow once it has ended. `ticker` and `request` are taken by value because
  // they must live across the wait, and the ticker is used again in the error line. `client` is a
  // reference and must outlive the task.
  std::exception_ptr failure;
  try {
    // Inside the try, like everything that can throw here, because callers rely on getting an
    // answer and not an exception.
    const QString path = responses::tickerPath(request.prefix, ticker, request.rest);
    // Shared with the page's other holders asking the same averages.
    const Json data = co_await cachedTickerRead(client, path, request.reader, std::move(request.options), freshness);
    // These lines run within the try as well, so an exception while formatting them would also end
    // in empty averages.
    if (request.responseLabel) {
      const QString tag = QStringLiteral("[FinancialServiceV2] ");
      const QString word = QLatin1String(request.memberWord) + QStringLiteral(": ");
      responses::log().debug(tag + QLatin1String(request.responseLabel) + jsonText(data));
      responses::log().debug(tag + QStringLiteral("Response keys: ") + jsonKeys(data));
      // value() needs an object, which the readers passed in here have already made sure of. A
      // missing member is logged as null, just like one sent as null.
      responses::log().debug(tag + QStringLiteral("Market ") + word + jsonText(data.value("market", Json())));
      responses::log().debug(tag + QStringLiteral("Sector ") + word + jsonText(data.value("sector", Json())));
      responses::log().debug(tag + QStringLiteral("Industry ") + word + jsonText(data.value("industry", Json())));
    }
    PeerAverages<T> result;
    // All or nothing: if market and sector convert but industry throws, the two finished ones are
    // dropped with `result` and the caller gets three empty members.
    result.market = member(data, "market");
    result.sector = member(data, "sector");
    result.industry = member(data, "industry");
    co_return result;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::log().error(QLatin1String(request.failureLine) + ticker + QStringLiteral(": "), responses::failureText(failure));
  // Empty means what T makes of it: no value for the optional records, an empty list for analyst
  // estimates. Callers see the same result as when the backend sent no members; only the log tells
  // the two apart.
  co_return PeerAverages<T>();
}

// The statements and the first raw element, for the debug lines.
std::pair<Json, std::vector<IncomeStatement>> incomeStatementsWithFirstRow(const Json &value) {
  // The raw row is carried beside the records because the client returns only what the reader
  // gives back, and the caller wants to log fields as they were sent.
  std::pair<Json, std::vector<IncomeStatement>> out;
  // front() must not be called on an empty array. In that case `first` stays null, which the
  // caller recognises by its is_object() check. A value that is no array passes here untouched and
  // is rejected by records below.
  if (value.is_array() && !value.empty()) out.first = value.front();
  out.second = responses::records<IncomeStatement>(value);
  return out;
}
}  // namespace financial_detail

FinancialService::FinancialService() : FinancialService(ApiClient::instance(), SecureStorageTokenStorage::instance()) {}
// Both are kept as references, so they must outlive the service and its copies. A copy talks to
// the same client and token store but has its own answerFreshness_, so keepAnswersFor on one does
// not reach the other.
FinancialService::FinancialService(ApiClient &client, SecureStorageTokenStorage &tokenStorage)
    : client_(client), tokenStorage_(tokenStorage) {}

// The coroutine goes on using the service's members after it has waited, so the service must stay
// alive until the task is done. An exception from getToken ends the read before a request is made.
QCoro::Task<std::vector<FinancialMetrics>> FinancialService::getKeyMetrics(QString ticker, std::optional<int> limit,
                                                                           std::optional<QString> period) {
  const QString path = financialPath(ticker, "/key-metrics");
  ApiGetOptions options = FinancialQuery().add("limit", limit).add("period", period).options();
  // The client adds the session token itself; the wait only orders the read
  // after the store, as the other screens expect.
  co_await tokenStorage_.getToken();
  // One request per address for the page and its tabs (ticker_request_cache.h).
  auto rows = co_await cachedTickerRead(client_, path, &responses::records<FinancialMetrics>, std::move(options), answerFreshness_);
  co_return rows;
}

// Follows the same steps as getKeyMetrics, the wait for the token included; only the path and the
// record type differ.
QCoro::Task<std::vector<FinancialRatios>> FinancialService::getFinancialRatios(QString ticker, std::optional<int> limit,
                                                                               std::optional<QString> period) {
  const QString path = financialPath(ticker, "/ratios");
  ApiGetOptions options = FinancialQuery().add("limit", limit).add("period", period).options();
  co_await tokenStorage_.getToken();
  auto rows = co_await cachedTickerRead(client_, path, &responses::records<FinancialRatios>, std::move(options), answerFreshness_);
  co_return rows;
}

QCoro::Task<MetricsAndRatios> FinancialService::getMetricsAndRatios(QString ticker, int limit, std::optional<QString> period) {
  std::optional<int> count = limit;
  // A QCoro task starts running when it is called, so both reads are under way before the first
  // co_await below. Awaiting each call directly would run them one after the other.
  QCoro::Task<std::vector<FinancialMetrics>> metricsTask = getKeyMetrics(ticker, count, period);
  QCoro::Task<std::vector<FinancialRatios>> ratiosTask = getFinancialRatios(ticker, count, period);
  std::exception_ptr failure;
  // settle hands a failure over through `failure` instead of throwing, so a failed metrics read
  // does not leave this coroutine while the ratios read is still running.
  std::optional<std::vector<FinancialMetrics>> metrics = co_await settle(std::move(metricsTask), failure);
  std::optional<std::vector<FinancialRatios>> ratios = co_await settle(std::move(ratiosTask), failure);
  // Has to come before the dereferences below: a read that failed has no value to move out.
  if (failure) std::rethrow_exception(failure);
  co_return MetricsAndRatios{std::move(*metrics), std::move(*ratios)};
}

// The answer is read by incomeStatementsWithFirstRow, so the log can show the first row as sent
// next to the same row as converted. Comparing the two shows whether a missing figure was lost in
// the answer or in the conversion.
QCoro::Task<std::vector<IncomeStatement>> FinancialService::getIncomeStatements(QString ticker, int limit,
                                                                                std::optional<QString> period) {
  responses::log().debug(QStringLiteral("Getting income statements for ") + ticker);
  const QString path = financialPath(ticker, "/income-statement");
  ApiGetOptions options = FinancialQuery().add("limit", std::optional<int>(limit)).add("periodType", period).options();
  auto [raw, statements] = co_await client_.get(path, &financial_detail::incomeStatementsWithFirstRow, std::move(options));
  responses::log().debug(QStringLiteral("Raw income statement response for ") + ticker + QStringLiteral(": ") +
                         QString::number(statements.size()) + QStringLiteral(" statements"));
  // False for an empty list, where the raw row stayed null.
  if (raw.is_object()) {
    for (const char *key : {"date", "periodType", "fiscalYear", "fiscalPeriod", "totalRevenue", "netIncome", "eps"}) {
      // A key that is absent is printed as null, the same as one sent as null; the "All keys" line
      // below tells them apart.
      const auto it = raw.find(key);
      responses::log().debug(QStringLiteral("  - ") + QLatin1String(key) + QStringLiteral(": ") +
                             (it == raw.end() ? QStringLiteral("null") : jsonText(*it)));
    }
    responses::log().debug(QStringLiteral("  - All keys: ") + jsonKeys(raw));
  }
  if (!statements.empty()) {
    const IncomeStatement &first = statements.front();
    // QString::number keeps six significant digits by default, so 1234567890 is logged as
    // 1.23457e+09. Only the log is rounded; the returned statements keep their full values.
    const auto number = [](const std::optional<double> &v) { return v ? QString::number(*v) : QStringLiteral("null"); };
    responses::log().debug(QStringLiteral("  - First statement date: ") +
                           (first.date ? first.date->toIso8601String() : QStringLiteral("null")));
    responses::log().debug(QStringLiteral("  - First statement revenue: ") + number(first.totalRevenue));
    responses::log().debug(QStringLiteral("  - First statement netIncome: ") + number(first.netIncome));
    responses::log().debug(QStringLiteral("  - First statement eps: ") + number(first.eps));
  }
  co_return statements;
}

// `limit` is a plain int here and is therefore sent with every call, unlike the optional one of
// getBalanceSheets.
QCoro::Task<std::vector<CashFlowStatement>> FinancialService::getCashFlowStatements(QString ticker, int limit,
                                                                                    std::optional<QString> period) {
  responses::log().debug(QStringLiteral("Getting cash flow statements for ") + ticker);
  const QString path = financialPath(ticker, "/cash-flow");
  ApiGetOptions options = FinancialQuery().add("limit", std::optional<int>(limit)).add("period", period).options();
  auto rows = co_await client_.get(path, &responses::records<CashFlowStatement>, std::move(options));
  co_return rows;
}

// Without a limit or period the matching key is left out, so the number and kind of sheets
// returned are then the backend's choice.
QCoro::Task<std::vector<BalanceSheet>> FinancialService::getBalanceSheets(QString ticker, std::optional<int> limit,
                                                                          std::optional<QString> period) {
  responses::log().debug(QStringLiteral("Getting balance sheets for ") + ticker);
  const QString path = financialPath(ticker, "/balance-sheet");
  ApiGetOptions options = FinancialQuery().add("limit", limit).add("periodType", period).options();
  auto rows = co_await client_.get(path, &responses::records<BalanceSheet>, std::move(options));
  co_return rows;
}

// Without a period no query is set at all. Members are converted with fromAverages, not the
// fromJson that the list reads use, and "data" makes the log lines read "Market data: ", "Sector
// data: " and so on.
QCoro::Task<CompanyAverageMetrics> FinancialService::getAverageMetrics(QString ticker, std::optional<QString> period) {
  responses::log().debug(QStringLiteral("[FinancialServiceV2] Getting average metrics for ") + ticker);
  financial_detail::AveragesRequest request{"/averages/company/", "/key-metrics",
                                            FinancialQuery().add("period", period).options(true),
                                            &financial_detail::averageMetricsObject, "Average metrics response: ", "data",
                                            "Error loading company average metrics for "};
  co_return co_await financial_detail::peerAverages(client_, std::move(ticker), std::move(request),
                                                    &averagesMember<FinancialMetrics, &FinancialMetrics::fromAverages>, answerFreshness_);
}

// The ratios twin of getAverageMetrics, with its own raw label; "ratios" makes the log lines read
// "Market ratios: ".
QCoro::Task<CompanyAverageRatios> FinancialService::getAverageRatios(QString ticker, std::optional<QString> period) {
  responses::log().debug(QStringLiteral("[FinancialServiceV2] Getting average ratios for ") + ticker);
  financial_detail::AveragesRequest request{"/averages/company/", "/financial-ratios",
                                            FinancialQuery().add("period", period).options(true),
                                            &financial_detail::averageRatiosObject, "Average ratios response: ", "ratios",
                                            "Error loading company average ratios for "};
  co_return co_await financial_detail::peerAverages(client_, std::move(ticker), std::move(request),
                                                    &averagesMember<FinancialRatios, &FinancialRatios::fromAverages>, answerFreshness_);
}

// The period is sent as "ANNUAL" in capitals, whereas getAnnualKeyMetrics sends "annual"; the
// spelling goes out exactly as written here, so keep each endpoint's own.
QCoro::Task<std::vector<OwnerEarnings>> FinancialService::getOwnerEarnings(QString ticker) {
  const QString path = financialPath(ticker, "/owner-earnings");
  ApiGetOptions options = FinancialQuery().add("limit", "8").add("periodType", "ANNUAL").options();
  auto rows = co_await client_.get(path, &responses::records<OwnerEarnings>, std::move(options));
  co_return rows;
}

// No value means the backend answered with an empty object. A failed request or a "data" that is
// no object throws instead.
QCoro::Task<std::optional<DividendInsights>> FinancialService::getDividendInsights(QString ticker) {
  const QString path = financialPath(ticker, "/dividend-insights");
  auto insights = co_await client_.get(path, &responses::optionalRecord<DividendInsights>);
  co_return insights;
}

// Asks for up to eight rows through getKeyMetrics, so it shares that method's token wait and
// request sharing.
QCoro::Task<std::vector<FinancialMetrics>> FinancialService::getAnnualKeyMetrics(QString ticker) {
  std::optional<int> limit = 8;
  std::optional<QString> period = QStringLiteral("annual");
  co_return co_await getKeyMetrics(std::move(ticker), limit, std::move(period));
}

// Still returns a list: the limit of 1 is only a request to the backend, and nothing here trims
// the answer or guarantees a row. Check for empty before taking the first.
QCoro::Task<std::vector<FinancialMetrics>> FinancialService::getLatestKeyMetrics(QString ticker) {
  std::optional<int> limit = 1;
  std::optional<QString> period;
  co_return co_await getKeyMetrics(std::move(ticker), limit, std::move(period));
}

// The null label switches off the debug lines of the answer, so plain responses::object serves as
// the reader. Unlike the company averages, the members are read with fromJson.
QCoro::Task<BalanceSheetAverages> FinancialService::getBalanceSheetAverages(QString ticker) {
  financial_detail::AveragesRequest request{"/financial/", "/balance-sheet/averages",
                                            FinancialQuery().add("periodType", "ANNUAL").options(), &responses::object,
                                            nullptr, nullptr, "Error loading balance sheet averages for "};
  co_return co_await financial_detail::peerAverages(client_, std::move(ticker), std::move(request),
                                                    &averagesMember<BalanceSheet, &BalanceSheet::fromJson>, answerFreshness_);
}

// Each of the three members is a list of estimates here, hence estimateAveragesMember in place of
// averagesMember. The period type is sent as given, even when empty.
QCoro::Task<AnalystEstimateAverages> FinancialService::getAnalystEstimateAverages(QString ticker, QString periodType) {
  financial_detail::AveragesRequest request{
      "/financial/", "/analyst-estimates/averages",
      FinancialQuery().add("periodType", std::optional<QString>(periodType)).add("limit", "12").options(), &responses::object,
      nullptr, nullptr, "Error loading analyst estimate averages for "};
  co_return co_await financial_detail::peerAverages(client_, std::move(ticker), std::move(request), &estimateAveragesMember, answerFreshness_);
}

// The limit of 20 is fixed, and no period is sent.
QCoro::Task<std::vector<GrowthEstimate>> FinancialService::getGrowthEstimates(QString ticker) {
  responses::log().debug(QStringLiteral("Getting growth estimates for ") + ticker);
  const QString path = financialPath(ticker, "/growth-estimates");
  ApiGetOptions options = FinancialQuery().add("limit", "20").options();
  auto rows = co_await client_.get(path, &responses::records<GrowthEstimate>, std::move(options));
  co_return rows;
}

// `periodType` is wrapped in an optional that always holds a value, so its key is sent even for an
// empty string.
QCoro::Task<std::vector<EarningsEstimate>> FinancialService::getEarningsEstimates(QString ticker, QString periodType) {
  responses::log().debug(QStringLiteral("Getting earnings estimates for ") + ticker + QStringLiteral(", periodType: ") +
                         periodType);
  const QString path = financialPath(ticker, "/earnings-estimates");
  ApiGetOptions options = FinancialQuery().add("limit", "20").add("periodType", std::optional<QString>(periodType)).options();
  auto rows = co_await client_.get(path, &responses::records<EarningsEstimate>, std::move(options));
  co_return rows;
}

// Uses the same fixed query as getOwnerEarnings: limit 8 and "ANNUAL".
QCoro::Task<std::vector<ShareMetrics>> FinancialService::getShareMetrics(QString ticker) {
  const QString path = financialPath(ticker, "/share-metrics");
  ApiGetOptions options = FinancialQuery().add("limit", "8").add("periodType", "ANNUAL").options();
  auto rows = co_await client_.get(path, &responses::records<ShareMetrics>, std::move(options));
  co_return rows;
}

// As with getDividendInsights, an empty object gives no value and failures are thrown.
QCoro::Task<std::optional<ForwardValuation>> FinancialService::getForwardValuation(QString ticker) {
  const QString path = financialPath(ticker, "/forward-valuation");
  auto valuation = co_await client_.get(path, &responses::optionalRecord<ForwardValuation>);
  co_return valuation;
}

// --- the two tab wrappers ----------------------------------------------------

BalanceSheetService::BalanceSheetService(FinancialService financialService) : financialService_(financialService) {}

QCoro::Task<std::vector<BalanceSheet>> BalanceSheetService::getHistoricalAnnualBalanceSheets(QString ticker) {
  co_return co_await getV2BalanceSheets(std::move(ticker));
}

// Sets the limit of 5 and the period "annual" for both methods of this class, since
// getHistoricalAnnualBalanceSheets only forwards to it. There is no try here, so a failed read
// reaches the tab.
QCoro::Task<std::vector<BalanceSheet>> BalanceSheetService::getV2BalanceSheets(QString ticker) {
  std::optional<int> limit = 5;
  std::optional<QString> period = QStringLiteral("annual");
  co_return co_await financialService_.getBalanceSheets(std::move(ticker), limit, std::move(period));
}

CashFlowService::CashFlowService(FinancialService financialService) : financialService_(financialService) {}

// getV2CashFlowStatements already turns a failed request into an empty list, so such a failure is
// logged and reported once, there, and arrives here as an ordinary result. The handler here covers
// only what still escapes that call.
QCoro::Task<std::vector<CashFlowStatement>> CashFlowService::getHistoricalAnnualCashFlowStatements(QString ticker) {
  std::exception_ptr failure;
  try {
    auto rows = co_await getV2CashFlowStatements(std::move(ticker));
    co_return rows;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::log().error(QStringLiteral("Error getting historical annual cash flow statements: "),
                         responses::failureText(failure));
  responses::report(failure);
  co_return std::vector<CashFlowStatement>();
}

// A failure and a company without statements both come back as an empty list, so a caller cannot
// tell them apart by the result.
QCoro::Task<std::vector<CashFlowStatement>> CashFlowService::getV2CashFlowStatements(QString ticker) {
  std::exception_ptr failure;
  try {
    std::optional<QString> period = QStringLiteral("annual");
    auto rows = co_await financialService_.getCashFlowStatements(std::move(ticker), 5, std::move(period));
    co_return rows;
  } catch (...) {
    // Only saved here; logging, reporting and the empty answer come after the handler has ended.
    failure = std::current_exception();
  }
  responses::log().error(QStringLiteral("Error getting V2 cash flow statements: "), responses::failureText(failure));
  responses::report(failure);
  co_return std::vector<CashFlowStatement>();
}

}  // namespace tarvolo
