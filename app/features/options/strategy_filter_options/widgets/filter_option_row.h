#pragma once

#include "features/options/strategy_filter_options/widgets/filter_slider_range.h"
#include "models/options/strategy_filter_option_model.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;
class QSlider;

namespace tarvolo {

// One card of the filter-options form: the field's title and explanation,
// then a switch ("bool") or a slider with its value ("double").
class FilterOptionRow : public QFrame {
  Q_OBJECT
 public:
  using OnChanged = std::function<void(std::string_view key, FilterFieldValue value)>;

  FilterOptionRow(const FilterDisplayField &field, OnChanged onChanged, QWidget *parent = nullptr);

  std::string_view key() const { return field_.field.key; }
  bool isSwitch() const { return field_.field.type == FilterFieldDescriptor::Type::boolean; }
  QCheckBox *switchBox() const { return switch_; }
  QSlider *slider() const { return slider_; }
  QLabel *valueLabel() const { return value_; }
  const FilterSliderRange &range() const { return range_; }

  // Shows a new value without reporting it.
  void setValue(const FilterFieldValue &value);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  static double realOf(const FilterFieldValue &value);

  FilterDisplayField field_;
  FilterSliderRange range_;
  OnChanged onChanged_;
  QCheckBox *switch_ = nullptr;
  QSlider *slider_ = nullptr;
  QLabel *value_ = nullptr;
};

}  // namespace tarvolo
