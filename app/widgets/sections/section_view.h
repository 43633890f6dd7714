#pragma once

// One section of a data screen: a title (and subtitle) over a body that has
// four looks, each built in:
//
//   loading  a skeleton of the body's final shape (showLoading)
//   content  the body, built from a slice of the state (showContent)
//   empty    the section's empty text (showEmpty)
//   failed   the failure text with a retry where the section has one (showFailure)
//
// The content is built anew only when its slice differs (by value) from the
// slice it was last built from, so a state that changes another section's
// part leaves this one's widgets, scroll position and chart zoom alone, and a
// reload with as many rows but other values does rebuild it. A body that
// throws while it is built shows the failure look and the error goes to the
// log and the crash reporter, never to the screen.
//
//   auto *section = new SectionView(column);
//   section->setTitle("Dividends");
//   if (state.loading) section->showLoading();
//   else if (state.error) section->showFailure(*state.error, [this] { cubit_->retry(); });
//   else if (state.dividends.empty()) section->showEmpty("No dividends paid");
//   else section->showContent(state.dividends, [&] { return buildDividendTable(state.dividends); });

#include "widgets/sections/section_style.h"

#include <QString>
#include <QWidget>

#include <any>
#include <exception>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tarvolo {

class SurfaceCard;

class SectionView : public QWidget {
  Q_OBJECT
 public:
  enum class Look { loading, content, empty, failed };

  explicit SectionView(QWidget *parent = nullptr);
  SectionView(const style::SectionView &st, QWidget *parent);

  // The header; each part is hidden while empty.
  void setTitle(const QString &title);
  void setSubtitle(const QString &subtitle);
  // A widget at the end of the title row (a toggle, an Ask-AI pill).
  void setHeaderAction(QWidget *action);
  // Puts the body on the house card (off by default).
  void setCard(bool card);

  // The skeleton while loading; none: three placeholder rows.
  void showLoading(QWidget *skeleton = nullptr);
  void showEmpty(const QString &text);
  // `retry` none: no Retry button.
  void showFailure(const QString &text, std::function<void()> retry = {});

  // Builds the body with `build()` (a QWidget *) unless `slice` equals the
  // slice of the body shown; returns whether it built.
  template <class Slice, class Build>
  bool showContent(const Slice &slice, Build &&build) {
    if (look_ == Look::content) {
      if (const Slice *previous = std::any_cast<Slice>(&slice_); previous && *previous == slice) return false;
    }
    QWidget *body = nullptr;
    try {
      body = build();
    } catch (...) {
      buildFailed(std::current_exception());
      return false;
    }
    slice_ = slice;
    setBody(body, Look::content);
    ++builds_;
    return true;
  }

  Look look() const { return look_; }
  QWidget *body() const { return body_; }
  // How often the content was built (what tests count).
  int builds() const { return builds_; }
  QLabel *titleLabel() const { return title_; }
  QLabel *subtitleLabel() const { return subtitle_; }
  // The empty or failure text shown, if any.
  QString message() const;
  QPushButton *retryButton() const;

  static constexpr const char *kBuildFailure = "Something went wrong. Please try again.";
  static constexpr const char *kRetry = "Retry";

 private:
  void setBody(QWidget *body, Look look);
  void buildFailed(const std::exception_ptr &error);
  QWidget *messageView(const QString &text, std::function<void()> retry);

  style::SectionView st_;
  QVBoxLayout *layout_ = nullptr;
  QWidget *header_ = nullptr;
  QLabel *title_ = nullptr;
  QLabel *subtitle_ = nullptr;
  QWidget *action_ = nullptr;
  QWidget *bodyHost_ = nullptr;
  QVBoxLayout *bodyLayout_ = nullptr;
  SurfaceCard *card_ = nullptr;
  QWidget *body_ = nullptr;
  QLabel *message_ = nullptr;
  QPushButton *retry_ = nullptr;
  Look look_ = Look::loading;
  std::any slice_;
  int builds_ = 0;
  bool carded_ = false;
};

}  // namespace tarvolo
