#pragma once

#include "models/common/json.h"
#include "models/options/option_chain_model.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>

namespace tarvolo {

class ApiClient;

// A chain answer whose "data" is not an object.
class OptionChainShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fetches a company's option chain from the main backend.
class OptionsService {
 public:
  OptionsService();
  // `maxChainBytes`: the largest chain answer taken (kMaxChainBytes unless a
  // test asks for less).
  explicit OptionsService(ApiClient &client, qint64 maxChainBytes = static_cast<qint64>(kMaxChainBytes))
      : client_(&client), maxChainBytes_(maxChainBytes) {}

  // GET "/options/chains/<ticker>?includeGreeks=true", read into the scan's
  // chain without the UI thread ever parsing it: the body is fetched as bytes (the client's headers, bearer
  // token included, and its retry rule: up to four attempts, 1, 2 and 3
  // seconds apart, no retry after a 4xx, redirects only to the same origin)
  // and the envelope and chain are decoded in a one-shot worker. Failures
  // are ApiExceptions as the client raises them; a "data" that is not an
  // object is an OptionChainShapeError.
  QCoro::Task<OptionChain> loadOptionChain(QString ticker);

  // Reads a whole chain answer ({"success": true, "data": {...}}); runs on
  // any thread.
  static OptionChain decodeChainAnswer(const QByteArray &body);
  // decodeChainAnswer in a one-shot worker.
  static QCoro::Task<OptionChain> decodeChainAnswerInWorker(QByteArray body);

  // Largest chain answer accepted (the stress profile is about 17 MB).
  static constexpr std::size_t kMaxChainBytes = std::size_t{96} * 1024 * 1024;

 private:
  QCoro::Task<QByteArray> downloadChain(QString ticker);

  ApiClient *client_;
  qint64 maxChainBytes_;
};

}  // namespace tarvolo
