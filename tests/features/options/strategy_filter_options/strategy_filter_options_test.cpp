/*
 * Covers the strategy filter editor from its slider arithmetic up to the saved record. A test
 * serves a stored record, loads it through a cubit or a whole screen, edits fields, and then
 * checks the states the cubit emits, the requests the server saw and what the widgets show.
 * Answers are registered before the load begins, and observers of a save are connected after the
 * edit, so the recorded states belong to the save. The cubit gets a recording delay in place of a
 * real one, which lets tests check a pause by its length. Validation of lower against upper bounds
 * is tested both directly and on the screen.
 */
#include "support/trade_screens_fixture.h"

#include "services/trading/strategy_filter_options_cache.h"
#include "features/options/strategy_filter_options/blocs/strategy_filter_options_cubit.h"
#include "features/options/strategy_filter_options/screens/strategy_filter_options_screen.h"
#include "features/options/strategy_filter_options/services/strategy_filter_options_service.h"
#include "features/options/strategy_filter_options/widgets/filter_option_row.h"
#include "features/options/strategy_filter_options/widgets/filter_slider_range.h"
#include "models/options/strategy_definition_model.h"
#include "strategies/search/strategy_service.h"
#include "widgets/buttons/main_button.h"
#include "widgets/feedback/snack_bar.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

namespace tarvolo::testing {
namespace {

// Ranges, steps and units by key: fractions 0..1 shown as percent, percent
// figures 0..100, spreads 0..50 by 0.5, dollars and multipliers.
TEST(FilterSliderRangeTest, RangeStepAndLabelByKey) {
  struct Case {
    const char *key;
    double value;
    double max;
    double step;
    const char *label;
  } cases[] = {
      {"maxDelta", 0.45, 1, 0.01, "0.45"},
      {"maxNetDebitPercentage", 0.25, 1, 0.01, "25%"},
      {"minSafetyPercentage", 0.1, 1, 0.01, "10%"},
      {"minMarginToReturnPercentage", 20, 100, 1, "20%"},
      {"maxPriceMovePercentile", 80, 100, 1, "80%"},
      {"maxSpread", 10, 50, 0.5, "$10.0"},
      {"maxMargin", 1000, 10000, 100, "$1000"},
      {"minNetCredit", 10, 1000, 5, "$10"},
      {"safePriceMoveMargin", 1.5, 10, 0.1, "1.5x"},
      {"maxMarginMultiplier", 30, 100, 1, "30x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    const FilterSliderRange range = filterSliderRange(c.key);
    // The expected numbers are plain literals, so exact comparison is intended here; the round
    // trip below goes through a division and uses the tolerant form.
    EXPECT_EQ(range.maximum, c.max);
    EXPECT_EQ(range.step, c.step);
    EXPECT_EQ(range.label(c.value), QString::fromUtf8(c.label));
    // The value survives a trip through its slider position.
    EXPECT_DOUBLE_EQ(range.valueAt(range.positionOf(c.value)), c.value);
  }
  // Out of range: the position is clamped, the label is not.
  const FilterSliderRange margin = filterSliderRange("maxMargin");
  // 20000 is twice the maximum of 10000, so the handle stops at the last step while the label goes
  // on showing the stored figure. A record outside the slider's range is therefore not
  // misreported.
  EXPECT_EQ(margin.positionOf(20000), margin.stepCount());
  EXPECT_EQ(margin.label(20000), QStringLiteral("$20000"));
  EXPECT_EQ(margin.positionOf(-5), 0);
}

class FilterOptionsTest : public TradeScreensTest {
 protected:
  void SetUp() override {
    TradeScreensTest::SetUp();
    // The cache dereferences prefs on this line, so the base SetUp has to run first. A new cache
    // for each test keeps one test's records out of the next.
    strategies = std::make_shared<StrategyFilterOptionsCache>(ApiClient::instance(), *prefs);
  }

  // The cubit owns its service, while the service shares the fixture's cache, so cubits made in
  // one test work on the same cache. The recording delay notes the requested wait, which the
  // validation test reads back from pauses.
  std::unique_ptr<StrategyFilterOptionsCubit> makeCubit() {
    return std::make_unique<StrategyFilterOptionsCubit>(std::make_unique<StrategyFilterOptionsService>(strategies), recordingDelay());
  }

  // Builds the JSON of a stored record from the type's defaults. The edit runs last, so it can
  // override anything, the id and strategyId included; without an edit the std::function is empty
  // and is skipped.
  static Json record(const QString &type, std::function<void(StrategyFilterOption &)> edit = {}) {
    StrategyFilterOption f = StrategyFilterOption::defaultsFor(type);
    f.id = QStringLiteral("sf-") + type;
    f.strategyId = type;
    if (edit) edit(f);
    return f.toJson();
  }

  // The GET answer carries the record itself, while the PUT answer wraps it under "data". The PUT
  // answer is fixed: it returns the record given here whatever the request sent, so a test that
  // cares about the sent values must read the recorded request.
  void serve(const QString &type, const Json &json) {
    server.on("GET", api(QStringLiteral("/trading/strategy-filters/") + type), CannedResponse::envelope(json));
    server.on("PUT", api(QStringLiteral("/trading/strategy-filters/") + type), CannedResponse::envelope(Json{{"data", json}}));
  }

  // The lookup result is dereferenced unchecked, so the id must be one that StrategyDefinition
  // knows.
  static QVariant definitionExtra(const QString &id) { return QVariant::fromValue(*StrategyDefinition::findById(id)); }

  // Returns nullptr when the form has no row for the key, for example before the record has
  // loaded. Callers that go straight on to the slider must wait for the rows first.
  static FilterOptionRow *row(StrategyFilterOptionsScreen &screen, std::string_view key) {
    for (FilterOptionRow *r : screen.rows())
      if (r->key() == key) return r;
    return nullptr;
  }

  static MainButton *saveButton(StrategyFilterOptionsScreen &screen) {
    return screen.findChild<MainButton *>(QStringLiteral("strategy-filter-options-save"));
  }

  // Shared ownership lets the cache outlive any single cubit or screen made from it in a test.
  std::shared_ptr<StrategyFilterOptionsCache> strategies;
};

TEST_F(FilterOptionsTest, InitFailuresCarryTheirCodes) {
  struct Case {
    const char *id;
    const char *message;
    const char *code;
  } cases[] = {
      {"", "No strategy selected", "NO_STRATEGY_ID"},
      {"NO_SUCH_STRATEGY", "Strategy not found: NO_SUCH_STRATEGY", "STRATEGY_NOT_FOUND"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.id);
    // A new cubit for each case, so the error found can't be left over from the case before.
    auto cubit = makeCubit();
    runTask(cubit->init(QString::fromUtf8(c.id)));
    const auto *error = std::get_if<StrategyFilterOptionsErrorV2>(&cubit->state());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QString::fromUtf8(c.message));
    EXPECT_EQ(error->code, QString::fromUtf8(c.code));
  }
  // Both ids are turned down before any request goes out. The check sits after the loop and so
  // covers the two cases together.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FilterOptionsTest, ScreenWithoutExtraSaysNoStrategy) {
  StrategyFilterOptionsScreen screen(QVariant(), makeCubit());
  EXPECT_EQ(screen.title(), QStringLiteral("Strategy Filter Options"));
  // The message does not have to be there when the constructor returns, so the test runs the event
  // loop until a snack bar appears.
  ASSERT_TRUE(spinUntil([&] { return SnackBar::current(&screen) != nullptr; }));
  EXPECT_EQ(SnackBar::current(&screen)->message(), QStringLiteral("No strategy selected"));
  auto *empty = screen.findChild<QLabel *>(QStringLiteral("strategy-filter-options-empty"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), QStringLiteral("No filter options available"));
  EXPECT_TRUE(empty->isVisibleTo(&screen));
}

// SHORT_PUT: six sliders, "Max Margin" first; Save follows the unsaved
// changes, moving a slider tracks the change and moving it back disables Save.
TEST_F(FilterOptionsTest, ShortPutFormAndUnsavedChanges) {
  serve(QStringLiteral("SHORT_PUT"), record(QStringLiteral("SHORT_PUT")));
  StrategyFilterOptionsScreen screen(definitionExtra(QStringLiteral("SHORT_PUT")), makeCubit());
  EXPECT_EQ(screen.title(), QStringLiteral("Short Naked Put Filter Options"));
  // The rows exist once the record has arrived, and the lookups below depend on them, so a form
  // that never loads has to stop the test here.
  ASSERT_TRUE(spinUntil([&] { return !screen.rows().isEmpty(); }));
  const QList<FilterOptionRow *> rows = screen.rows();
  ASSERT_EQ(rows.size(), 6);
  for (FilterOptionRow *r : rows) EXPECT_FALSE(r->isSwitch());
  EXPECT_EQ(rows.front()->findChild<QLabel *>(QStringLiteral("filter-option-title"))->text(), QStringLiteral("Max Margin"));
  MainButton *save = saveButton(screen);
  EXPECT_FALSE(save->isEnabled());

  QSlider *margin = row(screen, "maxMargin")->slider();
  margin->setValue(margin->value() + 1);  // 1000 -> 1100
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(row(screen, "maxMargin")->valueLabel()->text(), QStringLiteral("$1100"));
  // One step of the slider must give exactly one event, carrying the figures in dollars and not
  // the slider positions: 1000 to 1100. Asserting the size also guards the index below.
  const auto changed = eventsNamed(QStringLiteral("Strategy Filter Option Changed"));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].properties["optionKey"], "maxMargin");
  EXPECT_EQ(changed[0].properties["oldValue"], 1000.0);
  EXPECT_EQ(changed[0].properties["newValue"], 1100.0);
  EXPECT_EQ(changed[0].properties["valueType"], "double");

  // One step back gives 1000 again, the loaded value. Save is disabled because the form matches
  // the stored record, even though two edits were made.
  margin->setValue(margin->value() - 1);
  EXPECT_FALSE(save->isEnabled());
}

TEST_F(FilterOptionsTest, IronCondorStartsWithSwitchesAndAToggleCounts) {
  serve(QStringLiteral("SHORT_IRON_CONDOR"), record(QStringLiteral("SHORT_IRON_CONDOR")));
  StrategyFilterOptionsScreen screen(definitionExtra(QStringLiteral("SHORT_IRON_CONDOR")), makeCubit());
  // Rows 0 and 1 are read by index below, so the wait asks for more than two of them.
  ASSERT_TRUE(spinUntil([&] { return screen.rows().size() > 2; }));
  EXPECT_EQ(screen.rows()[0]->key(), "checkByDelta");
  EXPECT_EQ(screen.rows()[1]->key(), "checkByPrice");
  screen.rows()[1]->switchBox()->click();
  EXPECT_TRUE(saveButton(screen)->isEnabled());
}

TEST_F(FilterOptionsTest, ResetToDefaultsKeepsTheRecordId) {
  // 30 differs from the default of 20, so a reset leaves a visible trace and counts as an unsaved
  // change against the loaded record.
  serve(QStringLiteral("SHORT_PUT"),
        record(QStringLiteral("SHORT_PUT"), [](StrategyFilterOption &f) { f.minMarginToReturnPercentage = 30.0; }));
  auto cubit = makeCubit();
  runTask(cubit->init(QStringLiteral("SHORT_PUT")));
  cubit->resetToDefaults();
  const auto *form = filterOptionsForm(cubit->state());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->filterOptions.minMarginToReturnPercentage, 20.0);
  // The id has to survive the reset, since the defaults replace the figures of an existing record
  // and do not start a new one.
  EXPECT_EQ(form->filterOptions.id, QStringLiteral("sf-SHORT_PUT"));
  EXPECT_TRUE(form->hasUnsavedChanges);
}

// A stored record with maxDte below minDte loads; after an edit, Save is
// refused with the validation message and the form comes back 2 s later;
// "Reset to defaults" clears the errors.
TEST_F(FilterOptionsTest, InvalidRecordIsNotSaved) {
  serve(QStringLiteral("SHORT_PUT"), record(QStringLiteral("SHORT_PUT"), [](StrategyFilterOption &f) {
          f.maxDte = 10;
          f.minDte = 20;
        }));
  auto cubit = makeCubit();
  runTask(cubit->init(QStringLiteral("SHORT_PUT")));
  ASSERT_TRUE(filterOptionsForm(cubit->state()));
  // Loading does not validate: the record already has 10 as its maximum and 20 as its minimum, yet
  // the form reports itself valid until the first edit.
  EXPECT_TRUE(filterOptionsForm(cubit->state())->isValid());
  // The edited field has nothing to do with the fault. An edit validates the whole record, so the
  // "dte" error shows up after a change of maxMargin.
  cubit->updateField("maxMargin", FilterFieldValue(1100.0));
  // A copy, because filterOptionsForm returns a pointer into the cubit's current state, and the
  // save below replaces that state. The copy is also what the restored form is compared with.
  const StrategyFilterOptionsLoadedV2 edited = *filterOptionsForm(cubit->state());
  EXPECT_EQ(edited.validationErrors.at(QStringLiteral("dte")), QStringLiteral("Max DTE must be greater than min DTE"));

  std::vector<StrategyFilterOptionsState> seen;
  // Connected after the edit, so seen holds what the save emits and nothing earlier: the error
  // first, then the form. The states are copied, since the cubit moves on between signals.
  QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] { seen.push_back(cubit->state()); });
  runTask(cubit->saveFilterOptions());
  ASSERT_EQ(seen.size(), 2u);
  const auto *error = std::get_if<StrategyFilterOptionsErrorV2>(&seen[0]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, QStringLiteral("Please fix validation errors before saving"));
  EXPECT_EQ(error->code, QStringLiteral("VALIDATION_ERROR"));
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{std::chrono::seconds(2)});
  // The whole state is compared, so the edited value, the unsaved flag and the validation errors
  // must all come back after the pause.
  EXPECT_EQ(seen[1], StrategyFilterOptionsState(edited));
  EXPECT_EQ(server.count("PUT", api(QStringLiteral("/trading/strategy-filters/SHORT_PUT"))), 0);

  cubit->resetToDefaults();
  EXPECT_TRUE(filterOptionsForm(cubit->state())->isValid());
}

TEST_F(FilterOptionsTest, SuccessfulSaveSendsTheSaveBodyAndLeaves) {
  serve(QStringLiteral("SHORT_PUT"), record(QStringLiteral("SHORT_PUT")));
  StrategyFilterOptionsScreen screen(definitionExtra(QStringLiteral("SHORT_PUT")), makeCubit());
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return !screen.rows().isEmpty(); }));
  screen.cubit().updateField("maxMargin", FilterFieldValue(1500.0));
  // Copied before the save starts, because the form it is read from is replaced by the saving
  // state.
  const StrategyFilterOption edited = filterOptionsForm(screen.cubit().state())->filterOptions;
  std::vector<StrategyFilterOptionsState> seen;
  QObject::connect(&screen.cubit(), &CubitBase::stateChanged, &screen, [&] { seen.push_back(screen.cubit().state()); });
  runTask(screen.cubit().saveFilterOptions());

  const auto puts = server.requestsTo("PUT", api(QStringLiteral("/trading/strategy-filters/SHORT_PUT")));
  ASSERT_EQ(puts.size(), 1);
  // The body is the save form of the record, from toStrategyFilterJson, and not the toJson form
  // that the canned answers use.
  EXPECT_EQ(puts[0].json(), edited.toStrategyFilterJson());
  // The order is what counts: saving, saved, then the form again with its flags cleared. Further
  // states may follow, so the size is a lower limit that makes the three indexes valid.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<StrategyFilterOptionsSavingV2>(seen[0]));
  EXPECT_TRUE(std::holds_alternative<StrategyFilterOptionsSavedV2>(seen[1]));
  const auto *after = std::get_if<StrategyFilterOptionsLoadedV2>(&seen[2]);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->hasUnsavedChanges);
  EXPECT_FALSE(after->isSaving);
  const auto saved = eventsNamed(QStringLiteral("Strategy Filter Options Saved"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].properties["strategyId"], "SHORT_PUT");
  ASSERT_TRUE(SnackBar::current(screen.window()));
  EXPECT_EQ(SnackBar::current(screen.window())->message(), QStringLiteral("Filter options saved successfully"));
  // Leaving the screen happens after the save task has finished, so it is waited for. Exactly one
  // pop is expected; a second would also take away the page below.
  ASSERT_TRUE(spinUntil([&] { return navigation.targets(QStringLiteral("pop")).size() == 1; }));
}

TEST_F(FilterOptionsTest, FailedSaveReturnsToTheEditedForm) {
  serve(QStringLiteral("SHORT_PUT"), record(QStringLiteral("SHORT_PUT")));
  // Replaces the PUT answer that serve has just registered, so it must come after that call. The
  // GET answer stays, and the load still succeeds.
  server.on("PUT", api(QStringLiteral("/trading/strategy-filters/SHORT_PUT")),
            CannedResponse::failure(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down")));
  auto cubit = makeCubit();
  runTask(cubit->init(QStringLiteral("SHORT_PUT")));
  cubit->updateField("maxMargin", FilterFieldValue(1200.0));
  std::vector<StrategyFilterOptionsState> seen;
  QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [&] { seen.push_back(cubit->state()); });
  runTask(cubit->saveFilterOptions());
  // A failed save also emits three states. The second is the error and the third is the form, with
  // 1200 still in it and still unsaved, so the user can try again.
  ASSERT_EQ(seen.size(), 3u);
  const auto *error = std::get_if<StrategyFilterOptionsErrorV2>(&seen[1]);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, QStringLiteral("Failed to save filter options"));
  const auto *back = std::get_if<StrategyFilterOptionsLoadedV2>(&seen[2]);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->filterOptions.maxMargin, 1200.0);
  EXPECT_TRUE(back->hasUnsavedChanges);
  EXPECT_FALSE(back->isSaving);
  EXPECT_TRUE(logsContain(QStringLiteral("Failed to save strategy filter options: ")));
  EXPECT_TRUE(eventsNamed(QStringLiteral("Strategy Filter Options Saved")).empty());
}

// The editor refuses a lower bound above its upper bound, saying which.
class ScreenFiguresFilterOptions : public FilterOptionsTest {};

TEST_F(ScreenFiguresFilterOptions, LowerBoundAboveTheUpperIsRefused) {
  // Cases that set one bound are measured against the default of the other: 0.50 for a put and
  // 0.46 for a call are above 0.45, and a spread of 12 is above 10. Equal bounds pass, so the
  // comparison is strict.
  const struct {
    const char *name;
    const char *strategy;
    std::function<void(StrategyFilterOption &)> edit;
    const char *key;      // the error's key
    const char *message;  // nullptr: no error under that key
  } cases[] = {
      {"delta above", "LONG_CALL", [](StrategyFilterOption &f) { f.minDelta = 0.91; f.maxDelta = 0.7; }, "delta",
       "Min Delta (0.91) must not be above Max Delta (0.70)"},
      {"equal bounds", "LONG_CALL", [](StrategyFilterOption &f) { f.minDelta = 0.5; f.maxDelta = 0.5; }, "delta", nullptr},
      {"put delta", "SHORT_IRON_CONDOR", [](StrategyFilterOption &f) { f.minDeltaPut = 0.5; }, "deltaPut",
       "Min Delta for a Put (0.50) must not be above Max Delta for a put (0.45)"},
      {"call delta", "SHORT_STRANGLE", [](StrategyFilterOption &f) { f.minDeltaCall = 0.46; }, "deltaCall",
       "Min delta for a call (0.46) must not be above Max delta for a call (0.45)"},
      {"spread", "DEBIT_PUT_SPREAD", [](StrategyFilterOption &f) { f.minSpread = 12; }, "spread",
       "Min Spread ($12.0) must not be above Max Spread ($10.0)"},
      // A short option reads minDelta alone (as its delta ceiling); the
      // maxDelta it does not show is no bound of it.
      {"short put", "SHORT_PUT", [](StrategyFilterOption &f) { f.minDelta = 0.5; f.maxDelta = 0.4; }, "delta", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    StrategyFilterOption f = StrategyFilterOption::defaultsFor(QString::fromLatin1(c.strategy));
    f.strategyId = QString::fromLatin1(c.strategy);
    c.edit(f);
    const std::map<QString, QString> errors = StrategyFilterOptionsCubit::validate(f);
    const auto found = errors.find(QString::fromLatin1(c.key));
    if (c.message) {
      // This has to be an ASSERT, since the next line dereferences the iterator.
      ASSERT_NE(found, errors.end());
      EXPECT_EQ(found->second, QString::fromUtf8(c.message));
    } else {
      // The streamed text is evaluated when the check fails, and in that case found points at a
      // real entry, so dereferencing it here does not touch the end iterator.
      EXPECT_EQ(found, errors.end()) << found->second.toStdString();
    }
  }
}

// On the screen the message shows as soon as the edit causes it, Save sends
// nothing, and moving the bound back clears it.
TEST_F(ScreenFiguresFilterOptions, TheScreenSaysWhyAndSendsNothing) {
  serve(QStringLiteral("LONG_CALL"), record(QStringLiteral("LONG_CALL")));
  StrategyFilterOptionsScreen screen(definitionExtra(QStringLiteral("LONG_CALL")), makeCubit());
  screen.show();
  ASSERT_TRUE(spinUntil([&] { return !screen.rows().isEmpty(); }));
  auto *errors = screen.findChild<QLabel *>(QStringLiteral("strategy-filter-options-errors"));
  ASSERT_TRUE(errors);
  EXPECT_FALSE(errors->isVisible());
  ASSERT_TRUE(row(screen, "minDelta"));
  screen.cubit().updateField("minDelta", FilterFieldValue(0.91));
  EXPECT_TRUE(errors->isVisible());
  EXPECT_EQ(errors->text(), QStringLiteral("Min Delta (0.91) must not be above Max Delta (0.70)"));
  runTask(screen.cubit().saveFilterOptions());
  EXPECT_EQ(server.count("PUT", api(QStringLiteral("/trading/strategy-filters/LONG_CALL"))), 0);
  // The refused save shows an error state for a while, in which there is no form to edit. The wait
  // makes sure the form is back before the next updateField.
  ASSERT_TRUE(spinUntil([&] { return filterOptionsForm(screen.cubit().state()) != nullptr; }));
  // 0.3 is below the maximum of 0.70, so this edit runs the validation again and removes the
  // message.
  screen.cubit().updateField("minDelta", FilterFieldValue(0.3));
  EXPECT_FALSE(errors->isVisible());
}

}  // namespace
}  // namespace tarvolo::testing
