#pragma once

#include "features/social/create_post/create_post_service.h"
#include "features/social/create_post/create_post_state.h"
#include "state/safe_cubit.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>

#include <optional>
#include <utility>

class QPlainTextEdit;

namespace tarvolo {

// The composer's holder: follows the text field (every edit and cursor move
// gives a draft) and submits the post once.
class CreatePostCubit : public SafeCubit<CreatePostState> {
 public:
  CreatePostCubit(QPlainTextEdit *field, QObject *parent = nullptr);
  CreatePostCubit(QPlainTextEdit *field, CreatePostService service, QObject *parent = nullptr);

  // The Post button: the trimmed text, once; a failure gives the draft back.
  QCoro::Task<> submit();
  // The field changed (text, cursor or selection).
  void onTextChanged();
  QCoro::Task<> close() override;

  // The words for the user of a failed create, by the failure's text form:
  // (message, code).
  static std::pair<QString, QString> failureWords(const QString &failureText);

 private:
  QPointer<QPlainTextEdit> field_;
  CreatePostService service_;
  QStringList imageUrls_;  // the composer offers no images: stays empty
  std::optional<std::pair<QString, int>> lastSeen_;  // (text, cursor) of the last change handled
};

}  // namespace tarvolo
