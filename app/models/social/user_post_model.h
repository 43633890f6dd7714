#pragma once

#include "models/common/base_model.h"
#include "models/common/record_table_fwd.h"
#include "models/trade/trade_model.h"
#include "models/user/user_model.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// One post of the social feed; it may carry its author and a trade.
struct UserPost : BaseModel {
  QString userId;
  QString content;
  QStringList imageUrls;
  std::int64_t likesCount = 0;     // "likesCount", else "likes"
  std::int64_t commentsCount = 0;  // "commentsCount", else "comments"
  std::int64_t sharesCount = 0;    // "sharesCount", else "shares"
  std::int64_t viewsCount = 0;     // "viewsCount", else "views"
  bool isLikedByUser = false;
  std::optional<User> user;
  std::optional<Trade> trade;
  std::optional<QString> sharedTradeId;

  // Fails when "id", "userId" or "content" is not text, "imageUrls" is not a
  // list of texts, a count is not a JSON integer, "isLikedByUser" is not a
  // boolean, "sharedTradeId" is not text, or "user"/"trade" is no object or
  // fails its own reader.
  static UserPost fromJson(const Json &json);
  static UserPost fromJson(const JsonView &json);
  // The counts under their "...Count" keys; "user", "trade" and
  // "sharedTradeId" only when present.
  Json toJson() const;

  // The same post (dates included) carrying `user`; without one it keeps its own.
  UserPost copyWith(std::optional<User> user) const;

  static const records::Table<UserPost> &table();

  bool operator==(const UserPost &) const = default;
};

}  // namespace tarvolo
