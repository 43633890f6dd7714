// The load lane of a holder with a loading flag and an error text per
// section: the callbacks it is handed own copies of whatever they capture (a
// ticker's text, typically), and a load, ended either way, gives every one of
// those copies back.
#include "state/safe_cubit.h"
#include "support/async_test.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace tarvolo::testing {
namespace {

struct SectionState {
  bool loading = false;
  std::optional<QString> error;
  QString value;
  bool failedOnce = false;
  bool operator==(const SectionState &) const = default;
};

class SectionHolder : public SafeCubit<SectionState> {
 public:
  SectionHolder() : SafeCubit<SectionState>(SectionState{}) {}
  ~SectionHolder() override { closeNow(); }

  // Loads after a short wait; the answer, the result written and the
  // failure's mark all capture `text`.
  QCoro::Task<> load(QString text, bool fail) {
    using S = SectionState;
    auto start = [text, fail]() -> QCoro::Task<QString> {
      QTimer timer;
      timer.setSingleShot(true);
      timer.start(std::chrono::milliseconds(5));
      co_await timer;
      if (fail) throw std::runtime_error("switched off");
      co_return text;
    };
    auto apply = [text](S &next, QString loaded) { next.value = loaded + text; };
    auto onFailure = [text](S &failed) { failed.failedOnce = !text.isEmpty(); };
    const LoadFailure how(QStringLiteral("Error loading section: "));
    co_await loadOn(1, start, &S::loading, &S::error, apply, onFailure, how);
  }
};

int referencesOf(QString &text) { return text.data_ptr().d_ptr()->ref_.loadRelaxed(); }

TEST(LoadLaneCopies, ALoadEndedEitherWayGivesBackEveryCopyOfWhatItsCallbacksCaptured) {
  struct Case {
    const char *name;
    bool fail;
    const char *value;
    bool failedOnce;
  };
  for (const Case c : {Case{"answered", false, "AAPLAAPL", false}, Case{"failed", true, "", true}}) {
    SCOPED_TRACE(c.name);
    // Text of its own (not static), so its copies are counted; the copies
    // kept here keep it alive should a load drop one reference too many.
    QString text = QString::fromLatin1("AAPL");
    const QStringList kept(16, text);
    const int before = referencesOf(text);
    {
      SectionHolder holder;
      runTask(holder.load(text, c.fail));
      EXPECT_FALSE(holder.state().loading);
      EXPECT_EQ(holder.state().value, QString::fromLatin1(c.value));
      EXPECT_EQ(holder.state().failedOnce, c.failedOnce);
      EXPECT_EQ(holder.state().error.has_value(), c.fail);
      // The holder's state holds the loaded value, not the text itself.
      EXPECT_EQ(referencesOf(text), before);
    }
    EXPECT_EQ(referencesOf(text), before);
  }
}

}  // namespace
}  // namespace tarvolo::testing
