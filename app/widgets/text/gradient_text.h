#pragma once

#include "style/style_types.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolo {

// Text filled with a gradient: laid out in its style, then painted through
// the gradient stretched over the text's own box (left edge to right edge).
// Without a style it takes the theme's medium body text.
class GradientText : public QWidget {
  Q_OBJECT
 public:
  GradientText(QString text, std::optional<style::TextStyle> textStyle, style::LinearGradient gradient,
               QWidget *parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString &text);
  void setTextStyle(std::optional<style::TextStyle> textStyle);
  void setGradient(const style::LinearGradient &gradient);
  void setAlignment(Qt::Alignment alignment);

  // Where the text's own box lies, in widget coordinates.
  QRectF textBox() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  QFont font_() const;

  QString text_;
  std::optional<style::TextStyle> textStyle_;
  style::LinearGradient gradient_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace tarvolo
