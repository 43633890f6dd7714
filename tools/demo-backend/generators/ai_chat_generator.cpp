/*
 * Answers a question with one of three canned texts chosen by keyword, then cuts an answer's bytes
 * into pieces for streaming. The two functions share no state. The reply text must be encoded as
 * UTF-8 before aiReplyPieces gets it, since that function counts bytes and not characters. Joined
 * in order, the pieces give back the input exactly.
 */
#include "generators/ai_chat_generator.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <set>

namespace tarvolo::demo {

QString aiChatReply(const QString &question) {
  // The symbol is one to five capitals, either in parentheses or after a dollar sign, so "(BRK.B)"
  // does not match because of its dot. Just one of the two groups is filled by a match, hence the
  // choice between captured(1) and captured(2) below.
  static const QRegularExpression tickerPattern(QStringLiteral("\\(([A-Z]{1,5})\\)|\\$([A-Z]{1,5})\\b"));
  const QRegularExpressionMatch ticker = tickerPattern.match(question);
  const QString symbol = ticker.hasMatch() ? (ticker.captured(1).isEmpty() ? ticker.captured(2) : ticker.captured(1)) : QString();
  const QString subject = symbol.isEmpty() ? QStringLiteral("this") : symbol;
  QStringList lines;
  // The first branch that fits wins: a question naming both the balance sheet and cash flow gets
  // the balance sheet text.
  if (question.contains(QStringLiteral("balance sheet"), Qt::CaseInsensitive) ||
      question.contains(QStringLiteral("financial position"), Qt::CaseInsensitive)) {
    lines << QStringLiteral("Here is a short résumé of %1's balance sheet.").arg(subject)
          << QStringLiteral("Assets: look at how much is cash and short-term investments versus goodwill and other intangibles.")
          << QStringLiteral("Liabilities: compare total debt with equity; a debt-to-equity ratio well above 2 deserves a closer look.")
          << QStringLiteral("Liquidity: current assets above current liabilities means near-term bills are covered.");
  } else if (question.contains(QStringLiteral("cash flow"), Qt::CaseInsensitive)) {
    lines << QStringLiteral("Here is a short résumé of %1's cash flow.").arg(subject)
          << QStringLiteral("Operating cash flow shows whether the business funds itself; compare it with net income.")
          << QStringLiteral("Free cash flow (operating cash flow minus capital spending) is what is left for dividends, buybacks and debt.")
          << QStringLiteral("Watch for financing inflows that cover a shortfall in operations.");
  } else {
    lines << QStringLiteral("Good question. Here is my résumé on %1.").arg(subject)
          << QStringLiteral("Start with the trend of revenue and margins over the last few years, then the balance sheet.")
          << QStringLiteral("Valuation matters too: compare the price-to-earnings ratio with the company's peers.");
  }
  lines << QStringLiteral("This is general information, not investment advice.");
  return lines.join(u' ');
}

QList<QByteArray> aiReplyPieces(const QByteArray &utf8, int pieceBytes) {
  // A step of 0 would keep the loop below from ending, and a step of 1 would split the text into
  // single bytes.
  pieceBytes = std::max(pieceBytes, 2);
  // The set sorts the cuts and drops duplicates, so the extra cut may fall on a regular one. For
  // "résumé" (8 bytes) and pieceBytes 4 the cuts are 2 and 4, which gives pieces of 2, 2 and 4
  // bytes.
  std::set<qsizetype> cuts;
  for (qsizetype at = pieceBytes; at < utf8.size(); at += pieceBytes) cuts.insert(at);
  // The first multi-byte character is cut after its lead byte.
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    // A lead byte has its top two bits set; continuation bytes start with 10 and ASCII bytes with
    // 0.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0xC0) {
      cuts.insert(i + 1);
      break;
    }
  }
  QList<QByteArray> pieces;
  qsizetype from = 0;
  for (const qsizetype cut : cuts) {
    // A cut at the very end would leave an empty last piece. Empty input gives an empty list.
    if (cut <= from || cut >= utf8.size()) continue;
    pieces.append(utf8.mid(from, cut - from));
    from = cut;
  }
  if (from < utf8.size()) pieces.append(utf8.mid(from));
  return pieces;
}

}  // namespace tarvolo::demo
