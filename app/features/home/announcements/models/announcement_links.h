#pragma once

#include "models/announcements/app_announcement.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvolo {

// What opening an announcement does. Its destination comes from the backend:
// an internal one opens only when it is the path of a known route, an
// external one only as an http or https address with a host. Anything else
// ("javascript:", "file:", a route the app does not have) opens nothing.
struct AnnouncementTarget {
  enum class Kind { none, route, web };
  Kind kind = Kind::none;
  QString route;
  QUrl url;
};
AnnouncementTarget announcementTarget(const AppAnnouncement &announcement,
                                      const std::function<bool(const QString &)> &knownRoute);

// The announcement's picture when it may be loaded: an https address with a
// host only (an http picture would travel in the clear).
std::optional<QUrl> announcementImage(const AppAnnouncement &announcement);

}  // namespace tarvolo
