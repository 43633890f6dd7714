#include "demo_backend.h"
#include "demo_users.h"
#include "route_registry.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <deque>
#include <map>

namespace tarvolo::demo {

namespace {

// How often one phone number may ask for a code, and how many wrong codes it
// may try, before the demo answers as a rate-limited backend does.
constexpr int kAuthCodeRequestsPerWindow = 10;
constexpr qint64 kAuthCodeWindowSeconds = 600;
constexpr int kAuthWrongCodesAllowed = 5;

struct DemoPhoneSignIn {
  std::map<QString, std::deque<qint64>> codeRequests;  // phone -> request times (s)
  std::map<QString, int> wrongCodes;                   // phone -> wrong codes in a row
};

[[noreturn]] void authBadRequest(const QString &message) {
  throw DemoError(StatusCode::BadRequest, QStringLiteral("VALIDATION_ERROR"), message);
}

Json authObjectBody(const QHttpServerRequest &request) {
  Json body = DemoBackend::body(request);
  if (!body.is_object()) authBadRequest(QStringLiteral("Request body must be a JSON object"));
  return body;
}

QString authTextMember(const Json &body, const char *key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string() || QString::fromStdString(it->get<std::string>()).trimmed().isEmpty())
    authBadRequest(QStringLiteral("\"%1\" is required and must be text").arg(QString::fromLatin1(key)));
  return QString::fromStdString(it->get<std::string>()).trimmed();
}

// The number as the account knows it: digits, with the leading plus.
QString authNormalizedPhone(const QString &phone) {
  QString digits;
  for (QChar c : phone)
    if (c.isDigit()) digits.append(c);
  if (digits.size() < 2) authBadRequest(QStringLiteral("\"phoneNumber\" is not a phone number"));
  return QLatin1Char('+') + digits;
}

QString authStableId(const char *prefix, const QString &key) {
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QString::fromLatin1(prefix) + QString::fromLatin1(hash);
}

[[noreturn]] void authRateLimited() {
  throw DemoError(StatusCode::TooManyRequests, QStringLiteral("TOO_MANY_ATTEMPTS"),
                  QStringLiteral("Too many verification attempts. Please try again later."));
}

// The account of a sign-in: created now when new, else the stored one.
Json signInAccount(DemoBackend &backend, const QString &userId, bool &isNewUser,
                   const std::function<void(Json &)> &fillNew) {
  auto &users = backend.state<DemoUsers>();
  isNewUser = !users.exists(userId);
  Json &profile = users.profile(userId);
  if (isNewUser) {
    const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    profile["createdAt"] = now;
    profile["updatedAt"] = now;
    profile["followersCount"] = 0;
    profile["followingCount"] = 0;
    profile["postsCount"] = 0;
    fillNew(profile);
  }
  return profile;
}

Json signInAnswer(DemoBackend &backend, const QString &userId, bool isNewUser, const Json &profile) {
  const QString token = backend.issueToken(userId);
  Json data = Json::object();
  data["token"] = token.toStdString();
  data["refreshToken"] = ("refresh_" + token).toStdString();
  data["isNewUser"] = isNewUser;
  data["user"] = profile;
  return data;
}

}  // namespace

// Sign-in: an SMS code for any phone number (the demo's code is printed at
// start and is the only one accepted), Google through the authentication
// service's ID token, and sign-out. Asking too often, or typing too many
// wrong codes, gives the rate-limit answer (429 "TOO_MANY_ATTEMPTS").
TARVOLO_DEMO_ROUTES(auth) {
  backend.route(QStringLiteral("/auth/phone-login"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const QString phone = authNormalizedPhone(authTextMember(authObjectBody(request), "phoneNumber"));
    auto &requests = backend.state<DemoPhoneSignIn>().codeRequests[phone];
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (!requests.empty() && requests.front() <= now - kAuthCodeWindowSeconds) requests.pop_front();
    if (int(requests.size()) >= kAuthCodeRequestsPerWindow) authRateLimited();
    requests.push_back(now);
    return DemoBackend::ok(Json{{"message", "Verification code sent"}});
  });

  backend.route(QStringLiteral("/auth/phone-verification"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const Json body = authObjectBody(request);
    const QString phone = authNormalizedPhone(authTextMember(body, "phoneNumber"));
    const QString code = authTextMember(body, "verificationCode");
    int &wrong = backend.state<DemoPhoneSignIn>().wrongCodes[phone];
    if (wrong >= kAuthWrongCodesAllowed) authRateLimited();
    if (code != backend.signInCode()) {
      ++wrong;
      throw DemoError(StatusCode::BadRequest, QStringLiteral("INVALID_CODE"),
                      QStringLiteral("The verification code is not correct"));
    }
    wrong = 0;
    const QString userId = authStableId("phone-", phone);
    bool isNewUser = false;
    const Json profile = signInAccount(backend, userId, isNewUser, [&phone](Json &account) {
      // A new phone account has only its number and a handle until the user edits the profile.
      account["phoneNumber"] = phone.toStdString();
      for (const char *member : {"email", "displayName", "firstName", "lastName", "bio", "location"}) account[member] = nullptr;
      account["isEmailVerified"] = false;
    });
    return DemoBackend::ok(signInAnswer(backend, userId, isNewUser, profile));
  });

  backend.route(QStringLiteral("/auth/social"), Method::Post, [&backend](const QHttpServerRequest &request) {
    const Json body = authObjectBody(request);
    if (authTextMember(body, "provider") != QLatin1String("google"))
      authBadRequest(QStringLiteral("\"provider\" must be \"google\""));
    const QString idToken = authTextMember(body, "idToken");
    const Json profileIn = body.contains("profile") && body["profile"].is_object() ? body["profile"] : Json::object();
    QString key = idToken;
    if (auto it = profileIn.find("googleId"); it != profileIn.end() && it->is_string()) key = QString::fromStdString(*it);
    const QString userId = authStableId("google-", key);
    bool isNewUser = false;
    const Json profile = signInAccount(backend, userId, isNewUser, [&profileIn](Json &account) {
      for (const char *member : {"email", "displayName", "firstName", "lastName", "photoUrl", "googleId"}) {
        auto it = profileIn.find(member);
        if (it != profileIn.end() && it->is_string()) account[member] = *it;
      }
    });
    return DemoBackend::ok(signInAnswer(backend, userId, isNewUser, profile));
  });

  backend.route(QStringLiteral("/auth/logout"), Method::Post, [&backend](const QHttpServerRequest &request) {
    backend.requireUser(request);
    const QByteArray header = DemoBackend::header(request, "Authorization");
    backend.revokeToken(QString::fromUtf8(header.mid(7)));
    return DemoBackend::ok(Json{{"loggedOut", true}});
  });

  // The public geo-IP service's answer, for the login screen's country guess.
  backend.rawRoute(QStringLiteral("/geoip/json"), Method::Get, [](const QHttpServerRequest &) {
    return DemoBackend::json(Json{{"countryCode", "US"}});
  });
}

}  // namespace tarvolo::demo
