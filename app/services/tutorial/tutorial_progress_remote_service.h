#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tarvolo {

class ApiClient;

// The backend's record of completed tutorials, under "/users/me/tutorials".
// Its failures never reach the caller: each call writes a debug line and
// returns normally (an empty list for the fetch).
class TutorialProgressRemoteService {
 public:
  static constexpr const char kEndpoint[] = "/users/me/tutorials";

  // Over the shared ApiClient.
  TutorialProgressRemoteService();
  explicit TutorialProgressRemoteService(ApiClient &apiClient);

  // The keys completed on the server, in the server's order, without repeats.
  QCoro::Task<QStringList> fetchCompleted() const;
  // Uploads several keys at once; nothing is sent for an empty list.
  QCoro::Task<> markManyCompleted(QStringList keys) const;
  QCoro::Task<> markCompleted(QString key) const;

 private:
  ApiClient *apiClient_;
};

}  // namespace tarvolo
