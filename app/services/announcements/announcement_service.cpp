/*
 * Fetches the announcements with one GET and turns the answer's data into models, with
 * readAnnouncements passed to the client as the parse function.
 */
#include "services/announcements/announcement_service.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"

namespace tarvolo {

namespace {

std::vector<AppAnnouncement> readAnnouncements(const Json &data) {
  if (!data.is_object()) throw JsonTypeError("data", "an object");
  std::vector<AppAnnouncement> out;
  const auto it = data.find("announcements");
  // A missing or non-array list counts as no announcements, whereas data that is no object throws
  // above.
  if (it == data.end() || !it->is_array()) return out;
  // Entries that are not objects are skipped, but an exception from fromJson discards the whole
  // list.
  for (const Json &item : *it)
    if (item.is_object()) out.push_back(AppAnnouncement::fromJson(item));
  return out;
}

}  // namespace

AnnouncementService::AnnouncementService() : AnnouncementService(ApiClient::instance()) {}
AnnouncementService::AnnouncementService(ApiClient &client) : client_(client) {}

QCoro::Task<std::vector<AppAnnouncement>> AnnouncementService::fetchAnnouncements() {
  ApiGetOptions options = responses::withQuery(Json{{"platform", kPlatform}, {"includeDev", "false"}});
  co_return co_await client_.get(QStringLiteral("/announcements"), &readAnnouncements, std::move(options));
}

}  // namespace tarvolo
