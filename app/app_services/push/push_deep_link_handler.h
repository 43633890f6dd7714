#pragma once

#include "models/common/json.h"
#include "app_services/push/push_deep_link_storage.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvolo {

// The four navigation operations that opening a pushed ticker needs.
class PushNavigationRouter {
 public:
  virtual ~PushNavigationRouter() = default;
  // Opens a location on top (its completion is not awaited).
  virtual void push(const QString &location) = 0;
  // Replaces the stack with "/home".
  virtual void goHome() = 0;
  virtual QString currentLocation() const = 0;
  virtual bool isReady() const = 0;
};

// Those operations over the app's router (Navigation::current()).
class AppNavigationRouter : public PushNavigationRouter {
 public:
  void push(const QString &location) override;
  void goHome() override;
  QString currentLocation() const override;
  bool isReady() const override;
};

// Opens the company of a push message's ticker, or parks the ticker until a
// signed-in main container is up. Cheap; built per use. Invalid tickers,
// undecodable payloads and payloads without a ticker are ignored.
class PushDeepLinkHandler {
 public:
  using LoggedInTest = std::function<QCoro::Task<bool>()>;

  static constexpr const char kHomeLocation[] = "/home";
  static constexpr const char kCompanyPrefix[] = "/company/";

  // Over the environment's preferences store (fails before it is
  // initialised) and SecureStorageTokenStorage::hasToken.
  explicit PushDeepLinkHandler(std::shared_ptr<PushNavigationRouter> router);
  PushDeepLinkHandler(std::shared_ptr<PushNavigationRouter> router, PushDeepLinkStorage storage,
                      LoggedInTest isLoggedIn = {});

  // Over the app's router and the default storage.
  static PushDeepLinkHandler fromAppRouter();

  // Trimmed and upper-cased text form of a value; none when empty.
  static std::optional<QString> normalizeTicker(const QString &value);
  static std::optional<QString> normalizeTicker(const Json &value);
  // Normalised and matching "^[A-Z0-9.\-]{1,10}$"; "." and ".." are no ticker.
  static std::optional<QString> validTicker(const QString &value);
  static std::optional<QString> validTicker(const Json &value);
  // "/company/" + the ticker as a URI component.
  static QString companyLocation(const QString &ticker);
  // "", "/", "/login..." and "/onboarding": the screens before the app proper.
  static bool isEntryLocation(const QString &location);

  // The "ticker" member of a message's data.
  QCoro::Task<> handleMessageData(Json data) const;
  QCoro::Task<> handleMessageData(const QMap<QString, QString> &data) const;
  // The payload of a tapped notification: the JSON text of the data, or a bare ticker.
  QCoro::Task<> handleNotificationPayload(std::optional<QString> payload) const;
  // Opens a valid ticker when signed in and the router is ready; else parks it.
  QCoro::Task<> handleTicker(QString ticker) const;
  // Opens the ticker's company (from an entry screen after "/home"); when the
  // router is not ready, parks it if `storeIfNotReady`, else drops it.
  QCoro::Task<> openTicker(QString ticker, bool storeIfNotReady = true) const;
  // Opens and clears the parked ticker when signed in and the router is ready.
  QCoro::Task<> consumePendingTicker() const;
  // Opens the location the app was started with (app_services/links), once,
  // when signed in and the router is ready; kept for a later call otherwise.
  QCoro::Task<> consumeLaunchLocation() const;

  const PushDeepLinkStorage &storage() const { return storage_; }

 private:
  std::shared_ptr<PushNavigationRouter> router_;
  PushDeepLinkStorage storage_;
  LoggedInTest isLoggedIn_;
};

}  // namespace tarvolo
