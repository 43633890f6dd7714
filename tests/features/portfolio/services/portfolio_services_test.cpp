/*
 * Checks two portfolio services without their real surroundings: the CSV picker reads from a
 * canned file picker, and the analytics tracker first writes into a local vector. The last test
 * goes through the tracker's shared instance instead, so its event has to arrive as a POST at the
 * fixture's server. JSON is compared as dumped text, or by position within it, where the order of
 * the properties is part of the check.
 */
#include "support/backend_fixture.h"

#include "features/portfolio/services/portfolio_analytics_tracker.h"
#include "features/portfolio/services/portfolio_csv_picker_service.h"
#include "platform/file_picker.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Gives back whatever the test put in answer and keeps the request, so one object both drives the
// service and shows what it asked for. An unset answer stands for a cancelled pick.
class CannedFilePicker : public platform::FilePicker {
 public:
  std::optional<QList<platform::PickedFile>> answer;
  platform::FilePickRequest asked;
  QCoro::Task<std::optional<QList<platform::PickedFile>>> pickFiles(const platform::FilePickRequest &request) override {
    asked = request;
    co_return answer;
  }
};

TEST(PortfolioCsvPicker, LoadsOneCsvAsUtf8AndSkipsBlankOrCancelled) {
  auto picker = std::make_shared<CannedFilePicker>();
  PortfolioCsvPickerService service(picker);
  EXPECT_FALSE(runTask(service.pickCsv()));  // cancelled
  EXPECT_EQ(picker->asked.allowedExtensions, QStringList{QStringLiteral("csv")});
  EXPECT_TRUE(picker->asked.withData);
  EXPECT_FALSE(picker->asked.allowMultiple);

  // Three bytes of white space are a file, yet the result is empty just as for a cancel, so a
  // caller can't tell the two apart.
  picker->answer = QList<platform::PickedFile>{{QStringLiteral("blank.csv"), {}, 3, QByteArray(" \n ")}};
  EXPECT_FALSE(runTask(service.pickCsv()));
  picker->answer = QList<platform::PickedFile>{{QStringLiteral("trades.csv"), {}, 6, QByteArray("SPY,\xff\n")}};
  const std::optional<PortfolioCsvSelection> picked = runTask(service.pickCsv());
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->fileName, QStringLiteral("trades.csv"));
  EXPECT_EQ(picked->text, QStringLiteral("SPY,") + QChar(0xFFFD) + QStringLiteral("\n"));  // a bad byte is replaced
}

TEST(PortfolioAnalytics, EventsCarryTheirPropertiesInOrder) {
  std::vector<std::pair<QString, Json>> sent;
  // The sink holds sent by reference, so the vector is declared first and outlives the tracker.
  const PortfolioAnalyticsTracker tracker([&sent](const QString &name, const Json &p) { sent.emplace_back(name, p); });
  tracker.trackAddToPortfolioTapped(QStringLiteral("STOCK"), QStringLiteral("company_details"), QStringLiteral(" aapl "));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, QStringLiteral("Add To Portfolio Tapped"));
  // The ticker is trimmed and upper-cased, while the asset type and source pass unchanged.
  EXPECT_EQ(sent[0].second.dump(), R"({"ticker":"AAPL","assetType":"STOCK","source":"company_details"})");
  PortfolioClarity clarity;
  tracker.trackClarityViewed(clarity);
  // Without an action the topActionId key is left out altogether, unlike importedRows below, which
  // is sent as null.
  EXPECT_EQ(sent[1].second.dump(), R"({"actionsCount":0,"hiddenPositionsCount":0,"overlapsCount":0})");
  clarity.actions.push_back(PortfolioClarityAction{.id = QStringLiteral("diversify")});
  tracker.trackClarityViewed(clarity);
  EXPECT_EQ(sent[2].second["topActionId"], "diversify");
  tracker.trackCsvImported(std::nullopt);
  EXPECT_TRUE(sent[3].second["importedRows"].is_null());
}

// The default road: Environment::trackEvent, then the activity reporter's POST.
class PortfolioAnalyticsRoadTest : public BackendTest {};

TEST_F(PortfolioAnalyticsRoadTest, TheTappedEventReachesTheActivityLog) {
  storeSessionToken(QStringLiteral("tok"));
  server.on("POST", api("/activity/events"), CannedResponse::envelope(Json::object()));
  PortfolioAnalyticsTracker::instance().trackAddToPortfolioTapped(QStringLiteral("ETF"), QStringLiteral("etf_details"),
                                                                  QStringLiteral("spy"));
  // The POST goes out asynchronously, and first() below needs an entry, so a timeout has to end
  // the test here.
  ASSERT_TRUE(server.waitForRequests(1));
  const Json body = Json::parse(server.requestsTo("POST", api("/activity/events")).first().body.toStdString());
  const std::string text = body.dump();
  EXPECT_NE(text.find("Add To Portfolio Tapped"), std::string::npos);
  // Positions in the text work however deep the event is nested in the body.
  const std::size_t ticker = text.find("\"ticker\":\"SPY\"");
  const std::size_t asset = text.find("\"assetType\":\"ETF\"");
  const std::size_t source = text.find("\"source\":\"etf_details\"");
  ASSERT_NE(ticker, std::string::npos);
  EXPECT_LT(ticker, asset);
  EXPECT_LT(asset, source);
}

}  // namespace
}  // namespace tarvolo::testing
