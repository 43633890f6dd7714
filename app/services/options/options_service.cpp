#include "services/options/options_service.h"

#include "models/common/json_errors.h"
#include "services/api/api_client.h"
#include "services/api/envelope_reader.h"
#include "utils/async/one_shot_worker.h"

#include <memory>
#include <optional>

namespace tarvolo {

OptionsService::OptionsService() : OptionsService(ApiClient::instance()) {}

QCoro::Task<OptionChain> OptionsService::loadOptionChain(QString ticker) {
  QByteArray body = co_await downloadChain(ticker);
  // Moved: the worker holds the only copy and frees it there.
  OptionChain chain = co_await decodeChainAnswerInWorker(std::move(body));
  co_return chain;
}

QCoro::Task<OptionChain> OptionsService::decodeChainAnswerInWorker(QByteArray body) {
  // The body is shared into the worker (QByteArray is implicitly shared and
  // never written again); the chain comes back by pointer, not copied here.
  return runInWorker([body = std::move(body)] { return decodeChainAnswer(body); });
}

OptionChain OptionsService::decodeChainAnswer(const QByteArray &body) {
  const std::string_view text(body.constData(), static_cast<std::size_t>(body.size()));
  std::optional<OptionChain> chain;
  try {
    withEnvelopeData(text, 200, [&](const JsonView &data) {
      if (!data.isObject()) throw OptionChainShapeError("the option chain's data is not an object");
      chain.emplace(OptionChain::fromJson(data));
    });
  } catch (const OptionChainShapeError &) {
    throw;
  } catch (const JsonReadError &e) {
    // A member of the chain of the wrong kind is the chain's own error; only
    // text that is no JSON at all counts as an unreadable answer.
    if (std::string_view(e.what()).starts_with("parse error")) {
      throw ApiException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Failed to parse response"), 200);
    }
    throw;
  }
  return std::move(*chain);
}

QCoro::Task<QByteArray> OptionsService::downloadChain(QString ticker) {
  // The client's raw-body road: its headers, retries, deadline, redirects and
  // body limit; the envelope is read with the chain, on the worker.
  ApiGetOptions options;
  options.queryParams = Json{{"includeGreeks", "true"}};
  options.maxBodyBytes = maxChainBytes_;
  const QString path = QStringLiteral("/options/chains/") + ApiClient::pathSegment(ticker);
  QByteArray body = co_await client_->getBody(path, std::move(options));
  co_return body;
}

}  // namespace tarvolo
