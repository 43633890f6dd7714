#pragma once

#include "models/social/user_post_model.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace tarvolo {

// The composer has seen no text yet.
struct CreatePostInitialV2 {
  bool operator==(const CreatePostInitialV2 &) const = default;
};

struct CreatePostDraftV2 {
  static constexpr int kMaxCharacters = 280;
  QString content;  // as typed, untrimmed
  QStringList imageUrls;
  bool isValid = false;
  int characterCount = 0;  // of the untrimmed text
  int maxCharacters = kMaxCharacters;
  bool operator==(const CreatePostDraftV2 &) const = default;
};

struct CreatePostSubmittingV2 {
  QString message = QStringLiteral("Creating post...");
  bool operator==(const CreatePostSubmittingV2 &) const = default;
};

struct CreatePostSuccessV2 {
  UserPost post;
  QString message = QStringLiteral("Post created successfully");
  bool operator==(const CreatePostSuccessV2 &) const = default;
};

struct CreatePostFailureV2 {
  QString message;
  QString code;
  QString error;  // the failure's text form; empty when there was none
  bool operator==(const CreatePostFailureV2 &) const = default;
};

using CreatePostState =
    std::variant<CreatePostInitialV2, CreatePostDraftV2, CreatePostSubmittingV2, CreatePostSuccessV2, CreatePostFailureV2>;

}  // namespace tarvolo
