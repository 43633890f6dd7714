// The demo backend program: the main, analysis and realtime backends on one
// loopback port, with generated data. `scripts/run` starts it next to the app.
//
//   demo-backend [--port N] [--seed N] [--code CODE] [--app-version X.Y.Z] [--quiet]
//                [--chain-profile small|medium|large|stress|volatile] [--deep-body ENDPOINT]...
//
// --deep-body answers a main-backend endpoint ("/app/version") with a body
// nested 100,000 levels deep, to try the app against a hostile server.
//
// The first line on stdout is "Demo backend listening on http://127.0.0.1:PORT";
// the second gives the sign-in code the phone sign-in accepts.

#include "demo_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// File scope, because a signal handler receives nothing but the signal number. Index 0 is the end
// the event loop watches, index 1 the end the handler writes to; both stay -1 until the socket
// pair exists.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls such as quit() are not allowed. It therefore uses only
// write(), which is async-signal-safe, and leaves the quitting to the event loop.
void onTerminationSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop, so the program exits normally.
void quitOnTerminationSignals(QCoreApplication &app) {
  // Without a socket pair the handlers are not installed, so both signals keep their default
  // action and end the process at once.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  // The application owns the notifier. A signal that arrives before exec() is not lost: its byte
  // waits in the socket and the notifier fires once the loop runs.
  auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Restartable system calls interrupted by the signal resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// Exit codes: 2 for a bad argument, 1 when the port cannot be opened, otherwise the event loop's
// result, which is 0 after a signal.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("demo-backend"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Loopback demo backend for Tarvolo."));
  parser.addHelpOption();
  const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                      QStringLiteral("port"), QStringLiteral("0"));
  const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the generated data."),
                                      QStringLiteral("seed"), QStringLiteral("1"));
  const QCommandLineOption codeOption(QStringLiteral("code"), QStringLiteral("Sign-in code the phone sign-in accepts."),
                                      QStringLiteral("code"), QStringLiteral("123456"));
  const QCommandLineOption versionOption(QStringLiteral("app-version"),
                                         QStringLiteral("Version that \"/app/version\" offers (default: this build's)."),
                                         QStringLiteral("version"));
  const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not print one line per request."));
  const QCommandLineOption chainOption(QStringLiteral("chain-profile"),
                                       QStringLiteral("Size of the option chains (small, medium, large, stress, volatile)."),
                                       QStringLiteral("profile"));
  const QCommandLineOption deepBodyOption(
      QStringLiteral("deep-body"),
      QStringLiteral("Answer this main-backend endpoint (\"/app/version\") with a body nested 100,000 levels deep."),
      QStringLiteral("endpoint"));
  parser.addOptions({portOption, seedOption, codeOption, versionOption, quietOption, chainOption, deepBodyOption});
  // Ends the program itself on --help or an unknown option, so the checks below see only a command
  // line that parsed.
  parser.process(app);

  bool portOk = false;
  // Parsed wider than a port, so that 70000 is still 70000 at the range check; narrowed to 16 bits
  // first, it would pass as 4464. Text, negative numbers and overflow clear portOk.
  const uint port = parser.value(portOption).toUInt(&portOk);
  bool seedOk = false;
  const qulonglong seed = parser.value(seedOption).toULongLong(&seedOk);
  if (!portOk || port > 65535) {
    std::fprintf(stderr, "demo-backend: --port must be a number from 0 to 65535\n");
    return 2;
  }
  if (!seedOk) {
    std::fprintf(stderr, "demo-backend: --seed must be a non-negative number\n");
    return 2;
  }
  // Trimmed before the check, so a code of spaces alone is rejected too.
  const QString code = parser.value(codeOption).trimmed();
  if (code.isEmpty()) {
    std::fprintf(stderr, "demo-backend: --code must not be empty\n");
    return 2;
  }

  // Stays empty when the option is absent, which the backend can tell apart from any named
  // profile.
  std::optional<tarvolo::demo::ChainProfile> chainProfile;
  if (parser.isSet(chainOption)) {
    const QString name = parser.value(chainOption).trimmed();
    // A new profile must be added to this list to be accepted here. The match is exact, so "Small"
    // is refused.
    for (const auto profile : {tarvolo::demo::ChainProfile::small, tarvolo::demo::ChainProfile::medium,
                               tarvolo::demo::ChainProfile::large, tarvolo::demo::ChainProfile::stress,
                               tarvolo::demo::ChainProfile::volatile_}) {
      if (name == QLatin1String(tarvolo::demo::chainProfileName(profile))) chainProfile = profile;
    }
    if (!chainProfile) {
      std::fprintf(stderr, "demo-backend: --chain-profile must be small, medium, large, stress or volatile\n");
      return 2;
    }
  }

  tarvolo::demo::DemoBackend::Options options;
  options.chainProfile = chainProfile;
  options.port = static_cast<quint16>(port);
  options.seed = seed;
  options.signInCode = code;
  options.appVersion = parser.value(versionOption).trimmed();
  options.logRequests = !parser.isSet(quietOption);

  tarvolo::demo::DemoBackend backend(options);
  // The option may be repeated, one endpoint each time. The answers are registered before start(),
  // so they are in place for the first request.
  for (const QString &endpoint : parser.values(deepBodyOption)) {
    if (!endpoint.startsWith(QLatin1Char('/'))) {
      std::fprintf(stderr, "demo-backend: --deep-body takes an endpoint that starts with \"/\"\n");
      return 2;
    }
    tarvolo::demo::ScriptedAnswer deep;
    // The endpoint is appended directly to the prefix, hence the leading slash demanded above.
    deep.path = QString::fromLatin1(tarvolo::demo::DemoBackend::kMainPrefix) + endpoint;
    deep.body = tarvolo::demo::ScriptedAnswer::nestedEnvelope(100000);
    backend.script(deep);
  }
  if (!backend.start()) {
    std::fprintf(stderr, "demo-backend: cannot listen on 127.0.0.1:%u\n", port);
    return 1;
  }
  quitOnTerminationSignals(app);

  // The address comes from the backend after start(), because with --port 0 the requested number
  // does not tell the real port.
  std::printf("Demo backend listening on %s\n", backend.baseUrl().toUtf8().constData());
  std::printf("Demo sign-in code: %s\n", backend.signInCode().toUtf8().constData());
  // Stdout is fully buffered when piped, so without the flush a launching script might not see
  // these lines while the server runs.
  std::fflush(stdout);
  return app.exec();
}
