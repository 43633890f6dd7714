#pragma once

#include "style/style_types.h"
#include "widgets/navigation/item_row_widget.h"

#include <QFont>
#include <QSizePolicy>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace tarvolo {

// The font of a segment's label in `row`'s theme.
QFont segmentLabelFont(const QWidget *row, style::TextRole role, double size, int weight);
// A label's width in `font` with the padding around it.
double segmentLabelWidth(const QFont &font, const QString &label, const style::Insets &padding);

// Paints one segment of a row in `row`'s theme.
template <typename Style>
using SegmentPainter = void (*)(QPainter &p, const QWidget *row, const Style &st, const QString &label,
                                const QFont &font, const QRectF &rect, double selectedness);

// What sets one kind of segment row apart: its style record and the default
// one, the record's gap between segments, whether the last segment has the
// gap after it too, whether layouts keep the row at its height, and how a
// segment is painted. The style record has `height`, `padding`, the label's
// `textRole`, `textSize`, `selectedWeight` and `unselectedWeight`, and
// `animationMs` and `easing` for a change of selection.
template <typename Style, const Style &kDefaultStyle, double Style::*kGap, bool kGapAfterLast, bool kFixedHeight,
          SegmentPainter<Style> kPaint>
struct SegmentLook {
  using StyleRecord = Style;
  static const Style &defaultStyle() { return kDefaultStyle; }
  static double gap(const Style &st) { return st.*kGap; }
  static constexpr bool gapAfterLast = kGapAfterLast;
  static constexpr bool fixedHeight = kFixedHeight;
  static constexpr SegmentPainter<Style> paint = kPaint;
};

// A row of segments, one per entry of `segments` in order; the entry whose
// value equals `selected` is highlighted. Stateless: a tap calls `onSelected`
// with the entry's value, also for the selected one; the owner sets the new
// selection. A `selected` value that is no key selects nothing. `Look` is a
// SegmentLook. The keyboard reaches it: Tab focuses the row, the arrows pick
// the neighbouring segment, Return, Enter or Space the focused one.
template <typename Look, typename T>
class SegmentRow : public ItemRowWidget {
 public:
  using Style = typename Look::StyleRecord;
  using Segments = std::vector<std::pair<T, QString>>;
  using OnSelected = std::function<void(const T &)>;

  SegmentRow(const Style &st, Segments segments, T selected, OnSelected onSelected, QWidget *parent = nullptr)
      : ItemRowWidget(parent),
        st_(st),
        segments_(std::move(segments)),
        selected_(std::move(selected)),
        onSelected_(std::move(onSelected)) {
    if constexpr (Look::fixedHeight) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setKeyboardSelectable(true);
    showSegments();
  }
  SegmentRow(Segments segments, T selected, OnSelected onSelected, QWidget *parent = nullptr)
      : SegmentRow(Look::defaultStyle(), std::move(segments), std::move(selected), std::move(onSelected), parent) {}

  const QStringList &labels() const { return labels_; }
  const Style &rowStyle() const { return st_; }
  const Segments &segments() const { return segments_; }
  const T &selected() const { return selected_; }

  void setSegments(Segments segments) {
    segments_ = std::move(segments);
    showSegments();
  }
  // Animated.
  void setSelected(T value) {
    selected_ = std::move(value);
    setSelection(indexOf(selected_), st_.animationMs, st_.easing);
  }
  void setOnSelected(OnSelected onSelected) { onSelected_ = std::move(onSelected); }

 protected:
  int itemCount() const override { return int(labels_.size()); }
  double itemWidth(int index, bool selected) const override {
    return segmentLabelWidth(labelFont(selected), labels_.at(index), st_.padding);
  }
  double rowHeight() const override { return st_.height; }
  double gapBetween() const override { return Look::gap(st_); }
  bool gapAfterLast() const override { return Look::gapAfterLast; }
  void paintItem(QPainter &p, int index, const QRectF &rect, double selectedness) override {
    Look::paint(p, this, st_, labels_.at(index), labelFont(index == selectedIndex()), rect, selectedness);
  }
  void tapped(int index) override {
    if (onSelected_ && index >= 0 && index < int(segments_.size())) onSelected_(segments_[std::size_t(index)].first);
  }

 private:
  QFont labelFont(bool selected) const {
    return segmentLabelFont(this, st_.textRole, st_.textSize, selected ? st_.selectedWeight : st_.unselectedWeight);
  }
  // The labels of the segments, the selection set without animation.
  void showSegments() {
    labels_.clear();
    for (const auto &entry : segments_) labels_ << entry.second;
    setSelection(indexOf(selected_), 0, st_.easing);
    relayout();
  }
  int indexOf(const T &value) const {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
      if (segments_[i].first == value) return int(i);
    }
    return -1;
  }

  Style st_;
  Segments segments_;
  T selected_;
  OnSelected onSelected_;
  QStringList labels_;
};

}  // namespace tarvolo
