// The Dividends and Earnings tabs when what they load fails: a server error,
// an answer that does not read and a dropped connection. Each section whose
// data failed says so in words with a Retry (never the failure's type, code
// or status, never a placeholder that does not end), and Retry loads again.
#include "features/company/company_details/company_details_fixture.h"

#include "features/company/company_details/tabs/dividends/company_detail_tab_dividends.h"
#include "features/company/company_details/tabs/earnings/company_detail_tab_earnings.h"
#include "services/company/ticker_request_cache.h"
#include "state/load_failure.h"
#include "support/async_test.h"
#include "widgets/loaders/skeleton_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarvolo::testing {
namespace {

// isVisibleTo asks whether a label would show if root did, so text in a hidden branch is left out
// whether or not root itself is on screen.
QStringList visibleTexts(const QWidget &root) {
  QStringList texts;
  for (const QLabel *label : root.findChildren<QLabel *>())
    if (label->isVisibleTo(&root)) texts << label->text();
  return texts;
}

// Matches buttons by the object name "section-retry" rather than by caption, so a section whose
// button has another object name is not counted.
QList<QAbstractButton *> visibleRetries(const QWidget &root) {
  QList<QAbstractButton *> out;
  for (QAbstractButton *b : root.findChildren<QAbstractButton *>(QStringLiteral("section-retry")))
    if (b->isVisibleTo(&root)) out << b;
  return out;
}

bool anySkeleton(const QWidget &root) {
  for (const SkeletonView *s : root.findChildren<SkeletonView *>())
    if (s->isVisibleTo(&root)) return true;
  return false;
}

class DividendsEarningsFailures : public CompanyDetailsTest {
 protected:
  static Company aapl() {
    Company c;
    c.ticker = QStringLiteral("AAPL");
    c.currency = QStringLiteral("USD");
    return c;
  }
  // The paths the tab `make` builds asks for, answered by the demo.
  QSet<QString> pathsOf(const std::function<std::unique_ptr<QWidget>()> &make) {
    // pathsOf learns the paths by watching a real load. Kept answers are dropped first so that the
    // tab's requests reach the demo and get recorded.
    forgetTickerAnswers();
    // The demo's record also holds earlier requests, so only entries from this index on belong to
    // the tab built below.
    const std::size_t from = (*demo)->requests().size();
    {
      // The tab lives only in this block: settle() runs while it exists, and it is destroyed
      // before the record is read.
      std::unique_ptr<QWidget> tab = make();
      settle();
    }
    QSet<QString> paths;
    const std::vector<demo::RecordedRequest> all = (*demo)->requests();
    // A set, so a path requested twice is scripted once per failure.
    for (std::size_t i = from; i < all.size(); ++i) paths.insert(all[i].path);
    return paths;
  }
};

TEST_F(DividendsEarningsFailures, EachFailedSectionNamesItInWordsAndRetryLoadsAgain) {
  const struct {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    const char *loaded;  // a text of a section once its data arrived
  } tabs[] = {
      {"dividends", [] { return std::make_unique<CompanyDetailTabDividends>(aapl()); }, "Dividend Sustainability Score: "},
      {"earnings", [] { return std::make_unique<CompanyDetailTabEarnings>(aapl()); }, "SG&A % of Revenue"},
  };
  const auto serverError = [] {
    demo::ScriptedAnswer a;
    a.status = 500;
    a.body = R"({"success": false, "error": {"code": "SERVER_ERROR", "message": "switched off"}})";
    return a;
  };
  // The status is left as it was and the JSON breaks off inside a string, so this case fails in
  // reading the body, not on an error status.
  const auto unreadable = [] {
    demo::ScriptedAnswer a;
    a.body = R"({"success": true, "data": [{"date": "2024-)";
    return a;
  };
  const auto dropped = [] {
    demo::ScriptedAnswer a;
    a.dropConnection = true;
    return a;
  };
  const struct {
    const char *name;
    std::function<demo::ScriptedAnswer()> answer;
  } failures[] = {{"500", serverError}, {"parse failure", unreadable}, {"dropped", dropped}};

  for (const auto &tab : tabs) {
    const QSet<QString> paths = pathsOf(tab.make);
    // Guards the loop below: with no paths found nothing would be scripted, and the failures would
    // never happen.
    ASSERT_GE(paths.size(), 4) << tab.name;
    for (const auto &failure : failures) {
      SCOPED_TRACE(std::string(tab.name) + " / " + failure.name);
      // All paths get the same failure, so whatever the tab loads fails in the same round.
      for (const QString &path : paths) {
        demo::ScriptedAnswer answer = failure.answer();
        answer.path = path;
        (*demo)->script(answer);
      }
      // pathsOf has just loaded this ticker successfully; answers kept from that load could hide
      // the scripted failure.
      forgetTickerAnswers();
      std::unique_ptr<QWidget> shown = tab.make();
      shown->resize(900, 4000);
      shown->show();
      const QString wrong = QString::fromUtf8(kSomethingWentWrongText);
      // Both conditions are needed: a section may fail while another still shows its skeleton, and
      // the checks below need the final state.
      ASSERT_TRUE(spinUntil([&] { return !anySkeleton(*shown) && !visibleTexts(*shown).filter(wrong).isEmpty(); }, 20000))
          << visibleTexts(*shown).join(QLatin1Char('\n')).toStdString();
      const QStringList texts = visibleTexts(*shown);
      // Fragments of the scripted error body and of technical wording. The bracket would reveal
      // raw JSON such as the broken list above.
      for (const char *raw : {"ApiException", "HTTP", "SERVER_ERROR", "PARSE_ERROR", "switched off", "["})
        EXPECT_TRUE(texts.filter(QLatin1String(raw)).isEmpty()) << raw << ":\n" << texts.join(QLatin1Char('\n')).toStdString();
      const QList<QAbstractButton *> retries = visibleRetries(*shown);
      ASSERT_FALSE(retries.isEmpty());
      EXPECT_EQ(retries.size(), texts.filter(wrong).size()) << "every failed section offers its Retry";

      (*demo)->clearScripts();
      // The scripts are cleared before the click, so the new requests get the demo's normal
      // answers. Only the first button is pressed, yet all the Retry buttons have to go.
      retries.front()->click();
      const QString loaded = QString::fromLatin1(tab.loaded);
      EXPECT_TRUE(spinUntil(
          [&] { return visibleRetries(*shown).isEmpty() && !anySkeleton(*shown) && !visibleTexts(*shown).filter(loaded).isEmpty(); },
          20000))
          << visibleTexts(*shown).join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(visibleTexts(*shown).filter(wrong).isEmpty()) << "one Retry loads again everything that failed";
      // Destroys the tab before settling, so that its leftovers are not carried into the next
      // round's scripts.
      shown.reset();
      settle();
    }
  }
}

}  // namespace
}  // namespace tarvolo::testing
