#pragma once

#include "models/common/date_time.h"
#include "services/company/company_list_decoder.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace tarvolo {

class CompanyService;
class UserService;

// The companies list's service: the active companies of CompanyService, the
// user's watchlist (read and saved through UserService), the popular and
// recently added sets, the ranked search matches and the list's usage events.
class CompaniesListService {
 public:
  static constexpr qint64 kRecentSeconds = 2'592'000;  // 30 days

  // The 22 popular tickers, in their fixed order.
  static const QStringList &popularTickers();

  // The shared services by default.
  explicit CompaniesListService(UserService *users = nullptr, CompanyService *companies = nullptr);

  // The companies whose isActive is set, in order. A failed load fails
  // (logged, reported and passed on), so the list can tell it from a list
  // with no companies.
  QCoro::Task<CompanyList> getCompanies(bool forceRefresh = false);
  // The signed-in user's watchlist. Failures are logged, reported and passed on.
  QCoro::Task<QStringList> getWatchlistTickers();
  // Makes the stored watchlist equal to `tickers`: the additions first, in the
  // given order, then the removals, each awaited before the next. Sends
  // "Watchlist Bulk Update" when something changed. The first failure stops
  // the save (changes already made stay) and is passed on.
  QCoro::Task<> saveWatchlist(QStringList tickers);
  QCoro::Task<> addToWatchlist(QString ticker);
  QCoro::Task<> removeFromWatchlist(QString ticker);
  // POST "/companies"; "Company Added" when accepted. Never fails.
  QCoro::Task<bool> addCompany(QString ticker);

  // The companies of the popular list, in the popular list's order.
  static CompanyList getPopularCompanies(const CompanyList &companies);
  // Created after now minus 30 days, newest first.
  static CompanyList getRecentlyAddedCompanies(const CompanyList &companies, const DateTime &now = DateTime::now());
  // The matches of the trimmed, lower-cased query, ranked: exact ticker,
  // ticker prefix, name prefix, ticker contains, name contains; input order
  // within a rank. A blank query gives the input list itself.
  static CompanyList filterCompanies(const CompanyList &companies, const QString &query);

  static void trackScreenOpen(bool isCorrelationMode, bool isSearchSettingsMode);
  static void trackSearch(const QString &query);

 private:
  static QCoro::Task<QStringList> watchlistOf(UserService &users);
  static QCoro::Task<> addTo(UserService &users, QString ticker);
  static QCoro::Task<> removeFrom(UserService &users, QString ticker);

  UserService &users_;
  CompanyService &companies_;
};

}  // namespace tarvolo
