#pragma once

#include "widgets/badges/badge_style.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace tarvolo {

// A text chip: the label on one line, cut with an ellipsis when the chip is
// narrower than it, on a stadium-shaped box (corner radius 999) filled with
// the background colour and, when one is given, a 1-wide border. Without a
// text style the label is the theme's small body text at weight 600, in
// `color` or else the theme's on-primary colour.
class PillBadge : public QWidget {
  Q_OBJECT
 public:
  struct Colors {
    std::optional<style::Argb> color;
    std::optional<style::Argb> backgroundColor;
    std::optional<style::Argb> borderColor;
  };

  PillBadge(QString label, Colors colors = {}, QWidget *parent = nullptr);
  PillBadge(const style::PillBadge &st, QString label, Colors colors, QWidget *parent = nullptr);

  QString label() const { return label_; }
  void setLabel(const QString &label);
  const Colors &colors() const { return colors_; }
  void setColors(const Colors &colors);
  void setPadding(const style::Insets &padding);
  void setTextStyle(std::optional<style::TextStyle> textStyle);

  // What is painted, under the current theme and size.
  virtual style::TextStyle resolvedTextStyle() const;
  QString shownLabel() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

  const style::PillBadge &st() const { return st_; }

 private:
  style::PillBadge st_;
  QString label_;
  Colors colors_;
  style::Insets padding_;
  std::optional<style::TextStyle> textStyle_;
};

}  // namespace tarvolo
