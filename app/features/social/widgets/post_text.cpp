/*
 * Prepares post text and figures for display: it cuts a post into plain and highlighted pieces,
 * and shortens ages and counts to a few characters. The functions keep no state apart from the
 * compiled patterns, which are built on first use and shared after that.
 */
#include "features/social/widgets/post_text.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace tarvolo {

namespace {

// A pattern's position is cast to _MatchType in highlightPostText, so this order must follow that
// enum.
const std::array<QRegularExpression, 4> &postPatterns() {
  // Without the Unicode option PCRE's \w and \b are ASCII-only, as the posts mean them.
  static const std::array<QRegularExpression, 4> patterns = {
      QRegularExpression(QStringLiteral("@\\w+")),
      QRegularExpression(QStringLiteral("#\\w+")),
      QRegularExpression(QStringLiteral(
          "https?:\\/\\/(www\\.)?[-a-zA-Z0-9@:%._\\+~#=]{1,256}\\.[a-zA-Z0-9()]{1,6}\\b([-a-zA-Z0-9()@:%_\\+.~#?&\\/\\/=]*)")),
      QRegularExpression(QStringLiteral("\\$[A-Z]+\\b")),
  };
  return patterns;
}

}  // namespace

QList<PostTextPiece> highlightPostText(const QString &content) {
  QList<PostTextPiece> pieces;
  QString rest = content;
  const auto &patterns = postPatterns();
  while (!rest.isEmpty()) {
    int bestStart = -1;
    int bestLength = 0;
    int bestKind = -1;
    for (int kind = 0; kind < int(patterns.size()); ++kind) {
      const QRegularExpressionMatch match = patterns[std::size_t(kind)].match(rest);
      if (!match.hasMatch()) continue;
      if (bestStart < 0 || match.capturedStart() < bestStart) {
        bestStart = int(match.capturedStart());
        bestLength = int(match.capturedLength());
        bestKind = kind;
      }
    }
    if (bestKind < 0) {
      pieces.append({rest, std::nullopt});
      break;
    }
    if (bestStart > 0) pieces.append({rest.left(bestStart), std::nullopt});
    pieces.append({rest.mid(bestStart, bestLength), static_cast<_MatchType>(bestKind)});
    // Each pattern needs at least two characters, so the rest shrinks on every pass and the loop
    // ends.
    rest = rest.mid(bestStart + bestLength);
  }
  return pieces;
}

// Units are whole and rounded down: 90 minutes give "1h", 30 days "30d", 31 days "1mo", 365 days
// "12mo" and 366 days "1y". A time after now gives negative figures and ends as "now".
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
  // 999,949 rounds to 999.9 and stays in K; 999,950 rounds to 1000.0 and goes on to M.
  if (thousands < 1000.0) return QString::number(thousands, 'f', 1) + QStringLiteral("K");
  return QString::number(double(n) / 1'000'000.0, 'f', 1) + QStringLiteral("M");
}

}  // namespace tarvolo
