/*
 * Drives the mistake report screen with real clicks and compares three views of one report: the
 * cubit's state, the buttons and snack bars, and the request the demo backend recorded. Backend
 * behaviour such as a failing or held path is set up before the screen opens. A send that succeeds
 * or is cancelled closes the screen, which the tests notice through a QPointer turning null. The
 * last test skips the widgets and calls the cubit directly.
 */
#include "features/company/company_details/company_details_fixture.h"

#include "features/company/company_details/data_mistake_report/blocs/data_mistake_report_cubit.h"
#include "features/company/company_details/data_mistake_report/screens/data_mistake_report_screen.h"
#include "support/async_test.h"
#include "widgets/feedback/snack_bar.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace tarvolo::testing {
namespace {

using DataMistakeReportTest = CompanyDetailsTest;

TEST_F(DataMistakeReportTest, SendIsEnabledOnlyForTextThatIsNotBlank) {
  QWidget page;
  page.resize(900, 700);
  page.show();
  // QPointer goes null when the screen object is destroyed, so the wait further down can detect
  // the closing without touching a dead widget.
  QPointer<DataMistakeReportScreen> screen = DataMistakeReportScreen::open(&page, QStringLiteral("AAPL"), QStringLiteral("Cash Flow"));
  EXPECT_EQ(screen->viewingText(), QStringLiteral("Viewing: AAPL - Cash Flow tab"));
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  screen->editor()->setPlainText(QStringLiteral("   \n  "));
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  EXPECT_FALSE(screen->cubit().state().canSend());
  screen->editor()->setPlainText(QStringLiteral("  The P/E is wrong.\n"));
  EXPECT_TRUE(screen->sendButton()->isEnabled());

  QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return screen.isNull(); }, 10000));
  const auto sent = (*demo)->requestsTo(QStringLiteral("/api/v2/companies/AAPL/report-mistake"));
  // An assertion rather than an expectation, because the next lines index sent[0]. The body must
  // carry the trimmed text: "  The P/E is wrong.\n" goes out as "The P/E is wrong.".
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, QByteArray("POST"));
  EXPECT_EQ(sent[0].bodyJson(), (Json{{"tabName", "Cash Flow"}, {"report", "The P/E is wrong."}}));
  // The thanks are looked up on the page because the screen is already gone at this point.
  SnackBar *thanks = SnackBar::current(&page);
  ASSERT_NE(thanks, nullptr);
  EXPECT_EQ(thanks->message(), QStringLiteral("Thank you for your report! We will review it as soon as possible."));
}

TEST_F(DataMistakeReportTest, AFailedSendKeepsTheTextAndWaitsForAnEdit) {
  failPath(QStringLiteral("/companies/AAPL/report-mistake"));
  QWidget page;
  page.resize(900, 700);
  page.show();
  QPointer<DataMistakeReportScreen> screen = DataMistakeReportScreen::open(&page, QStringLiteral("AAPL"), QStringLiteral("Risk & Quality"));
  screen->editor()->setPlainText(QStringLiteral("Beta looks off"));
  QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return screen->cubit().state().is<DataMistakeReportFailure>(); }, 10000));
  // This reference points into the cubit's state rather than to a copy, so its last use has to
  // come before the edit below, which may replace that state.
  const auto &failure = std::get<DataMistakeReportFailure>(screen->cubit().state().value);
  EXPECT_TRUE(failure.message.startsWith(QStringLiteral("Failed to submit report: "))) << failure.message.toStdString();
  for (const char *raw : {"ApiException", "HTTP", "["}) EXPECT_FALSE(failure.message.contains(QLatin1String(raw))) << failure.message.toStdString();
  ASSERT_FALSE(screen.isNull());
  EXPECT_EQ(screen->editor()->toPlainText(), QStringLiteral("Beta looks off"));
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  ASSERT_NE(SnackBar::current(screen), nullptr);
  EXPECT_EQ(SnackBar::current(screen)->message(), failure.message);
  // One trailing space is enough to count as an edit. The button wakes up on the change itself,
  // not on a comparison of trimmed texts.
  screen->editor()->setPlainText(QStringLiteral("Beta looks off "));  // the same trimmed text
  EXPECT_TRUE(screen->sendButton()->isEnabled());
  const auto sent = (*demo)->requestsTo(QStringLiteral("/api/v2/companies/AAPL/report-mistake"));
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].bodyJson()["tabName"], "Risk & Quality");
}

TEST_F(DataMistakeReportTest, CancelWhileSendingClosesAndTheLateAnswerIsDropped) {
  // The hold of 800 keeps the send pending long enough to look at the submitting state and to
  // cancel.
  holdPath(QStringLiteral("/companies/AAPL/report-mistake"), 800);
  QWidget page;
  page.show();
  QPointer<DataMistakeReportScreen> screen = DataMistakeReportScreen::open(&page, QStringLiteral("AAPL"), QStringLiteral("Info"));
  screen->editor()->setPlainText(QStringLiteral("x"));
  QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
  EXPECT_TRUE(screen->cubit().state().is<DataMistakeReportSubmitting>());
  EXPECT_EQ(screen->sendButton()->text(), QStringLiteral("Sending..."));
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  QTest::mouseClick(screen->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return screen.isNull(); }, 5000));
  // Proves that the report did reach the backend despite the cancel. Without this, the missing
  // snack bar could simply mean that nothing was sent.
  ASSERT_TRUE(spinUntil([&] { return !(*demo)->requestsTo(QStringLiteral("/api/v2/companies/AAPL/report-mistake")).empty(); }, 5000));
  // The predicate never holds, so this waits the full 1200, longer than the 800 hold, and gives
  // the late answer time to arrive.
  pollUntil([] { return false; }, 1200);
  EXPECT_EQ(SnackBar::current(&page), nullptr);
}

TEST_F(DataMistakeReportTest, BlankTextIsNeverSent) {
  DataMistakeReportCubit cubit(QStringLiteral("AAPL"), QStringLiteral("Info"));
  // Goes past the disabled button, so the blank check has to sit in submit itself. The state stays
  // initial instead of turning into a failure.
  runTask(cubit.submit(QStringLiteral(" \t\n")));
  EXPECT_TRUE(cubit.state().is<DataMistakeReportInitial>());
  EXPECT_TRUE((*demo)->requestsTo(QStringLiteral("/api/v2/companies/AAPL/report-mistake")).empty());
}

}  // namespace
}  // namespace tarvolo::testing
