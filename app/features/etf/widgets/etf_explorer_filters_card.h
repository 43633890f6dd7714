#pragma once

#include "models/etf/etf_filter_options_model.h"
#include "models/etf/etf_search_filters.h"

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tarvolo {

class EtfFilterAutocompleteField;
class EtfFilterMultiSelectField;
class PillBadge;
class ToggleChip;

// The explorer's screener card: search box, the advanced filters (sort,
// asset class, TER, AUM, issuer, domicile, sector and country exposure),
// the three quick presets and "Clear". It shows the filters it is given
// and reports every change; the five text fields belong to it but the
// explorer reads them.
class EtfExplorerFiltersCard : public QWidget {
  Q_OBJECT
 public:
  struct Callbacks {
    std::function<void(const QString &)> sortChanged;
    std::function<void(const std::optional<QString> &)> assetClassChanged;
    std::function<void(const QStringList &)> sectorExposuresChanged;
    std::function<void(const QStringList &)> countryExposuresChanged;
    std::function<void(bool)> lowFeeChanged;
    std::function<void(bool)> lowOverlapChanged;
    std::function<void(bool)> lessOvervaluedChanged;
    std::function<void()> apply;
    std::function<void()> clear;
  };
  EtfExplorerFiltersCard(Callbacks callbacks, const EtfSearchFilters &filters, QWidget *parent = nullptr);

  void setFilters(const EtfSearchFilters &filters);
  void setOptions(const EtfFilterOptions &options);

  QLineEdit *queryEdit() const { return query_; }
  QLineEdit *issuerEdit() const;
  QLineEdit *domicileEdit() const;
  QLineEdit *maxTerEdit() const { return maxTer_; }
  QLineEdit *minAumEdit() const { return minAum_; }
  QComboBox *sortBox() const { return sort_; }
  QComboBox *assetClassBox() const { return assetClass_; }
  ToggleChip *presetChip(int index) const { return presets_[index]; }
  QPushButton *clearButton() const { return clear_; }
  PillBadge *appliedBadge() const { return applied_; }
  bool isExpanded() const;
  void setExpanded(bool expanded);
  EtfFilterMultiSelectField *sectorField() const { return sectors_; }
  EtfFilterMultiSelectField *countryField() const { return countries_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void layoutControls();

  Callbacks callbacks_;
  QLineEdit *query_;
  QLineEdit *maxTer_;
  QLineEdit *minAum_;
  QComboBox *sort_;
  QComboBox *assetClass_;
  EtfFilterAutocompleteField *issuer_;
  EtfFilterAutocompleteField *domicile_;
  EtfFilterMultiSelectField *sectors_;
  EtfFilterMultiSelectField *countries_;
  QToolButton *header_;
  PillBadge *applied_;
  QWidget *advanced_;
  QGridLayout *grid_;
  ToggleChip *presets_[3];
  QPushButton *clear_;
  std::vector<QWidget *> controls_;
  int columns_ = 0;
  bool updating_ = false;
};

}  // namespace tarvolo
