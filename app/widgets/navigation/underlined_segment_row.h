#pragma once

#include "style/widget_styles.h"
#include "widgets/navigation/item_row_widget.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace tarvolo {

// The painted row behind UnderlinedSegmentRow<T>: text labels by index, the
// selected one lime and underlined; the underline fades over 180 ms (ease-out).
class UnderlinedSegmentRowBase : public ItemRowWidget {
  Q_OBJECT
 public:
  const QStringList &labels() const { return labels_; }
  const style::UnderlinedSegmentRow &rowStyle() const { return st_; }

 protected:
  UnderlinedSegmentRowBase(const style::UnderlinedSegmentRow &st, QWidget *parent);

  void setLabels(QStringList labels, int selectedIndex);
  void selectIndex(int index);  // animated
  virtual void tappedIndex(int index) = 0;

  int itemCount() const override { return int(labels_.size()); }
  double itemWidth(int index, bool selected) const override;
  double rowHeight() const override { return st_.height; }
  double gapBetween() const override { return st_.spacing; }
  void paintItem(QPainter &p, int index, const QRectF &rect, double selectedness) override;
  void tapped(int index) override { tappedIndex(index); }

 private:
  QFont labelFont(bool selected) const;

  style::UnderlinedSegmentRow st_;
  QStringList labels_;
};

// Section tabs as text: one label per entry of `segments` in order, the entry
// equal to `selected` lime and underlined. A tap calls `onSelected` with the
// entry's value, also for the selected one; the owner sets the new selection.
template <typename T>
class UnderlinedSegmentRow : public UnderlinedSegmentRowBase {
 public:
  using Segments = std::vector<std::pair<T, QString>>;
  using OnSelected = std::function<void(const T &)>;

  UnderlinedSegmentRow(const style::UnderlinedSegmentRow &st, Segments segments, T selected, OnSelected onSelected,
                       QWidget *parent = nullptr)
      : UnderlinedSegmentRowBase(st, parent), segments_(std::move(segments)), onSelected_(std::move(onSelected)) {
    selected_ = std::move(selected);
    setLabels(labelsOf(segments_), indexOf(selected_));
  }
  UnderlinedSegmentRow(Segments segments, T selected, OnSelected onSelected, QWidget *parent = nullptr)
      : UnderlinedSegmentRow(style::kUnderlinedSegmentRow, std::move(segments), std::move(selected),
                             std::move(onSelected), parent) {}

  const Segments &segments() const { return segments_; }
  const T &selected() const { return selected_; }

  void setSegments(Segments segments) {
    segments_ = std::move(segments);
    setLabels(labelsOf(segments_), indexOf(selected_));
  }
  void setSelected(T value) {
    selected_ = std::move(value);
    selectIndex(indexOf(selected_));
  }
  void setOnSelected(OnSelected onSelected) { onSelected_ = std::move(onSelected); }

 protected:
  void tappedIndex(int index) override {
    if (onSelected_ && index >= 0 && index < int(segments_.size())) onSelected_(segments_[std::size_t(index)].first);
  }

 private:
  static QStringList labelsOf(const Segments &s) {
    QStringList out;
    for (const auto &e : s) out << e.second;
    return out;
  }
  int indexOf(const T &value) const {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
      if (segments_[i].first == value) return int(i);
    }
    return -1;
  }

  Segments segments_;
  T selected_{};
  OnSelected onSelected_;
};

}  // namespace tarvolo
