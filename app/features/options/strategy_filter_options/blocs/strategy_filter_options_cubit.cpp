/*
 * Drives the filter form of one strategy as a sequence of emitted states. init finds the strategy
 * and hands over to the load, which stores the record as the baseline and emits the form. Each
 * edit or reset then builds a new record from the current form, compares it with that baseline and
 * emits a fresh form. A save shows its outcome for a moment and then brings the form back, moving
 * the baseline only on success. Since the object may be destroyed during a wait, the coroutines
 * work on local copies and check before they touch members again.
 */
#include "features/options/strategy_filter_options/blocs/strategy_filter_options_cubit.h"

#include "environment/environment.h"
#include "features/options/options_failures.h"
#include "features/options/strategy_filter_options/services/strategy_filter_options_service.h"
#include "features/options/strategy_filter_options/widgets/filter_slider_range.h"
#include "models/options/strategy_definition_model.h"

#include <QCoro/QCoroTimer>

#include <array>
#include <utility>

namespace tarvolo {

namespace {

// The keys compared besides the displayed fields.
constexpr std::array<const char *, 7> kExtraComparedKeys = {
    "minThresholdMa", "maxDte", "minDte", "profitTargetPercent", "minPremium", "maxSpreadWidth", "hasExpirationOption"};

// A missing key reads as null, so a record that lacks a key and one that holds null under it
// compare as equal.
Json valueUnder(const Json &map, std::string_view key) {
  const auto it = map.find(std::string(key));
  return it == map.end() ? Json(nullptr) : *it;
}

// The pairs of bounds the form edits: a lower bound above its upper bound
// would leave the scan nothing to find (equal bounds pass).
struct BoundPair {
  // The key under which validate() files the message; the next two name the JSON fields, used for
  // relevance, titles and number format.
  const char *errorKey;
  std::string_view minKey;
  std::string_view maxKey;
  // Member pointers let one loop read the bounds of any record. Each must point to the same field
  // as the key above it, or the message would describe a different value from the one checked.
  double StrategyFilterOption::*min;
  double StrategyFilterOption::*max;
};
constexpr std::array<BoundPair, 4> kBoundPairs{{
    {"delta", "minDelta", "maxDelta", &StrategyFilterOption::minDelta, &StrategyFilterOption::maxDelta},
    {"deltaPut", "minDeltaPut", "maxDeltaPut", &StrategyFilterOption::minDeltaPut, &StrategyFilterOption::maxDeltaPut},
    {"deltaCall", "minDeltaCall", "maxDeltaCall", &StrategyFilterOption::minDeltaCall, &StrategyFilterOption::maxDeltaCall},
    {"spread", "minSpread", "maxSpread", &StrategyFilterOption::minSpread, &StrategyFilterOption::maxSpread},
}};

// A key without a descriptor is shown as the key itself, so a message never has a blank name.
QString fieldTitle(std::string_view key) {
  for (const FilterFieldDescriptor &d : filterOptionFields())
    if (d.key == key) return d.title;
  return QString::fromLatin1(key.data(), qsizetype(key.size()));
}

}  // namespace

StrategyFilterOptionsCubit::StrategyFilterOptionsCubit()
    : StrategyFilterOptionsCubit(std::make_unique<StrategyFilterOptionsService>()) {}

// The service arrives as a unique pointer but is stored shared, so that a running coroutine can
// hold its own reference. An empty delay selects the real timer in pause().
StrategyFilterOptionsCubit::StrategyFilterOptionsCubit(std::unique_ptr<StrategyFilterOptionsService> service, Delay delay)
    : SafeCubit<StrategyFilterOptionsState>(StrategyFilterOptionsInitialV2{}),
      service_(std::move(service)),
      delay_(std::move(delay)) {}

StrategyFilterOptionsCubit::~StrategyFilterOptionsCubit() = default;

QCoro::Task<> StrategyFilterOptionsCubit::pause(std::chrono::milliseconds wait) {
  if (delay_) {
    // The callable is copied into this coroutine because the cubit may be destroyed while it
    // waits, and a coroutine lambda reads its captures from the callable object.
    Delay delay = delay_;
    co_await delay(wait);
  } else {
    co_await QCoro::sleepFor(wait);
  }
}

// Logs and reports before emitting; the error state carries the exception but no code.
void StrategyFilterOptionsCubit::fail(const QString &logLine, const QString &message, const std::exception_ptr &failure) {
  logAndReportFailure(logLine, failure);
  emit(StrategyFilterOptionsErrorV2{message, std::nullopt, failure});
}

// Emits an error and stops on an empty or unknown id. strategy_ is set only once the definition is
// found, and loadFilterOptions() depends on it.
QCoro::Task<> StrategyFilterOptionsCubit::init(QString strategyId) {
  Environment &env = Environment::instance();
  env.logger().debug(QStringLiteral("Strategy filter options for: ") + strategyId);
  if (strategyId.isEmpty()) {
    env.logger().error(QStringLiteral("No strategy selected"));
    emit(StrategyFilterOptionsErrorV2{QStringLiteral("No strategy selected"), QStringLiteral("NO_STRATEGY_ID"), {}});
    co_return;
  }
  emit(StrategyFilterOptionsLoadingV2{QStringLiteral("Loading filter options...")});
  try {
    env.trackScreenOpen(QStringLiteral("Strategy Filter Options"),
                        Json{{"matomoAction", strategyId.toStdString()}, {"strategyId", strategyId.toStdString()}});
    const std::optional<StrategyDefinition> found = StrategyDefinition::findById(strategyId);
    if (!found) {
      const QString message = QStringLiteral("Strategy not found: ") + strategyId;
      env.logger().error(message);
      emit(StrategyFilterOptionsErrorV2{message, QStringLiteral("STRATEGY_NOT_FOUND"), {}});
      co_return;
    }
    env.logger().debug(QStringLiteral("Strategy definition found: ") + found->name);
    strategy_ = found;
  } catch (...) {
    fail(QStringLiteral("Failed to initialize strategy filter options: "), QStringLiteral("Failed to initialize filter options"),
         std::current_exception());
    co_return;
  }
  // Awaited outside the try because the load emits its own error states; the handler above covers
  // only the lookup.
  co_await loadFilterOptions();
}

QCoro::Task<> StrategyFilterOptionsCubit::loadFilterOptions() {
  if (!strategy_) {
    emit(StrategyFilterOptionsErrorV2{QStringLiteral("Strategy not initialized"), QStringLiteral("NO_STRATEGY"), {}});
    co_return;
  }
  // A copy, so the rest of this load keeps to one strategy even if init() sets another one during
  // the await.
  const StrategyDefinition strategy = *strategy_;
  emit(StrategyFilterOptionsLoadingV2{QStringLiteral("Loading filter options for ") + strategy.name + QStringLiteral("...")});
  std::shared_ptr<StrategyFilterOptionsService> service = service_;
  std::optional<StrategyFilterOption> record;
  // Captures the service and the id by value, so the call does not depend on this cubit's members.
  const auto start = [service, id = strategy.id] { return service->getFilterOptions(id); };
  // Writing to the local by reference works because this coroutine's frame, which holds it, stays
  // suspended until loadOn finishes.
  const auto keep = [&record](std::optional<StrategyFilterOption> loaded) { record = std::move(loaded); };
  const auto failed = [this](const LoadError &error) {
    emit(StrategyFilterOptionsErrorV2{QStringLiteral("Failed to load filter options"), std::nullopt, error.error});
  };
  LoadFailure how;
  how.log = false;  // the service logged and reported it
  how.report = false;
  const bool loadedRecord = co_await loadOn(kLoadLane, start, keep, failed, how);
  // Leaves before the baseline or the state is touched; an error state, if there is one, came from
  // the failed callback.
  if (!loadedRecord) co_return;
  // A load that succeeds without a record is not an error: the form then opens on a newly created
  // one.
  if (!record) {
    const DateTime now = DateTime::now();
    record = StrategyFilterOption::create(strategy.id, strategy.id, now, now);
  }
  // From here on hasChanges() measures against this record. The form below starts without
  // validation errors, as validate() first runs on an edit.
  lastLoaded_ = record;
  StrategyFilterOptionsLoadedV2 loaded;
  loaded.strategy = strategy;
  loaded.filterOptions = *record;
  loaded.formData = record->displayFields();
  emit(std::move(loaded));
}

// Applies one edit by a round trip through JSON, which lets a string key reach any field: the
// record is written out, one value replaced and the result parsed back. Without a form on display
// the edit is ignored.
void StrategyFilterOptionsCubit::updateField(std::string_view key, FilterFieldValue value) {
  const StrategyFilterOptionsLoadedV2 *form = filterOptionsForm(state());
  if (!form) return;
  Json map = form->filterOptions.toJson();
  const Json oldValue = valueUnder(map, key);
  Json newValue;
  QString typeName;
  if (const bool *flag = std::get_if<bool>(&value)) {
    newValue = *flag;
    typeName = QStringLiteral("bool");
  } else if (const double *real = std::get_if<double>(&value)) {
    newValue = *real;
    typeName = QStringLiteral("double");
  } else {
    newValue = std::get<std::int64_t>(value);
    typeName = QStringLiteral("int");
  }
  Environment &env = Environment::instance();
  // Sent before the new value is parsed, so an edit that fails to parse is tracked as well.
  env.trackEvent(QStringLiteral("Strategy Filter Option Changed"),
                 Json{{"strategyId", strategy_ ? strategy_->id.toStdString() : std::string()},
                      {"optionKey", std::string(key)},
                      {"oldValue", oldValue},
                      {"newValue", newValue},
                      {"valueType", typeName.toStdString()}});
  map[std::string(key)] = newValue;
  map["updatedAt"] = DateTime::now().toIso8601();
  StrategyFilterOption edited;
  try {
    edited = StrategyFilterOption::fromJson(map);
  } catch (const std::exception &e) {
    env.logger().error(QStringLiteral("Failed to apply filter option ") + QString::fromUtf8(key.data(), qsizetype(key.size())) +
                           QStringLiteral(": "),
                       QString::fromUtf8(e.what()));
    // The form on display keeps its previous record.
    return;
  }
  // Rows, errors and the change flag must be computed before copyWith, which moves the edited
  // record away.
  std::vector<FilterDisplayField> rows = edited.displayFields();
  std::map<QString, QString> errors = validate(edited);
  const bool changed = hasChanges(edited);
  StrategyFilterOptionsLoadedV2 next = form->copyWith({.filterOptions = std::move(edited),
                                                       .formData = std::move(rows),
                                                       .hasUnsavedChanges = changed,
                                                       .validationErrors = std::move(errors)});
  // copyWith returns a plain loaded form, so during a save it is wrapped again to keep the saving
  // state on display. form points into the current state and must not be read after emit replaces
  // it.
  if (form->isSaving) {
    StrategyFilterOptionsSavingV2 saving;
    static_cast<StrategyFilterOptionsLoadedV2 &>(saving) = std::move(next);
    emit(std::move(saving));
  } else {
    emit(std::move(next));
  }
}

void StrategyFilterOptionsCubit::resetToDefaults() {
  const StrategyFilterOptionsLoadedV2 *form = filterOptionsForm(state());
  if (!form || !strategy_) return;
  // Takes the strategy's default filter values but keeps the record's id and creation time, so it
  // remains the same record.
  StrategyFilterOption defaults = StrategyFilterOption::defaultsFor(strategy_->id)
                                      .copyWith(form->filterOptions.id, form->filterOptions.createdAt, DateTime::now());
  std::vector<FilterDisplayField> rows = defaults.displayFields();
  // The baseline is left alone: resetting a record that was loaded with the default values reports
  // no change, any other reset leaves unsaved changes.
  const bool changed = hasChanges(defaults);
  emit(form->copyWith({.filterOptions = std::move(defaults),
                       .formData = std::move(rows),
                       .hasUnsavedChanges = changed,
                       .validationErrors = std::map<QString, QString>{}}));
}

QCoro::Task<> StrategyFilterOptionsCubit::saveFilterOptions() {
  const auto *loaded = std::get_if<StrategyFilterOptionsLoadedV2>(&state());
  // The saving state is a separate alternative of the variant, so a second call while it is shown
  // ends here.
  if (!loaded) co_return;
  // Copied because the emits below replace the state that loaded points into.
  const StrategyFilterOptionsLoadedV2 start = *loaded;
  CubitGuard<StrategyFilterOptionsCubit> guard(this);
  if (!start.isValid()) {
    emit(StrategyFilterOptionsErrorV2{QString::fromUtf8(kValidationMessage), QStringLiteral("VALIDATION_ERROR"), {}});
    // The error replaces the form for two seconds, then the same form returns with its edits and
    // messages.
    co_await pause(std::chrono::seconds(2));
    if (guard.alive()) emit(start);
    co_return;
  }
  StrategyFilterOptionsSavingV2 saving;
  static_cast<StrategyFilterOptionsLoadedV2 &>(saving) = start.copyWith({.isSaving = true});
  emit(std::move(saving));
  std::shared_ptr<StrategyFilterOptionsService> service = service_;
  // The exception is kept for later because a co_await, as in the pause below, is not allowed
  // inside a catch handler.
  std::exception_ptr failure;
  try {
    co_await service->saveFilterOptions(start.filterOptions);
  } catch (...) {
    failure = std::current_exception();
  }
  // Has to come before lastLoaded_ or emit is used, since the cubit may have been destroyed during
  // the save.
  if (!guard.alive()) co_return;
  if (failure) {
    // The service logged and reported it.
    emit(StrategyFilterOptionsErrorV2{QStringLiteral("Failed to save filter options"), std::nullopt, failure});
    co_await pause(std::chrono::seconds(2));
    // The form returns with its edits still marked as unsaved, so the user can try again.
    if (guard.alive()) emit(start.copyWith({.isSaving = false}));
    co_return;
  }
  // Moved only after a successful save, so later edits are compared with what was stored.
  lastLoaded_ = start.filterOptions;
  emit(StrategyFilterOptionsSavedV2{});
  co_await pause(std::chrono::seconds(1));
  if (guard.alive()) emit(start.copyWith({.hasUnsavedChanges = false, .isSaving = false}));
}

bool StrategyFilterOptionsCubit::hasChanges(const StrategyFilterOption &record) const {
  // With no baseline there is nothing to differ from.
  if (!lastLoaded_) return false;
  const Json a = lastLoaded_->toJson();
  const Json b = record.toJson();
  // Only the keys of the two lists count; a difference under any other key is not a change.
  for (const FilterFieldDescriptor &d : filterOptionFields())
    if (valueUnder(a, d.key) != valueUnder(b, d.key)) return true;
  for (const char *key : kExtraComparedKeys)
    if (valueUnder(a, key) != valueUnder(b, key)) return true;
  return false;
}

std::map<QString, QString> StrategyFilterOptionsCubit::validate(const StrategyFilterOption &record) {
  std::map<QString, QString> errors;
  // Checked only when the lower threshold is set. Equal thresholds pass, and so do equal DTE
  // bounds below.
  if (record.minThresholdMa && record.maxThresholdMa < *record.minThresholdMa)
    errors[QStringLiteral("threshold")] = QStringLiteral("Max threshold must be greater than min threshold");
  if (record.maxDte < record.minDte) errors[QStringLiteral("dte")] = QStringLiteral("Max DTE must be greater than min DTE");
  // An absent target reads as 0 and passes; 0 and 100 are both allowed.
  const double target = record.profitTargetPercent.value_or(0.0);
  if (target < 0 || target > 100)
    errors[QStringLiteral("profitTarget")] = QStringLiteral("Profit target must be between 0 and 100%");
  // Matched on the id's text, case-sensitively. For these strategies an absent width reads as 0
  // and is reported, so they cannot do without one.
  const bool spreadLike = record.strategyId.contains(QLatin1String("spread")) || record.strategyId.contains(QLatin1String("condor"));
  if (spreadLike && !(record.maxSpreadWidth.value_or(0.0) > 0))
    errors[QStringLiteral("spreadWidth")] = QStringLiteral("Spread width must be greater than 0");
  for (const BoundPair &pair : kBoundPairs) {
    // Only pairs the form shows both halves of: a short option reads its
    // minDelta alone, as the ceiling of the delta.
    if (!record.isRelevantField(pair.minKey) || !record.isRelevantField(pair.maxKey)) continue;
    // Example: bounds of 0.30 and 0.30 pass, while 0.31 over 0.30 is reported under the pair's
    // error key.
    const double low = record.*pair.min;
    const double high = record.*pair.max;
    if (!(low > high)) continue;
    // The figures read as the rows' own labels show them ("$12.0", "0.91").
    errors[QString::fromLatin1(pair.errorKey)] =
        QStringLiteral("%1 (%2) must not be above %3 (%4)")
            .arg(fieldTitle(pair.minKey), filterSliderRange(pair.minKey).label(low), fieldTitle(pair.maxKey),
                 filterSliderRange(pair.maxKey).label(high));
  }
  return errors;
}

}  // namespace tarvolo
