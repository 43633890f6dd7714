#pragma once

#include "models/common/json.h"

#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringDecoder>

#include <chrono>

namespace tarvolo {

// Joins the pieces of a streamed UTF-8 reply: a character split between two
// pieces is kept until its last byte arrives. Malformed UTF-8, also a
// character cut off at the end, marks the reply as bad.
class Utf8ReplyDecoder {
 public:
  void feed(QByteArrayView piece);
  // Ends the stream: the whole text, or throws std::runtime_error when it was
  // no UTF-8.
  QString finish();

 private:
  QStringDecoder decoder_{QStringDecoder::Utf8};
  QString text_;
  bool bad_ = false;
  int awaited_ = 0;  // continuation bytes the last character still needs
};

// The AI assistant's endpoints on AppConfig::aiBase(): the reply to a
// conversation, read as it streams in, and a user's stored chat. It goes
// through the main client's transport (ApiClient::exchange): its body limit,
// redirects followed within the same origin only, the POST sent once, the
// caller's stop; no envelope and no retry.
class AIService {
 public:
  // The whole reply may take this long, and the stream may pause this long.
  static constexpr std::chrono::milliseconds kReplyTimeout{120'000};
  static constexpr std::chrono::milliseconds kReplyIdleTimeout{30'000};

  // POST "/ai/chat" with {"messages": conversation} (oldest first): the
  // reply text once the stream ended (may be empty). Fails with
  // "Failed to send AI chat message: " and the cause (a status other than
  // 200, malformed UTF-8, a time-out, the network).
  QCoro::Task<QString> sendChat(QString token, Json conversation);
  // GET "/ai/chat/history/<userId>" with "limit" "50": the "messages" records
  // (none when the member is missing). Fails with "Failed to get chat
  // history: " and the cause.
  QCoro::Task<QList<Json>> getChatHistory(QString token, QString userId);

  // The records of a history answer's body; throws when it is no JSON object
  // or an element is no object.
  static QList<Json> historyFromBody(const QByteArray &body);
};

}  // namespace tarvolo
