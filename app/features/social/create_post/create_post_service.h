#pragma once

#include "services/social/social_service.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tarvolo {

// The composer's rules and its one call: a post is 1 to 280 characters once
// trimmed (or has images); creating it reports the composer's usage events.
class CreatePostService {
 public:
  static constexpr int kMaxCharacters = 280;

  CreatePostService();
  explicit CreatePostService(SocialService social);

  static bool isValidContent(const QString &text);
  static bool isValidPost(const QString &text, const QStringList &imageUrls);
  // The created post; fails with SocialService::createPost's error. Sent once.
  QCoro::Task<UserPost> createPost(QString text, QStringList imageUrls = {});

 private:
  SocialService social_;
};

}  // namespace tarvolo
