/*
 * Runs a holder's loads through the real API client against a loopback server that the tests
 * answer by hand, so a request can be superseded, closed or destroyed while it is known to be in
 * flight. A test starts a load, waits until the server has seen its path, then answers it or lets
 * something end it, and finally runs the task to learn whether the result was applied. An abort
 * shows on the server as a socket closed before its answer; the state, the error lines and the
 * crash messages show what the holder made of it. The fixture sets up the process-wide registry,
 * environment and client before a test and resets them after it.
 */
#include "platform/crash_reporter.h"
#include "platform/memory_preferences.h"
#include "platform/package_info.h"
#include "platform/platform_registry.h"
#include "services/api/api_client.h"
#include "state/load_fallback.h"
#include "state/safe_cubit.h"
#include "support/async_test.h"
#include "environment/environment.h"
#include "utils/async/one_shot_worker.h"
#include "utils/logging/logger.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tarvolo;
using namespace tarvolo::testing;
using namespace std::chrono_literals;

namespace {

// A loopback HTTP server that answers only when told to, and sees a client
// close a connection whose request it has not answered yet.
class HoldingServer : public QObject {
 public:
  // What the server knows of one connection. The socket's handlers share ownership of it, so it
  // can still be read after the socket is gone, when the QPointer turns null.
  struct Held {
    QPointer<QTcpSocket> socket;
    QByteArray received;
    QString path;
    bool answered = false;
    bool closedUnanswered = false;
  };

  // Listens on port 0, which lets the system pick a free port, so baseUrl() is meaningful only
  // after this has succeeded.
  bool start() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = server_.nextPendingConnection()) {
        auto held = std::make_shared<Held>();
        held->socket = socket;
        connections_.push_back(held);
        connect(socket, &QTcpSocket::readyRead, this, [held] {
          // A request may arrive in pieces, so bytes are gathered until the blank line that ends
          // the headers. The path is then the second word: "GET /first HTTP/1.1" splits into
          // "GET", "/first" and the rest, and index 1 gives "/first". Once set, it is not parsed
          // again.
          held->received += held->socket->readAll();
          const qsizetype end = held->received.indexOf("\r\n\r\n");
          if (end >= 0 && held->path.isEmpty()) held->path = QString::fromLatin1(held->received.split(' ').value(1));
        });
        connect(socket, &QTcpSocket::disconnected, this, [held] {
          // An answered connection is closed too, since the answer says "Connection: close"; the
          // check keeps that ordinary end from counting as an abort.
          if (!held->answered) held->closedUnanswered = true;
        });
      }
    });
    return server_.listen(QHostAddress::LocalHost, 0);
  }

  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

  // The connection that carried the request for `path`, once it has arrived.
  std::shared_ptr<Held> request(const QString &path) const {
    // The first match wins, so a path used twice within a test would find its older connection.
    // Tests therefore give every request a path of its own.
    for (const auto &held : connections_)
      if (held->path == path) return held;
    return nullptr;
  }

  // Spins until the headers for `path` have arrived, and gives false if they don't come in time.
  // Call it before answer(), which needs the connection to be there.
  bool waitFor(const QString &path) {
    return spinUntil([&] { return request(path) != nullptr; });
  }

  void answer(const QString &path, int status, const QByteArray &body) {
    const std::shared_ptr<Held> held = request(path);
    // A failed assertion leaves just this function, not the test that called it.
    ASSERT_TRUE(held && held->socket);
    // Marked before the write, so a disconnect that follows the answer is not taken for an abort.
    held->answered = true;
    held->socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    held->socket->flush();
  }

 private:
  QTcpServer server_;
  std::vector<std::shared_ptr<Held>> connections_;
};

// Keeps the messages of captured exceptions, so a test can tell how many reports were made; the
// other calls have no effect.
class CountingCrashReporter : public platform::CrashReporter {
 public:
  std::vector<QString> messages;
  void init(const platform::CrashReporterOptions &) override {}
  platform::CrashReporterOptions options() const override { return {}; }
  void captureException(const QString &, const QString &message, const QString &) override { messages.push_back(message); }
  void setUser(const std::optional<platform::CrashUser> &) override {}
  std::optional<platform::CrashUser> user() const override { return std::nullopt; }
};

class FixedPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override {
    return {QStringLiteral("Tarvolo"), QStringLiteral("app.tarvolo"), QStringLiteral("1.0.0"), QStringLiteral("1")};
  }
};

// The lane is handed `loading` and `error` as member pointers and writes them itself, while the
// load's own callback fills `value`. An empty `error` means there is none.
struct Shown {
  bool loading = false;
  QString error;
  QString value;
  bool operator==(const Shown &) const = default;
};

// A holder with one load lane over the real client, and detached calls.
class ShowCubit : public SafeCubit<Shown> {
 public:
  explicit ShowCubit(QString base) : SafeCubit<Shown>(Shown{}), base_(std::move(base)) {}
  using SafeCubit<Shown>::isRequestRunning;
  // Public so that a test can set the user text before it starts a load.
  LoadFailure failure = LoadFailure(QStringLiteral("Error loading value: "));
  QStringList detachedValues;

  // The path is taken by value because the coroutine outlives the caller's temporary. The result
  // is true when the answer was applied, and false when the load failed or was stopped.
  QCoro::Task<bool> show(QString path) {
    const auto start = [this, path] { return fetch(path); };
    const auto apply = [](Shown &next, QString value) { next.value = std::move(value); };
    const bool applied = co_await loadOn(0, start, &Shown::loading, &Shown::error, apply, failure);
    co_return applied;
  }

  // Takes no lane, so a load on lane 0 doesn't supersede it. Its value goes to `detachedValues`
  // rather than the state, which lets a test see whether an answer got through after a close.
  QCoro::Task<bool> side(QString path) {
    const auto start = [this, path] { return fetch(path); };
    const auto apply = [this](QString value) { detachedValues.append(value); };
    const auto fail = [](const LoadError &) {};
    const bool applied = co_await callDetached(start, apply, fail);
    co_return applied;
  }

  // A worker's task that runs until it is stopped.
  QCoro::Task<bool> spin(std::atomic<bool> *running) {
    // The flag is written on the worker's thread and read on the test's, hence the atomic. It must
    // outlive the worker.
    const auto start = [running] {
      return runInWorker([running](std::stop_token stop) {
        running->store(true);
        while (!stop.stop_requested()) QThread::msleep(1);
        // Cleared before the throw, as nothing after the throw runs and the test waits for this to
        // see the worker end.
        running->store(false);
        // Ends the task as cancelled, not as failed, so a superseded worker leaves no error line.
        throw OperationCancelled();
        // Not reached, but it gives the lambda its QString return type; without it the type would
        // be deduced as void.
        return QString();
      });
    };
    const auto apply = [](Shown &next, QString value) { next.value = std::move(value); };
    const bool applied = co_await loadOn(0, start, &Shown::loading, &Shown::error, apply);
    co_return applied;
  }

  // A load of two parts, either of which may fail alone ("-" in its place).
  QCoro::Task<bool> pair(QString first, QString second) {
    // This start function accepts the lane's stop token, because the load begins a second request
    // later and has to pass the token on.
    const auto start = [this, first, second](std::stop_token stop) { return fetchPair(first, second, stop); };
    const auto apply = [](Shown &next, QString value) { next.value = std::move(value); };
    const bool applied = co_await loadOn(0, start, &Shown::loading, &Shown::error, apply, failure);
    co_return applied;
  }

 private:
  // The parts run one after the other: the second request is not sent until the first has ended. A
  // part that fails becomes an empty optional instead of ending the whole load.
  QCoro::Task<QString> fetchPair(QString first, QString second, std::stop_token stop) {
    auto one = valueOrNone(fetch(first), QStringLiteral("Error loading part: "));
    const std::optional<QString> a = co_await std::move(one);
    // The first fetch begins while the lane's start function is still running, but this one begins
    // after a suspension, so it is put under the load's token explicitly. That is what aborts it
    // when the load is superseded.
    const auto next = [&] { return fetch(second); };
    auto two = valueOrNone(startUnder(stop, next), QStringLiteral("Error loading part: "));
    const std::optional<QString> b = co_await std::move(two);
    // With a failed first part and "b" for the second this gives "-|b". A part that succeeds with
    // empty text stays empty and gets no dash.
    co_return a.value_or(QStringLiteral("-")) + QLatin1Char('|') + b.value_or(QStringLiteral("-"));
  }

  // An ordinary function that returns the client's task, so no coroutine frame of its own holds on
  // to the `path` reference.
  QCoro::Task<QString> fetch(const QString &path) {
    ApiGetOptions options;
    options.baseUrl = base_;
    return ApiClient::instance().get(path, [](const Json &data) { return QString::fromStdString(data.get<std::string>()); },
                                     std::move(options));
  }

  QString base_;
};

class LoadLaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &registry = platform::PlatformRegistry::instance();
    // Cleared first and filled before the environment is initialised, so that init() runs with
    // this test's providers in place.
    registry.clear();
    registry.provide<platform::PreferencesStore>(std::make_shared<platform::MemoryPreferences>());
    registry.provide<platform::PackageInfoProvider>(std::make_shared<FixedPackageInfo>());
    crash = std::make_shared<CountingCrashReporter>();
    registry.provide<platform::CrashReporter>(crash);
    auto &env = Environment::instance();
    env.resetForTesting();
    runTask(env.init());
    env.logger().setEnabled(true);
    // Keeps error lines alone, so tests can count failures without lines of other levels getting
    // in.
    env.logger().setSink([this](LogLevel level, const QString &line) {
      if (level == LogLevel::error) errorLines.append(line);
    });
    ApiClient::instance().resetForTesting();
    // Waits that the client makes through its sleeper end at once, so they don't slow the tests.
    ApiClient::instance().setSleeper([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // A fatal failure here makes the test body be skipped.
    ASSERT_TRUE(server.start());
  }

  void TearDown() override {
    ApiClient::instance().resetForTesting();
    Environment::instance().resetForTesting();
    platform::PlatformRegistry::instance().clear();
  }

  HoldingServer server;
  std::shared_ptr<CountingCrashReporter> crash;
  QStringList errorLines;
};

// The value is inserted without escaping, so it must hold no quotes or backslashes.
// envelope("two") gives {"success":true,"data":"two"}.
QByteArray envelope(const char *value) { return QByteArray("{\"success\":true,\"data\":\"") + value + "\"}"; }

// A newer request on the lane aborts the older one on the wire, and only the
// newer answer reaches the state; the stopped request is no failure.
TEST_F(LoadLaneTest, ANewerRequestAbortsTheOlderAndOnlyItsAnswerIsShown) {
  ShowCubit cubit(server.baseUrl());
  auto first = cubit.show(QStringLiteral("/first"));
  // The older request has to be on the wire before the newer one starts; otherwise there would be
  // no connection whose abort could be seen.
  ASSERT_TRUE(server.waitFor(QStringLiteral("/first")));
  EXPECT_TRUE(cubit.state().loading);

  auto second = cubit.show(QStringLiteral("/second"));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/second")));
  ASSERT_TRUE(spinUntil([&] { return server.request(QStringLiteral("/first"))->closedUnanswered; }));

  server.answer(QStringLiteral("/second"), 200, envelope("two"));
  EXPECT_TRUE(runTask(std::move(second)));
  // The superseded task still runs to its end and reports false rather than throwing.
  EXPECT_FALSE(runTask(std::move(first)));
  EXPECT_EQ(cubit.state(), (Shown{false, QString(), QStringLiteral("two")}));
  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join('\n').toStdString();
  EXPECT_TRUE(crash->messages.empty());
  EXPECT_FALSE(cubit.isRequestRunning(0));
}

// Closing the holder aborts every request it started, on every lane and the
// detached ones, and nothing reaches the closed holder.
TEST_F(LoadLaneTest, ClosingTheHolderAbortsEveryRequestItStarted) {
  ShowCubit cubit(server.baseUrl());
  auto lane = cubit.show(QStringLiteral("/lane"));
  auto side = cubit.side(QStringLiteral("/side"));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/lane")));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/side")));
  // Taken in mid-load, with `loading` still true, so the later comparison also shows that closing
  // doesn't write the flag back.
  const Shown before = cubit.state();

  cubit.closeNow();
  ASSERT_TRUE(spinUntil([&] {
    return server.request(QStringLiteral("/lane"))->closedUnanswered && server.request(QStringLiteral("/side"))->closedUnanswered;
  }));
  EXPECT_FALSE(runTask(std::move(lane)));
  EXPECT_FALSE(runTask(std::move(side)));
  EXPECT_EQ(cubit.state(), before);
  EXPECT_TRUE(cubit.detachedValues.isEmpty());
  EXPECT_TRUE(errorLines.isEmpty());
}

// A destroyed holder stops its requests the same way, and its coroutines
// touch nothing of it afterwards.
TEST_F(LoadLaneTest, DestroyingTheHolderAbortsItsRequests) {
  auto cubit = std::make_unique<ShowCubit>(server.baseUrl());
  auto lane = cubit->show(QStringLiteral("/gone"));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/gone")));
  cubit.reset();
  ASSERT_TRUE(spinUntil([&] { return server.request(QStringLiteral("/gone"))->closedUnanswered; }));
  // The task is owned by the test, not by the holder, so it can still be run to its end after the
  // holder has gone.
  EXPECT_FALSE(runTask(std::move(lane)));
}

// A failure writes the screen's text, never the exception's, and is logged
// and reported once with its details.
TEST_F(LoadLaneTest, AFailureShowsTheUserTextAndIsToldOnce) {
  struct Case {
    const char *name;
    QString userText;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"no text of the Part", QString(), QStringLiteral("Something went wrong. Please try again.")},
      {"the Part's text", QStringLiteral("Failed to load value"), QStringLiteral("Failed to load value")},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    errorLines.clear();
    crash->messages.clear();
    ShowCubit cubit(server.baseUrl());
    cubit.failure.userText = c.userText;
    // Both cases share one server, so the counter gives them "/broken0" and "/broken1"; with one
    // path the second case would find the first one's connection.
    const QString path = QStringLiteral("/broken%1").arg(n++);
    auto task = cubit.show(path);
    ASSERT_TRUE(server.waitFor(path));
    server.answer(path, 404, R"({"success":false,"error":{"code":"GONE_AWAY","message":"internal detail 7731"}})");
    EXPECT_FALSE(runTask(std::move(task)));
    // Comparing the whole state shows that neither the server's message nor its code reached the
    // screen text, while the log line below does carry the code.
    EXPECT_EQ(cubit.state(), (Shown{false, c.shown, QString()}));
    ASSERT_EQ(errorLines.size(), 1);
    EXPECT_TRUE(errorLines[0].startsWith(QStringLiteral("Error loading value: ")));
    EXPECT_TRUE(errorLines[0].contains(QStringLiteral("GONE_AWAY")));
    ASSERT_EQ(crash->messages.size(), 1u);
  }
}

// A part of a load that fails alone is told once in the log (no crash
// report) and leaves its place empty; the stop of the whole is no part's
// failure: the later part's request is aborted too and nothing is told.
TEST_F(LoadLaneTest, APartThatFailsAloneIsLoggedOnceAndTheStopOfTheWholeEndsEveryPart) {
  ShowCubit cubit(server.baseUrl());
  auto task = cubit.pair(QStringLiteral("/a1"), QStringLiteral("/b1"));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/a1")));
  server.answer(QStringLiteral("/a1"), 404, R"({"success":false,"error":{"code":"BROKEN","message":"detail 42"}})");
  // "/b1" arrives only after "/a1" has ended, here by failing, so the two must be answered in this
  // order.
  ASSERT_TRUE(server.waitFor(QStringLiteral("/b1")));
  server.answer(QStringLiteral("/b1"), 200, envelope("b"));
  EXPECT_TRUE(runTask(std::move(task)));
  EXPECT_EQ(cubit.state(), (Shown{false, QString(), QStringLiteral("-|b")}));
  ASSERT_EQ(errorLines.size(), 1);
  EXPECT_TRUE(errorLines[0].startsWith(QStringLiteral("Error loading part: "))) << errorLines[0].toStdString();
  EXPECT_TRUE(errorLines[0].contains(QStringLiteral("BROKEN")));
  EXPECT_TRUE(crash->messages.empty());

  errorLines.clear();
  auto stopped = cubit.pair(QStringLiteral("/a2"), QStringLiteral("/b2"));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/a2")));
  // Answering the first part brings the load into its second, so the newer request supersedes it
  // while "/b2" is in flight.
  server.answer(QStringLiteral("/a2"), 200, envelope("a"));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/b2")));
  auto newer = cubit.show(QStringLiteral("/newer"));
  ASSERT_TRUE(spinUntil([&] { return server.request(QStringLiteral("/b2"))->closedUnanswered; }));
  EXPECT_FALSE(runTask(std::move(stopped)));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/newer")));
  server.answer(QStringLiteral("/newer"), 200, envelope("newer"));
  EXPECT_TRUE(runTask(std::move(newer)));
  EXPECT_EQ(cubit.state().value, QStringLiteral("newer"));
  EXPECT_TRUE(errorLines.isEmpty()) << errorLines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(crash->messages.empty());
}

// A worker's task is handed the ticket's stop token and ends when a newer
// request supersedes it.
TEST_F(LoadLaneTest, AWorkersTaskEndsWhenItsRequestIsSuperseded) {
  ShowCubit cubit(server.baseUrl());
  std::atomic<bool> running{false};
  auto spinning = cubit.spin(&running);
  // Waits for the worker to be truly running; otherwise the later wait for a cleared flag could
  // pass before it had even started.
  ASSERT_TRUE(spinUntil([&] { return running.load(); }));
  auto next = cubit.show(QStringLiteral("/after"));
  ASSERT_TRUE(spinUntil([&] { return !running.load(); }));
  EXPECT_FALSE(runTask(std::move(spinning)));
  ASSERT_TRUE(server.waitFor(QStringLiteral("/after")));
  server.answer(QStringLiteral("/after"), 200, envelope("after"));
  EXPECT_TRUE(runTask(std::move(next)));
  EXPECT_EQ(cubit.state().value, QStringLiteral("after"));
  EXPECT_TRUE(errorLines.isEmpty());
}

}  // namespace
