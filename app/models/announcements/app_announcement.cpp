/*
 * Reads one announcement out of a JSON object, field by field. Text fields and dates share one
 * lookup that separates a missing or null value from one of the wrong kind: the first yields an
 * empty optional, the second throws and abandons the whole record.
 */
#include "models/announcements/app_announcement.h"

#include "models/common/json_errors.h"

namespace tarvolo {

namespace {

std::optional<QString> member(const Json &json, const char *key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw JsonTypeError(key, "a text");
  return QString::fromStdString(it->get<std::string>());
}

std::optional<DateTime> date(const Json &json, const char *key) {
  const std::optional<QString> t = member(json, key);
  if (!t) return std::nullopt;
  return DateTime::parseIso8601(t->toStdString());
}

}  // namespace

AppAnnouncement AppAnnouncement::fromJson(const Json &json) {
  if (!json.is_object()) throw JsonTypeError("announcement", "an object");
  AppAnnouncement a;
  a.id = member(json, "id").value_or(QString());
  a.emoji = member(json, "emoji");
  a.imageUrl = member(json, "imageUrl");
  a.title = member(json, "title").value_or(QString());
  a.text = member(json, "text").value_or(QString());
  a.ctaLabel = member(json, "ctaLabel").value_or(QString());
  a.cancelLabel = member(json, "cancelLabel").value_or(QString());
  // A missing type compares unequal to the text and so gives internal, as does another spelling
  // such as "External".
  a.destinationType = member(json, "destinationType") == QStringLiteral("external") ? AnnouncementDestinationType::external
                                                                                  : AnnouncementDestinationType::internal;
  a.destination = member(json, "destination").value_or(QString());
  // A missing or unreadable start keeps the default, the epoch in UTC, while a missing end stays
  // empty.
  if (auto starts = date(json, "startsAt")) a.startsAt = *starts;
  a.endsAt = date(json, "endsAt");
  return a;
}

}  // namespace tarvolo
