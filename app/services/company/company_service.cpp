/*
 * Serves the company list from one cached copy and reads the other company data per call, in part
 * through shared ticker requests. A list call takes the fresh cached list, else joins the running
 * load, else starts one; runLoad tries the summary, falls back to the full payload, and stores
 * what decoder_ made of the body. Loads are numbered, and the number decides which load may clear
 * the in-flight record and which may replace the cache. Many of the reads report a failure and
 * return an empty value, while loadCompanies, getCompanyDetails and searchCompaniesChecked let it
 * through.
 */
#include "services/company/company_service.h"

#include "services/company/ticker_request_cache.h"

#include "services/api/api_client.h"
#include "services/company/response_readers.h"
#include "utils/async/shared_request.h"
#include "utils/async/worker_pool.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <string_view>
#include <utility>

namespace tarvolo {

namespace {

Json companyListQuery() {
  // Sent as limit=5000, sort=marketCap, order=desc, so a cut at the limit drops the companies with
  // the smallest capitalisation.
  return Json{{"limit", std::to_string(CompanyService::kListLimit)}, {"sort", "marketCap"}, {"order", "desc"}};
}

}  // namespace

namespace company_readers {
// A list of ticker texts.
QStringList tickerTexts(const Json &data) {
  if (!data.is_array()) throw JsonTypeError("data", "a list");
  QStringList out;
  for (const Json &element : data) {
    // One element of another type rejects the whole answer, unlike the company list, where a bad
    // row is skipped; getPeers then returns an empty list.
    if (!element.is_string()) throw JsonTypeError("data", "a list of texts");
    out.append(QString::fromStdString(element.get<std::string>()));
  }
  return out;
}
// A list of company objects.
CompanyList companies(const Json &data) {
  const std::vector<Company> rows = responses::records<Company>(data);
  return CompanyList(rows.begin(), rows.end());
}
}  // namespace company_readers

namespace company_list_worker {
// What the worker hands back: the decoded list or the failure. (Named, not
// file-local: it lives in a coroutine frame.)
struct DecodeOutcome {
  DecodedCompanyList decoded;
  // Set instead of `decoded` when decoding throws; decodeOnWorker tests it after the await and
  // rethrows it to its own caller.
  std::exception_ptr failure;
};
}  // namespace company_list_worker

// One run of the list load: the request its callers wait on together, the row limit it asked for,
// which joinableLoad tests, and its place in the order of loads.
struct CompanyService::Load {
  std::shared_ptr<SharedRequest<CompanyList>> request;
  int limit = 0;
  std::uint64_t generation = 0;
};

CompanyService &CompanyService::instance() {
  static CompanyService service(ApiClient::instance());
  return service;
}

namespace {
// ListDecoder passes one argument, but decodeOnWorker takes two, and a default argument is lost
// through a function pointer; this wrapper has the matching signature.
QCoro::Task<DecodedCompanyList> decodeCompanyListOnWorker(QByteArray body) {
  return CompanyService::decodeOnWorker(std::move(body));
}
}  // namespace

CompanyService::CompanyService(ApiClient &client) : client_(client), decoder_(&decodeCompanyListOnWorker) {}
CompanyService::~CompanyService() = default;

void CompanyService::setClock(Clock clock) { clock_ = std::move(clock); }
void CompanyService::setListDecoder(ListDecoder decoder) {
  // An empty decoder puts the default back, so fetchList can call decoder_ without a test; calling
  // an empty std::function would throw.
  decoder_ = decoder ? std::move(decoder) : ListDecoder(&decodeCompanyListOnWorker);
}

// nextGeneration_ is left running on purpose of uniqueness: were it set back to 0, a load still
// under way from before the reset could share its number with a new one and clear that one's
// in-flight record.
void CompanyService::resetForTesting() {
  clock_ = {};
  answerFreshness_ = std::chrono::seconds::zero();
  decoder_ = &decodeCompanyListOnWorker;
  cached_.reset();
  cachedAt_.reset();
  cachedLimit_ = 0;
  cachedGeneration_ = 0;
  inFlight_.reset();
}

std::chrono::system_clock::time_point CompanyService::now() const {
  return clock_ ? clock_() : std::chrono::system_clock::now();
}

QString CompanyService::companyPath(const QString &ticker, const QString &rest) {
  // A ticker "ABC" with rest "/peers" gives "/companies/ABC/peers". A refused ticker throws here,
  // so callers that promise an empty value build the path inside their try block.
  return QStringLiteral("/companies/") + ApiClient::pathSegment(ticker) + rest;
}

// --- the company list --------------------------------------------------------

QCoro::Task<DecodedCompanyList> CompanyService::decodeOnWorker(QByteArray body, std::function<void()> probe) {
  // The lambda owns the body, so the view handed to the decoder stays valid for as long as it
  // runs, and it touches no member of the service from the worker thread.
  QFuture<company_list_worker::DecodeOutcome> future = QtConcurrent::run(&workerPool(), [body = std::move(body), probe = std::move(probe)]() {
    if (probe) probe();
    company_list_worker::DecodeOutcome outcome;
    try {
      outcome.decoded = decodeCompanyListBody(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (...) {
      // Carried back as a value: Qt Concurrent passes only exceptions derived from QException
      // between threads unchanged, and callers need the code and message of the original one.
      outcome.failure = std::current_exception();
    }
    return outcome;
  });
  company_list_worker::DecodeOutcome outcome = co_await future;
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  co_return std::move(outcome.decoded);
}

std::optional<CompanyList> CompanyService::cachedCompanies() const {
  if (!cached_ || !cachedAt_ || cachedLimit_ < kListLimit) return std::nullopt;
  // A list exactly five minutes old still counts as fresh: stored at 12:00:00, it is returned at
  // 12:05:00 and refused a second later. The stale list stays in cached_, where getCompanies can
  // fall back on it. A loaded list with no rows is cached and served like any other.
  if (now() - *cachedAt_ > kCacheValidity) return std::nullopt;
  return cached_;
}

std::shared_ptr<CompanyService::Load> CompanyService::joinableLoad() const {
  if (inFlight_ && inFlight_->limit >= kListLimit) return inFlight_;
  return nullptr;
}

std::shared_ptr<CompanyService::Load> CompanyService::startLoad() {
  auto load = std::make_shared<Load>();
  load->limit = kListLimit;
  // The first load gets number 1, which is above the 0 that cachedGeneration_ holds while nothing
  // is cached, so its list is stored.
  load->generation = ++nextGeneration_;
  // The load runs on this pointer across its awaits, so the service must outlive each load it
  // starts.
  CompanyService *self = this;
  const std::uint64_t generation = load->generation;
  load->request = SharedRequest<CompanyList>::start([self, generation]() { return self->runLoad(generation); });
  // A request can be finished by the time start returns. runLoad has then already passed the point
  // where it clears inFlight_, so recording the load now would leave a finished one for later
  // callers to join.
  if (!load->request->isDone()) inFlight_ = load;
  return load;
}

QCoro::Task<CompanyList> CompanyService::getCompanies(bool forceRefresh) {
  // Taken before the first await, since cached_ can change while this call is suspended. It may be
  // older than five minutes: a stale list is preferred to none if the load fails. The copy only
  // shares the list's data.
  const std::optional<CompanyList> before = cached_;
  if (!forceRefresh) {
    if (std::optional<CompanyList> fresh = cachedCompanies()) co_return *fresh;
    if (const std::shared_ptr<Load> joined = joinableLoad()) {
      std::exception_ptr failure;
      try {
        CompanyList list = co_await joined->request->wait();
        co_return list;
      } catch (...) {
        failure = std::current_exception();
      }
      // A failed joined load is reported but does not end the call: control goes on to startLoad
      // for a second attempt, which loadCompanies does not make.
      responses::report(failure);
    }
  }

  const std::shared_ptr<Load> load = startLoad();
  std::exception_ptr failure;
  try {
    CompanyList list = co_await load->request->wait();
    co_return list;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  if (before && !before->isEmpty()) co_return *before;
  co_return CompanyList();
}

QCoro::Task<CompanyList> CompanyService::loadCompanies(bool forceRefresh) {
  if (!forceRefresh) {
    if (std::optional<CompanyList> fresh = cachedCompanies()) co_return *fresh;
    if (const std::shared_ptr<Load> joined = joinableLoad()) {
      // The wait rethrows the failure of the joined load, and nothing here catches it, so this
      // caller fails together with the others that share the request.
      CompanyList list = co_await joined->request->wait();
      co_return list;
    }
  }
  const std::shared_ptr<Load> load = startLoad();
  CompanyList list = co_await load->request->wait();
  co_return list;
}

QCoro::Task<CompanyList> CompanyService::runLoad(std::uint64_t generation) {
  std::optional<DecodedCompanyList> decoded;
  std::exception_ptr failure;
  try {
    // fetchList also decodes, so a summary that arrives but cannot be read leads to the fallback
    // just like a failed request.
    decoded.emplace(co_await fetchList(QStringLiteral("/companies/summary")));
  } catch (...) {
    responses::log().info(QStringLiteral("Summary endpoint failed with ") +
                          responses::failureTypeName(std::current_exception()) +
                          QStringLiteral(". Falling back to full payload."));
  }
  // The second request stands after the handler because C++ does not allow co_await inside a catch
  // block; an empty `decoded` carries the news that the first attempt failed.
  if (!decoded) {
    try {
      decoded.emplace(co_await fetchList(QStringLiteral("/companies")));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // Cleared before the rethrow, so nobody joins a load that has failed. The number is compared
  // because a forced refresh may have taken the record over: when load 1 ends while load 2 is
  // recorded, load 2 must stay joinable.
  if (inFlight_ && inFlight_->generation == generation) inFlight_.reset();
  if (failure) std::rethrow_exception(failure);

  // A load started before the one that stored the cached list (a preload
  // overtaken by a forced refresh) answers its callers but leaves the newer
  // list in place.
  if (generation > cachedGeneration_) {
    cached_ = decoded->companies;
    // Freshness counts from the end of decoding, not from the start of the request. With load 2
    // already stored, a late load 1 does not get here, as 1 > 2 is false, and so cannot renew the
    // time either.
    cachedAt_ = now();
    cachedLimit_ = kListLimit;
    cachedGeneration_ = generation;
  }
  co_return decoded->companies;
}

// The coroutine keeps only a reference to `path`, so the text must live until the task is done.
// runLoad awaits the task in the same expression that creates the text, which keeps the temporary
// alive.
QCoro::Task<DecodedCompanyList> CompanyService::fetchList(const QString &path) {
  ApiGetOptions options;
  options.queryParams = companyListQuery();
  // Asks for the raw body rather than parsed JSON, which leaves the parsing of up to 5000 rows to
  // the decoder's worker.
  QByteArray body = co_await client_.getBody(path, std::move(options));
  QCoro::Task<DecodedCompanyList> decoding = decoder_(std::move(body));
  DecodedCompanyList decoded = co_await std::move(decoding);
  if (decoded.skipped > 0) {
    responses::log().debug(QStringLiteral("Company list: skipped ") + QString::number(decoded.skipped) +
                           QStringLiteral(" rows that could not be read"));
  }
  co_return decoded;
}

// --- single reads and lists --------------------------------------------------

QCoro::Task<bool> CompanyService::addCompany(QString ticker) {
  std::exception_ptr failure;
  try {
    std::optional<Json> body = Json{{"ticker", ticker.toStdString()}};
    co_await client_.post(QStringLiteral("/companies"), &responses::accepted, std::move(body));
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::log().error(QStringLiteral("Failed to add company: "), responses::failureText(failure));
  // The caller sees only false, whether the backend refused the ticker or the request broke off;
  // the cause goes to the log and the report. The cached list is not touched, so an added company
  // shows up there only after a later load.
  responses::report(failure);
  co_return false;
}

QCoro::Task<QStringList> CompanyService::getPeers(QString ticker) {
  std::exception_ptr failure;
  try {
    QStringList peers = co_await client_.get(companyPath(ticker, QStringLiteral("/peers")), &company_readers::tickerTexts);
    co_return peers;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return QStringList();
}

// Being a template defined in this source file, it can be used only here, by the three readers
// below. The ticker and rest are taken by value because the coroutine outlives the call that
// starts it.
template <class R>
QCoro::Task<std::vector<R>> CompanyService::companyRecordsOrNone(QString ticker, QString rest) {
  std::exception_ptr failure;
  try {
    // Executives and compensation read the same answer: one request per
    // address for the page and its tabs (ticker_request_cache.h).
    ApiGetOptions options;
    auto rows = co_await cachedTickerRead(client_, companyPath(ticker, rest), &responses::records<R>, std::move(options), answerFreshness_);
    co_return rows;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return std::vector<R>();
}

QCoro::Task<std::vector<ExecutiveCompensation>> CompanyService::getExecutiveCompensation(QString ticker) {
  // Passes the task on without being a coroutine itself; the task's own frame holds the ticker, so
  // nothing refers back to this call.
  return companyRecordsOrNone<ExecutiveCompensation>(std::move(ticker), QStringLiteral("/executives"));
}

QCoro::Task<std::vector<Executive>> CompanyService::getExecutives(QString ticker) {
  return companyRecordsOrNone<Executive>(std::move(ticker), QStringLiteral("/executives"));
}

QCoro::Task<std::vector<EmployeeCount>> CompanyService::getEmployeeCounts(QString ticker) {
  return companyRecordsOrNone<EmployeeCount>(std::move(ticker), QStringLiteral("/employees"));
}

QCoro::Task<CompanyWithMetadata> CompanyService::getCompanyDetails(QString ticker) {
  ApiGetOptions options;
  options.queryParams = Json{{"source", "details"}};
  const QString path = companyPath(ticker);
  Json data = co_await client_.get(path, &responses::any, std::move(options));
  // Tested before the conversion, so that a null answer fails with this message and not with
  // whatever reading a company from null would give.
  if (data.is_null()) throw std::runtime_error("No data received");
  CompanyWithMetadata result{Company::fromJson(data), std::nullopt};
  if (data.is_object()) {
    // Metadata of another type than an object is left out, and the company is still returned.
    if (auto it = data.find("_metadata"); it != data.end() && it->is_object()) result.metadata = *it;
  }
  co_return result;
}

// Shared by the plain read and the options read, which differ only in the query; a query of none
// sends no parameters. Failure ends as nullopt after being reported.
QCoro::Task<std::optional<Company>> CompanyService::readCompany(QString ticker, std::optional<Json> query) {
  std::exception_ptr failure;
  try {
    ApiGetOptions options;
    options.queryParams = std::move(query);
    const QString path = companyPath(ticker);
    Company company = co_await client_.get(path, &responses::record<Company>, std::move(options));
    co_return std::optional<Company>(std::move(company));
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return std::nullopt;
}

QCoro::Task<std::optional<Company>> CompanyService::getCompanyForOptions(QString ticker) {
  std::optional<Json> query = Json{{"source", "options"}};
  co_return co_await readCompany(std::move(ticker), std::move(query));
}

QCoro::Task<std::optional<Company>> CompanyService::getCompany(QString ticker) {
  std::optional<Json> noQuery;
  co_return co_await readCompany(std::move(ticker), std::move(noQuery));
}
QCoro::Task<std::optional<Company>> CompanyService::getCompanyByTicker(QString ticker) { return getCompany(std::move(ticker)); }
QCoro::Task<std::optional<Company>> CompanyService::fetchCompany(QString ticker) { return getCompany(std::move(ticker)); }

QCoro::Task<CompanyList> CompanyService::searchCompaniesChecked(QString query, bool resolveExactTicker) {
  ApiGetOptions options;
  Json params = Json{{"q", query.toStdString()}};
  // The parameter is the text "true" and is left out altogether when the flag is false, so a plain
  // search sends only q.
  if (resolveExactTicker) params["resolveExactTicker"] = "true";
  options.queryParams = std::move(params);
  CompanyList companies = co_await client_.get(QStringLiteral("/companies/search"), &company_readers::companies, std::move(options));
  co_return companies;
}

QCoro::Task<CompanyList> CompanyService::searchCompanies(QString query, bool resolveExactTicker) {
  std::exception_ptr failure;
  try {
    CompanyList companies = co_await searchCompaniesChecked(std::move(query), resolveExactTicker);
    co_return companies;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return CompanyList();
}

QCoro::Task<CompanyList> CompanyService::getCompetitors(QString ticker, int limit) {
  std::exception_ptr failure;
  try {
    ApiGetOptions options;
    options.queryParams = Json{{"limit", std::to_string(limit)}};
    // The page's tabs each pick competitors: one request per address.
    const QString path = companyPath(ticker, QStringLiteral("/competitors"));
    CompanyList companies = co_await cachedTickerRead(client_, path, &company_readers::companies, std::move(options), answerFreshness_);
    co_return companies;
  } catch (...) {
    failure = std::current_exception();
  }
  responses::report(failure);
  co_return CompanyList();
}

namespace {
std::vector<CompanyValuation> readValuations(const Json &data) {
  responses::requireObjectList(data);
  return CompanyValuation::listFromJson(data);
}
}  // namespace

QCoro::Task<std::vector<CompanyValuation>> CompanyService::getValuations(QStringList tickers) {
  if (tickers.isEmpty()) co_return std::vector<CompanyValuation>();
  // Two tickers "ABC" and "XYZ" go out as one parameter, tickers=ABC,XYZ.
  const QString joined = tickers.join(QLatin1Char(','));
  std::exception_ptr batchFailure;
  try {
    ApiGetOptions options;
    options.queryParams = Json{{"tickers", joined.toStdString()}};
    std::vector<CompanyValuation> rows = co_await client_.get(QStringLiteral("/companies/valuation"), &readValuations, std::move(options));
    co_return rows;
  } catch (...) {
    batchFailure = std::current_exception();
  }
  responses::log().warning(QStringLiteral("Valuation batch failed for tickers=") + joined + QStringLiteral(": ") +
                           responses::failureText(batchFailure) + QStringLiteral(". Falling back to per-ticker."));
  responses::report(batchFailure);

  std::vector<CompanyValuation> collected;
  // The requests run one after another, so the rows follow the order of `tickers`. Three tickers
  // whose batch failed cost four requests in all, and a ticker listed twice is asked for twice.
  for (const QString &ticker : tickers) {
    std::exception_ptr failure;
    try {
      ApiGetOptions options;
      options.queryParams = Json{{"tickers", ticker.toStdString()}};
      std::vector<CompanyValuation> rows = co_await client_.get(QStringLiteral("/companies/valuation"), &readValuations, std::move(options));
      // An answer may hold no row for its ticker, so the result can be shorter than the input, and
      // callers must match rows by ticker and not by position.
      for (CompanyValuation &row : rows) collected.push_back(std::move(row));
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      responses::log().warning(QStringLiteral("Valuation fetch failed for ") + ticker + QStringLiteral(": ") +
                               responses::failureText(failure));
      responses::report(failure);
    }
  }
  // When every single request fails too, this is an empty list and no exception.
  co_return collected;
}

}  // namespace tarvolo
