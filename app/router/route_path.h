#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tarvolo {

// A location split into its path and its decoded query. The path starts with
// "/" and has no trailing "/" (except the root itself), as the router compares it.
struct ParsedLocation {
  QString path;
  QVariantMap query;  // decoded texts
  QString location;   // the path and the query as given, in canonical form
};

ParsedLocation parseLocation(const QString &location);

// The path's decoded parameters when it matches `pattern` ("/company/:ticker"):
// literal segments compare exactly (case-sensitive); a ":name" segment takes
// one non-empty segment, percent-decoded. No value when it does not match.
std::optional<QVariantMap> matchPathPattern(const QString &pattern, const QString &path);

// The location of `pattern` with its parameters filled in (each encoded as one
// URI component) and `query` appended. Throws std::invalid_argument naming the
// first parameter that is missing.
QString buildLocation(const QString &pattern, const QVariantMap &pathParameters, const QVariantMap &query = {});

// A value as one URI component: letters, digits and - _ . ! ~ * ' ( ) stay,
// everything else (also "/") becomes %XX of its UTF-8 bytes.
QString encodeUriComponent(const QString &value);

}  // namespace tarvolo
