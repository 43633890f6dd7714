#pragma once

#include "demo_backend.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tarvolo {

// A DemoBackend running in the test's own thread on a free loopback port, with
// every registered route installed. Requests need a running event loop: use
// `request()` below, or co_await / QSignalSpy::wait in the test.
//
//   DemoBackendFixture demo;
//   demo.useForApp();   // the app's clients now talk to it
//   auto reply = demo.request("GET", "/api/v2/app/version");
class DemoBackendFixture {
 public:
  struct Reply {
    int status = 0;  // 0 when no HTTP answer arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;  // case-insensitive
    Json json() const;                                // the body as JSON; discarded when it is none
  };

  explicit DemoBackendFixture(demo::DemoBackend::Options options = {});
  ~DemoBackendFixture();
  DemoBackendFixture(const DemoBackendFixture &) = delete;
  DemoBackendFixture &operator=(const DemoBackendFixture &) = delete;

  demo::DemoBackend &backend() { return *backend_; }
  demo::DemoBackend *operator->() { return backend_.get(); }
  QString baseUrl() const { return backend_->baseUrl(); }  // "http://127.0.0.1:PORT"
  QString apiBase() const { return baseUrl() + QLatin1String(demo::DemoBackend::kMainPrefix); }

  // Points TARVOLO_API_BASE, TARVOLO_ANALYSIS_BASE, TARVOLO_REALTIME_BASE and
  // TARVOLO_WEB_BASE at this backend and TARVOLO_AI_BASE at its AI prefix
  // until the fixture ends (the previous
  // values are restored then).
  void useForApp();

  // Sends one request to a path of this backend and waits for the whole answer.
  Reply request(const QByteArray &method, const QString &path, const QByteArray &body = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 10000);
  // Sends one request to any address and waits for the whole answer.
  static Reply fetch(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                     const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 10000);
  // Same, with a JSON body and the "Content-Type" header.
  Reply requestJson(const QByteArray &method, const QString &path, const Json &body,
                    QList<QPair<QByteArray, QByteArray>> headers = {}, int timeoutMs = 10000);

 private:
  std::unique_ptr<demo::DemoBackend> backend_;
  QList<QPair<QByteArray, std::optional<QByteArray>>> savedEnvironment_;
};

}  // namespace tarvolo
