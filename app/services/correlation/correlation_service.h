#pragma once

#include "models/actors/correlation_model.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tarvolo {

// What one pattern search of a pair answered: the matched windows, largest
// beta first, or none when the backend gave no list (no "betas", a status
// other than 200, an unreadable answer, a network failure).
struct CorrelationAnswer {
  std::optional<std::vector<Correlation>> correlations;
  bool operator==(const CorrelationAnswer &) const = default;
};

// The pattern search of the AI backend: POST "/correlation" on
// AppConfig::aiBase(), without an envelope or a retry. It goes through the
// main client's transport (ApiClient::exchange): the body limit, the depth
// limit, redirects followed within the same origin only and a POST sent once.
class CorrelationService {
 public:
  // The matched windows of `secondTicker` for the last 70 candles of
  // `ticker`. Never fails: every failure gives an answer without a list (and
  // an unexpected one goes to the crash reporter); only a stop of the
  // caller (OperationCancelled) passes through.
  static QCoro::Task<CorrelationAnswer> getCorrelations(QString ticker, QString secondTicker, QString strategy);

  // The matched window count the backend compares ("timeframe").
  static constexpr int kTimeframe = 70;
  // The search may take long on the deeper strategies; it is still bounded.
  static constexpr int kTimeoutMs = 180'000;

  // Reads a 200 answer's body: "data"."betas" as correlations of `ticker`
  // found with `strategy` (none when "betas" is missing or null). A bad
  // element is skipped; a body that is no JSON object, or "betas" that is no
  // list, throws.
  static std::optional<std::vector<Correlation>> readAnswer(const QByteArray &body, const QString &ticker,
                                                            const QString &strategy);
};

}  // namespace tarvolo
