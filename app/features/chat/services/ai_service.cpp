/*
 * Talks to the AI chat endpoints in two coroutines of the same shape: build a request, run it
 * under the caller's stop token, check for status 200, then read the answer. Chat text is gathered
 * piece by piece in a decoder local to the call, while the history is parsed from the complete
 * body. Cancellation passes through untouched; other failures are kept until the try block is left
 * and then go through one shared path that logs, reports and rethrows them.
 */
#include "features/chat/services/ai_service.h"

#include "config/api_config.h"
#include "environment/environment.h"
#include "services/api/api_client.h"
#include "utils/async/stop_scope.h"
#include "utils/diagnostics/stack_trace.h"
#include "utils/logging/logger.h"

#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace tarvolo {

void Utf8ReplyDecoder::feed(QByteArrayView piece) {
  if (bad_) return;
  text_ += decoder_.decode(piece);
  if (decoder_.hasError()) bad_ = true;
  // How many bytes the character at the end still waits for.
  for (const char c : piece) {
    const auto b = static_cast<unsigned char>(c);
    if (awaited_ > 0 && (b & 0xC0) == 0x80) {
      --awaited_;
    } else if ((b & 0xE0) == 0xC0) {
      awaited_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      awaited_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      awaited_ = 3;
    } else {
      awaited_ = 0;
    }
  }
}

QString Utf8ReplyDecoder::finish() {
  // A stateful decoder holds back an incomplete last character without calling it an error, so the
  // count of awaited bytes is what reveals a reply cut off in mid-character.
  if (bad_ || decoder_.hasError() || awaited_ > 0) throw std::runtime_error("The reply is no valid UTF-8 text");
  return text_;
}

namespace {

// Logs and reports a failed call and throws its failure with `prefix`.
[[noreturn]] void failCall(const QString &prefix, const std::exception_ptr &failure) {
  const QString text = prefix + exceptionMessage(failure);
  logger().error(text);
  Environment::instance().captureException(failure);
  // Callers get a std::runtime_error whatever the original type was; only the report keeps the
  // original exception.
  throw std::runtime_error(text.toStdString());
}

}  // namespace

QCoro::Task<QString> AIService::sendChat(QString token, Json conversation) {
  const std::stop_token stop = currentStopToken();
  Utf8ReplyDecoder decoder;
  std::exception_ptr failure;
  QString reply;
  try {
    Json body = Json::object();
    body["messages"] = std::move(conversation);
    ApiClient::PlainRequest request;
    request.method = ApiClient::Method::post;
    request.url = QUrl(AppConfig::aiBase() + QStringLiteral("/ai/chat"));
    request.headers = {{"Accept", "application/json"},
                       {"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    // Content-Length is the encoded body's byte count, set by the transport.
    request.body = QByteArray::fromStdString(body.dump());
    request.timeout = kReplyTimeout;
    request.idleTimeout = kReplyIdleTimeout;
    // The decoder is captured by reference, which holds because it lives in this coroutine's frame
    // until the exchange has ended. The console line decodes each piece alone, so it can differ
    // from the reply where a character is split.
    request.onChunk = [&decoder](QByteArrayView piece) {
      debugConsole(QString::fromUtf8(piece.data(), piece.size()));
      decoder.feed(piece);
    };
    throwIfStopped(stop);
    const auto send = [&] { return ApiClient::instance().exchange(std::move(request)); };
    const ApiClient::PlainAnswer answer = co_await startUnder(stop, send);
    // The status is checked before the text is finished, so an error answer with a malformed body
    // is still reported by its status.
    if (answer.status != 200) throw std::runtime_error("AI chat answered status " + std::to_string(answer.status));
    reply = decoder.finish();
  } catch (const OperationCancelled &) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failCall(QStringLiteral("Failed to send AI chat message: "), failure);
  co_return reply;
}

QList<Json> AIService::historyFromBody(const QByteArray &body) {
  const Json document = Json::parse(body.constData(), body.constData() + body.size());
  if (!document.is_object()) throw std::runtime_error("the chat history is no JSON object");
  QList<Json> records;
  const auto messages = document.find("messages");
  // A missing or null list means no history, while any other type than an array is an error. An
  // empty body never gets here, as parsing it throws.
  if (messages == document.end() || messages->is_null()) return records;
  if (!messages->is_array()) throw std::runtime_error("\"messages\" is no list");
  for (const Json &element : *messages) {
    if (!element.is_object()) throw std::runtime_error("a chat history record is no object");
    records.append(element);
  }
  return records;
}

QCoro::Task<QList<Json>> AIService::getChatHistory(QString token, QString userId) {
  const std::stop_token stop = currentStopToken();
  std::exception_ptr failure;
  QList<Json> records;
  try {
    QUrl url(AppConfig::aiBase() + QStringLiteral("/ai/chat/history/") + ApiClient::pathSegment(userId));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("50"));
    url.setQuery(query);
    ApiClient::PlainRequest request;
    request.method = ApiClient::Method::get;
    request.url = url;
    request.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
    throwIfStopped(stop);
    const auto send = [&] { return ApiClient::instance().exchange(std::move(request)); };
    const ApiClient::PlainAnswer answer = co_await startUnder(stop, send);
    if (answer.status != 200)
      throw std::runtime_error("Failed to get chat history: " + std::to_string(answer.status));
    records = historyFromBody(answer.body);
  } catch (const OperationCancelled &) {
    // A stop by the caller is no failure, so it is neither logged nor reported.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failCall(QStringLiteral("Failed to get chat history: "), failure);
  co_return records;
}

}  // namespace tarvolo
