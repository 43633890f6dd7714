#pragma once

#include <QAbstractButton>
#include <QString>

namespace tarvolo {

// The tutorial bubble over a results list: a title over a text. A tap
// dismisses it (the owner connects clicked). The owner places it with
// placeIn: centred, `bottomGap` above the bottom edge.
class ResultsTooltip : public QAbstractButton {
  Q_OBJECT
 public:
  ResultsTooltip(QString title, QString subtitle, QWidget *parent);
  const QString &title() const { return title_; }
  const QString &subtitle() const { return subtitle_; }
  void setTexts(QString title, QString subtitle);
  void placeIn(const QRect &area, int bottomGap = 150);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  QString title_;
  QString subtitle_;
};

}  // namespace tarvolo
