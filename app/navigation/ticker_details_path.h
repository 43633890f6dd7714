#pragma once

#include <QString>
#include <QUrl>

namespace tarvolo {

// The details route of an instrument: "/etf/" for a fund, "/company/"
// otherwise, followed by the trimmed ticker percent-encoded as one path
// segment (letters, digits and - _ . ! ~ * ' ( ) stay; "/" becomes %2F).
inline QString tickerDetailsPath(bool isEtf, const QString &ticker) {
  const QByteArray encoded = QUrl::toPercentEncoding(ticker.trimmed(), QByteArrayLiteral("!~*'()"));
  return (isEtf ? QStringLiteral("/etf/") : QStringLiteral("/company/")) + QString::fromLatin1(encoded);
}

}  // namespace tarvolo
