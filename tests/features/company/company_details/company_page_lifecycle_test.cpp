// One company page opened, walked through every tab and closed, as a user
// does it. Every holder of the page copies the company's ticker, so a copy
// that does not count itself (or one destroyed twice) shows in the reference
// count of that text once the page is gone: the test keeps a known number of
// copies of its own and wants exactly that count back. The count is read
// while the test's copies keep the text alive, so a lost reference is
// reported rather than read from freed memory.
#include "features/company/company_details/company_details_fixture.h"

#include "features/company/company_details/blocs/company_details_cubit.h"
#include "features/company/company_details/company_detail_tabs.h"
#include "features/company/company_details/screens/company_details_screen.h"
#include "features/company/company_details/widgets/company_details_header.h"
#include "services/company/ticker_request_cache.h"
#include "style/typography.h"
#include "support/async_test.h"
#include "widgets/badges/pill_badge.h"
#include "widgets/text/eliding_label.h"
#include "widgets/text/gradient_text.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string_view>

namespace tarvolo::testing {
namespace {

constexpr int kOwnCopies = 64;

// The number of QStrings sharing `text`'s characters.
int referencesOf(const QString &text) { return const_cast<QString &>(text).data_ptr().d_ptr()->ref_.loadRelaxed(); }

class CompanyPageLifecycle : public CompanyDetailsTest {
 protected:
  // Opens AAPL's page at 1400x900 and waits for its extended record.
  std::unique_ptr<CompanyDetailsScreen> open() {
    // The ticker as the route hands it over: text of its own, counted.
    auto screen = std::make_unique<CompanyDetailsScreen>(CompanyDetailsScreen::resolveCompany(QString::fromLatin1("AAPL"), {}));
    screen->resize(1400, 900);
    screen->show();
    EXPECT_TRUE(spinUntil([&] { return screen->view()->header()->nameText() == QStringLiteral("Apple Inc."); }, 15000));
    return screen;
  }

  // Copies of the ticker text the page's tabs are built with, kept by the
  // test. A tab opened from now on copies this text.
  QStringList keepTicker(const CompanyDetailsScreen &screen) {
    return QStringList(kOwnCopies, screen.cubit()->state().company->ticker);
  }

  static void scrollThrough(CompanyDetailsScreen &screen) {
    QScrollBar *bar = screen.view()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    pollUntil([] { return false; }, 30);
    bar->setValue(bar->maximum());
    pollUntil([] { return false; }, 30);
    bar->setValue(0);
  }

  // The paths the backend was asked for since request number `from`.
  QSet<QString> pathsSince(std::size_t from) const {
    QSet<QString> paths;
    const std::vector<demo::RecordedRequest> all = (*demo)->requests();
    for (std::size_t i = from; i < all.size(); ++i) paths.insert(all[i].path);
    return paths;
  }

  // Every text the page holds in its labels, buttons, chips and painted
  // text widgets, each after the object names of the widgets it sits in.
  // With `visibleOnly`, only those the user can see.
  static std::vector<std::pair<QString, QString>> shownTexts(const QWidget &root, bool visibleOnly = false) {
    std::vector<std::pair<QString, QString>> texts;
    const auto add = [&](const QWidget *w, const QString &text) {
      if (visibleOnly && !w->isVisibleTo(&root)) return;
      QStringList path;
      for (const QWidget *p = w; p && p != &root; p = p->parentWidget())
        if (!p->objectName().isEmpty()) path.prepend(p->objectName());
      texts.emplace_back(path.join(QLatin1Char('/')) + QLatin1Char('(') + QString::fromLatin1(w->metaObject()->className()) +
                             QLatin1Char(')'),
                         text);
    };
    for (const QLabel *w : root.findChildren<QLabel *>()) add(w, w->text());
    for (const QAbstractButton *w : root.findChildren<QAbstractButton *>()) add(w, w->text());
    for (const ElidingLabel *w : root.findChildren<ElidingLabel *>()) add(w, w->text());
    for (const GradientText *w : root.findChildren<GradientText *>()) add(w, w->text());
    for (const PillBadge *w : root.findChildren<PillBadge *>()) add(w, w->label());
    return texts;
  }

  // Walks every tab with each of the named kinds of spoiled figures in turn
  // (the kinds and what each spoils are in its table).
  void walkWithSpoiledFigures(std::initializer_list<std::string_view> kindNames);

  // Opens AAPL's page and visits every tab, letting each load.
  std::unique_ptr<CompanyDetailsScreen> walkAllTabs() {
    auto screen = open();
    settle();
    for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
      screen->view()->selectTab(tab);
      settle();
    }
    return screen;
  }
};

// Every figure of every answer the page reads spoiled the way a hostile
// server would, one kind a row: real numbers as the texts "NaN",
// "Infinity" and "-Infinity" (which the readers of real figures take for
// numbers), as 1e308 and its negative, as -0 and negative counts, whole
// numbers as the largest 64-bit integer, and dates as garbage or out of
// any reason. No tab shows a raw figure ("nan", "inf", a run of 16 or more
// digits, "-0" after a currency, a 1969 or 1970 date (an unreadable date
// taken for time stamp zero), the year 1 or 9999), and none falls over.
void CompanyPageLifecycle::walkWithSpoiledFigures(std::initializer_list<std::string_view> kindNames) {
  // The answers of one ordinary walk.
  std::vector<std::pair<QString, QString>> asked;  // path, query
  {
    const std::size_t before = (*demo)->requests().size();
    auto screen = walkAllTabs();
    const std::vector<demo::RecordedRequest> all = (*demo)->requests();
    QSet<QString> seen;
    for (std::size_t i = before; i < all.size(); ++i) {
      if (all[i].method != "GET" || seen.contains(all[i].path)) continue;
      seen.insert(all[i].path);
      asked.emplace_back(all[i].path, all[i].query);
    }
    screen.reset();
    settle();
  }
  ASSERT_GE(asked.size(), 30u);
  const QString token = (*demo)->issueToken(QStringLiteral("user-1"));
  static const QRegularExpression kDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
  struct Kind {
    const char *name;
    // Spoils one value in place; the count of values it has spoiled so far.
    std::function<void(Json &, int &)> spoil;
  };
  const Kind kinds[] = {
      {"no numbers",
       [](Json &v, int &n) {
         static const char *const kNoNumbers[] = {"NaN", "Infinity", "-Infinity"};
         if (v.is_number_float()) v = kNoNumbers[n++ % 3];
       }},
      {"huge and max integers",
       [](Json &v, int &n) {
         if (v.is_number_float()) v = n++ % 2 ? -1e308 : 1e308;
         else if (v.is_number_integer() && !v.is_boolean()) v = (n++, std::numeric_limits<std::int64_t>::max());
       }},
      {"negative zero and negatives",
       [](Json &v, int &n) {
         if (v.is_number_float()) v = n++ % 2 ? -0.0 : -0.0000001;
         else if (v.is_number_integer() && !v.is_boolean() && v.get<std::int64_t>() > 1000) v = (n++, -5000);
       }},
      {"bad dates",
       [](Json &v, int &n) {
         if (v.is_string() && kDate.match(QString::fromStdString(v.get<std::string>())).hasMatch())
         {
           static const char *const kBadDates[] = {"not a date", "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z"};
           v = kBadDates[n++ % 3];
         }
       }},
  };
  static const QRegularExpression kGarbage(
      QStringLiteral("\\b(nan|inf|infinity)\\b|\\d{16,}|\\d{1,3}(,\\d{3}){5,}|[$€£¥]-0(\\.0+)?\\b|\\b19(69|70)\\b|\\b(0001|9999)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  for (const Kind &kind : kinds) {
    if (std::find(kindNames.begin(), kindNames.end(), std::string_view(kind.name)) == kindNames.end()) continue;
    SCOPED_TRACE(kind.name);
    int replaced = 0;
    for (const auto &[path, query] : asked) {
      const DemoBackendFixture::Reply reply = demo->request(
          "GET", query.isEmpty() ? path : path + QLatin1Char('?') + query, {}, {{"Authorization", "Bearer " + token.toUtf8()}});
      if (reply.status != 200) continue;
      Json body = reply.json();
      if (body.is_null()) continue;
      std::function<void(Json &)> walk = [&](Json &value) {
        if (value.is_structured()) {
          for (Json &child : value) walk(child);
        } else {
          kind.spoil(value, replaced);
        }
      };
      walk(body);
      demo::ScriptedAnswer answer;
      answer.path = path;
      answer.body = QByteArray::fromStdString(body.dump());
      (*demo)->script(answer);
    }
    ASSERT_GT(replaced, 20);
    forgetTickerAnswers();  // the first walk's answers are kept for a minute

    auto screen = walkAllTabs();
    for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
      SCOPED_TRACE(tab);
      screen->view()->selectTab(tab);
      settle();
      for (const auto &[where, text] : shownTexts(*screen))
        EXPECT_FALSE(kGarbage.match(text).hasMatch()) << where.toStdString() << ": " << text.toStdString();
    }
    screen->resize(400, 700);
    settle(100);
    screen.reset();
    settle();
    (*demo)->clearScripts();
    forgetTickerAnswers();
  }
}


// The kinds run in two walks of their own (each after an ordinary walk that
// finds what the page asks for): one walk of every kind was the longest test
// entry of both trees.
TEST_F(CompanyPageLifecycle, HostileFiguresNoNumbersOrHugeOnesReadAsRaw) {
  walkWithSpoiledFigures({"no numbers", "huge and max integers"});
}

TEST_F(CompanyPageLifecycle, HostileFiguresNoSignsOrDatesReadAsRaw) {
  walkWithSpoiledFigures({"negative zero and negatives", "bad dates"});
}

// Every answer the tabs ask for unreadable (the page's own record and
// candles still read): each tab shows what failed and none falls over; the
// Balance Sheet and Cash Flow tabs' "Retry" loads again once the answers read.
TEST_F(CompanyPageLifecycle, UnreadableAnswersShowTheTabsErrorsAndRetryLoadsAgain) {
  QSet<QString> pagePaths;
  std::vector<QSet<QString>> tabPaths(kCompanyDetailTabCount);
  {
    const std::size_t before = (*demo)->requests().size();
    auto screen = open();
    settle();
    pagePaths = pathsSince(before);
    for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
      const std::size_t from = (*demo)->requests().size();
      screen->view()->selectTab(tab);
      settle();
      tabPaths[std::size_t(tab)] = pathsSince(from);
    }
    screen.reset();
    settle();
  }
  // Everything but the page's own record, quote and candles, the user's
  // profile and the logo.
  QSet<QString> unreadable = pagePaths;
  for (const QSet<QString> &paths : tabPaths) unreadable.unite(paths);
  for (const char *readable : {"/api/v2/companies/AAPL", "/api/v2/market/AAPL/quote", "/api/v2/market/AAPL/candles",
                               "/api/v2/users/profile", "/media/logos/AAPL.png"})
    unreadable.remove(QString::fromLatin1(readable));
  ASSERT_GE(unreadable.size(), 20);
  const auto spoil = [&] {
    for (const QString &path : unreadable) {
      demo::ScriptedAnswer answer;
      answer.path = path;
      answer.body = "<html>Service Unavailable</html>";
      (*demo)->script(answer);
    }
  };
  spoil();
  forgetTickerAnswers();

  const auto visibleTexts = [](const CompanyDetailsScreen &screen) {
    QStringList texts;
    for (const auto &[where, text] : shownTexts(*screen.view()->tabBody(), true)) texts << text;
    return texts;
  };
  static const QRegularExpression kFailure(
      QStringLiteral("^(Error|Could not load|No |Insufficient )|unavailable|not available"));
  static const QRegularExpression kNoNumber(QStringLiteral("\\b(nan|inf|infinity)\\b"), QRegularExpression::CaseInsensitiveOption);
  auto screen = open();
  settle();
  for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
    SCOPED_TRACE(tab);
    screen->view()->selectTab(tab);
    settle();
    // A loaded machine can answer after the quiet spell: the failure texts
    // are waited for a while longer.
    spinUntil([&] { return !visibleTexts(*screen).filter(kFailure).isEmpty(); }, 5000);
    const QStringList texts = visibleTexts(*screen);
    EXPECT_FALSE(texts.filter(kFailure).isEmpty()) << "the tab reads as if it had loaded:\n"
                                                   << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(texts.filter(kNoNumber).isEmpty()) << texts.filter(kNoNumber).join(QLatin1Char('\n')).toStdString();
  }

  // The answers read again while the error shows: "Retry" on the
  // statement tabs loads them.
  const struct {
    int tab;
    const char *section;
  } statementTabs[] = {{4, "Short and Long Term Financial Position"}, {5, "Cash Flow Activities"}};
  for (const auto &[tab, section] : statementTabs) {
    SCOPED_TRACE(tab);
    spoil();
    screen->view()->selectTab(tab);
    settle();
    (*demo)->clearScripts();
    ASSERT_TRUE(visibleTexts(*screen).filter(QRegularExpression(QStringLiteral("^Error: "))).size() == 1)
        << visibleTexts(*screen).join(QLatin1Char('\n')).toStdString();
    QAbstractButton *retry = nullptr;
    for (QAbstractButton *b : screen->view()->tabBody()->findChildren<QAbstractButton *>())
      if (b->text() == QStringLiteral("Retry") && b->isVisibleTo(screen->view()->tabBody())) retry = b;
    ASSERT_NE(retry, nullptr);
    retry->click();
    const QString heading = QString::fromLatin1(section);  // clang 14 captures no structured binding
    EXPECT_TRUE(spinUntil([&] { return visibleTexts(*screen).contains(heading); }, 15000))
        << visibleTexts(*screen).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(visibleTexts(*screen).filter(QRegularExpression(QStringLiteral("^Error: "))).isEmpty());
  }
  screen.reset();
  settle();
}

// Opening the page and visiting every tab asks each address once: the page
// holder and the tabs share the company endpoints' answers, and the
// statements the page holds are handed to the tabs that show them.
TEST_F(CompanyPageLifecycle, VisitingEveryTabAsksEachEndpointOnce) {
  const std::size_t before = (*demo)->requests().size();
  auto screen = walkAllTabs();
  std::map<QString, int> counts;  // "path?query" -> requests
  const std::vector<demo::RecordedRequest> all = (*demo)->requests();
  for (std::size_t i = before; i < all.size(); ++i) {
    if (all[i].method != "GET") continue;
    ++counts[all[i].query.isEmpty() ? all[i].path : all[i].path + QLatin1Char('?') + all[i].query];
  }
  ASSERT_GE(counts.size(), 30u);
  QStringList repeated;
  for (const auto &[address, count] : counts)
    if (count > 1) repeated << address + QStringLiteral(" x") + QString::number(count);
  EXPECT_TRUE(repeated.isEmpty()) << repeated.join(QLatin1Char('\n')).toStdString();
  // The endpoints the page and several tabs read, by path whatever the query.
  const struct {
    const char *path;
    int atMost;
  } shared[] = {
      {"/api/v2/companies/AAPL/key-metrics", 1}, {"/api/v2/companies/AAPL/ratios", 1},
      {"/api/v2/companies/AAPL/employees", 1},   {"/api/v2/companies/AAPL/executives", 1},
  };
  for (const auto &row : shared) {
    SCOPED_TRACE(row.path);
    int n = 0;
    for (const auto &[address, count] : counts)
      if (address == QLatin1String(row.path) || address.startsWith(QLatin1String(row.path) + QLatin1Char('?'))) n += count;
    EXPECT_LE(n, row.atMost);
  }
  screen.reset();
  settle();
}

// The figures of the tabs' tables and value rows are written with digits of
// equal width; their labels and the headings are not.
TEST_F(CompanyPageLifecycle, VisitingEveryTabWritesTheFiguresOfTablesAndRowsInTabularDigits) {
  const QString tabular = QString::fromLatin1(style::kTabularFontFamily.data());
  const QStringList figureNames = {
      QStringLiteral("metric-value"),       QStringLiteral("efficiency-value"),   QStringLiteral("ratio-table-value"),
      QStringLiteral("dcf-cell"),           QStringLiteral("stat-value"),         QStringLiteral("per-share-value"),
      QStringLiteral("row-value"),          QStringLiteral("tile-value"),         QStringLiteral("risk-row-value"),
      QStringLiteral("figure-value"),       QStringLiteral("return-value"),       QStringLiteral("cost-ratio"),
      QStringLiteral("dividend-value"),     QStringLiteral("sustainability-value"), QStringLiteral("trade-figure-value"),
      QStringLiteral("institutional-total"), QStringLiteral("metric-card-value"),
  };
  // A cell of a scored table below its header and right of its label column.
  const QRegularExpression tableFigure(QStringLiteral("^cell-[1-9][0-9]*-[1-9][0-9]*$"));
  QSet<QString> found;
  QStringList proportional, tabularLabels;
  auto screen = open();
  settle();
  for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
    screen->view()->selectTab(tab);
    settle();
    for (const QLabel *label : screen->view()->tabBody()->findChildren<QLabel *>()) {
      const QString name = label->objectName();
      const bool isTabular = label->font().families().value(0) == tabular;
      const bool figure = figureNames.contains(name) || tableFigure.match(name).hasMatch();
      if (figure) {
        found.insert(tableFigure.match(name).hasMatch() ? QStringLiteral("table cell") : name);
        if (!isTabular) proportional << QStringLiteral("tab %1: %2 \"%3\"").arg(tab).arg(name, label->text());
      } else if (isTabular && name == QLatin1String("row-label")) {
        tabularLabels << name;
      }
    }
  }
  EXPECT_TRUE(proportional.isEmpty()) << proportional.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(tabularLabels.isEmpty()) << tabularLabels.join(QLatin1Char('\n')).toStdString();
  // Every kind of figure was on some tab of the demo company.
  QStringList missing;
  for (const QString &name : figureNames + QStringList{QStringLiteral("table cell")})
    if (!found.contains(name)) missing << name;
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
  screen.reset();
  settle();
}

// All nine tabs in turn, each loaded and scrolled, the window narrowed and
// widened, the page closed: three times, each a page of its own.
TEST_F(CompanyPageLifecycle, WalkingEveryTabAndClosingLeavesTheTickerTextCountedRight) {
  for (int walk = 0; walk < 3; ++walk) {
    SCOPED_TRACE(walk);
    auto screen = open();
    ASSERT_NE(screen->view(), nullptr);
    settle();
    const QStringList kept = keepTicker(*screen);
    const QString &text = kept.front();
    for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
      SCOPED_TRACE(tab);
      screen->view()->selectTab(tab);
      ASSERT_EQ(screen->view()->bodyTab(), tab);
      settle();
      scrollThrough(*screen);
    }
    screen->resize(400, 700);
    settle(100);
    screen->resize(1400, 900);
    settle(100);
    screen.reset();
    // Large answers are parsed on the pool: a load still parsing holds its
    // ticker until its parse has come back and been dropped.
    settle(300, 15000, Workers::waitedFor);
    EXPECT_EQ(referencesOf(text), kOwnCopies) << "the page took or dropped references to its ticker's text it did not give back";
  }
}

// The page closed while the Trades tab's loads are still held by the
// backend: the answers reach a closed holder after its tab is gone.
TEST_F(CompanyPageLifecycle, ClosingWithTheTradesLoadsStillHeldLeavesTheTickerTextCountedRight) {
  // The paths the Trades tab asks for, learnt from one visit.
  QSet<QString> tradesPaths;
  {
    auto screen = open();
    settle();
    const std::size_t before = (*demo)->requests().size();
    screen->view()->selectTab(kCompanyDetailTabCount - 1);
    settle();
    tradesPaths = pathsSince(before);
    screen.reset();
    settle();
  }
  ASSERT_GE(tradesPaths.size(), 5) << "the Trades tab sent fewer requests than it has sections";

  for (const QString &path : tradesPaths) {
    demo::ScriptedAnswer answer;
    answer.path = path;
    answer.hold = true;
    answer.delayMs = 1200;
    (*demo)->script(answer);
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto screen = open();
    settle();
    const QStringList kept = keepTicker(*screen);
    const QString &text = kept.front();
    // Every tab visited on the way, the Trades tab last and left open.
    for (int tab = 0; tab < kCompanyDetailTabCount; ++tab) {
      screen->view()->selectTab(tab);
      pollUntil([] { return false; }, tab + 1 == kCompanyDetailTabCount ? 300 : 60);
    }
    screen->resize(400, 700);
    pollUntil([] { return false; }, 50);
    screen.reset();
    // The held answers arrive now, into the closed holders, which then let
    // their loads end and give their copies back.
    pollUntil([&] { return referencesOf(text) <= kOwnCopies; }, 15000);
    settle();
    EXPECT_EQ(referencesOf(text), kOwnCopies) << "the page took or dropped references to its ticker's text it did not give back";
  }
}

// A page left 200 ms after it opened stops what it asked for: with the
// backend holding every answer for longer than the test waits, each request
// the page started ends aborted by the client (or answered), and none is
// still waiting for its answer once the page is gone.
TEST_F(CompanyPageLifecycle, LeavingAfter200MsLeavesNoRequestInFlight) {
  constexpr int kAnswerDelayMs = 4000;
  const std::vector<demo::RecordedRequest> earlier = (*demo)->requests();
  const std::uint64_t before = earlier.empty() ? 0 : earlier.back().id;
  (*demo)->setAnswerDelay(kAnswerDelayMs);
  const auto started = [&] {
    std::vector<demo::RecordedRequest> since;
    for (const demo::RecordedRequest &r : (*demo)->requests())
      if (r.id > before) since.push_back(r);
    return since;
  };
  const auto stillOpen = [&] {
    QStringList open;
    for (const demo::RecordedRequest &r : started())
      if (r.ending == demo::AnswerEnding::open) open << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return open;
  };

  QPointer<CompanyDetailsScreen> screen(new CompanyDetailsScreen(CompanyDetailsScreen::resolveCompany(QStringLiteral("AAPL"), {})));
  screen->resize(1400, 900);
  screen->show();
  pollUntil([] { return false; }, 200);
  ASSERT_FALSE(started().empty()) << "the page asked for nothing in its first 200 ms";
  ASSERT_FALSE(stillOpen().isEmpty()) << "the backend answered before the page was left";
  // Left as the router leaves a page on back: hidden, then deleted.
  screen->hide();
  screen->deleteLater();
  ASSERT_TRUE(spinUntil([&] { return screen.isNull(); }, 2000));

  // Well before the held answers would go out.
  spinUntil([&] { return stillOpen().isEmpty(); }, kAnswerDelayMs / 2);
  EXPECT_TRUE(stillOpen().isEmpty()) << "still in flight after the page was gone:\n"
                                     << stillOpen().join(QLatin1Char('\n')).toStdString();
  int aborted = 0;
  for (const demo::RecordedRequest &r : started()) {
    EXPECT_TRUE(r.ending == demo::AnswerEnding::aborted || r.ending == demo::AnswerEnding::answered)
        << r.method.constData() << ' ' << r.path.toStdString() << ' ' << r.toJson()["ending"].get<std::string>();
    if (r.ending == demo::AnswerEnding::aborted) ++aborted;
  }
  EXPECT_GT(aborted, 0);
  (*demo)->setAnswerDelay(0);
}

}  // namespace
}  // namespace tarvolo::testing
