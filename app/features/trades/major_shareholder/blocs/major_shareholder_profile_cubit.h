#pragma once

#include "models/actors/major_shareholder_model.h"
#include "services/company/analysis_service.h"
#include "state/safe_cubit.h"

#include <QList>

#include <memory>
#include <optional>

namespace tarvolo {

struct MajorShareholderProfileState {
  QList<MajorShareholder> holdings;
  bool isLoading = false;
  std::optional<QString> error;
  bool operator==(const MajorShareholderProfileState &) const = default;
};

// The holder of a major shareholder's page: its holdings, in one request.
class MajorShareholderProfileCubit : public SafeCubit<MajorShareholderProfileState> {
  Q_OBJECT
 public:
  explicit MajorShareholderProfileCubit(QObject *parent = nullptr);
  explicit MajorShareholderProfileCubit(std::shared_ptr<AnalysisService> analysis, QObject *parent = nullptr);
  ~MajorShareholderProfileCubit() override;

  QCoro::Task<> loadHoldings(std::optional<QString> cik, QString name);

 private:
  std::shared_ptr<AnalysisService> analysis_;
};

// "1.23M", "1000.00M", "1.50K", "999", "2.50B": a holding's share count
// where its value is unknown.
QString shareholderSharesText(std::int64_t shares);
// "5.00% · 2024".
QString shareholderStakeText(const MajorShareholder &holding);
// The value in compact dollars, else the share count.
QString shareholderAmountText(const MajorShareholder &holding);

}  // namespace tarvolo
