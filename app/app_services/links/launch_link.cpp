/*
 * Reduces a command-line argument to a checked in-app path and holds one such path until it is
 * taken. launchLocationFrom tries the arguments in turn through locationOf; parking and taking
 * share a single static slot.
 */
#include "app_services/links/launch_link.h"

namespace tarvolo {

namespace {

constexpr qsizetype kMaxLocationLength = 200;

std::optional<QString> &parked() {
  static std::optional<QString> location;
  return location;
}

bool isSegmentCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c == u'.';
}

std::optional<QString> locationOf(QString text) {
  static const QString scheme = QStringLiteral("tarvolo:");
  if (text.startsWith(scheme, Qt::CaseInsensitive)) {
    text = text.mid(scheme.size());
    while (text.startsWith(u"//")) text.remove(0, 1);
    if (!text.startsWith(u'/')) text.prepend(u'/');
  }
  if (!text.startsWith(u'/') || text.size() > kMaxLocationLength) return std::nullopt;
  // Just one trailing slash is forgiven: "/heatmap/" becomes "/heatmap", but "/heatmap//" still
  // fails on its empty segment.
  if (text.size() > 1 && text.endsWith(u'/')) text.chop(1);
  // The root has to return here, since splitting it would give one empty segment and refuse it.
  if (text == u"/") return text;
  const QStringList segments = text.mid(1).split(u'/');
  for (const QString &segment : segments) {
    if (segment.isEmpty() || segment == u"." || segment == u"..") return std::nullopt;
    for (const QChar c : segment)
      if (!isSegmentCharacter(c)) return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<QString> launchLocationFrom(const QStringList &arguments) {
  for (const QString &argument : arguments) {
    if (argument.startsWith(u'-')) continue;
    if (std::optional<QString> location = locationOf(argument.trimmed())) return location;
  }
  return std::nullopt;
}

void parkLaunchLocation(std::optional<QString> location) { parked() = std::move(location); }

std::optional<QString> takeLaunchLocation() { return std::exchange(parked(), std::nullopt); }

}  // namespace tarvolo
