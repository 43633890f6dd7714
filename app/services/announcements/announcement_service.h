#pragma once

#include "models/announcements/app_announcement.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace tarvolo {

class ApiClient;

// The backend's announcements for this client. Nothing is caught: a failed
// request or a member of the wrong type reaches the caller.
class AnnouncementService {
 public:
  // The identifier under which the backend files this client family's announcements.
  static constexpr const char *kPlatform = "macos";

  AnnouncementService();  // the shared client
  explicit AnnouncementService(ApiClient &client);

  QCoro::Task<std::vector<AppAnnouncement>> fetchAnnouncements();

 private:
  ApiClient &client_;
};

}  // namespace tarvolo
