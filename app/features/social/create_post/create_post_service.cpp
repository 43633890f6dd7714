/*
 * Decides whether a composed post may be sent, and sends it between usage events: one at the
 * start, then one for success or failure. createPost does not apply the length rules itself, so
 * callers check isValidPost first.
 */
#include "features/social/create_post/create_post_service.h"

#include "environment/environment.h"
#include "services/api/api_client.h"
#include "utils/diagnostics/stack_trace.h"

namespace tarvolo {

namespace {

// Takes the event's own properties by value and adds the two that these events share.
Json createPostEvent(Json properties) {
  properties["screen"] = "Create Post Dialog";
  properties["matomoName"] = "Create Post";
  return properties;
}

}  // namespace

CreatePostService::CreatePostService() : social_(ApiClient::instance()) {}
CreatePostService::CreatePostService(SocialService social) : social_(std::move(social)) {}

bool CreatePostService::isValidContent(const QString &text) {
  // Measured after trimming: three spaces count as 0 and are refused, while 280 letters and a line
  // break still pass.
  const qsizetype length = text.trimmed().size();
  return length >= 1 && length <= kMaxCharacters;
}

bool CreatePostService::isValidPost(const QString &text, const QStringList &imageUrls) {
  // One image is enough by itself, so an empty text passes with it.
  return isValidContent(text) || !imageUrls.isEmpty();
}

QCoro::Task<UserPost> CreatePostService::createPost(QString text, QStringList imageUrls) {
  const QString content = text.trimmed();
  Environment &environment = Environment::instance();
  environment.trackEvent(QStringLiteral("Create Post: Initiated"),
                         createPostEvent(Json{{"characterCount", content.size()},
                                              {"hasImages", !imageUrls.isEmpty()},
                                              {"hasSharedTrade", false},
                                              {"matomoAction", "initiate"}}));
  // The exception is carried out of the catch block and reported below; the success event is
  // reached only when there is none.
  std::exception_ptr failure;
  UserPost post;
  try {
    post = co_await social_.createPost(content, imageUrls);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString text = exceptionMessage(failure);
    environment.trackEvent(QStringLiteral("Create Post: Failed"),
                           createPostEvent(Json{{"error", text.toStdString()}, {"matomoAction", "error"}}));
    // Throws the original exception on, so the caller can still tell its type after the report.
    std::rethrow_exception(failure);
  }
  environment.trackEvent(QStringLiteral("Create Post: Success"),
                         createPostEvent(Json{{"postId", post.id.toStdString()},
                                              {"characterCount", content.size()},
                                              {"imageCount", imageUrls.size()},
                                              {"hasSharedTrade", false},
                                              {"matomoAction", "success"}}));
  co_return post;
}

}  // namespace tarvolo
