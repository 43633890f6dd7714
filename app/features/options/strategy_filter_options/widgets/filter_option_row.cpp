/*
 * Shows one filter field as a card and turns the user's input into typed values for a callback.
 * The constructor picks a check box or a slider by the field's type; the pointer to the other
 * control stays null, and setValue() tells the two cases apart by it. A slider knows only whole
 * positions, so the row's range converts them to values and back. User input is reported through
 * onChanged_, while setValue() blocks signals so that a value from outside does not return as an
 * edit.
 */
#include "features/options/strategy_filter_options/widgets/filter_option_row.h"

#include "features/options/strategy_filter_options/strategy_filter_options_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/cards/surface_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarvolo {

FilterOptionRow::FilterOptionRow(const FilterDisplayField &field, OnChanged onChanged, QWidget *parent)
    : QFrame(parent), field_(field), range_(filterSliderRange(field.field.key)), onChanged_(std::move(onChanged)) {
  const auto &st = style::kStrategyFilterOptionsScreen;
  const AppTheme &theme = themeOf(this);
  // Built from pointer and length, so the key needs no terminating null.
  setObjectName(QStringLiteral("filter-option-") + QString::fromLatin1(field.field.key.data(), qsizetype(field.field.key.size())));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(st.cardPadding.left), int(st.cardPadding.top), int(st.cardPadding.right), int(st.cardPadding.bottom));
  column->setSpacing(int(style::metrics::space4));

  auto *head = new QHBoxLayout;
  auto *texts = new QVBoxLayout;
  texts->setSpacing(int(style::metrics::space2));
  auto *title = new QLabel(field.field.title, this);
  title->setObjectName(QStringLiteral("filter-option-title"));
  title->setWordWrap(true);
  applyTextStyle(title, theme.text(style::TextRole::bodyLarge).withSize(st.titleSize).withWeight(600), theme);
  texts->addWidget(title);
  if (!field.field.subtitle.isEmpty()) {
    auto *subtitle = new QLabel(field.field.subtitle, this);
    subtitle->setObjectName(QStringLiteral("filter-option-subtitle"));
    subtitle->setWordWrap(true);
    applyTextStyle(subtitle, theme.text(style::TextRole::bodySmall).withSize(st.subtitleSize), theme);
    texts->addWidget(subtitle);
  }
  head->addLayout(texts, 1);
  column->addLayout(head);

  // A switch sits beside the texts; a slider gets a line of its own below them.
  if (isSwitch()) {
    switch_ = new QCheckBox(this);
    switch_->setObjectName(QStringLiteral("filter-option-switch"));
    switch_->setAccessibleName(field.field.title);
    head->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
      if (onChanged_) onChanged_(key(), FilterFieldValue(on));
    });
  } else {
    auto *line = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("filter-option-slider"));
    slider_->setAccessibleName(field.field.title);
    slider_->setRange(0, range_.stepCount());
    slider_->setSingleStep(1);
    // A tenth of the range, but at least 1: 100 steps give 10, while 5 steps would give 0 by
    // integer division and leave the page keys without effect.
    slider_->setPageStep(std::max(1, range_.stepCount() / 10));
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("filter-option-value"));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setMinimumWidth(int(st.valueLabelWidth));
    applyTextStyle(value_, theme.text(style::TextRole::bodyMedium).withWeight(600), theme);
    line->addWidget(slider_, 1);
    line->addWidget(value_);
    column->addLayout(line);
    // Runs only for moves by the user, as setValue() blocks the signal. Position 45 on a slider
    // from 0 to 1 in steps of 0.01 shows and reports 0.45.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
      const double v = range_.valueAt(position);
      value_->setText(range_.label(v));
      if (onChanged_) onChanged_(key(), FilterFieldValue(v));
    });
  }
  // Comes last because it needs the control to exist; it reports nothing, so building a row is not
  // taken for an edit.
  setValue(field.value);
}

// What is neither a double nor an integer must be a bool, or std::get throws.
double FilterOptionRow::realOf(const FilterFieldValue &value) {
  if (const double *d = std::get_if<double>(&value)) return *d;
  if (const std::int64_t *i = std::get_if<std::int64_t>(&value)) return double(*i);
  return std::get<bool>(value) ? 1.0 : 0.0;
}

void FilterOptionRow::setValue(const FilterFieldValue &value) {
  field_.value = value;
  if (switch_) {
    const QSignalBlocker block(switch_);
    const bool *on = std::get_if<bool>(&value);
    // A value that is not a bool shows as off.
    switch_->setChecked(on && *on);
    return;
  }
  const double v = realOf(value);
  {
    // Unblocked, the move would report the clamped value as an edit. A stored 1.7 on a slider from
    // 0 to 1 puts the handle at the end, and would come back as 1.0.
    const QSignalBlocker block(slider_);
    slider_->setValue(range_.positionOf(v));
  }
  value_->setText(range_.label(v));  // the value as stored, not as clamped
}

void FilterOptionRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The card's box is painted here in place of QFrame's own frame.
  paintBox(p, QRectF(rect()), SurfaceCard::decoration(this));
}

}  // namespace tarvolo
