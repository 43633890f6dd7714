/*
 * Finds ticker tokens with one regular expression and formats them; Qt calls highlightBlock for
 * each text block that changed, so positions count from the block's start.
 */
#include "features/social/create_post/ticker_highlighter.h"

#include <QRegularExpression>
#include <QTextCharFormat>

namespace tarvolo {

TickerHighlighter::TickerHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

QList<QPair<int, int>> TickerHighlighter::tickerSpans(const QString &text) {
  // The closing boundary rejects "$AAPL1" altogether instead of matching a part. "Buy $AAPL" gives
  // the span (4, 5), the dollar sign included.
  static const QRegularExpression token(QStringLiteral("\\$[A-Z]+\\b"));
  QList<QPair<int, int>> spans;
  for (auto it = token.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    spans.append({int(match.capturedStart()), int(match.capturedLength())});
  }
  return spans;
}

void TickerHighlighter::highlightBlock(const QString &text) {
  QTextCharFormat ticker;
  ticker.setForeground(kTickerColor.toQColor());
  ticker.setFontWeight(QFont::DemiBold);
  ticker.setFontUnderline(true);
  for (const auto &[start, length] : tickerSpans(text)) setFormat(start, length, ticker);
}

}  // namespace tarvolo
