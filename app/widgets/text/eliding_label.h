#pragma once

#include "style/style_types.h"
#include "style/color_ref.h"

#include <QString>
#include <QStringList>
#include <QWidget>

namespace tarvolo {

// Text that wraps onto at most `maxLines` lines and cuts the last one with an
// ellipsis. Its height follows its width (heightForWidth); the full text is
// its tooltip when it is cut.
class ElidingLabel : public QWidget {
  Q_OBJECT
 public:
  ElidingLabel(QString text, style::TextStyle textStyle, style::ColorRef color, int maxLines, QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);
  void setTextStyle(const style::TextStyle &textStyle);
  int maxLines() const { return maxLines_; }

  // The lines shown at the current width.
  QStringList shownLines() const;
  bool isElided() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  QFont textFont() const;
  double lineStep() const;

  QString text_;
  style::TextStyle textStyle_;
  style::ColorRef color_;
  int maxLines_;
};

}  // namespace tarvolo
