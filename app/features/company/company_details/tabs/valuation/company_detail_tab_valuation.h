#pragma once

#include "features/company/company_details/tabs/valuation/blocs/company_valuation_cubit_v2.h"
#include "models/company/company_model.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

namespace tarvolo {

namespace sections {
class ContentSlot;
}  // namespace sections

// The Valuation tab of the company details screen: sixteen sections (the
// P/E, P/B and P/S comparisons, histories and competitor charts, EV and cash
// flow multiples, yields, forward estimates, Graham values, the DCF fair
// price and its sensitivity grid), each under its section header. It creates
// its holder, starts the load at once and closes the holder when it goes;
// each section shows its skeleton, its figures or its empty text from the
// holder's state alone.
class CompanyDetailTabValuation : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSectionCount = 16;
  static const std::array<const char *, kSectionCount> kSectionTitles;

  CompanyDetailTabValuation(const Company &company, QWidget *parent = nullptr);
  // With a holder made by the caller (tests, the gallery); no load is started.
  CompanyDetailTabValuation(const Company &company, CompanyValuationCubitV2 *cubit, QWidget *parent = nullptr);
  ~CompanyDetailTabValuation() override;

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }
  CompanyValuationCubitV2 *cubit() const { return cubit_; }
  sections::ContentSlot *section(int index) const { return sections_[std::size_t(index)]; }

 private:
  void build();
  void render();

  QWidget *ratioComparisonSection(const CompanyValuationState &state, int key);
  QWidget *ratioHistorySection(const CompanyValuationState &state, int key);
  QWidget *competitorComparisonSection(const CompanyValuationState &state, int key);
  QWidget *explainer(const CompanyValuationState &state, const QString &key);
  QWidget *pagedSection(const CompanyValuationState &state, int which);
  QWidget *forwardSection(const CompanyValuationState &state);
  QWidget *grahamSection(const CompanyValuationState &state);
  QWidget *fairValueSection(const CompanyValuationState &state);
  QWidget *sensitivitySection(const CompanyValuationState &state);

  Company company_;
  QPointer<CompanyValuationCubitV2> cubit_;
  bool ownsCubit_ = false;
  std::array<sections::ContentSlot *, kSectionCount> sections_{};
};

}  // namespace tarvolo
