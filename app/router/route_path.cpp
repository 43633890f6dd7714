/*
 * Splits location strings into path and query, matches paths against route patterns, and builds
 * locations from patterns and parameters. Matching splits the path while it is still
 * percent-encoded and decodes single segments afterwards; building encodes each value before
 * joining. A slash inside a parameter therefore survives the round trip.
 */
#include "router/route_path.h"

#include "router/route_state.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <stdexcept>

namespace tarvolo {

QVariantMap RouteState::extraMap() const {
  // The type has to be exactly QVariantMap; a QVariantHash gives an empty map although it could be
  // converted.
  if (extra.typeId() == QMetaType::QVariantMap) return extra.toMap();
  return {};
}

bool RouteState::extraIsMap() const { return extra.typeId() == QMetaType::QVariantMap; }

namespace {

QString routeCanonicalPath(QString path) {
  // Adding the slash first covers empty input: "" becomes "/", "home//" becomes "/home" and "//"
  // becomes "/".
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

ParsedLocation parseLocation(const QString &location) {
  ParsedLocation parsed;
  const qsizetype mark = location.indexOf(QLatin1Char('?'));
  QString path = mark < 0 ? location : location.left(mark);
  const QString query = mark < 0 ? QString() : location.mid(mark + 1);
  const qsizetype hash = path.indexOf(QLatin1Char('#'));
  // A fragment ahead of the query is dropped: "/a#top?x=1" ends up as "/a?x=1".
  if (hash >= 0) path.truncate(hash);
  parsed.path = routeCanonicalPath(path);
  parsed.location = parsed.path;
  if (!query.isEmpty()) {
    QUrlQuery items(query);
    // A repeated key keeps its last value, so "a=1&a=2" stores "2", while the location below keeps
    // the query text undecoded.
    for (const auto &[key, value] : items.queryItems(QUrl::FullyDecoded)) parsed.query.insert(key, value);
    parsed.location += QLatin1Char('?') + query;
  }
  return parsed;
}

std::optional<QVariantMap> matchPathPattern(const QString &pattern, const QString &path) {
  const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // mid(1) drops the empty piece before the leading slash, so the path has to start with one.
  const QStringList have = path.split(QLatin1Char('/'), Qt::KeepEmptyParts).mid(1);
  // "/" has no segments; any other path keeps its empty segments ("/a//b").
  const QStringList segments = (have.size() == 1 && have.first().isEmpty()) ? QStringList() : have;
  if (want.size() != segments.size()) return std::nullopt;
  QVariantMap parameters;
  for (qsizetype i = 0; i < want.size(); ++i) {
    const QString &w = want[i];
    if (w.startsWith(QLatin1Char(':'))) {
      if (segments[i].isEmpty()) return std::nullopt;
      // For "/company/:ticker", the path "/company/BRK%2FB" still has two segments and gives
      // ticker = "BRK/B".
      parameters.insert(w.mid(1), QUrl::fromPercentEncoding(segments[i].toUtf8()));
    } else if (w != segments[i]) {
      return std::nullopt;
    }
  }
  return parameters;
}

QString encodeUriComponent(const QString &value) {
  return QString::fromLatin1(value.toUtf8().toPercentEncoding("!~*'()"));
}

QString buildLocation(const QString &pattern, const QVariantMap &pathParameters, const QVariantMap &query) {
  QStringList out;
  for (const QString &segment : pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (!segment.startsWith(QLatin1Char(':'))) {
      out.append(segment);
      continue;
    }
    const QString key = segment.mid(1);
    const QString value = pathParameters.value(key).toString();
    // An empty value counts as missing, since it would leave an empty segment that
    // matchPathPattern refuses for a parameter.
    if (!pathParameters.contains(key) || value.isEmpty())
      throw std::invalid_argument("missing path parameter \"" + key.toStdString() + "\"");
    out.append(encodeUriComponent(value));
  }
  QString location = QLatin1Char('/') + out.join(QLatin1Char('/'));
  if (!query.isEmpty()) {
    QStringList pairs;
    // Pairs follow the map's key order, so b=2 and a=1 give "?a=1&b=2" whatever order they were
    // inserted in.
    for (auto it = query.constBegin(); it != query.constEnd(); ++it)
      pairs.append(encodeUriComponent(it.key()) + QLatin1Char('=') + encodeUriComponent(it.value().toString()));
    location += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
  }
  return location;
}

}  // namespace tarvolo
