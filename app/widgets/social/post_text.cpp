#include "widgets/social/post_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvolo {

namespace {

// The four kinds as one alternation, in the kinds' order: a search finds the
// earliest match of any kind, and at one position the first kind that
// matches, which is how a tie is decided. One pass over the text finds them all.
const QRegularExpression &postPattern() {
  // Without the Unicode option PCRE's \w and \b are ASCII-only, as the posts mean them.
  static const QRegularExpression pattern(QStringLiteral(
      // A username may hold dots between its words ("@ava.berg"); a dot that
      // ends a sentence is not part of it.
      "(@\\w+(?:\\.\\w+)*)"
      "|(#\\w+)"
      "|(https?:\\/\\/(?:www\\.)?[-a-zA-Z0-9@:%._\\+~#=]{1,256}\\.[a-zA-Z0-9()]{1,6}\\b(?:[-a-zA-Z0-9()@:%_\\+.~#?&\\/\\/=]*))"
      "|(\\$[A-Z]+\\b)"));
  return pattern;
}

}  // namespace

QList<PostTextPiece> highlightPostText(const QString &content) {
  QList<PostTextPiece> pieces;
  qsizetype pos = 0;
  QRegularExpressionMatchIterator matches = postPattern().globalMatch(content);
  while (matches.hasNext()) {
    const QRegularExpressionMatch match = matches.next();
    int kind = 0;
    while (kind < 4 && match.capturedStart(kind + 1) < 0) ++kind;
    if (kind == 4) continue;
    const qsizetype start = match.capturedStart();
    if (start > pos) pieces.append({content.mid(pos, start - pos), std::nullopt});
    pieces.append({match.captured(), static_cast<_MatchType>(kind)});
    pos = match.capturedEnd();
  }
  if (pos < content.size()) pieces.append({content.mid(pos), std::nullopt});
  return pieces;
}

QString formatRelativeTime(const QDateTime &t, const QDateTime &now) {
  const qint64 seconds = t.secsTo(now);
  const qint64 days = seconds / 86400;
  const qint64 hours = seconds / 3600;
  const qint64 minutes = seconds / 60;
  if (days > 365) return QString::number(days / 365) + QStringLiteral("y");
  if (days > 30) return QString::number(days / 30) + QStringLiteral("mo");
  if (days > 0) return QString::number(days) + QStringLiteral("d");
  if (hours > 0) return QString::number(hours) + QStringLiteral("h");
  if (minutes < 1) return QStringLiteral("now");
  return QString::number(minutes) + QStringLiteral("m");
}

QString formatCount(qint64 n) {
  if (n < 1000) return QString::number(n);
  // The unit follows the rounded figure: 999,999 is "1.0M", not "1000.0K".
  const double thousands = std::round(double(n) / 100.0) / 10.0;
  if (thousands < 1000.0) return QString::number(thousands, 'f', 1) + QStringLiteral("K");
  return QString::number(double(n) / 1'000'000.0, 'f', 1) + QStringLiteral("M");
}

}  // namespace tarvolo
