#pragma once

#include "models/common/date_time.h"
#include "models/common/json.h"

#include <QString>

#include <optional>

namespace tarvolo {

enum class AnnouncementDestinationType { internal, external };

// A short notice of the backend, shown as a card at the top of the home.
struct AppAnnouncement {
  QString id;
  std::optional<QString> emoji;
  std::optional<QString> imageUrl;
  QString title;
  QString text;
  QString ctaLabel;
  QString cancelLabel;
  AnnouncementDestinationType destinationType = AnnouncementDestinationType::internal;
  QString destination;
  DateTime startsAt = DateTime::fromMicrosecondsSinceEpoch(0, true);
  std::optional<DateTime> endsAt;

  // Every member present and not null must be a text (JsonTypeError names the
  // key otherwise); "external" exactly gives an external destination; a date
  // that does not parse counts as absent.
  static AppAnnouncement fromJson(const Json &json);
};

}  // namespace tarvolo
