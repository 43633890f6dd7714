#pragma once

// A tab of titled sections under the company-tab heading (title and, while
// the tab offers it, the "Ask AI" pill), or one whole view in their place:
// the tab's failure with its retry, or its empty text.
//
//   column_ = new SectionColumn({"Financial Position", "Debt to Equity History"}, this);
//   if (state.error) column_->showFailure(*state.error, [this] { retry(); });
//   else if (state.empty()) column_->showEmpty("No balance sheet data available");
//   else { column_->showColumn(); column_->section(0)->setBody(...); }

#include "widgets/headers/company_detail_tab_header.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace tarvolo {

// One section: the heading, then the body. The body is replaced only when
// its owner sets a new one.
class HeaderSection : public QWidget {
  Q_OBJECT
 public:
  explicit HeaderSection(QString title, QWidget *parent = nullptr);

  const QString &title() const { return title_; }
  // Shows the "Ask AI" pill with `onAskAi`, or no pill when it is empty.
  void setAskAi(CompanyDetailTabHeader::OnAskAi onAskAi);
  CompanyDetailTabHeader *header() const { return header_; }
  // Replaces the body (the old one leaves at once and is deleted later).
  void setBody(QWidget *body);
  QWidget *body() const { return body_; }

  // A section shown, or a body set, while the column is visible holds the
  // column's layout until the turn ends (holdLayoutForThisTurn): a tab that
  // fills many sections at once is laid out once.
  void setVisible(bool visible) override;

 private:
  QString title_;
  QVBoxLayout *layout_;
  CompanyDetailTabHeader *header_ = nullptr;
  bool hasAskAi_ = false;
  QWidget *body_ = nullptr;
};

class SectionColumn : public QWidget {
  Q_OBJECT
 public:
  // `padding` left and right of the column, `bottom` under its last section.
  SectionColumn(const QStringList &titles, int padding, int bottom, QWidget *parent = nullptr);

  HeaderSection *section(int index) const { return sections_.at(std::size_t(index)); }
  // The section of that title, or none.
  HeaderSection *section(const QString &title) const;
  int sectionCount() const { return int(sections_.size()); }

  // "Error: " and `text` with a "Retry" button, in place of the column;
  // built again only when the text changed.
  void showFailure(const QString &text, std::function<void()> retry);
  // The centred empty text in place of the column.
  void showEmpty(const QString &text);
  // The column; the sections already in it stay.
  void showColumn();
  bool columnShown() const { return columnShown_; }

 private:
  void showView(QWidget *view, const QString &key);

  QVBoxLayout *layout_;
  QWidget *columnWidget_;
  std::vector<HeaderSection *> sections_;
  QWidget *view_ = nullptr;
  QString viewKey_;
  bool columnShown_ = false;
};

}  // namespace tarvolo
