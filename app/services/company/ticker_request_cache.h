#pragma once

#include "models/common/json.h"
#include "services/api/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <utility>

namespace tarvolo {

// How long a company page keeps a company endpoint's answer: the page and
// its tabs open within seconds of each other and ask the same endpoints.
inline constexpr std::chrono::seconds kTickerDataFreshness{60};

// The "data" of a GET of a company endpoint, shared per address (path and
// query): one request in flight per address, whoever asks. With a freshness
// the answer is also kept and answered again for that long; with none
// (zero) nothing is kept. A failure reaches every waiter and is never kept.
// The request stops when every waiter's load has stopped. The data of one
// ticker are the same for every user, so the cache outlives a session; the
// client's test reset empties it.
QCoro::Task<Json> cachedTickerData(ApiClient &client, QString path, ApiGetOptions options = {},
                                   std::chrono::seconds freshness = std::chrono::seconds::zero());

// Forgets every kept answer (requests in flight go on): a test that changes
// the backend's answers between two visits of a page.
void forgetTickerAnswers();

// The same read by `read` (a reader of "data" that may throw): a reader that
// refuses the data fails as the client does ("PARSE_ERROR").
template <class Read>
auto cachedTickerRead(ApiClient &client, QString path, Read read, ApiGetOptions options = {},
                      std::chrono::seconds freshness = std::chrono::seconds::zero())
    -> QCoro::Task<std::invoke_result_t<Read &, const Json &>> {
  QCoro::Task<Json> fetch = cachedTickerData(client, std::move(path), std::move(options), freshness);
  const Json data = co_await std::move(fetch);
  std::optional<std::invoke_result_t<Read &, const Json &>> value;
  try {
    value.emplace(read(data));
  } catch (...) {
    throw UnreadableAnswerException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), 200);
  }
  co_return std::move(*value);
}

}  // namespace tarvolo
