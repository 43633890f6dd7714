#pragma once

#include "backend_fixture.h"
#include "platform/crash_reporter.h"
#include "services/company/company_service.h"
#include "services/etf/etf_service.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace tarvolo::testing {

// Awaits two calls that were both started before either is awaited, so they
// overlap.
template <class T>
QCoro::Task<std::pair<T, T>> bothOf(QCoro::Task<T> first, QCoro::Task<T> second) {
  T a = co_await std::move(first);
  T b = co_await std::move(second);
  co_return std::make_pair(std::move(a), std::move(b));
}

class CountingCrashReporter : public platform::CrashReporter {
 public:
  QStringList messages;
  void init(const platform::CrashReporterOptions &) override {}
  platform::CrashReporterOptions options() const override { return {}; }
  void captureException(const QString &, const QString &message, const QString &) override { messages.append(message); }
  void setUser(const std::optional<platform::CrashUser> &) override {}
  std::optional<platform::CrashUser> user() const override { return std::nullopt; }
};

// The loopback backend of BackendTest, a crash reporter that counts reports,
// the shared company service and ETF caches emptied, and a clock that tests
// move by hand.
class CompanyDataTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    reports = std::make_shared<CountingCrashReporter>();
    platform::PlatformRegistry::instance().provide<platform::CrashReporter>(reports);
    companies().resetForTesting();
    companies().setClock([this] { return now; });
    EtfService::clearSearchCache();
    EtfService::clearFilterOptionsCache();
  }
  void TearDown() override {
    companies().resetForTesting();
    EtfService::clearSearchCache();
    BackendTest::TearDown();
  }

  static CompanyService &companies() { return CompanyService::instance(); }

  // A company row as the backend sends it.
  static Json companyRow(const QString &ticker, Json extra = Json::object()) {
    Json row = {{"id", ticker.toStdString()}, {"ticker", ticker.toStdString()}, {"name", (ticker + QStringLiteral(" Inc")).toStdString()}};
    for (auto &[key, value] : extra.items()) row[key] = value;
    return row;
  }
  static Json companyRows(const QStringList &tickers) {
    Json rows = Json::array();
    for (const QString &t : tickers) rows.push_back(companyRow(t));
    return rows;
  }
  static QStringList tickersOf(const CompanyList &list) {
    QStringList out;
    for (const Company &c : list) out.append(c.ticker);
    return out;
  }

  std::chrono::system_clock::time_point now{std::chrono::hours(480000)};
  std::shared_ptr<CountingCrashReporter> reports;
};

}  // namespace tarvolo::testing
