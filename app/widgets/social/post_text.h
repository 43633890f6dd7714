#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarvolo {

// Kinds of highlighted text in a post, in the order a tie at one position is decided.
enum class _MatchType { mention, hashtag, url, ticker };

struct PostTextPiece {
  QString text;
  std::optional<_MatchType> type;  // none: plain text
  bool operator==(const PostTextPiece &) const = default;
};

// The content split into plain and highlighted pieces: "@name", "#tag",
// web addresses and "$TICKER", the earliest match first.
QList<PostTextPiece> highlightPostText(const QString &content);

// The age of `t` at `now`: "3y", "2mo", "5d", "4h", "12m" or "now" (also for times ahead).
QString formatRelativeTime(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTime());

// A view count: "999", "1.5K", "1.0M".
QString formatCount(qint64 n);

}  // namespace tarvolo
