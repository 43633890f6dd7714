/*
 * Drives the crash reporter against a log file in a temporary folder and, where uploads matter, a
 * small HTTP server on the loopback address. Each capture must add one JSON line to the log,
 * whether or not an endpoint is set or reachable. Options and user can be changed between captures
 * and apply to the reports that follow. Credentials in messages are blanked before they are
 * written.
 */
#include "platform/json_lines_crash_reporter.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace tarvolo::platform {
namespace {

// A file that can't be opened gives an empty list, so a missing log shows up as a wrong line
// count. Each line is parsed by itself, and a report spread over several lines would throw here.
std::vector<Json> readLines(const QString &path) {
  std::vector<Json> out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (!line.isEmpty()) out.push_back(Json::parse(line.toStdString()));
  }
  return out;
}

// A loopback endpoint that keeps every body posted to "/reports".
struct ReportSink {
  ReportSink() {
    // The handler keeps `this`, so a sink must stay where it was built.
    server.route(QStringLiteral("/reports"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest &request) {
                   bodies.push_back(Json::parse(request.body().toStdString()));
                   return QHttpServerResponse(QHttpServerResponse::StatusCode::Ok);
                 });
    // Port 0 lets the system pick a free one, which keeps parallel runs from clashing. The result
    // stays 0 if listening fails, and the test checks for that.
    port = server.listen(QHostAddress::LocalHost, 0);
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/reports").arg(port); }

  QHttpServer server;
  quint16 port = 0;
  std::vector<Json> bodies;
};

class CrashReporterTest : public ::testing::Test {
 protected:
  // Nothing in the tests creates the "data" folder, so the reporter has to make it before its
  // first write.
  QString logPath() const { return dir.filePath(QStringLiteral("data/crash_reports.jsonl")); }
  QTemporaryDir dir;
  QNetworkAccessManager network;
};

TEST_F(CrashReporterTest, EachCaptureAppendsOneJsonLine) {
  JsonLinesCrashReporter reporter(logPath(), &network);
  reporter.init(CrashReporterOptions{QString(), 0.5});
  reporter.captureException(QStringLiteral("std::runtime_error"), QStringLiteral("boom"),
                            QStringLiteral("#0 main\n#1 start\n"));
  // Set between the two captures: the first report has a null user and only the second carries
  // this one.
  reporter.setUser(CrashUser{QStringLiteral("u-42"), QStringLiteral("a@b.c")});
  reporter.captureException(QStringLiteral("tarvolo::StateError"), QStringLiteral("second"), QString());

  const auto lines = readLines(logPath());
  ASSERT_EQ(lines.size(), 2u);
  const Json &first = lines[0];
  EXPECT_EQ(first["type"], "std::runtime_error");
  EXPECT_EQ(first["message"], "boom");
  // The line breaks of the trace have to be escaped in the file, or one report would take up
  // several lines.
  EXPECT_EQ(first["stackTrace"], "#0 main\n#1 start\n");
  EXPECT_TRUE(first["user"].is_null());
  EXPECT_EQ(first["tracesSampleRate"], 0.5);
  const QDateTime stamp =
      QDateTime::fromString(QString::fromStdString(first["timestamp"].get<std::string>()), Qt::ISODateWithMs);
  ASSERT_TRUE(stamp.isValid());
  EXPECT_EQ(stamp.timeSpec(), Qt::UTC);
  // The minute of tolerance allows for a slow machine and still catches local time written as UTC
  // in zones that are hours away.
  EXPECT_LT(std::abs(stamp.secsTo(QDateTime::currentDateTimeUtc())), 60);

  EXPECT_EQ(lines[1]["user"], Json::parse(R"({"id": "u-42", "email": "a@b.c"})"));
}

TEST_F(CrashReporterTest, PostsTheReportOnlyWhenAnEndpointIsSet) {
  ReportSink sink;
  ASSERT_NE(sink.port, 0);
  JsonLinesCrashReporter reporter(logPath(), &network);

  reporter.init(CrashReporterOptions{QString(), 0.5});
  reporter.captureException(QStringLiteral("E"), QStringLiteral("local only"), QString());
  // A second init replaces the options, so the three captures run without, with and again without
  // an endpoint.
  reporter.init(CrashReporterOptions{sink.url(), 0.25});
  reporter.captureException(QStringLiteral("E"), QStringLiteral("sent"), QStringLiteral("#0 f"));
  // The upload runs through the event loop, and so does the sink; waiting this way lets both
  // proceed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.bodies.empty(); }, 5000));
  reporter.init(CrashReporterOptions{QString(), 0.5});
  reporter.captureException(QStringLiteral("E"), QStringLiteral("local again"), QString());
  // Gives a third upload, which must not happen, time to arrive before the bodies are counted.
  QTest::qWait(200);

  ASSERT_EQ(sink.bodies.size(), 1u);
  const auto lines = readLines(logPath());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(sink.bodies[0], lines[1]);  // the upload is the logged line
  EXPECT_EQ(sink.bodies[0]["message"], "sent");
  EXPECT_EQ(sink.bodies[0]["tracesSampleRate"], 0.25);
}

TEST_F(CrashReporterTest, AnUnreachableEndpointIsIgnored) {
  JsonLinesCrashReporter reporter(logPath(), &network);
  // No server is expected on port 1, so the connection is refused.
  reporter.init(CrashReporterOptions{QStringLiteral("http://127.0.0.1:1/reports"), 0.5});
  reporter.captureException(QStringLiteral("E"), QStringLiteral("m"), QString());
  QTest::qWait(200);
  EXPECT_EQ(readLines(logPath()).size(), 1u);
}

TEST_F(CrashReporterTest, CredentialsInTheMessageAreBlanked) {
  struct Case {
    const char *in;
    const char *out;
  };
  // The name before the value is kept and only the value goes, up to the next "&" or space. In
  // "monkey=banana" the ending "key=" is part of a longer word and must not match.
  const Case cases[] = {
      {"HTTP 401 with Authorization: Bearer eyJhbGciOi.J9x-_", "HTTP 401 with Authorization: Bearer [redacted]"},
      {"GET /x?token=abc123&limit=20", "GET /x?token=[redacted]&limit=20"},
      {"https://h/a?api_key=SECRET", "https://h/a?api_key=[redacted]"},
      {"verify failed: code=123456 phone", "verify failed: code=[redacted] phone"},
      {"monkey=banana stays", "monkey=banana stays"},
      {"nothing to hide", "nothing to hide"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(JsonLinesCrashReporter::redactSecrets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
  JsonLinesCrashReporter reporter(logPath(), &network);
  // Captured without a call to init, so logging and blanking may not depend on it.
  reporter.captureException(QStringLiteral("E"), QStringLiteral("Bearer abc.def"), QString());
  const auto lines = readLines(logPath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["message"], "Bearer [redacted]");
}

}  // namespace
}  // namespace tarvolo::platform
