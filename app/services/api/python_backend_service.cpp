#include "services/api/python_backend_service.h"

#include "platform/platform_registry.h"
#include "platform/secure_store.h"
#include "services/api/api_client.h"
#include "services/api/json_depth.h"
#include "services/api/transport_errors.h"
#include "environment/environment.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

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

  // Through the backend client's transport: its deadline and body limit,
  // same-origin redirects followed by the client (the key header goes along),
  // the POST sent once with an "Idempotency-Key"; no envelope, no session
  // token, no retry.
  ApiClient::PlainRequest request;
  request.method = ApiClient::Method::post;
  request.url = QUrl(AppConfig::analysisBase() + QStringLiteral("/api/get_company_data"));
  // Sent also when empty: Qt drops a header whose value is a null array.
  QByteArray keyValue = key.toUtf8();
  if (keyValue.isNull()) keyValue = QByteArray("", 0);
  request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"X-API-Key", keyValue}};
  Json body = Json::object();
  body["ticker"] = ticker.toStdString();
  request.body = QByteArray::fromStdString(body.dump());
  request.timeout = answerTimeout();
  request.logged = false;  // the volatility lookup writes nothing to the log
  std::optional<ApiClient::PlainAnswer> answer;
  try {
    answer.emplace(co_await ApiClient::instance().exchange(std::move(request)));
  } catch (const RequestTimeout &) {
    throw RequestTimeout("Request to the analysis backend timed out");
  } catch (const UnreadableAnswerException &e) {
    // A redirect the client did not follow (another origin, a loop) is an
    // answer other than 200, like any other.
    const int status = e.statusCode().value_or(0);
    if (status >= 300 && status <= 399) throw PythonBackendException(status, e.message());
    throw;
  }
  const QString text = decodeText(answer->body, answer->contentType);
  if (answer->status != 200) throw PythonBackendException(answer->status, text);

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
