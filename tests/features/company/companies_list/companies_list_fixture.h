/*
 * Serves the company-list, add-company, profile and watchlist requests of a fake backend from
 * plain fields of the fixture. The handlers read those fields when a request arrives, so a test
 * can change an answer between two requests without registering a route again. Watchlist posts and
 * deletes edit `stored`, and the profile is built from the same list, so a later profile load
 * shows earlier edits. App events are collected in `events` for as long as the reporter is
 * installed.
 */
#pragma once

#include "support/company_data_fixture.h"
#include "environment/environment.h"
#include "features/company/companies_list/blocs/companies_cache_cubit.h"
#include "features/company/companies_list/blocs/companies_list_cubit.h"
#include "support/async_test.h"

#include <QStringList>

#include <optional>

#include <utility>
#include <vector>

namespace tarvolo::testing {

// A backend that keeps one user's watchlist (profile, add, remove), a company
// list and the usage events the app sends.
class CompaniesListTest : public CompanyDataTest {
 protected:
  struct Event {
    QString name;
    Json properties;
  };

  void SetUp() override {
    CompanyDataTest::SetUp();
    // The reporter captures `this` and outlives the call, so TearDown has to replace it before the
    // fixture is destroyed.
    Environment::instance().setEventReporter(
        [this](const QString &name, const Json &properties) { events.push_back({name, properties}); });
    server.onRequest("GET", api("/companies/summary"), [this](const RecordedRequest &) {
      // `listAnswer` wins over `failList`, and `rows` is sent only when neither is set.
      if (listAnswer) return *listAnswer;
      if (failList) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no list"));
      return CannedResponse::envelope(rows);
    });
    // The fallback answers alike only when a test sets `listAnswer`.
    server.onRequest("GET", api("/companies"), [this](const RecordedRequest &) {
      if (listAnswer) return *listAnswer;
      return CannedResponse::failure(404, QStringLiteral("NOT_FOUND"), QStringLiteral("no route"));
    });
    server.onRequest("POST", api("/companies"), [this](const RecordedRequest &r) {
      // Adding is refused by default; a test of the success path has to set `acceptAdd` first.
      if (!acceptAdd) return CannedResponse::failure(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("refused"));
      return CannedResponse::envelope(Json{{"ticker", r.json().value("ticker", std::string())}, {"status", "PENDING_REVIEW"}});
    });
    server.onRequest("GET", api("/users/profile"), [this](const RecordedRequest &) {
      if (failProfile) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("no profile"));
      Json list = Json::array();
      for (const QString &t : stored) list.push_back(t.toStdString());
      return CannedResponse::envelope(Json{{"id", "me"}, {"createdAt", "2024-03-07T12:00:00"}, {"watchlist", list}});
    });
    server.onRequest("POST", api("/users/me/watchlist"), [this](const RecordedRequest &r) {
      const QString t = QString::fromStdString(r.json().value("ticker", std::string()));
      // A refused ticker leaves `stored` as it was while other tickers still succeed, so a test
      // can make one add of several fail.
      if (failAdd.contains(t)) return CannedResponse::failure(400, QStringLiteral("BAD"), QStringLiteral("refused"));
      stored.append(t);
      return watchlistAnswer();
    });
    server.onRequest("DELETE", api("/users/me/watchlist/*"), [this](const RecordedRequest &r) {
      // The last path segment is the ticker: ".../watchlist/MSFT" gives "MSFT". All copies go, and
      // an absent ticker still gets a success answer with the unchanged list.
      stored.removeAll(r.path.section(QLatin1Char('/'), -1));
      return watchlistAnswer();
    });
  }
  void TearDown() override {
    Environment::instance().setEventReporter({});
    CompanyDataTest::TearDown();
  }

  CannedResponse watchlistAnswer() const {
    Json list = Json::array();
    for (const QString &t : stored) list.push_back(t.toStdString());
    return CannedResponse::envelope(Json{{"watchlist", list}});
  }

  std::vector<Event> eventsNamed(const QString &name) const {
    std::vector<Event> out;
    for (const Event &e : events)
      if (e.name == name) out.push_back(e);
    return out;
  }

  // The request lines to the watchlist endpoints, in order ("POST AAPL", "DELETE MSFT").
  QStringList watchlistCalls() const {
    QStringList out;
    // Refused posts are listed too, because this reads what was sent and not what `stored` took
    // in.
    for (const RecordedRequest &r : server.requests()) {
      if (r.method == "POST" && r.path == api("/users/me/watchlist"))
        out.append(QStringLiteral("POST ") + QString::fromStdString(r.json().value("ticker", std::string())));
      if (r.method == "DELETE" && r.path.startsWith(api("/users/me/watchlist/")))
        out.append(QStringLiteral("DELETE ") + r.path.section(QLatin1Char('/'), -1));
    }
    return out;
  }

  static const CompaniesListLoadedV2 &loadedOf(const CompaniesListCubit &cubit) {
    const CompaniesListLoadedV2 *loaded = loadedStateOf(cubit.state());
    // A gtest ASSERT needs a void function, so a wrong state is reported by throwing, which gtest
    // counts as a failure of the test.
    if (!loaded) throw std::runtime_error("the list is not loaded");
    return *loaded;
  }

  Json rows = companyRows({QStringLiteral("AAPL"), QStringLiteral("MSFT"), QStringLiteral("TSLA")});
  QStringList stored;
  QStringList failAdd;
  bool failProfile = false;
  bool failList = false;  // "/companies" answers 404: the fallback fails too
  // Calling reset() on it brings back the answer built from `rows`.
  std::optional<CannedResponse> listAnswer;  // both list endpoints answer this when set
  bool acceptAdd = false;
  std::vector<Event> events;
};

}  // namespace tarvolo::testing
