#pragma once

#include <QString>
#include <QUrl>

namespace tarvolo {

// The location of a ticker's details screen: "/etf/" for an ETF, else
// "/company/", followed by the trimmed ticker percent-encoded as one URI
// component (a slash or a blank inside it is encoded).
inline QString tickerDetailsPath(bool isEtf, const QString &ticker) {
  const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(ticker.trimmed()));
  return (isEtf ? QStringLiteral("/etf/") : QStringLiteral("/company/")) + segment;
}

}  // namespace tarvolo
