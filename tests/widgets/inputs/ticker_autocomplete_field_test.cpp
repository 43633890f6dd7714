/*
 * Drives the ticker field through its line edit with a search function that the test controls, so
 * that the order and timing of answers can be chosen. A typed key leads to a query after a pause,
 * the gate records it and answers either at once or when the test releases it, and the field then
 * shows options whose pick is reported back to the fixture's list. Since searches and focus
 * changes arrive through the event loop, the tests wait for a condition before they take the next
 * step.
 */
#include "support/async_test.h"
#include "widgets/inputs/ticker_autocomplete_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace tarvolo::testing {
namespace {

// Answers a query only when the test releases it.
class SearchGate : public QObject {
  Q_OBJECT
 public:
  QStringList asked;
  std::map<QString, std::vector<TickerSearchOption>> answers;
  void release(const QString &query) { Q_EMIT released(query); }

  // The coroutine reads its captures from the lambda object, not from its own frame, so the
  // returned function and the gate must outlive each search they started.
  TickerAutocompleteField::Search search(bool answerAtOnce) {
    return [this, answerAtOnce](QString query) -> QCoro::Task<std::vector<TickerSearchOption>> {
      asked.append(query);
      if (!answerAtOnce) {
        // A release wakes each waiting search, so it checks for its own query and waits again if
        // another was meant. The signal isn't stored: a release sent before the search waits is
        // lost, which is why the tests first wait for the query to appear in the list.
        for (;;) {
          const QString done = co_await qCoro(this, &SearchGate::released);
          if (done == query) break;
        }
      }
      std::vector<TickerSearchOption> answer = answers[query];  // a copy: the same query may come again
      co_return answer;
    };
  }

 Q_SIGNALS:
  void released(const QString &query);
};

class TickerAutocompleteTest : public ::testing::Test {
 protected:
  std::unique_ptr<TickerAutocompleteField> make(bool answerAtOnce, std::optional<TickerSearchOption> initial = std::nullopt,
                                                const QString &text = {}) {
    auto field = std::make_unique<TickerAutocompleteField>(
        gate.search(answerAtOnce), std::move(initial), [this](const std::optional<TickerSearchOption> &o) { picks.push_back(o); },
        text);
    field->resize(400, 400);
    field->show();
    // Qt gives the keyboard focus only to a widget in the active window, and the field's drop-down
    // depends on the focus.
    QApplication::setActiveWindow(field.get());
    field->lineEdit()->setFocus();
    EXPECT_TRUE(spinUntil([&] { return field->lineEdit()->hasFocus(); }));
    return field;
  }
  QWidget *named(QWidget &root, const QString &name) { return root.findChild<QWidget *>(name); }

  // Lives in the fixture, so it outlasts the fields that the tests hold as locals and whose
  // callbacks point here.
  SearchGate gate;
  std::vector<std::optional<TickerSearchOption>> picks;
};

TEST_F(TickerAutocompleteTest, KeystrokesWithinTheDebounceMakeOneSearchUpperCased) {
  auto field = make(true);
  gate.answers[QStringLiteral("AA")] = {TickerSearchOption(QStringLiteral("AA"), QStringLiteral("STOCK"), QStringLiteral("Alcoa")),
                                         TickerSearchOption(QStringLiteral("AAPL"), QStringLiteral("STOCK"), QStringLiteral("Apple"))};
  QElapsedTimer clock;
  clock.start();
  QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
  QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
  // The single search is only due if both keys fall within the pause, so a machine that took 180
  // ms or more stops the test here instead of failing on the search count below.
  ASSERT_LT(clock.elapsed(), 180);
  EXPECT_EQ(field->text(), QStringLiteral("AA"));
  ASSERT_TRUE(spinUntil([&] { return field->options().size() == 2; }));
  EXPECT_EQ(gate.asked, QStringList{QStringLiteral("AA")});
  EXPECT_TRUE(field->isDropDownShown());
  EXPECT_NE(named(*field, QStringLiteral("ticker-autocomplete-option-AAPL")), nullptr);
  EXPECT_NE(named(*field, QStringLiteral("ticker-autocomplete-input")), nullptr);
}

TEST_F(TickerAutocompleteTest, AnOlderAnswerAfterANewerOneIsDropped) {
  auto field = make(false);
  gate.answers[QStringLiteral("A")] = {TickerSearchOption(QStringLiteral("A"), QStringLiteral("STOCK"))};
  gate.answers[QStringLiteral("AB")] = {TickerSearchOption(QStringLiteral("ABC"), QStringLiteral("STOCK"))};
  QTest::keyClicks(field->lineEdit(), QStringLiteral("a"));
  // Waits until the first search has started; typed sooner, the second letter would replace it and
  // there would be one query instead of two.
  ASSERT_TRUE(spinUntil([&] { return gate.asked.size() == 1; }));
  EXPECT_TRUE(field->isLoading());
  EXPECT_FALSE(named(*field, QStringLiteral("ticker-autocomplete-loading"))->isHidden());
  QTest::keyClicks(field->lineEdit(), QStringLiteral("b"));
  ASSERT_TRUE(spinUntil([&] { return gate.asked.size() == 2; }));
  gate.release(QStringLiteral("AB"));
  ASSERT_TRUE(spinUntil([&] { return !field->isLoading(); }));
  gate.release(QStringLiteral("A"));  // late
  // Gives the late answer its chance to be applied; without a turn of the loop the check could
  // pass merely because nothing had been delivered yet.
  QCoreApplication::processEvents();
  ASSERT_EQ(field->options().size(), 1u);
  EXPECT_EQ(field->options().front().symbol, QStringLiteral("ABC"));
}

TEST_F(TickerAutocompleteTest, PickingShowsTheNameReportsItAndAnEditWithdrawsIt) {
  auto field = make(true);
  const TickerSearchOption apple(QStringLiteral("AAPL"), QStringLiteral("STOCK"), QStringLiteral("Apple Inc."));
  gate.answers[QStringLiteral("AAP")] = {apple};
  gate.answers[QStringLiteral("AAPL")] = {apple};
  QTest::keyClicks(field->lineEdit(), QStringLiteral("aap"));
  ASSERT_TRUE(spinUntil([&] { return !field->options().empty(); }));
  auto *tile = qobject_cast<QAbstractButton *>(named(*field, QStringLiteral("ticker-autocomplete-option-AAPL")));
  ASSERT_NE(tile, nullptr);
  tile->click();
  EXPECT_EQ(field->text(), QStringLiteral("AAPL"));
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks.back(), apple);
  auto *name = qobject_cast<QLabel *>(named(*field, QStringLiteral("ticker-autocomplete-selection-name")));
  EXPECT_FALSE(name->isHidden());
  EXPECT_EQ(name->text(), QStringLiteral("Apple Inc."));
  EXPECT_FALSE(field->lineEdit()->hasFocus());
  EXPECT_FALSE(field->isDropDownShown());

  field->lineEdit()->setFocus();
  ASSERT_TRUE(spinUntil([&] { return field->lineEdit()->hasFocus(); }));
  gate.asked.clear();
  // Turns AAPL into AAP. The pick is withdrawn within the key press, before the new search runs,
  // so no wait stands before the next check.
  QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_FALSE(picks.back());
  EXPECT_TRUE(name->isHidden());
  ASSERT_TRUE(spinUntil([&] { return gate.asked == QStringList{QStringLiteral("AAP")}; }));

  // Losing the focus closes the drop-down and clears its options.
  ASSERT_TRUE(spinUntil([&] { return field->isDropDownShown(); }));
  field->lineEdit()->clearFocus();
  EXPECT_FALSE(field->isDropDownShown());
  EXPECT_TRUE(field->options().empty());
}

TEST_F(TickerAutocompleteTest, AFieldStartedPickedDoesNotSearch) {
  const TickerSearchOption spy(QStringLiteral("SPY"), QStringLiteral("ETF"), QStringLiteral("SPDR S&P 500"));
  auto field = make(true, spy, QStringLiteral(" spy "));
  EXPECT_EQ(field->text(), QStringLiteral("SPY"));
  EXPECT_EQ(field->selection(), spy);
  // There is no event to wait for when nothing should happen, so the list is watched for 300 ms
  // and must stay empty.
  EXPECT_FALSE(pollUntil([&] { return !gate.asked.isEmpty(); }, 300));
  EXPECT_TRUE(picks.empty());
}

// A click on a suggestion picks it also inside a scrolling form (the
// portfolio dialog's): the press must not move the focus to the scroll area,
// which would close the list under the pointer before the release.
TEST_F(TickerAutocompleteTest, AMouseClickOnASuggestionInsideAScrollingFormPicksIt) {
  QScrollArea form;
  form.setWidgetResizable(true);
  auto *field = new TickerAutocompleteField(
      gate.search(true), std::nullopt, [this](const std::optional<TickerSearchOption> &o) { picks.push_back(o); }, QString());
  form.setWidget(field);
  form.resize(400, 400);
  form.show();
  QApplication::setActiveWindow(&form);
  field->lineEdit()->setFocus();
  ASSERT_TRUE(spinUntil([&] { return field->lineEdit()->hasFocus(); }));
  gate.answers[QStringLiteral("AA")] = {TickerSearchOption(QStringLiteral("AAPL"), QStringLiteral("STOCK"), QStringLiteral("Apple"))};
  QTest::keyClicks(field->lineEdit(), QStringLiteral("aa"));
  QWidget *tile = nullptr;
  // The assignment is meant: the lambda looks the tile up again on each try and leaves it in the
  // outer variable for the click.
  ASSERT_TRUE(spinUntil([&] { return (tile = named(*field, QStringLiteral("ticker-autocomplete-option-AAPL"))) && tile->isVisible(); }));
  // Press and release as a hand does: through the window (events from the
  // system move the focus, synthetic ones to a widget do not), with the
  // event loop turning between.
  const QPoint at = tile->mapTo(&form, tile->rect().center());
  // Turns null if the tile is deleted between press and release, which is the failure that this
  // test guards against.
  QPointer<QWidget> pressed(tile);
  QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at);
  spinFor(std::chrono::milliseconds(60));
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(field->lineEdit()->hasFocus());
  QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(spinUntil([&] { return !picks.empty(); }, 1000));
  ASSERT_TRUE(picks.back());
  EXPECT_EQ(picks.back()->symbol, QStringLiteral("AAPL"));
  EXPECT_EQ(field->text(), QStringLiteral("AAPL"));
}

}  // namespace
}  // namespace tarvolo::testing


#include "ticker_autocomplete_field_test.moc"
