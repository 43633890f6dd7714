#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

#include <array>

namespace tarvolo {

// A QLabel whose height for a width is measured once per text, font and
// width. A layout asks a wrapping label for its height at the same few widths
// over and over (each of its passes, the minimum and the preferred height
// alike), and QLabel lays the text out again every time; this one keeps the
// last few answers while the text, the font, the format, the wrapping and the
// margins stay what they were.
class WrappingLabel : public QLabel {
  Q_OBJECT
 public:
  explicit WrappingLabel(QWidget *parent = nullptr) : QLabel(parent) {}
  explicit WrappingLabel(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {}

  int heightForWidth(int width) const override;

 protected:
  bool event(QEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  struct Measured {
    QString text;
    QFont font;
    Qt::TextFormat format = Qt::AutoText;
    bool wrap = false;
    int margin = 0;
    int indent = 0;
    Qt::Alignment alignment;
    QMargins contents;
    bool operator==(const Measured &) const = default;
  };
  static constexpr int kWidths = 4;

  void forget() const;

  mutable Measured measured_;
  mutable std::array<int, kWidths> widths_{};
  mutable std::array<int, kWidths> heights_{};
  mutable int count_ = 0;
  mutable int next_ = 0;
};

}  // namespace tarvolo
