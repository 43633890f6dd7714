#pragma once

#include "widgets/headers/tab_section_header_style.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

namespace tarvolo {

class CompanyDetailTabHeaderCubit;
class ElidingLabel;

// The capsule "Ask AI" button of a section header.
class AskAiPill : public QAbstractButton {
  Q_OBJECT
 public:
  explicit AskAiPill(const style::TabSectionHeader &st, QWidget *parent = nullptr);

  static constexpr const char *kLabel = "Ask AI";
  static constexpr const char *kIconPath = ":/assets/icons/ask_ai.png";

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  QFont labelFont() const;

  style::TabSectionHeader st_;
};

// The heading that opens a section of a company tab (and of some other
// screens): 60 of space, the title (20 pt semi-bold, at most two lines, cut
// with an ellipsis) and, when its owner gives an Ask-AI action, the "Ask AI"
// pill at the far end of the title line; then 8 of space. A tap on the pill
// hands the title to the action.
class CompanyDetailTabHeader : public QWidget {
  Q_OBJECT
 public:
  using OnAskAi = std::function<void(const QString &title)>;

  explicit CompanyDetailTabHeader(QString title, OnAskAi onAskAi = {}, QWidget *parent = nullptr);
  CompanyDetailTabHeader(const style::TabSectionHeader &st, QString title, OnAskAi onAskAi, QWidget *parent = nullptr);
  ~CompanyDetailTabHeader() override;

  QString title() const { return title_; }
  ElidingLabel *titleLabel() const { return titleLabel_; }
  // The pill, or none when the header has no Ask-AI action.
  AskAiPill *askAiPill() const { return pill_; }
  CompanyDetailTabHeaderCubit *cubit() const { return cubit_; }

  static constexpr const char *kPillName = "ask-ai-pill";

 private:
  style::TabSectionHeader st_;
  QString title_;
  OnAskAi onAskAi_;
  CompanyDetailTabHeaderCubit *cubit_ = nullptr;
  ElidingLabel *titleLabel_ = nullptr;
  AskAiPill *pill_ = nullptr;
};

}  // namespace tarvolo
