#include "services/options/options_service.h"

#include "models/common/json_document.h"
#include "models/common/json_errors.h"
#include "services/api/api_client.h"
#include "utils/async/one_shot_worker.h"
#include "environment/environment.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace tarvolo {

namespace {

constexpr int kChainDownloadAttempts = 4;
constexpr qint64 kChainReadChunk = 512 * 1024;
constexpr std::chrono::milliseconds kChainDefaultAttemptTimeout{30'000};

std::chrono::milliseconds &chainAttemptTimeout() {
  static std::chrono::milliseconds timeout = kChainDefaultAttemptTimeout;
  return timeout;
}

OptionsService::Sleeper &chainSleeper() {
  static OptionsService::Sleeper sleeper;
  return sleeper;
}

QCoro::Task<> chainSleep(std::chrono::milliseconds wait) {
  if (chainSleeper()) {
    co_await chainSleeper()(wait);
  } else {
    co_await QCoro::sleepFor(wait);
  }
}

// One network manager for the chain downloads, owned by the application.
QNetworkAccessManager &chainNetwork() {
  static QPointer<QNetworkAccessManager> network;
  if (!network) network = new QNetworkAccessManager(QCoreApplication::instance());
  return *network;
}

// The code and message of an error answer, read as the client reads every
// answer (ApiClient::readAnswer throws the failure of a non-2xx status).
ApiException chainHttpError(int status, const QByteArray &body, const QByteArray &contentType) {
  try {
    ApiClient::readAnswer(status, body, contentType, false, 1024 * 1024);
  } catch (const ApiException &error) {
    return error;
  }
  return ApiException(QStringLiteral("HTTP_ERROR"), QStringLiteral("HTTP %1 error").arg(status), status);
}

}  // namespace

// A failed attempt: whether another may follow, and the error to raise.
struct OptionsService::AttemptFailure {
  bool retry;
  ApiException error;
};

OptionsService::OptionsService() : OptionsService(ApiClient::instance()) {}

void OptionsService::setSleeperForTesting(Sleeper sleeper) { chainSleeper() = std::move(sleeper); }

void OptionsService::setAttemptTimeoutForTesting(std::chrono::milliseconds timeout) {
  chainAttemptTimeout() = timeout.count() > 0 ? timeout : kChainDefaultAttemptTimeout;
}

QCoro::Task<Json> OptionsService::getOptionChain(QString ticker) {
  ApiGetOptions options;
  options.queryParams = Json{{"includeGreeks", "true"}};
  const QString path = QStringLiteral("/options/chains/") + ApiClient::pathSegment(ticker);
  auto readData = [](const Json &d) { return d; };
  Json data = co_await client_->get(path, readData, std::move(options));
  co_return data;
}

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
  std::optional<OptionChain> chain;
  std::optional<ApiException> failure;
  try {
    withJsonDocument(std::string_view(body.constData(), static_cast<std::size_t>(body.size())), [&](const JsonView &root) {
      if (!root.isObject()) throw JsonTypeError("response", "an object");
      const JsonView success = root.member("success");
      if (!success.isBool() || !success.boolean()) {
        const JsonView error = root.member("error");
        const JsonView code = error.isObject() ? error.member("code") : JsonView();
        const JsonView message = error.isObject() ? error.member("message") : JsonView();
        failure.emplace(code.isText() ? code.qtext() : QStringLiteral("API_ERROR"),
                        message.isText() ? message.qtext() : QStringLiteral("Request failed"), 200);
        return;
      }
      const JsonView data = root.member("data");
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
  if (failure) throw *failure;
  return std::move(*chain);
}

QCoro::Task<QByteArray> OptionsService::downloadChain(QString ticker) {
  QUrl url(ApiClient::mainBaseUrl() + QStringLiteral("/options/chains/") + ApiClient::pathSegment(ticker));
  url.setQuery(QStringLiteral("includeGreeks=true"));
  for (int attempt = 1;; ++attempt) {
    std::optional<AttemptFailure> failure;
    const ApiClient::Headers headers = co_await client_->buildHeaders();
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers) request.setRawHeader(name, value);
    request.setTransferTimeout(0);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    Environment::instance().logger().debug(QStringLiteral("GET ") + url.toString(QUrl::FullyEncoded));

    QNetworkReply *reply = chainNetwork().get(request);
    // At most this much waits in the reply between two reads, so no single
    // read copies more.
    reply->setReadBufferSize(kChainReadChunk);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    bool timedOut = false;
    bool tooLarge = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&timedOut, reply] {
      timedOut = true;
      reply->abort();
    });
    // The body is taken as it arrives, into room reserved from its length:
    // one read of the whole answer at the end would copy megabytes at once.
    QByteArray received;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&received, &tooLarge, reply] {
      if (tooLarge) return;
      if (received.isEmpty()) {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > 0 && length <= static_cast<qint64>(kMaxChainBytes)) received.reserve(length);
      }
      // Read straight into the reserved room, without an intermediate copy.
      const qint64 available = reply->bytesAvailable();
      if (available > 0) {
        const qsizetype at = received.size();
        received.resize(at + available);
        const qint64 read = reply->read(received.data() + at, available);
        received.resize(at + std::max<qint64>(read, 0));
      }
      if (received.size() > static_cast<qint64>(kMaxChainBytes)) {
        tooLarge = true;
        reply->abort();
      }
    });
    deadline.start(chainAttemptTimeout());
    co_await reply;
    deadline.stop();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (tooLarge) {
      throw ApiException(QStringLiteral("PARSE_ERROR"), QStringLiteral("Response body too large"));
    } else if (timedOut) {
      failure.emplace(AttemptFailure{true, ApiException(QStringLiteral("TIMEOUT"), QStringLiteral("Request timed out"))});
    } else if (!statusAttribute.isValid()) {
      failure.emplace(
          AttemptFailure{true, ApiException(QStringLiteral("NETWORK_ERROR"), QStringLiteral("No internet connection"))});
    } else {
      const int status = statusAttribute.toInt();
      received.append(reply->readAll());
      if (status >= 200 && status <= 299) co_return received;
      failure.emplace(AttemptFailure{status >= 500, chainHttpError(status, received, reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1())});
    }
    if (!failure->retry || attempt >= kChainDownloadAttempts) throw failure->error;
    co_await chainSleep(std::chrono::seconds(attempt));
  }
}

}  // namespace tarvolo
