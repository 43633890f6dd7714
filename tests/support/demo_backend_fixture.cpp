/*
 * Runs a demo backend for the life of the fixture, redirects the app to it through environment
 * variables, and sends it blocking HTTP requests. The constructor starts the backend, and the
 * destructor undoes whatever useForApp changed. The request helpers build on one another:
 * requestJson serialises the body for request, which adds the base address for fetch, where the
 * waiting happens.
 */
#include "demo_backend_fixture.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace tarvolo {

// Returns the first match, ignoring case. A missing header and one with an empty value both come
// back empty.
QByteArray DemoBackendFixture::Reply::header(const QByteArray &name) const {
  for (const auto &[key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

Json DemoBackendFixture::Reply::json() const {
  // With exceptions turned off, a body that is not JSON gives a discarded value instead of
  // throwing; check is_discarded() before using it.
  return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

DemoBackendFixture::DemoBackendFixture(demo::DemoBackend::Options options)
    : backend_(std::make_unique<demo::DemoBackend>(std::move(options))) {
  if (!backend_->start()) throw std::runtime_error("The demo backend could not listen on 127.0.0.1");
}

DemoBackendFixture::~DemoBackendFixture() {
  // A variable that was unset before is removed again, not left set to an empty string.
  for (const auto &[name, value] : savedEnvironment_) {
    if (value) {
      qputenv(name.constData(), *value);
    } else {
      qunsetenv(name.constData());
    }
  }
}

void DemoBackendFixture::useForApp() {
  static const char *const kNames[] = {"TARVOLO_API_BASE", "TARVOLO_ANALYSIS_BASE", "TARVOLO_REALTIME_BASE",
                                       "TARVOLO_WEB_BASE"};
  const QByteArray base = baseUrl().toUtf8();
  const auto save = [this](const char *name) {
    // Only the first value seen is saved. On a second useForApp call the variable already holds
    // the demo address, and saving that would lose the original.
    const bool alreadySaved = std::any_of(savedEnvironment_.begin(), savedEnvironment_.end(),
                                          [&](const auto &entry) { return entry.first == name; });
    if (!alreadySaved) {
      savedEnvironment_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
  };
  for (const char *name : kNames) {
    save(name);
    qputenv(name, base);
  }
  // The AI backend lives under a prefix of its own.
  save("TARVOLO_AI_BASE");
  qputenv("TARVOLO_AI_BASE", base + demo::DemoBackend::kAiPrefix);
}

DemoBackendFixture::Reply DemoBackendFixture::request(const QByteArray &method, const QString &path,
                                                      const QByteArray &body,
                                                      const QList<QPair<QByteArray, QByteArray>> &headers,
                                                      int timeoutMs) {
  // The path is joined to the base address as it stands, so it needs its own leading slash.
  return fetch(method, QUrl(baseUrl() + path), body, headers, timeoutMs);
}

DemoBackendFixture::Reply DemoBackendFixture::fetch(const QByteArray &method, const QUrl &url,
                                                    const QByteArray &body,
                                                    const QList<QPair<QByteArray, QByteArray>> &headers,
                                                    int timeoutMs) {
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  for (const auto &[name, value] : headers) request.setRawHeader(name, value);
  // The request reads its body from this buffer while the loop runs, so the buffer must stay open
  // and outlive the reply.
  QBuffer buffer;
  buffer.setData(body);
  buffer.open(QIODevice::ReadOnly);
  QNetworkReply *reply = manager.sendCustomRequest(request, method, &buffer);

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  Reply result;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    result.timedOut = true;
    loop.quit();
  });
  // Whichever comes first, the finished reply or the timer, ends the loop; only the timer sets
  // timedOut.
  timer.start(timeoutMs);
  loop.exec();
  if (result.timedOut) reply->abort();

  // Without an HTTP response the attribute is empty and the status becomes 0; the error field then
  // tells why.
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  result.error = reply->error();
  result.headers = reply->rawHeaderPairs();
  result.body = reply->readAll();
  // Deleted by hand once the loop has returned, while the manager and the buffer still exist.
  delete reply;
  return result;
}

DemoBackendFixture::Reply DemoBackendFixture::requestJson(const QByteArray &method, const QString &path,
                                                          const Json &body,
                                                          QList<QPair<QByteArray, QByteArray>> headers,
                                                          int timeoutMs) {
  // Appended last, and setRawHeader replaces an earlier value, so this wins over a Content-Type
  // given by the caller.
  headers.append(qMakePair(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")));
  return request(method, path, QByteArray::fromStdString(body.dump()), headers, timeoutMs);
}

}  // namespace tarvolo
