/*
 * Sends one pattern search to the AI backend and turns the answer into correlations sorted by
 * beta. `getCorrelations` fetches the token, builds the JSON body, sends it under the caller's
 * stop and passes a 200 body to `readAnswer`. That reader throws on a body of the wrong shape, and
 * `getCorrelations` turns the exception into an answer without a list.
 */
#include "services/correlation/correlation_service.h"

#include "config/api_config.h"
#include "environment/environment.h"
#include "services/api/api_client.h"
#include "services/api/json_depth.h"
#include "utils/async/stop_scope.h"
#include "utils/logging/logger.h"

#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace tarvolo {

namespace {

// A string is taken without its JSON quotes, which `dump` would add: "XYZ" stays XYZ, while the
// number 5 becomes the text 5.
QString correlationJsonText(const Json &value) {
  if (value.is_null()) return QStringLiteral("null");
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(value.dump());
}

}  // namespace

std::optional<std::vector<Correlation>> CorrelationService::readAnswer(const QByteArray &body, const QString &ticker,
                                                                       const QString &strategy) {
  const std::string_view text(body.constData(), std::size_t(body.size()));
  // The depth is tested on the raw text, before the parser builds a tree from it.
  if (jsonNestsDeeperThan(text)) throw std::invalid_argument("the correlation answer is nested too deeply");
  const Json root = Json::parse(text);
  if (!root.is_object()) throw std::invalid_argument("the correlation answer is no JSON object");
  const auto dataIt = root.find("data");
  // Static, so that the reference `data` below can bind to it without copying either object. A
  // missing or null "data" thus reads as an empty object and ends as "no betas".
  static const Json kEmptyObject = Json::object();
  const Json &data = dataIt == root.end() || dataIt->is_null() ? kEmptyObject : *dataIt;
  if (!data.is_object()) throw std::invalid_argument("the correlation answer's \"data\" is no object");
  const auto betasIt = data.find("betas");
  if (betasIt == data.end() || betasIt->is_null()) {
    debugConsole(QStringLiteral("No 'betas' field in response"));
    // No list and an empty list differ: "betas": [] goes on and gives an empty vector.
    return std::nullopt;
  }
  if (!betasIt->is_array()) throw std::invalid_argument("the correlation answer's \"betas\" is no list");
  debugConsole(QStringLiteral("Found %1 correlations").arg(betasIt->size()));
  std::vector<Correlation> out;
  out.reserve(betasIt->size());
  for (const Json &element : *betasIt) {
    // The try sits inside the loop, so a bad element costs only itself and the rest are still
    // read.
    try {
      if (!element.is_object()) throw std::invalid_argument("the element is no object");
      // A copy, because the parsed answer is const and three members are set on it; "id", "ticker"
      // and "strategy" from the backend, if present, are overwritten.
      Json entry = element;
      const auto symbol = element.find("symbol");
      const auto start = element.find("start_date");
      // Ticker "ABC", symbol "XYZ" and start "2020-01-02" give "ABC_XYZ_2020-01-02"; a missing
      // part is written as "null". Two windows with the same symbol and start get the same id.
      entry["id"] = (ticker + u'_' + (symbol == element.end() ? QStringLiteral("null") : correlationJsonText(*symbol)) + u'_' +
                     (start == element.end() ? QStringLiteral("null") : correlationJsonText(*start)))
                        .toStdString();
      entry["ticker"] = ticker.toStdString();
      entry["strategy"] = strategy.toStdString();
      out.push_back(Correlation::fromJson(entry));
    } catch (const std::exception &error) {
      debugConsole(QStringLiteral("Failed to parse correlation: ") + QString::fromUtf8(error.what()));
    }
  }
  debugConsole(QStringLiteral("Successfully parsed %1 correlations").arg(out.size()));
  // The sort is stable, so windows of equal beta keep the backend's order.
  std::stable_sort(out.begin(), out.end(), [](const Correlation &a, const Correlation &b) { return a.beta > b.beta; });
  return out;
}

QCoro::Task<CorrelationAnswer> CorrelationService::getCorrelations(QString ticker, QString secondTicker, QString strategy) {
  CorrelationAnswer answer;
  // The caller's stop, taken before the first await: the request is made later.
  const std::stop_token stop = currentStopToken();
  try {
    ApiClient &client = ApiClient::instance();
    const std::optional<QString> token = co_await client.getAuthToken();
    const QString address = AppConfig::aiBase() + QStringLiteral("/correlation");
    ApiClient::PlainRequest request;
    request.method = ApiClient::Method::post;
    request.url = QUrl(address);
    request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
    if (token && !token->isEmpty()) request.headers.append({"Authorization", "Bearer " + token->toUtf8()});
    Json body = Json::object();
    body["ticker"] = ticker.toStdString();
    body["second_ticker"] = secondTicker.toStdString();
    body["timeframe"] = kTimeframe;
    body["correlation_strategy"] = strategy.toStdString();
    request.body = QByteArray::fromStdString(body.dump());
    request.timeout = std::chrono::milliseconds(kTimeoutMs);
    debugConsole(QStringLiteral("Sending correlation request to ") + address);
    // Waiting for the token may have taken a while; a stop that came in the meantime ends the
    // search here, before the POST goes out.
    throwIfStopped(stop);
    // The request is moved out, so `send` can run only once. It refers to locals of this
    // coroutine, which live on through the await.
    const auto send = [&] { return client.exchange(std::move(request)); };
    const ApiClient::PlainAnswer reply = co_await startUnder(stop, send);
    debugConsole(QStringLiteral("Correlation response status: %1").arg(reply.status));
    if (reply.status != 200) {
      debugConsole(QStringLiteral("Correlation request failed with status: %1").arg(reply.status));
      debugConsole(QStringLiteral("Error response: ") + QString::fromUtf8(reply.body.left(2000)));
      co_return answer;
    }
    answer.correlations = readAnswer(reply.body, ticker, strategy);
  } catch (const OperationCancelled &) {
    throw;  // the caller stopped the search: no failure to report
  } catch (...) {
    // This also receives what `readAnswer` throws, so a body of the wrong shape is reported, while
    // a status other than 200 is only logged above. The cancel handler has to stay ahead of this
    // one, or a stop would be reported too.
    Environment::instance().captureException(std::current_exception());
    answer.correlations.reset();
  }
  co_return answer;
}

}  // namespace tarvolo
