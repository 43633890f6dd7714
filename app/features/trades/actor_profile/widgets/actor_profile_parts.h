#pragma once

#include "features/trades/actor_profile/widgets/actor_profile_texts.h"

#include <QWidget>

namespace tarvolo {

// The avatar: the letter in white in a circle of radius 34 inside a 3 px
// ring of the brand gradient.
class ActorAvatar : public QWidget {
  Q_OBJECT
 public:
  explicit ActorAvatar(QString letter, QWidget *parent = nullptr);
  QSize sizeHint() const override { return {74, 74}; }
  QString letter() const { return letter_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString letter_;
};

// The four stats of the summary: one row from a card width of 360, else
// stacked, with the divider colour's lines between them.
class ActorSummaryView : public QWidget {
  Q_OBJECT
 public:
  explicit ActorSummaryView(const TradeActorSummary &summary, QWidget *parent = nullptr);
  bool inOneRow() const;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {360, heightForWidth(360)}; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  std::vector<std::pair<QString, QString>> stats_;  // value, label
};

}  // namespace tarvolo
