#include "features/company/company_details/tabs/trades/widgets/all_trades_sheet.h"
#include "widgets/lists/record_list_view.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tarvolo::testing {
namespace {

std::vector<InsiderTrading> insiders(int n) {
  std::vector<InsiderTrading> out(std::size_t(n), InsiderTrading{});
  for (int i = 0; i < n; ++i) {
    out[std::size_t(i)].insiderName = QStringLiteral("Insider %1").arg(i);
    out[std::size_t(i)].shares = 100.0 + i;
    out[std::size_t(i)].value = 1000.0 * i;
  }
  return out;
}

std::vector<CongressionalTrading> members(int n) {
  std::vector<CongressionalTrading> out(std::size_t(n), CongressionalTrading{});
  for (int i = 0; i < n; ++i) {
    out[std::size_t(i)].firstName = QStringLiteral("Member");
    out[std::size_t(i)].lastName = QString::number(i);
  }
  return out;
}

QString nameOf(const InsiderTrading &t) { return t.insiderName; }
QString nameOf(const CongressionalTrading &t) { return t.fullName(); }

// Opens a sheet of `n` trades in a 1400 x 900 window and checks that the
// rows are painted by one view, not built as widgets, and that a row opens
// its own trade (by the mouse, then by the keyboard on a fresh sheet).
template <class T>
void checkSheet(const std::vector<T> &trades, const char *title) {
  SCOPED_TRACE(title);
  QWidget window;
  window.resize(1400, 900);
  window.show();
  std::optional<QString> tapped;
  auto onTap = [&](const T &t) { tapped = nameOf(t); };
  auto *sheet = new AllTradesSheet(trades, onTap, &window);
  sheet->open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  QTest::qWait(20);
  EXPECT_EQ(sheet->windowTitle(), QString::fromLatin1(title));
  ASSERT_EQ(sheet->rowCount(), int(trades.size()));
  // The header, its title and cross, the view with its viewport and scroll
  // bars: a handful of widgets for any number of trades.
  EXPECT_LT(sheet->findChildren<QWidget *>().size(), 20);
  const long long painted = sheet->list()->rowDelegate()->paintedRows();
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 40);  // the rows on screen, not the thousand

  // Scrolled to the end, a click on the last row opens that trade and closes the sheet.
  sheet->list()->scrollToBottom();
  QApplication::processEvents();
  const QModelIndex last = sheet->list()->model()->index(int(trades.size()) - 1, 0);
  const QRect lastRect = sheet->list()->visualRect(last);
  ASSERT_TRUE(sheet->list()->viewport()->rect().intersects(lastRect));
  QTest::mouseClick(sheet->list()->viewport(), Qt::LeftButton, {}, lastRect.center());
  ASSERT_TRUE(tapped.has_value());
  EXPECT_EQ(*tapped, nameOf(trades.back()));
  EXPECT_EQ(sheet->result(), QDialog::Accepted);
  EXPECT_FALSE(sheet->isVisible());
  delete sheet;

  // Enter on the row with the keyboard's focus opens it as well.
  tapped.reset();
  AllTradesSheet keyed(trades, onTap, &window);
  keyed.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&keyed));
  keyed.list()->setFocus();
  keyed.list()->setCurrentIndex(keyed.list()->model()->index(1, 0));
  QTest::keyClick(keyed.list(), Qt::Key_Return);
  ASSERT_TRUE(tapped.has_value());
  EXPECT_EQ(*tapped, nameOf(trades[1]));
}

TEST(AllTradesSheet, PaintsAThousandTradesOfEitherSideInOneViewAndOpensTheOneTapped) {
  checkSheet(insiders(1000), "All Insider Trades");
  checkSheet(members(1000), "All Congressional Trades");
}

TEST(AllTradesSheet, AnEmptySideOpensWithNoRowsAndClosesByItsCross) {
  QWidget window;
  window.resize(400, 700);
  window.show();
  bool tapped = false;
  AllTradesSheet sheet(std::vector<InsiderTrading>{}, [&](const InsiderTrading &) { tapped = true; }, &window);
  sheet.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  EXPECT_EQ(sheet.rowCount(), 0);
  QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_FALSE(tapped);
  auto *close = sheet.findChild<QWidget *>(QStringLiteral("all-trades-close"));
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(sheet.result(), QDialog::Rejected);
  EXPECT_FALSE(sheet.isVisible());
}

}  // namespace
}  // namespace tarvolo::testing
