#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

namespace tarvolo {

// Lays its items out in rows from the start edge, each item at its size
// hint, and starts a new row where the next item would pass the right edge:
// chips and tags that wrap on a narrow window. Its height follows its width.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
  ~FlowLayout() override;

  int horizontalSpacing() const { return horizontal_; }
  int verticalSpacing() const { return vertical_; }

  void addItem(QLayoutItem *item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect &rect) override;

  // The number of rows the items take in `width` (0 without visible items).
  int rowCount(int width) const;

 private:
  // Places the items in `rect` (only measures when `apply` is false) and
  // returns the height used; `rows` receives the number of rows.
  int arrange(const QRect &rect, bool apply, int *rows = nullptr) const;

  QList<QLayoutItem *> items_;
  int horizontal_;
  int vertical_;
};

}  // namespace tarvolo
