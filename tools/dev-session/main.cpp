// dev-session: signs the app in against a running demo backend, for trying
// the signed-in app without going through the sign-in screens.
//
//   dev-session --base http://127.0.0.1:PORT [--user demo-user]
//
// It asks the demo backend's test hook POST /__demo/tokens for a session of
// that user and stores the token where the app keeps it (the desktop's secret
// service, entry "user_access_token_nodejs" of the service "Tarvolo"). Only a
// loopback backend is accepted: real sessions come from signing in.

#include "platform/keychain_secure_store.h"
#include "services/session/secure_storage_token_storage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

QCoro::Task<int> storeDemoSession(QUrl base, QString user) {
  QNetworkAccessManager network;
  QNetworkRequest request(base.resolved(QUrl(QStringLiteral("/__demo/tokens"))));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("userId"), user}}).toJson(QJsonDocument::Compact);
  std::unique_ptr<QNetworkReply> reply(co_await network.post(request, body));
  const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
  const QString token = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("token")).toString(
      answer.value(QStringLiteral("token")).toString());
  if (reply->error() != QNetworkReply::NoError || token.isEmpty()) {
    std::fprintf(stderr, "dev-session: the demo backend gave no session: %s\n", qPrintable(reply->errorString()));
    co_return 1;
  }
  tarvolo::platform::KeychainSecureStore store;
  try {
    co_await store.write(QString::fromLatin1(tarvolo::SecureStorageTokenStorage::kTokenKey), token);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "dev-session: could not store the session: %s\n", error.what());
    co_return 1;
  }
  if (!store.keepsValuesAcrossRuns()) {
    std::fprintf(stderr, "dev-session: no secret service is running; nothing was stored\n");
    co_return 1;
  }
  std::printf("Signed in as %s\n", qPrintable(user));
  co_return 0;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Stores a demo backend session for the app."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("base"), QStringLiteral("The demo backend's address."), QStringLiteral("url")});
  parser.addOption({QStringLiteral("user"), QStringLiteral("The user id."), QStringLiteral("id"), QStringLiteral("demo-user")});
  parser.process(app);
  const QUrl base(parser.value(QStringLiteral("base")));
  if (!base.isValid() || !QHostAddress(base.host()).isLoopback()) {
    std::fprintf(stderr, "dev-session: --base must be the loopback address of a demo backend\n");
    return 2;
  }
  int result = 1;
  QTimer::singleShot(0, &app, [&] {
    [](QUrl b, QString u, int &out) -> QCoro::Task<> {
      out = co_await storeDemoSession(b, u);
      QCoreApplication::quit();
    }(base, parser.value(QStringLiteral("user")), result);
  });
  app.exec();
  return result;
}
