#pragma once

#include "support/company_data_fixture.h"
#include "environment/environment.h"
#include "support/async_test.h"
#include "support/demo_backend_fixture.h"
#include "utils/async/worker_pool.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>
#include <utility>
#include <vector>

namespace tarvolo::testing {

// The app's services against the demo backend, signed in as "user-1", with
// the usage events recorded.
class CompanyDetailsTest : public CompanyDataTest {
 protected:
  struct Event {
    QString name;
    Json properties;
  };

  void SetUp() override {
    CompanyDataTest::SetUp();
    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();
    storeSessionToken((*demo)->issueToken(QStringLiteral("user-1")));
    QObject::connect(&demo->backend(), &demo::DemoBackend::requestReceived, &demo->backend(), [this] { ++received_; });
    Environment::instance().setEventReporter([this](const QString &name, const Json &properties) {
      events.push_back({name, properties});
    });
  }
  void TearDown() override {
    Environment::instance().setEventReporter({});
    demo.reset();
    CompanyDataTest::TearDown();
  }

  // Makes every request to `path` (under the main backend) fail with a 500.
  void failPath(const QString &path, int status = 500) {
    demo::ScriptedAnswer answer;
    answer.path = QStringLiteral("/api/v2") + path;
    answer.status = status;
    answer.body = R"({"success": false, "error": {"code": "SERVER_ERROR", "message": "switched off"}})";
    (*demo)->script(answer);
  }
  // Makes the route at `path` answer only after `delayMs`.
  void holdPath(const QString &path, int delayMs) {
    demo::ScriptedAnswer answer;
    answer.path = QStringLiteral("/api/v2") + path;
    answer.hold = true;
    answer.delayMs = delayMs;
    (*demo)->script(answer);
  }

  // Runs the event loop until the backend has seen no new request for
  // `quietMs` (the loads started so far are answered and nothing follows
  // from them), or `limitMs` has passed. The requests are counted as they
  // arrive (`requestReceived`): the log is bounded, so its size stops
  // growing once full, and `requests()` copies it whole. With `workers`, a
  // spell with a worker of our pool (`workerPool()`) running is not quiet either: a
  // load that follows a worker's result (the peers follow the metrics) is
  // waited for however long the worker takes.
  enum class Workers { ignored, waitedFor };
  void settle(int quietMs = 300, int limitMs = 15000, Workers workers = Workers::ignored) {
    QElapsedTimer total;
    total.start();
    std::size_t seen = received_;
    QElapsedTimer quiet;
    quiet.start();
    EventWaiter waiter;
    while (total.elapsed() < limitMs) {
      waiter.step();
      if (received_ != seen || (workers == Workers::waitedFor && workerPool().activeThreadCount() > 0)) {
        seen = received_;
        quiet.restart();
      } else if (quiet.elapsed() >= quietMs) {
        return;
      }
    }
  }

  std::vector<Event> eventsNamed(const QString &name) const {
    std::vector<Event> found;
    for (const Event &e : events)
      if (e.name == name) found.push_back(e);
    return found;
  }
  bool logged(const QString &start) const {
    for (const QString &line : errorLines)
      if (line.startsWith(start)) return true;
    return false;
  }

  std::unique_ptr<DemoBackendFixture> demo;
  std::vector<Event> events;
  std::size_t received_ = 0;  // requests the backend has received
};

}  // namespace tarvolo::testing
