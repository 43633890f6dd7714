/*
 * Builds the filter card of the ETF explorer: a search line, a foldable grid of advanced controls,
 * three preset chips and a clear button. User input leaves through the callbacks struct, and
 * filter state comes back in through setFilters, which moves the combos, multi-selects, chips,
 * badge and clear button to match. The option lists arrive separately through setOptions, since
 * the fields are built with empty ones. The constructor creates every widget first, then lays out
 * the grid, sets the fold state and applies the initial filters, because those steps dereference
 * the widgets. Later resizes only redistribute the same controls over one or two columns.
 */
#include "features/etf/widgets/etf_explorer_filters_card.h"

#include "features/etf/models/etf_explorer_rules.h"
#include "features/etf/widgets/etf_filter_fields.h"
#include "features/etf/widgets/etf_paint.h"
#include "style/etf_palette.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/buttons/toggle_chip.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvolo {

namespace palette = style::palette;

namespace {

// Stacks a caption over the control and returns the box that holds both. Adding the control to the
// box's layout reparents it to the box, so the grid has to move the box, not the control itself.
QWidget *labelled(const QString &label, QWidget *control, QWidget *parent) {
  auto *box = new QWidget(parent);
  auto *l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  l->addWidget(etf::label(label, 12, 500, etf::textColor(parent, 0.82), box));
  l->addWidget(control);
  return box;
}

// Each entry is a pair of visible text and filter value. The value is stored as item data, which
// the handlers read back and setFilters searches, so a caption can change without touching the
// filter logic.
QComboBox *comboBox(const std::vector<std::pair<QString, QString>> &entries, const QString &key, QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->setObjectName(key);
  for (const auto &[label, value] : entries) box->addItem(label, value);
  box->setMinimumHeight(46);
  box->setFont(etf::font(parent, 14));
  return box;
}

// The preset chip: lime when selected, faint white otherwise; 180 ms between.
style::ToggleChip presetChipStyle(const QWidget *host) {
  // The label colour for the off state is taken from the host when the style is built, so it is
  // fixed from then on.
  return style::ToggleChip{
      .on = {.background = palette::kEtfAccent.withAlpha(0.10), .border = palette::kEtfAccent.withAlpha(0.22), .label = palette::kEtfAccent},
      .off = {.background = palette::kWhite.withAlpha(0.08), .border = palette::kWhite.withAlpha(0.12),
              .label = style::Argb::fromQColor(etf::textColor(host, 0.88))},
      .animationMs = 180,
      .easing = QEasingCurve::OutCubic,
      .padding = style::Insets::symmetric(14, 6),
      .labelSize = 12,
      .labelWeight = 500,
      .minHeight = 32};
}

}  // namespace

EtfExplorerFiltersCard::EtfExplorerFiltersCard(Callbacks callbacks, const EtfSearchFilters &filters, QWidget *parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
  // The style sheet below selects by this object name, so the border and background apply to the
  // card alone and are not inherited by its child widgets. The two strings must stay identical.
  setObjectName(QStringLiteral("etf-explorer-filters-card"));
  // A QWidget subclass does not paint a style sheet background by itself; without this attribute
  // the card's fill and border would not show.
  setAttribute(Qt::WA_StyledBackground);
  // HexArgb keeps the alpha channel in the colour text; the default name format would drop it and
  // turn the faint white fill opaque.
  setStyleSheet(QStringLiteral("#etf-explorer-filters-card { border-radius: 28px; background: %1; border: 1px solid %2; }")
                    .arg(etf::color(palette::kWhite, 0.04).name(QColor::HexArgb), etf::textColor(this, 0.1).name(QColor::HexArgb)));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);
  column->addWidget(etf::label(QStringLiteral("ETF SCREENER"), 11, 600, etf::color(palette::kEtfAccent), this));

  query_ = new QLineEdit(this);
  query_->setObjectName(QStringLiteral("etf-filter-search-input"));
  query_->setPlaceholderText(QStringLiteral("Filter by ticker or fund name..."));
  applyEtfFilterInputLook(query_);
  // Typing by itself triggers no callback here; Enter calls apply, which carries no text. The
  // callbacks are invoked without a check, so the caller has to set them.
  connect(query_, &QLineEdit::returnPressed, this, [this] { callbacks_.apply(); });
  column->addWidget(query_);

  // The advanced section's header.
  auto *headerRow = new QHBoxLayout;
  header_ = new QToolButton(this);
  header_->setObjectName(QStringLiteral("etf-filter-advanced-toggle"));
  header_->setText(QStringLiteral("Advanced filters"));
  header_->setCheckable(true);
  header_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  header_->setFont(etf::font(this, 15, 600));
  header_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; color: %1; }")
                             .arg(etf::textColor(this).name(QColor::HexArgb)));
  headerRow->addWidget(header_);
  applied_ = new PillBadge(QStringLiteral("Applied"),
                           {.color = palette::kWhite, .backgroundColor = palette::kEtfBlue.withAlpha(0.3),
                            .borderColor = palette::kEtfBlue},
                           this);
  applied_->setObjectName(QStringLiteral("etf-filter-applied-badge"));
  headerRow->addWidget(applied_);
  headerRow->addStretch(1);
  column->addLayout(headerRow);
  column->addWidget(etf::label(QStringLiteral("Sort, asset class, TER, issuer, domicile, AUM, and exposure filters."), 12, 400,
                               etf::textColor(this, 0.6), this));

  advanced_ = new QWidget(this);
  grid_ = new QGridLayout(advanced_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(12);
  sort_ = comboBox({{QStringLiteral("Largest AUM"), QStringLiteral("marketCap")},
                    {QStringLiteral("Low fee"), QStringLiteral("expenseRatio")},
                    {QStringLiteral("Low overlap"), QStringLiteral("overlapPct")},
                    {QStringLiteral("Less overvalued"), QStringLiteral("overvaluedPct")}},
                   QStringLiteral("etf-filter-sort"), advanced_);
  assetClass_ = comboBox({{QStringLiteral("All"), QString()},
                          {QStringLiteral("Equity"), QStringLiteral("Equity")},
                          {QStringLiteral("Bond"), QStringLiteral("Bond")},
                          {QStringLiteral("Commodity"), QStringLiteral("Commodity")},
                          {QStringLiteral("Allocation"), QStringLiteral("Allocation")}},
                         QStringLiteral("etf-filter-asset-class"), advanced_);
  maxTer_ = new QLineEdit(advanced_);
  maxTer_->setObjectName(QStringLiteral("etf-filter-max-ter-input"));
  maxTer_->setPlaceholderText(QStringLiteral("0.25"));
  applyEtfFilterInputLook(maxTer_);
  minAum_ = new QLineEdit(advanced_);
  minAum_->setObjectName(QStringLiteral("etf-filter-min-aum-input"));
  minAum_->setPlaceholderText(QStringLiteral("1000000000"));
  applyEtfFilterInputLook(minAum_);
  connect(maxTer_, &QLineEdit::returnPressed, this, [this] { callbacks_.apply(); });
  connect(minAum_, &QLineEdit::returnPressed, this, [this] { callbacks_.apply(); });
  const auto apply = [this] { callbacks_.apply(); };
  issuer_ = new EtfFilterAutocompleteField(QStringLiteral("etf-filter-issuer-input"), QStringLiteral("Issuer"),
                                           QStringLiteral("Select or type"), {}, apply, advanced_);
  domicile_ = new EtfFilterAutocompleteField(QStringLiteral("etf-filter-domicile-input"), QStringLiteral("Domicile"),
                                             QStringLiteral("Select or type"), {}, apply, advanced_);
  // The option list starts empty, but the selection is already taken from the filters; setOptions
  // supplies the choices later.
  sectors_ = new EtfFilterMultiSelectField(QStringLiteral("etf-filter-sector-exposures-field"), QStringLiteral("Sector exposure"),
                                           QStringLiteral("Select sectors"), {}, filters.sectorExposures,
                                           [this](const QStringList &v) { callbacks_.sectorExposuresChanged(v); }, advanced_);
  countries_ = new EtfFilterMultiSelectField(QStringLiteral("etf-filter-country-exposures-field"),
                                             QStringLiteral("Country exposure"), QStringLiteral("Select countries"), {},
                                             filters.countryExposures,
                                             [this](const QStringList &v) { callbacks_.countryExposuresChanged(v); }, advanced_);
  // The order here is the order in the grid, filled row by row. The last four go in without a
  // caption box because they receive their own title in the constructor.
  controls_ = {labelled(QStringLiteral("Sort by"), sort_, advanced_),
               labelled(QStringLiteral("Asset class"), assetClass_, advanced_),
               labelled(QStringLiteral("Max TER (p.a.)"), maxTer_, advanced_),
               labelled(QStringLiteral("Min AUM"), minAum_, advanced_),
               issuer_, domicile_, sectors_, countries_};
  column->addWidget(advanced_);
  // activated fires only on a user's choice, not on setCurrentIndex, so setFilters can move the
  // combos without reporting the change back.
  connect(sort_, &QComboBox::activated, this, [this](int index) {
    const QString value = sort_->itemData(index).toString();
    if (!value.isEmpty()) callbacks_.sortChanged(value);
  });
  connect(assetClass_, &QComboBox::activated, this, [this](int index) {
    const QString value = assetClass_->itemData(index).toString();
    // "All" carries an empty value, which is reported as nullopt, meaning no asset class filter;
    // "Bond" is reported as the string itself.
    callbacks_.assetClassChanged(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
  });
  connect(header_, &QToolButton::toggled, this, [this](bool on) { setExpanded(on); });

  column->addWidget(etf::label(QStringLiteral("Quick presets"), 12, 500, etf::textColor(this, 0.7), this));
  auto *presetRow = new QWidget(this);
  auto *presetLayout = new QHBoxLayout(presetRow);
  presetLayout->setContentsMargins(0, 0, 0, 0);
  presetLayout->setSpacing(8);
  const QString names[3] = {QStringLiteral("Low fee"), QStringLiteral("Low overlap"), QStringLiteral("Less overvalued")};
  const QString keys[3] = {QStringLiteral("etf-preset-low-fee"), QStringLiteral("etf-preset-low-overlap"),
                           QStringLiteral("etf-preset-less-overvalued")};
  // The index ties together the name, the key, the callback picked in the click handler and the
  // selected array in setFilters. Reordering the presets means changing all four.
  for (int i = 0; i < 3; ++i) {
    presets_[i] = new ToggleChip(presetChipStyle(this), names[i], false, presetRow);
    presets_[i]->setObjectName(keys[i]);
    presetLayout->addWidget(presets_[i]);
    connect(presets_[i], &QAbstractButton::clicked, this, [this, i] {
      if (updating_) return;
      // Reports the opposite of the state the chip shows now: a lit chip sends false. setFilters
      // later sets the chip from the resulting filters.
      const bool on = !presets_[i]->isOn();
      (i == 0 ? callbacks_.lowFeeChanged : i == 1 ? callbacks_.lowOverlapChanged : callbacks_.lessOvervaluedChanged)(on);
    });
  }
  presetLayout->addStretch(1);
  column->addWidget(presetRow);

  clear_ = new QPushButton(QStringLiteral("\u2715  Clear"), this);
  clear_->setObjectName(QStringLiteral("etf-filter-clear"));
  clear_->setMinimumHeight(48);
  clear_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  connect(clear_, &QPushButton::clicked, this, [this] { callbacks_.clear(); });
  column->addWidget(clear_, 0, Qt::AlignLeft);

  layoutControls();
  // Built expanded exactly when advanced filters are applied at first.
  setExpanded(etf::advancedFiltersApplied(filters));
  setFilters(filters);
}

QLineEdit *EtfExplorerFiltersCard::issuerEdit() const { return issuer_->lineEdit(); }
QLineEdit *EtfExplorerFiltersCard::domicileEdit() const { return domicile_->lineEdit(); }
// The header button's checked state is the only record of the fold state, so there is no second
// flag to keep in step.
bool EtfExplorerFiltersCard::isExpanded() const { return header_->isChecked(); }

// Works for both a click and a call from code. If the button differs, setChecked emits toggled,
// which re-enters here once with the states already equal, so the recursion ends. The text and
// visibility are set even without a change, which the first call with false relies on.
void EtfExplorerFiltersCard::setExpanded(bool expanded) {
  if (header_->isChecked() != expanded) header_->setChecked(expanded);
  header_->setText(QStringLiteral("Advanced filters  ") + (expanded ? QStringLiteral("\u25B4") : QStringLiteral("\u25BE")));
  advanced_->setVisible(expanded);
}

// Brings the controls in line with the filters without touching the fold state or the text of the
// line edits. An unknown sort key leaves the sort combo where it was, while an unknown asset class
// falls back to index 0, "All".
void EtfExplorerFiltersCard::setFilters(const EtfSearchFilters &f) {
  updating_ = true;
  const int sortIndex = sort_->findData(f.sortBy);
  if (sortIndex >= 0) sort_->setCurrentIndex(sortIndex);
  const int classIndex = assetClass_->findData(f.assetClass.value_or(QString()));
  assetClass_->setCurrentIndex(classIndex >= 0 ? classIndex : 0);
  sectors_->setSelected(f.sectorExposures);
  countries_->setSelected(f.countryExposures);
  // A chip lights only on the exact preset value: a maximum expense ratio of 0.25 lights "Low
  // fee", 0.20 does not. Several chips can be lit at once.
  const bool selected[3] = {f.maxExpenseRatio == 0.25, f.maxOverlapPct == 25.0, f.maxOvervaluedPct == 25.0};
  for (int i = 0; i < 3; ++i) {
    presets_[i]->setOn(selected[i]);
  }
  // The badge and the clear button follow different tests: the badge needs an advanced filter, the
  // button any filter that activeFilterCount counts.
  applied_->setVisible(etf::advancedFiltersApplied(f));
  clear_->setVisible(f.activeFilterCount() > 0);
  updating_ = false;
}

void EtfExplorerFiltersCard::setOptions(const EtfFilterOptions &o) {
  issuer_->setOptions(o.issuers);
  domicile_->setOptions(o.domiciles);
  sectors_->setOptions(o.sectorExposures);
  countries_->setOptions(o.countryExposures);
}

void EtfExplorerFiltersCard::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutControls();
}

void EtfExplorerFiltersCard::layoutControls() {
  // The 40 is the card's left and right margins of 20 each, so a card 900 wide leaves 860 and gets
  // two columns. The card's own width is tested too because the advanced area may be hidden and
  // not laid out yet.
  const int columns = advanced_->width() >= 860 || width() - 40 >= 860 ? 2 : 1;
  // Resize events come often; the grid is rebuilt only when the column count changes.
  if (columns == columns_) return;
  columns_ = columns;
  // removeWidget only takes the control out of the layout; it keeps its parent and state, so typed
  // text and selections survive the move.
  for (QWidget *c : controls_) grid_->removeWidget(c);
  // With two columns, control 5 lands in row 2, column 1; with one column, in row 5, column 0.
  for (int i = 0; i < int(controls_.size()); ++i) grid_->addWidget(controls_[i], i / columns, i % columns, Qt::AlignTop);
  // Column 1 must go back to stretch 0 in the one-column layout, or the empty column would go on
  // claiming half the width.
  for (int c = 0; c < 2; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

}  // namespace tarvolo
