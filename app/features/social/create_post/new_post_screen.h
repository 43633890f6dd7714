#pragma once

#include "features/social/create_post/create_post_cubit.h"
#include "style/palette.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tarvolo {

class TextBox;
class TickerHighlighter;

// "/new-post": the composer. Closes with the result true once the post was
// created; "Cancel" closes it without a result.
class NewPostScreen : public QWidget {
  Q_OBJECT
 public:
  // `service` given: that one (tests); none: over the shared client.
  explicit NewPostScreen(QWidget *parent = nullptr, std::optional<CreatePostService> service = std::nullopt);
  ~NewPostScreen() override;

  CreatePostCubit *cubit() const { return cubit_; }
  TextBox *field() const { return field_; }
  QPushButton *postButton() const { return post_; }
  QPushButton *cancelButton() const { return cancel_; }
  QLabel *counter() const { return counter_; }
  // The counter's colour for `count` characters: red above 280, orange above 252.
  static style::Argb counterColor(int count, style::Argb normal);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void render();

  CreatePostCubit *cubit_ = nullptr;
  TextBox *field_ = nullptr;
  TickerHighlighter *highlighter_ = nullptr;
  QPushButton *post_ = nullptr;
  QPushButton *cancel_ = nullptr;
  QLabel *counter_ = nullptr;
  CreatePostState shown_ = CreatePostInitialV2{};
  bool focused_ = false;
};

}  // namespace tarvolo
