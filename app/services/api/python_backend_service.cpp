#include "services/api/python_backend_service.h"

#include "platform/platform_registry.h"
#include "platform/secure_store.h"
#include "services/api/json_depth.h"
#include "services/api/transport_errors.h"
#include "environment/environment.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include <stdexcept>

namespace tarvolo {

namespace {

std::chrono::milliseconds &answerTimeout() {
  static std::chrono::milliseconds timeout{60'000};
  return timeout;
}

QString decodeText(const QByteArray &body, const QByteArray &contentType) {
  static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
  const auto match = charsetPattern.match(QString::fromLatin1(contentType));
  if (match.hasMatch()) {
    QStringDecoder decoder(match.captured(1).toLatin1().constData());
    if (decoder.isValid()) return decoder.decode(body);
  }
  return QString::fromUtf8(body);
}

}  // namespace

// --- PythonBackendException --------------------------------------------------

PythonBackendException::PythonBackendException(int statusCode, QString body)
    : std::runtime_error(QStringLiteral("PythonBackendException: Failed to get company data (Status: %1)\nBody: %2")
                             .arg(statusCode)
                             .arg(body)
                             .toStdString()),
      message_(QStringLiteral("Failed to get company data")),
      statusCode_(statusCode),
      body_(std::move(body)) {}

QString PythonBackendException::toString() const {
  return QStringLiteral("PythonBackendException: ") + message_ + QStringLiteral(" (Status: ") +
         QString::number(statusCode_) + QStringLiteral(")\nBody: ") + body_;
}

// --- PythonBackendService ----------------------------------------------------

void PythonBackendService::setTimeout(std::chrono::milliseconds timeout) { answerTimeout() = timeout; }

QCoro::Task<QString> PythonBackendService::apiKey() {
  // Fails before init, as the key read always did; shared, since the store
  // is written again after the secure store's answer.
  const std::shared_ptr<platform::PreferencesStore> prefs = Environment::instance().sharedPrefs();
  const QString keyName = QString::fromLatin1(kApiKeyName);
  auto store = platform::PlatformRegistry::instance().get<platform::SecureStore>();

  // A key placed in the preferences file is moved to the secure store once;
  // it leaves the file only after a secure store that outlives the run has
  // taken it (without a secret service it would be gone at the next start).
  if (auto legacy = prefs->getString(keyName)) {
    bool moved = false;
    if (store) {
      try {
        co_await store->write(keyName, *legacy);
        moved = store->keepsValuesAcrossRuns();
      } catch (...) {
        moved = false;
      }
    }
    static bool warned = false;  // once a run, not on every request
    if (moved) {
      prefs->remove(keyName);
    } else if (!warned) {
      warned = true;
      Environment::instance().logger().warning(
          QStringLiteral("The analysis API key could not be moved to a lasting secure store; it stays in the "
                         "preferences."));
    }
    co_return *legacy;
  }
  if (!store) co_return QString();
  try {
    auto stored = co_await store->read(keyName);
    co_return stored.value_or(QString());
  } catch (...) {
    co_return QString();
  }
}

QCoro::Task<Json> PythonBackendService::getCompanyData(QString ticker) {
  const QString key = co_await apiKey();

  QNetworkRequest request(QUrl(AppConfig::analysisBase() + QStringLiteral("/api/get_company_data")));
  request.setRawHeader("Content-Type", "application/json");
  request.setRawHeader("Accept", "application/json");
  // Sent also when empty: Qt drops a header whose value is a null array.
  QByteArray keyValue = key.toUtf8();
  if (keyValue.isNull()) keyValue = QByteArray("", 0);
  request.setRawHeader("X-API-Key", keyValue);
  request.setTransferTimeout(0);
  // The key header goes along on a redirect: stay on the same origin.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  Json body = Json::object();
  body["ticker"] = ticker.toStdString();

  // A connection of its own for this one request, closed afterwards.
  // Both go with deleteLater: the coroutine resumes inside the reply's
  // finished signal.
  auto laterDelete = [](QObject *object) { object->deleteLater(); };
  std::unique_ptr<QNetworkAccessManager, decltype(laterDelete)> network(new QNetworkAccessManager, laterDelete);
  QNetworkReply *reply = network->post(request, QByteArray::fromStdString(body.dump()));
  std::unique_ptr<QNetworkReply, decltype(laterDelete)> owned(reply, laterDelete);

  bool timedOut = false;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, reply, [&timedOut, reply] {
    timedOut = true;
    reply->abort();
  });
  deadline.start(answerTimeout());
  co_await reply;
  deadline.stop();

  if (timedOut) throw RequestTimeout("Request to the analysis backend timed out");
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!statusAttribute.isValid()) {
    const auto error = reply->error();
    throw NetworkFailure(reply->errorString().toStdString(),
                         error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError);
  }
  const int status = statusAttribute.toInt();
  const QByteArray raw = reply->readAll();
  const QString text = decodeText(raw, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
  if (status != 200) throw PythonBackendException(status, text);

  const std::string utf8 = text.toStdString();
  if (jsonNestsDeeperThan(utf8)) throw std::invalid_argument("the analysis answer is nested too deeply");
  Json result = Json::parse(utf8);  // a decoding error passes through
  if (!result.is_object()) throw std::invalid_argument("type error: the analysis answer is not a JSON object");
  co_return result;
}

QCoro::Task<std::optional<CompanyVolatilityData>> PythonBackendService::getVolatilityData(QString ticker) {
  // Any failure means "no volatility data"; nothing is logged or reported.
  try {
    Json data = co_await getCompanyData(ticker);
    data["ticker"] = ticker.toStdString();
    co_return CompanyVolatilityData::fromJson(data);
  } catch (...) {
  }
  co_return std::nullopt;
}

}  // namespace tarvolo
