#pragma once

#include "features/company/company_details/tabs/balance_sheet/widgets/statement_tab_style.h"
#include "style/color.h"
#include "widgets/headers/company_detail_tab_header.h"

#include <QLabel>
#include <QString>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QResizeEvent;
class QVBoxLayout;

namespace tarvolo::statement_tab {

// The text looks of the statement tabs.
enum class TextKind { body, bold, small, caption, muted, title };

// A word-wrapped label in one of the looks; `color` overrides the look's colour.
QLabel *text(const QString &content, TextKind kind = TextKind::body, QWidget *parent = nullptr,
             std::optional<style::Argb> color = std::nullopt);
// "Summary: " in bold, then the sentence.
QLabel *summaryLine(const QString &sentence, QWidget *parent = nullptr);
// A box of fixed height holding `child`.
QWidget *fixedHeightBox(QWidget *child, double height, QWidget *parent = nullptr);
// A framed box (the shared card) around `child`.
QWidget *framed(QWidget *child, QWidget *parent = nullptr);
// A centred line of text (empty and unavailable looks).
QWidget *centredText(const QString &content, QWidget *parent = nullptr);
// The whole-tab failure: "Error: " and the message, a gap, "Retry".
QWidget *errorView(const QString &message, std::function<void()> onRetry, QWidget *parent = nullptr);

// Builds a section body under a guard: a failure while building is reported
// to the crash reporter and the body becomes one line, `failurePrefix`
// followed by the failure's text.
QWidget *guardedBody(const QString &failurePrefix, const std::function<QWidget *()> &build);

// The Ask-AI hand-off: tracks "Ask AI Tapped" with the title and, when there
// is a question, opens the chat with it as the first question.
void askAi(const QString &title, const std::optional<QString> &question);

// A text that toggles an explanation when clicked.
class ToggleText : public QLabel {
  Q_OBJECT
 public:
  ToggleText(const QString &richText, std::function<void()> onToggle, QWidget *parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  std::function<void()> onToggle_;
};

// Columns side by side in a wide window, one under the other in a narrow one
// (the layouts switch at a window width of 1024).
class ResponsiveRow : public QWidget {
  Q_OBJECT
 public:
  explicit ResponsiveRow(QWidget *parent = nullptr);
  void addColumn(QWidget *column);
  bool isStacked() const;

  static constexpr int kWideWidth = 1024;

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void updateDirection();
  QBoxLayout *layout_;
  // The window whose resizes the row follows: side by side, the columns'
  // minimum widths keep the row as wide as it is, so a narrowing window
  // alone would never resize (and so never stack) it.
  QPointer<QWidget> watchedWindow_;
};

// One section of a statement tab: the tab header with its title (and the
// Ask-AI pill when given an action), then the body. The body is replaced
// only when the owner sets a new one.
class TabSection : public QWidget {
  Q_OBJECT
 public:
  explicit TabSection(QString title, QWidget *parent = nullptr);

  const QString &title() const { return title_; }
  // Shows the "Ask AI" pill with `onAskAi`, or no pill when it is empty.
  void setAskAi(CompanyDetailTabHeader::OnAskAi onAskAi);
  CompanyDetailTabHeader *header() const { return header_; }
  // Replaces the body (the old one is deleted).
  void setBody(QWidget *body);
  QWidget *body() const { return body_; }

 private:
  QString title_;
  QVBoxLayout *layout_;
  CompanyDetailTabHeader *header_ = nullptr;
  bool hasAskAi_ = false;
  QWidget *body_ = nullptr;
};

// The frame of a statement tab: the column of sections (the details screen
// scrolls it with the rest of the page), or, in its place, one full view
// (the error or the empty text).
class StatementTabFrame : public QWidget {
  Q_OBJECT
 public:
  explicit StatementTabFrame(QWidget *parent = nullptr);

  // Shows `view` alone in place of the column (the previous one is deleted).
  void showView(QWidget *view);
  // Shows the column; the sections already in it stay.
  void showColumn();
  bool columnShown() const { return columnShown_; }
  QVBoxLayout *column() const { return column_; }

 private:
  QVBoxLayout *layout_;
  QWidget *columnWidget_;
  QVBoxLayout *column_;
  QWidget *view_ = nullptr;
  bool columnShown_ = false;
};

}  // namespace tarvolo::statement_tab
