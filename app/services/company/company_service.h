#pragma once

#include "models/common/json.h"
#include "models/company/company_list_enrichment_model.h"
#include "models/company/company_model.h"
#include "models/company/employee_count_model.h"
#include "models/company/executive_compensation_model.h"
#include "models/company/executive_model.h"
#include "services/company/company_list_decoder.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvolo {

class ApiClient;

// A company read with its details metadata ("_metadata" of the answer).
struct CompanyWithMetadata {
  Company company;
  std::optional<Json> metadata;
};

// The process-wide access to the company endpoints of the main backend. It
// holds the one client-side copy of the full company list (5000 rows by market
// capitalisation, fresh for five minutes), loaded from "/companies/summary"
// with "/companies" as the fallback and decoded on a one-shot worker; callers
// that ask while a load runs share it. Beside the list: single-company reads,
// search, peers, competitors, executives, employee counts, batched valuations
// and the submission of a new ticker.
//
// Every ticker goes into a path as one percent-encoded segment
// (ApiClient::pathSegment): an empty ticker, "." or ".." is refused before any
// request, and "/", "?" or "#" cannot change the address.
class CompanyService {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Decodes one list answer's body; the default runs decodeCompanyListBody on
  // a worker thread (values in, values out).
  using ListDecoder = std::function<QCoro::Task<DecodedCompanyList>(QByteArray body)>;

  static constexpr int kListLimit = 5000;
  static constexpr std::chrono::minutes kCacheValidity{5};

  static CompanyService &instance();
  explicit CompanyService(ApiClient &client);
  ~CompanyService();
  CompanyService(const CompanyService &) = delete;
  CompanyService &operator=(const CompanyService &) = delete;
  // Keep the answers of the company endpoints this service shares per
  // address for `freshness` (ticker_request_cache.h); zero, the default,
  // only shares the requests in flight.
  void keepAnswersFor(std::chrono::seconds freshness) { answerFreshness_ = freshness; }

  // The full list: the cached one while fresh, else the load in flight, else a
  // new load. A forced refresh always starts its own load. Never fails: a
  // failed load gives the list cached when the call began, or an empty list.
  QCoro::Task<CompanyList> getCompanies(bool forceRefresh = false);
  // The same list for a caller that tells a failure from an empty list: the
  // cached list while fresh, else the load in flight, else a new load, and a
  // failed load (joined or its own) fails. Nothing is reported here.
  QCoro::Task<CompanyList> loadCompanies(bool forceRefresh = false);
  // The cached list while it is fresh (no request).
  std::optional<CompanyList> cachedCompanies() const;

  // POST "/companies" {"ticker"}; false on failure.
  QCoro::Task<bool> addCompany(QString ticker);
  QCoro::Task<QStringList> getPeers(QString ticker);
  QCoro::Task<std::vector<ExecutiveCompensation>> getExecutiveCompensation(QString ticker);
  QCoro::Task<std::vector<Executive>> getExecutives(QString ticker);
  QCoro::Task<std::vector<EmployeeCount>> getEmployeeCounts(QString ticker);
  // GET "/companies/<ticker>?source=details"; every failure reaches the
  // caller, a null answer fails with "No data received".
  QCoro::Task<CompanyWithMetadata> getCompanyDetails(QString ticker);
  // GET "/companies/<ticker>?source=options"; none on failure. The company
  // comes back as read: a company without a price has none (no price is ever
  // made up), and callers show "N/A".
  QCoro::Task<std::optional<Company>> getCompanyForOptions(QString ticker);
  QCoro::Task<CompanyList> searchCompanies(QString query, bool resolveExactTicker = false);
  // The same search passing its failure on (the ticker fields tell a failed
  // search from an empty one).
  QCoro::Task<CompanyList> searchCompaniesChecked(QString query, bool resolveExactTicker = false);
  QCoro::Task<std::optional<Company>> getCompany(QString ticker);
  QCoro::Task<std::optional<Company>> getCompanyByTicker(QString ticker);
  QCoro::Task<std::optional<Company>> fetchCompany(QString ticker);
  // GET "/companies/valuation" for the batch; when it fails, one request per
  // ticker, a failing ticker dropped. Rows without a text ticker are left out.
  QCoro::Task<std::vector<CompanyValuation>> getValuations(QStringList tickers);
  QCoro::Task<CompanyList> getCompetitors(QString ticker, int limit);

  // Tests: the clock of the freshness test, the decoder of list answers, and
  // a reset of the cache and the load record.
  void setClock(Clock clock);
  void setListDecoder(ListDecoder decoder);
  void resetForTesting();

  // Runs decodeCompanyListBody on a one-shot worker thread; `probe` (tests)
  // runs on that thread first.
  static QCoro::Task<DecodedCompanyList> decodeOnWorker(QByteArray body, std::function<void()> probe = {});

 private:
  struct Load;

  std::chrono::system_clock::time_point now() const;
  // The list load in flight that a caller may join; none when none runs.
  std::shared_ptr<Load> joinableLoad() const;
  // Starts a list load and records it as the one in flight.
  std::shared_ptr<Load> startLoad();
  QCoro::Task<CompanyList> runLoad(std::uint64_t generation);
  QCoro::Task<DecodedCompanyList> fetchList(const QString &path);
  QCoro::Task<std::optional<Company>> readCompany(QString ticker, std::optional<Json> query);
  static QString companyPath(const QString &ticker, const QString &rest = {});
  // The records of a company's list answer at `rest`; none, reported, when
  // the ticker cannot be a path segment or the call fails.
  template <class R>
  QCoro::Task<std::vector<R>> companyRecordsOrNone(QString ticker, QString rest);

  ApiClient &client_;
  std::chrono::seconds answerFreshness_{0};
  Clock clock_;
  ListDecoder decoder_;

  std::optional<CompanyList> cached_;
  std::optional<std::chrono::system_clock::time_point> cachedAt_;
  int cachedLimit_ = 0;
  std::uint64_t cachedGeneration_ = 0;  // the load that stored the cached list
  std::uint64_t nextGeneration_ = 0;
  std::shared_ptr<Load> inFlight_;
};

}  // namespace tarvolo
