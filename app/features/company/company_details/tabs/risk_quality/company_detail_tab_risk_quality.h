#pragma once

#include "models/company/company_model.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace tarvolo {

class CompanyRiskQualityCubitV2;
struct CompanyRiskQualityState;

// The Risk & Quality tab: "Financial Quality Scores", "Risk Metrics",
// "Volatility Analysis" and "Quality Score History", built from its own
// CompanyRiskQualityCubitV2, which loads when the tab is built and is closed
// with it. While a part loads every section shows its skeleton; once a part
// failed the tab is the one error line. Each section is built inside its own
// guard: a failure while building shows "Could not load <section>: " and the
// error in its place.
class CompanyDetailTabRiskQuality : public QWidget {
  Q_OBJECT
 public:
  CompanyDetailTabRiskQuality(const Company &company, QWidget *parent = nullptr);
  ~CompanyDetailTabRiskQuality() override;

  CompanyRiskQualityCubitV2 &cubit() const { return *cubit_; }
  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  const Company &company() const { return company_; }

 private:
  void render();
  QWidget *buildQualityScores(const CompanyRiskQualityState &state, QWidget *parent);
  QWidget *buildRiskMetrics(const CompanyRiskQualityState &state, QWidget *parent);
  QWidget *buildVolatilityAnalysis(const CompanyRiskQualityState &state, QWidget *parent);
  QWidget *buildQualityScoreHistory(const CompanyRiskQualityState &state, QWidget *parent);

  Company company_;
  std::unique_ptr<CompanyRiskQualityCubitV2> cubit_;
  QVBoxLayout *column_ = nullptr;
  QWidget *frame_ = nullptr;
};

}  // namespace tarvolo
