#pragma once

#include "style/widget_styles.h"

#include <QString>
#include <QWidget>

namespace tarvolo {

// An app bar's title, centred. The floating bar's (the default style) is the
// theme's body large at size 18 in on primary; the fixed bar passes its own
// style (body large in on surface).
class AppBarTitle : public QWidget {
  Q_OBJECT
 public:
  explicit AppBarTitle(QString title, QWidget *parent = nullptr);
  AppBarTitle(const style::AppBar &st, QString title, QWidget *parent = nullptr);

  const QString &title() const { return title_; }
  void setTitle(QString title);

  // The resolved look under the current theme (what paintEvent uses).
  style::TextStyle textStyle() const;
  QFont titleFont() const;
  QColor titleColor() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  style::AppBar st_;
  QString title_;
};

}  // namespace tarvolo
