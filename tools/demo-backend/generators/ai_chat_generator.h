#pragma once

// The AI assistant's demo answers: a reply that reads the question, and the
// pieces it streams in.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tarvolo::demo {

// A short, deterministic answer to `question`: it names the company or the
// statement asked about and always holds a non-ASCII character ("é").
QString aiChatReply(const QString &question);

// `utf8` in pieces of about `pieceBytes` bytes, one of the cuts inside the
// first multi-byte character (so a client must join pieces before decoding).
QList<QByteArray> aiReplyPieces(const QByteArray &utf8, int pieceBytes);

}  // namespace tarvolo::demo
