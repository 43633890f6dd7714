/*
 * Turns the texts of an announcement into something that can be opened or loaded, or into nothing.
 * Both functions pass outside addresses through webAddress(), which trims, parses strictly and
 * wants a host, so a bare path or a "mailto:" text fails before its scheme is looked at.
 */
#include "features/home/announcements/models/announcement_links.h"

namespace tarvolo {

namespace {

std::optional<QUrl> webAddress(const QString &text, bool httpsOnly) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https") || (!httpsOnly && scheme == QLatin1String("http"))) return url;
  return std::nullopt;
}

}  // namespace

AnnouncementTarget announcementTarget(const AppAnnouncement &a, const std::function<bool(const QString &)> &knownRoute) {
  const QString destination = a.destination.trimmed();
  AnnouncementTarget out;
  if (destination.isEmpty()) return out;
  if (a.destinationType == AnnouncementDestinationType::internal) {
    // Without a knownRoute function no internal destination opens.
    if (knownRoute && knownRoute(destination)) {
      out.kind = AnnouncementTarget::Kind::route;
      out.route = destination;
    }
    // An internal destination ends here and is never tried as a web address.
    return out;
  }
  if (const std::optional<QUrl> url = webAddress(destination, false)) {
    out.kind = AnnouncementTarget::Kind::web;
    out.url = *url;
  }
  return out;
}

std::optional<QUrl> announcementImage(const AppAnnouncement &a) {
  if (!a.imageUrl) return std::nullopt;
  return webAddress(*a.imageUrl, true);
}

}  // namespace tarvolo
