#pragma once

#include "style/style_types.h"
#include "style/color_ref.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace tarvolo {

// Text that wraps onto at most `maxLines` lines and cuts the last one with an
// ellipsis. Its height follows its width (heightForWidth); the full text is
// its tooltip when it is cut. The lines are laid out once per text, font and
// width (the last few widths are kept): a layout asks for the height at the
// same widths many times.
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
  struct Wrapped {
    int width = 0;
    QStringList lines;
    bool cut = false;
  };
  static constexpr std::size_t kKeptWidths = 4;

  QFont textFont() const;
  double lineStep() const;
  // The lines at `width`, laid out again only when the text, the font or the
  // width is new.
  const Wrapped &wrapped(int width) const;

  QString text_;
  style::TextStyle textStyle_;
  style::ColorRef color_;
  int maxLines_;
  mutable QString wrappedText_;
  mutable QFont wrappedFont_;
  mutable std::vector<Wrapped> wrapped_;  // the newest last
};

}  // namespace tarvolo
