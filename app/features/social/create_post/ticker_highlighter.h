#pragma once

#include "style/palette.h"

#include <QList>
#include <QPair>
#include <QSyntaxHighlighter>

namespace tarvolo {

// Styles "$TICKER" tokens of the composer's text as it is typed: a "$" and
// capital letters A to Z ending at a word boundary, in lime, semi-bold and
// underlined. "$aapl", "$1" and "$AAPL1" stay plain.
class TickerHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  static constexpr style::Argb kTickerColor = style::palette::kLime;

  explicit TickerHighlighter(QTextDocument *document);

  // The (start, length) of every ticker token of `text`, left to right.
  static QList<QPair<int, int>> tickerSpans(const QString &text);

 protected:
  void highlightBlock(const QString &text) override;
};

}  // namespace tarvolo
