/*
 * Loads, filters and ranks companies, edits the signed-in user's watchlist and sends the usage
 * events that go with them. Loading and watchlist work runs as coroutines: a failure is captured,
 * then logged, reported and rethrown by one helper, and an event goes out only after the awaited
 * call has succeeded. The public watchlist methods hand the user service to static helpers, so no
 * step after a wait depends on the service object itself. The popular, recent and search functions
 * are static, synchronous and work on the list they are given.
 */
#include "features/company/companies_list/services/companies_list_service.h"

#include "environment/environment.h"
#include "models/user/user_model.h"
#include "services/company/company_service.h"
#include "services/company/response_readers.h"
#include "services/user/user_service.h"
#include "utils/diagnostics/stack_trace.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <exception>

namespace tarvolo {

namespace {

const QString kScreen = QStringLiteral("Companies List");

// True for an empty text as well. It decides whether the search can compare in place or has to
// lower-case a copy.
bool isAscii(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

Json eventProperties(Json more) {
  Json properties = Json{{"screen", kScreen.toStdString()}};
  // Copied after "screen" is set, so an entry named "screen" in the argument would replace the
  // default.
  for (auto &[key, value] : more.items()) properties[key] = value;
  return properties;
}

// Logs at error level, reports and passes the failure on.
[[noreturn]] void failWith(const std::exception_ptr &error, const QString &line) {
  Environment::instance().logger().error(line, exceptionMessage(error));
  responses::report(error);
  // Rethrows the same exception object, so callers can still catch it by its original type.
  // Because this never returns, code after a failWith call runs only on success.
  std::rethrow_exception(error);
}

}  // namespace

// The position in this list is the rank getPopularCompanies sorts by, so reordering entries
// reorders its result. The list is built on the first call, and the returned reference stays valid
// afterwards.
const QStringList &CompaniesListService::popularTickers() {
  static const QStringList tickers = {
      QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("GOOGL"), QStringLiteral("AMZN"),
      QStringLiteral("TSLA"), QStringLiteral("META"), QStringLiteral("NVDA"),  QStringLiteral("JPM"),
      QStringLiteral("V"),    QStringLiteral("JNJ"),  QStringLiteral("WMT"),   QStringLiteral("PG"),
      QStringLiteral("MA"),   QStringLiteral("UNH"),  QStringLiteral("DIS"),   QStringLiteral("HD"),
      QStringLiteral("BAC"),  QStringLiteral("NFLX"), QStringLiteral("PYPL"),  QStringLiteral("ADBE"),
      QStringLiteral("CRM"),  QStringLiteral("NKE")};
  return tickers;
}

// A null pointer selects the shared instance. Both services are kept as references, so one passed
// in must outlive this object and every task started from it.
CompaniesListService::CompaniesListService(UserService *users, CompanyService *companies)
    : users_(users ? *users : UserService::instance()), companies_(companies ? *companies : CompanyService::instance()) {}

QCoro::Task<CompanyList> CompaniesListService::getCompanies(bool forceRefresh) {
  // Taken before the first wait, so the coroutine reads no member after it resumes and the owner
  // may be destroyed meanwhile.
  CompanyService &companies = companies_;
  std::exception_ptr failure;
  CompanyList all;
  try {
    all = co_await companies.loadCompanies(forceRefresh);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failWith(failure, QStringLiteral("Failed to load companies"));
  CompanyList active;
  active.reserve(all.size());
  for (const Company &company : std::as_const(all))
    if (company.isActive) active.append(company);
  co_return active;
}

// users_ is read when the task starts, before any wait; from then on only the static helper's
// reference is used. The two methods below work the same way.
QCoro::Task<QStringList> CompaniesListService::getWatchlistTickers() { co_return co_await watchlistOf(users_); }

QCoro::Task<> CompaniesListService::addToWatchlist(QString ticker) { co_await addTo(users_, std::move(ticker)); }

QCoro::Task<> CompaniesListService::removeFromWatchlist(QString ticker) { co_await removeFrom(users_, std::move(ticker)); }

QCoro::Task<QStringList> CompaniesListService::watchlistOf(UserService &users) {
  std::exception_ptr failure;
  QStringList tickers;
  try {
    const User user = co_await users.getProfile();
    tickers = user.watchlist;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failWith(failure, QStringLiteral("Failed to load the watchlist"));
  co_return tickers;
}

// The ticker is taken by value because the coroutine needs its own copy across the wait; a
// reference could dangle once the caller moves on.
QCoro::Task<> CompaniesListService::addTo(UserService &users, QString ticker) {
  std::exception_ptr failure;
  try {
    co_await users.addToWatchlist(ticker);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failWith(failure, QStringLiteral("Failed to add ") + ticker + QStringLiteral(" to watchlist"));
  Environment::instance().trackEvent(
      QStringLiteral("Watchlist Add"),
      eventProperties(Json{{"ticker", ticker.toStdString()}, {"matomoName", "Watchlist Add"}, {"matomoAction", ticker.toStdString()}}));
}

QCoro::Task<> CompaniesListService::removeFrom(UserService &users, QString ticker) {
  std::exception_ptr failure;
  try {
    co_await users.removeFromWatchlist(ticker);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) failWith(failure, QStringLiteral("Failed to remove ") + ticker + QStringLiteral(" from watchlist"));
  Environment::instance().trackEvent(QStringLiteral("Watchlist Remove"),
                                     eventProperties(Json{{"ticker", ticker.toStdString()},
                                                          {"matomoName", "Watchlist Remove"},
                                                          {"matomoAction", ticker.toStdString()}}));
}

QCoro::Task<> CompaniesListService::saveWatchlist(QStringList tickers) {
  // Nothing of this object is used after the first wait: its owner may go meanwhile.
  UserService &users = users_;
  const QStringList current = co_await watchlistOf(users);
  // Sets make each membership test cheap, while the loops below walk the lists to keep their
  // order. With A, B stored and B, C, C wanted, the additions are C and the removals are A.
  const QSet<QString> currentSet(current.begin(), current.end());
  const QSet<QString> wanted(tickers.begin(), tickers.end());
  QStringList additions;
  // Stops a ticker repeated in the input from being sent twice; currentSet alone would let the
  // second one through, as it is not updated here.
  QSet<QString> added;
  for (const QString &t : std::as_const(tickers))
    if (!currentSet.contains(t) && !added.contains(t)) {
      additions.append(t);
      added.insert(t);
    }
  QStringList removals;
  for (const QString &t : current)
    if (!wanted.contains(t) && !removals.contains(t)) removals.append(t);
  // Each helper sends its own add or remove event, so the bulk event below comes on top of those.
  // An exception from either loop leaves the coroutine at once, and the bulk event is then not
  // sent.
  for (const QString &t : std::as_const(additions)) co_await addTo(users, t);
  for (const QString &t : std::as_const(removals)) co_await removeFrom(users, t);
  if (additions.isEmpty() && removals.isEmpty()) co_return;
  const auto adds = static_cast<std::int64_t>(additions.size());
  const auto removes = static_cast<std::int64_t>(removals.size());
  Environment::instance().trackEvent(QStringLiteral("Watchlist Bulk Update"),
                                     eventProperties(Json{{"additions", adds},
                                                          {"removals", removes},
                                                          {"total_changes", adds + removes},
                                                          {"matomoName", "Watchlist Bulk Update"},
                                                          {"matomoAction", "save"}}));
}

QCoro::Task<bool> CompaniesListService::addCompany(QString ticker) {
  CompanyService &companies = companies_;
  const bool added = co_await companies.addCompany(ticker);
  // A refused ticker comes back as false and sends no event.
  if (added) {
    Environment::instance().trackEvent(QStringLiteral("Company Added"),
                                       eventProperties(Json{{"ticker", ticker.toStdString()},
                                                            {"matomoName", "Company Added"},
                                                            {"matomoAction", ticker.toStdString()}}));
  }
  co_return added;
}

CompanyList CompaniesListService::getPopularCompanies(const CompanyList &companies) {
  const QStringList &popular = popularTickers();
  QHash<QString, int> rank;
  for (int i = 0; i < popular.size(); ++i) rank.insert(popular[i], i);
  // Holding indices keeps the sort from moving whole companies. For the input MSFT, X, AAPL the
  // pairs are (1,0) and (0,2), which sort to AAPL, MSFT.
  std::vector<std::pair<int, int>> found;  // rank, index
  for (int i = 0; i < companies.size(); ++i) {
    const auto it = rank.constFind(companies[i].ticker);
    if (it != rank.cend()) found.emplace_back(*it, i);
  }
  // Only the rank is compared; being stable, the sort keeps companies that share a ticker in input
  // order.
  std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  CompanyList out;
  out.reserve(qsizetype(found.size()));
  for (const auto &[r, i] : found) out.append(companies[i]);
  return out;
}

CompanyList CompaniesListService::getRecentlyAddedCompanies(const CompanyList &companies, const DateTime &now) {
  const DateTime since = now.addSeconds(-kRecentSeconds);
  CompanyList out;
  // There is no upper bound, so a creation time later than now is kept too.
  for (const Company &c : companies)
    if (c.createdAt.isAfter(since)) out.append(c);
  std::stable_sort(out.begin(), out.end(), [](const Company &a, const Company &b) { return a.createdAt.isAfter(b.createdAt); });
  return out;
}

CompanyList CompaniesListService::filterCompanies(const CompanyList &companies, const QString &query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return companies;
  // One pass that files each company under the first rank it matches, the
  // same as five passes in input order.
  std::array<std::vector<int>, 5> ranks;
  // Lower-casing every ticker and name on each keystroke made two strings per
  // company. Where the query and a text are both ASCII, comparing without
  // regard to case is the same as comparing the lowered texts, and makes
  // nothing; other texts are lowered as before.
  const bool asciiQuery = isAscii(q);
  // Shared by all rankOf calls so they can reuse it. The view inside rankOf may point into it,
  // which holds only until the next call; that is why just a number is returned.
  QString lowered;
  const auto rankOf = [&](const QString &text, int equal, int prefix, int inside) {
    QStringView view = text;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (!asciiQuery || !isAscii(text)) {
      lowered = text.toLower();
      view = lowered;
      cs = Qt::CaseSensitive;
    }
    // A negative `equal` turns the exact test off, so a name equal to the query counts as a prefix
    // match. The prefix test must come before the contains test, since every prefix is also
    // contained.
    if (equal >= 0 && view.compare(q, cs) == 0) return equal;
    if (view.startsWith(q, cs)) return prefix;
    if (view.contains(q, cs)) return inside;
    return -1;
  };
  for (int i = 0; i < companies.size(); ++i) {
    const Company &c = companies[i];
    int rank = rankOf(c.ticker, 0, 1, 3);
    // Ticker ranks 0 and 1 skip the name, which can reach 2 at best. For the query "ab", ticker
    // "XAB" gives 3, but the name "Above" gives 2, so the company is filed under 2.
    if (rank == 3 || rank < 0) {
      // A name that starts with the query ranks above a ticker that only contains it.
      const int byName = rankOf(c.name, -1, 2, 4);
      // A ticker that contains the query keeps rank 3 when the name gives only 4 or nothing.
      // Without a ticker match the name decides, and -1 leaves the company out.
      if (byName == 2 || rank < 0) rank = byName;
    }
    if (rank >= 0) ranks[std::size_t(rank)].push_back(i);
  }
  CompanyList out;
  std::size_t total = 0;
  for (const auto &r : ranks) total += r.size();
  out.reserve(qsizetype(total));
  for (const auto &r : ranks)
    for (int i : r) out.append(companies[i]);
  return out;
}

void CompaniesListService::trackScreenOpen(bool isCorrelationMode, bool isSearchSettingsMode) {
  // Correlation wins when both flags are set.
  const char *mode = isCorrelationMode ? "correlation" : isSearchSettingsMode ? "search_settings" : "normal";
  Environment::instance().trackScreenOpen(kScreen, Json{{"mode", mode}, {"matomoAction", mode}});
}

void CompaniesListService::trackSearch(const QString &query) {
  // Both the text sent and its length, counted in UTF-16 units, are those of the trimmed query.
  const QString t = query.trimmed();
  Environment::instance().trackEvent(QStringLiteral("Company Search"),
                                     eventProperties(Json{{"query", t.toStdString()},
                                                          {"query_length", static_cast<std::int64_t>(t.size())},
                                                          {"matomoName", "Company Search"},
                                                          {"matomoAction", "search"}}));
}

}  // namespace tarvolo
