/*
 * Follows a text field through its signals and turns each distinct change into a draft state.
 * submit() takes a draft through the submitting state to success, or to a failure followed by the
 * same draft, which makes another attempt possible. During the request and after success the
 * field's changes are ignored. The field may be destroyed first; the pointer to it then reads null
 * and the last draft supplies the text.
 */
#include "features/social/create_post/create_post_cubit.h"

#include "environment/environment.h"
#include "utils/diagnostics/stack_trace.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace tarvolo {

CreatePostCubit::CreatePostCubit(QPlainTextEdit *field, QObject *parent)
    : CreatePostCubit(field, CreatePostService(), parent) {}

CreatePostCubit::CreatePostCubit(QPlainTextEdit *field, CreatePostService service, QObject *parent)
    : SafeCubit<CreatePostState>(CreatePostInitialV2{}, parent), field_(field), service_(std::move(service)) {
  if (field_) {
    // One edit can raise several of these signals; the slot compares with lastSeen_ to handle it
    // once.
    QObject::connect(field_, &QPlainTextEdit::textChanged, this, &CreatePostCubit::onTextChanged);
    QObject::connect(field_, &QPlainTextEdit::cursorPositionChanged, this, &CreatePostCubit::onTextChanged);
    QObject::connect(field_, &QPlainTextEdit::selectionChanged, this, &CreatePostCubit::onTextChanged);
  }
}

void CreatePostCubit::onTextChanged() {
  if (isClosed() || !field_) return;
  // A draft emitted now would replace the submitting state and let the same post be submitted
  // again.
  if (std::holds_alternative<CreatePostSubmittingV2>(state()) || std::holds_alternative<CreatePostSuccessV2>(state())) return;
  const QString text = field_->toPlainText();
  const QTextCursor cursor = field_->textCursor();
  // One edit tells the field's text and its cursor apart: it is one change.
  std::pair<QString, int> seen{text, cursor.position() * 65536 + cursor.anchor()};
  // Moving the cursor alone changes the pair and gives a new draft, though the text is the same.
  if (lastSeen_ == seen) return;
  lastSeen_ = std::move(seen);
  const int count = int(text.size());
  emit(CreatePostDraftV2{text, imageUrls_, CreatePostService::isValidPost(text, imageUrls_), count,
                         CreatePostDraftV2::kMaxCharacters});
  // Reports at 0, 50, 100 and so on, and at the limit of 280, which is no multiple of 50.
  if (count % 50 == 0 || count == CreatePostDraftV2::kMaxCharacters) {
    Environment::instance().trackEvent(QStringLiteral("Create Post: Text Changed"),
                                       Json{{"screen", "Create Post Dialog"},
                                            {"matomoName", "Create Post"},
                                            {"characterCount", count},
                                            {"isAtLimit", count >= CreatePostDraftV2::kMaxCharacters},
                                            {"matomoAction", "text_change"}});
  }
}

// Matches are case-sensitive and the first one wins: a text with both "network" and "rate limit"
// gives NETWORK_ERROR.
std::pair<QString, QString> CreatePostCubit::failureWords(const QString &failureText) {
  if (failureText.contains(QStringLiteral("network")))
    return {QStringLiteral("Network error. Please check your connection"), QStringLiteral("NETWORK_ERROR")};
  if (failureText.contains(QStringLiteral("rate limit")))
    return {QStringLiteral("Too many posts. Please try again later"), QStringLiteral("RATE_LIMIT")};
  return {QStringLiteral("Failed to create post"), QStringLiteral("CREATE_POST_ERROR")};
}

// Needs a draft as the current state; from any other one nothing is sent.
QCoro::Task<> CreatePostCubit::submit() {
  const auto *draft = std::get_if<CreatePostDraftV2>(&state());
  if (!draft) {
    emit(CreatePostFailureV2{QStringLiteral("Invalid state"), QStringLiteral("INVALID_STATE"), {}});
    co_return;
  }
  // A copy, because `draft` points into the state that the next emit replaces.
  const CreatePostDraftV2 before = *draft;
  const QString content = (field_ ? field_->toPlainText() : before.content).trimmed();
  if (!CreatePostService::isValidPost(content, imageUrls_)) {
    emit(CreatePostFailureV2{QStringLiteral("Post content cannot be empty"), QStringLiteral("EMPTY_CONTENT"), {}});
    // The draft follows the failure, so listeners see the error and then an editable composer
    // again.
    emit(before);
    co_return;
  }
  emit(CreatePostSubmittingV2{});
  // The post goes to its end even when the composer closes meanwhile.
  const auto start = runsToTheEnd([this, content] { return service_.createPost(content, imageUrls_); });
  const auto apply = [this](UserPost post) { emit(CreatePostSuccessV2{std::move(post)}); };
  // Holds its own copy of the draft, as this runs after the submitting state has taken its place.
  const auto fail = [this, before](const LoadError &error) {
    const QString text = exceptionMessage(error.error);
    const auto [message, code] = failureWords(text);
    emit(CreatePostFailureV2{message, code, text});
    emit(before);
  };
  co_await callDetached(start, apply, fail, LoadFailure(QStringLiteral("Failed to create post: ")));
}

QCoro::Task<> CreatePostCubit::close() {
  // Cut before the base class closes, so that the field no longer calls into a closing cubit.
  if (field_) QObject::disconnect(field_, nullptr, this, nullptr);
  co_await SafeCubit<CreatePostState>::close();
}

}  // namespace tarvolo
