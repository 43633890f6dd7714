#pragma once

#include "features/company/company_details/tabs/growth/blocs/company_growth_cubit_v2.h"
#include "models/company/company_model.h"
#include "models/market/candle_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <array>
#include <vector>

class QCheckBox;

namespace tarvolo {

namespace sections {
class ContentSlot;
}  // namespace sections

// The quarterly/annual switch beside the forecast headers: "QRTR", a switch,
// "YEAR"; the active period's label is bold in the accent colour.
class GrowthPeriodSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit GrowthPeriodSwitch(QWidget *parent = nullptr);
  void setAnnual(bool annual);
  bool isAnnual() const;
  QCheckBox *toggle() const { return switch_; }

 Q_SIGNALS:
  void toggled();

 private:
  QWidget *quarterly_;
  QWidget *annual_;
  QCheckBox *switch_;
};

// The Growth tab of the company details screen: analyst price targets and
// their dispersion, earnings surprises, rating changes, the revenue, earnings
// and EPS forecasts with the quarterly/annual switch, year-over-year and
// compound growth rates, per-share figures, the expected growth against the
// industry, sector and market, and the future return on equity.
class CompanyDetailTabGrowth : public QWidget {
  Q_OBJECT
 public:
  enum Section {
    kPriceTargets,
    kDispersion,
    kSurprises,
    kRatingChanges,
    kRevenueEarnings,
    kEps,
    kYearOverYear,
    kPerShare,
    kCagr,
    kVersusOthers,
    kFutureRoe,
    kSectionCount
  };
  static const std::array<const char *, kSectionCount> kSectionTitles;

  CompanyDetailTabGrowth(const Company &company, std::vector<Candle> candles, QWidget *parent = nullptr);
  // With a holder made by the caller (tests, the gallery); no load is started.
  CompanyDetailTabGrowth(const Company &company, std::vector<Candle> candles, CompanyGrowthCubitV2 *cubit,
                         QWidget *parent = nullptr);
  ~CompanyDetailTabGrowth() override;

  // A newer record of the same company (its quote, its extended data) is
  // shown in place: the holder and its loads stay.
  void setCompany(const Company &company);
  // Newer candles of the page, likewise.
  void setCandles(std::vector<Candle> candles);
  const Company &company() const { return company_; }
  const std::vector<Candle> &candles() const { return candles_; }
  CompanyGrowthCubitV2 *cubit() const { return cubit_; }
  sections::ContentSlot *section(int index) const { return sections_[std::size_t(index)]; }
  const std::array<GrowthPeriodSwitch *, 2> &periodSwitches() const { return switches_; }

 private:
  void build();
  void render();
  bool isWide() const;

  // Loads the tab again (a failed section's Retry).
  std::function<void()> retryAction();
  QWidget *priceTargetsSection(const CompanyGrowthState &s);
  QWidget *dispersionSection(const CompanyGrowthState &s);
  QWidget *surpriseSection(const CompanyGrowthState &s);
  QWidget *ratingSection(const CompanyGrowthState &s);
  QWidget *revenueEarningsSection(const CompanyGrowthState &s);
  QWidget *epsSection(const CompanyGrowthState &s);
  QWidget *yearOverYearSection(const CompanyGrowthState &s, bool wide);
  QWidget *perShareSection(const CompanyGrowthState &s);
  QWidget *cagrSection(const CompanyGrowthState &s, bool wide);
  QWidget *versusOthersSection(const CompanyGrowthState &s);
  QWidget *futureRoeSection(const CompanyGrowthState &s);

  Company company_;
  std::vector<Candle> candles_;
  QPointer<CompanyGrowthCubitV2> cubit_;
  bool ownsCubit_ = false;
  std::array<sections::ContentSlot *, kSectionCount> sections_{};
  std::array<GrowthPeriodSwitch *, 2> switches_{};
};

}  // namespace tarvolo
