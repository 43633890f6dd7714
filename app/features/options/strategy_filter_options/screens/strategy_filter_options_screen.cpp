/*
 * Builds the form that tunes one strategy's filter thresholds and keeps it in step with a cubit.
 * The route's extra object is reduced to an id and a name, and the constructor builds the loading,
 * form and empty pages once. From then on each state change runs onStateMessage() for the passing
 * messages and then render() for the pages. An edit goes from a row through updateField() to the
 * cubit, and the state the cubit emits is written back into the rows, so the cubit holds the truth
 * and the widgets only show it.
 */
#include "features/options/strategy_filter_options/screens/strategy_filter_options_screen.h"

#include "environment/environment.h"
#include "widgets/sections/page_frame.h"
#include "features/options/strategy_filter_options/blocs/strategy_filter_options_cubit.h"
#include "features/options/strategy_filter_options/strategy_filter_options_style.h"
#include "features/options/strategy_filter_options/widgets/filter_option_row.h"
#include "models/options/strategy_definition_model.h"
#include "navigation/navigation.h"
#include "strategies/strategy.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/async/async.h"
#include "utils/diagnostics/stack_trace.h"
#include "widgets/buttons/main_button.h"
#include "widgets/feedback/snack_bar.h"
#include "widgets/loaders/loader_styles.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <utility>

namespace tarvolo {

// The type test is exact: a variant holding another type, or nothing, matches neither branch and
// gives an empty target. Nothing is thrown to the caller, since the constructor calls this in its
// initialiser list.
StrategyFilterOptionsTarget strategyFilterOptionsTarget(const QVariant &extra) {
  StrategyFilterOptionsTarget target;
  try {
    if (extra.metaType() == QMetaType::fromType<StrategyDefinition>()) {
      const auto definition = extra.value<StrategyDefinition>();
      target.id = definition.id;
      target.name = definition.name;
    } else if (extra.metaType() == QMetaType::fromType<std::shared_ptr<const Strategy>>()) {
      // A null pointer of the right type leaves the target empty as well.
      if (const auto strategy = extra.value<std::shared_ptr<const Strategy>>()) {
        // A strategy without an id ends up as "", the same value as no strategy at all.
        target.id = strategy->id.value_or(QString());
        target.name = strategy->name;
      }
    }
  } catch (...) {
    Environment &env = Environment::instance();
    env.logger().error(QStringLiteral("Error getting extra parameter: "), exceptionMessage(std::current_exception()));
    env.captureException(std::current_exception(), currentStackTrace());
    // The throw may have come after the id was set, so the target is cleared and never goes out
    // half filled.
    target = {};
  }
  return target;
}

StrategyFilterOptionsScreen::StrategyFilterOptionsScreen(const QVariant &extra, QWidget *parent)
    : StrategyFilterOptionsScreen(extra, nullptr, parent) {}

// Takes ownership of the cubit; a null one, as the shorter constructor passes, is replaced by a
// default one in the body.
StrategyFilterOptionsScreen::StrategyFilterOptionsScreen(const QVariant &extra,
                                                         std::unique_ptr<StrategyFilterOptionsCubit> cubit, QWidget *parent)
    : ScreenBackground(parent), cubit_(std::move(cubit)), target_(strategyFilterOptionsTarget(extra)) {
  setObjectName(QStringLiteral("strategy-filter-options-screen"));
  const auto &st = style::kStrategyFilterOptionsScreen;
  const AppTheme &theme = themeOf(this);
  // Tests the member, because the parameter has been moved from. All that follows relies on cubit_
  // being set.
  if (!cubit_) cubit_ = std::make_unique<StrategyFilterOptionsCubit>();
  Environment::instance().logger().debug(QStringLiteral("Strategy filter options screen for: ") + target_.id);

  // The name carried by the extra object wins, then that of the definition found by id, then a
  // fixed word. With no name and an id that finds nothing, the title reads "Strategy Filter
  // Options".
  std::optional<QString> name = target_.name;
  if (!name && !target_.id.isEmpty())
    if (const auto definition = StrategyDefinition::findById(target_.id)) name = definition->name;
  title_ = name.value_or(QStringLiteral("Strategy")) + QStringLiteral(" Filter Options");

  // The bottom padding is 0 because the form ends with its own bottomGap.
  auto *frame = new PageFrame(this, {.scrollName = QStringLiteral("strategy-filter-options-scroll"),
                                     .bar = PageFrame::Bar::scrollingFullWidth,
                                     .background = false,
                                     .look = {.padding = {st.pagePadding.left, st.pagePadding.top, st.pagePadding.right, 0},
                                              .spacing = 0,
                                              .maxWidth = st.contentMaxWidth}});
  reset_ = PageFrame::action(QStringLiteral("strategy-filter-options-reset"), QStringLiteral("Reset to defaults"),
                             style()->standardIcon(QStyle::SP_BrowserReload));
  connect(reset_, &QToolButton::clicked, this, [this] { cubit_->resetToDefaults(); });
  frame->setAppBar(title_, {reset_}, Navigation::current().canPop());
  QVBoxLayout *contentLayout = frame->column();
  stack_ = new QStackedWidget;
  contentLayout->addWidget(stack_);

  // Must be the first page added to the stack: render() selects it by index 0, the others by
  // pointer.
  auto *loading = new QWidget(stack_);
  auto *loadingLayout = new QVBoxLayout(loading);
  loadingLayout->addStretch(1);
  loadingLayout->addWidget(new ProgressSpinner(loading), 0, Qt::AlignHCenter);
  loadingLayout->addStretch(1);
  stack_->addWidget(loading);

  form_ = new QWidget(stack_);
  form_->setObjectName(QStringLiteral("strategy-filter-options-form"));
  auto *formLayout = new QVBoxLayout(form_);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(0);
  // The rows get a layout of their own, so that rebuildRows() can append to it and still land
  // above the error text and the Save button.
  auto *rowsHost = new QWidget(form_);
  rowsLayout_ = new QVBoxLayout(rowsHost);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(int(st.rowGap));
  formLayout->addWidget(rowsHost);
  formLayout->addSpacing(int(st.saveGap));
  // What keeps the record from being saved, as soon as an edit causes it.
  errors_ = new QLabel(form_);
  errors_->setObjectName(QStringLiteral("strategy-filter-options-errors"));
  errors_->setWordWrap(true);
  applyTextStyle(errors_, theme.text(style::TextRole::bodyMedium).withColor(theme.scheme.error), theme);
  errors_->hide();
  formLayout->addWidget(errors_);
  formLayout->addSpacing(int(st.rowGap));
  // Nobody waits for the save here; its progress and outcome come back as state changes.
  save_ = new MainButton(QStringLiteral("Save Filter Options"), [this] { fireAndForget(cubit_->saveFilterOptions()); },
                         GradientType::primary, form_);
  save_->setObjectName(QStringLiteral("strategy-filter-options-save"));
  formLayout->addWidget(save_);
  saveSpinner_ = new ProgressSpinner(style::kSmallSpinner, form_);
  saveSpinner_->setObjectName(QStringLiteral("strategy-filter-options-saving"));
  formLayout->addWidget(saveSpinner_, 0, Qt::AlignHCenter);
  formLayout->addSpacing(int(st.bottomGap));
  formLayout->addStretch(1);
  stack_->addWidget(form_);

  empty_ = new QLabel(QStringLiteral("No filter options available"), stack_);
  empty_->setObjectName(QStringLiteral("strategy-filter-options-empty"));
  empty_->setAlignment(Qt::AlignCenter);
  applyTextStyle(empty_, theme.text(style::TextRole::bodyLarge), theme);
  stack_->addWidget(empty_);

  frame->finish(false);

  // Connected before init() is called, so that states emitted during the load are not missed. With
  // this as context, the connection ends with the screen.
  connect(cubit_.get(), &CubitBase::stateChanged, this, [this] {
    onStateMessage();
    render();
  });
  // Draws the state the cubit already has, for which no signal came. An initial state has no form,
  // so the empty page shows until loading begins.
  render();
  fireAndForget(cubit_->init(target_.id));
}

StrategyFilterOptionsScreen::~StrategyFilterOptionsScreen() {
  // Runs before any member or child widget is destroyed, so the cubit closes while all that its
  // signal handler touches still exists.
  if (cubit_) cubit_->closeNow();
}

QString StrategyFilterOptionsScreen::title() const { return title_; }

// The pointers are in form order and hold only until rebuildRows() replaces the rows.
QList<FilterOptionRow *> StrategyFilterOptionsScreen::rows() const { return QList<FilterOptionRow *>(rows_.begin(), rows_.end()); }

// Call only in a state that has a form, as render() does: the pointer is used without a test. Rows
// are kept when the keys are the same and in the same order; one key added, dropped or moved
// rebuilds them all.
void StrategyFilterOptionsScreen::rebuildRows() {
  const StrategyFilterOptionsLoadedV2 *form = filterOptionsForm(cubit_->state());
  // Owned strings, so that rowKeys_ can still be compared after the state they came from is gone.
  std::vector<std::string> keys;
  for (const FilterDisplayField &f : form->formData) keys.emplace_back(f.field.key);
  if (keys == rowKeys_) {
    // The same rows: only their values change (the slider in hand keeps its drag).
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->setValue(form->formData[i].value);
    return;
  }
  // Deletion is deferred because this may run inside a signal of one of these rows: a slider move
  // calls updateField(), whose state change leads back here.
  for (FilterOptionRow *row : rows_) row->deleteLater();
  rows_.clear();
  rowKeys_ = std::move(keys);
  for (const FilterDisplayField &f : form->formData) {
    auto *row = new FilterOptionRow(
        f, [this](std::string_view key, FilterFieldValue value) { cubit_->updateField(key, std::move(value)); }, form_);
    rowsLayout_->addWidget(row);
    rows_.push_back(row);
  }
}

// Picks the page by state: loading first, then any state without a form (initial, saved, error)
// shows the empty label, and loaded or saving fills the form.
void StrategyFilterOptionsScreen::render() {
  const StrategyFilterOptionsState &state = cubit_->state();
  reset_->setEnabled(!std::holds_alternative<StrategyFilterOptionsLoadingV2>(state));
  if (std::holds_alternative<StrategyFilterOptionsLoadingV2>(state)) {
    stack_->setCurrentIndex(0);
    return;
  }
  const StrategyFilterOptionsLoadedV2 *form = filterOptionsForm(state);
  if (!form) {
    stack_->setCurrentWidget(empty_);
    return;
  }
  rebuildRows();
  // The rows take no edits while a save runs: the save's outcome is built
  // from the record as it stood when Save was pressed.
  for (FilterOptionRow *row : rows_) row->setEnabled(!form->isSaving);
  QStringList problems;
  // The map is ordered by error key, so the messages keep a steady order, one per line.
  for (const auto &[key, message] : form->validationErrors) problems << message;
  errors_->setText(problems.join(QLatin1Char('\n')));
  errors_->setVisible(!problems.isEmpty());
  // Without unsaved changes the button stays visible but disabled; during a save it gives way to
  // the spinner, so just one of the two is shown.
  save_->setEnabled(form->hasUnsavedChanges && !form->isSaving);
  save_->setVisible(!form->isSaving);
  saveSpinner_->setVisible(form->isSaving);
  // Switched to last, once the rows, errors and buttons match the state.
  stack_->setCurrentWidget(form_);
}

// Compares the kind of state with the previous one through the variant's index. lastStateIndex_
// starts at -1, so the first change counts as a new kind. Going from saving (3) to saved (4) shows
// the message and plans the way back; a second saved state in a row does neither, so the page is
// not popped twice. An error is shown each time one arrives.
void StrategyFilterOptionsScreen::onStateMessage() {
  const StrategyFilterOptionsState &state = cubit_->state();
  const int index = int(state.index());
  const bool changedKind = index != lastStateIndex_;
  lastStateIndex_ = index;
  if (const auto *error = std::get_if<StrategyFilterOptionsErrorV2>(&state)) {
    SnackBar::showMessage(this, error->message, {}, style::kTradeErrorSnackBar);
  } else if (changedKind && std::holds_alternative<StrategyFilterOptionsSavedV2>(state)) {
    // Shown on the window and not on this screen, which is about to be popped.
    SnackBar::showMessage(window(), QString::fromUtf8(StrategyFilterOptionsSavedV2::kMessage), {},
                          style::kTradeSuccessSnackBar);
    QPointer<StrategyFilterOptionsScreen> self(this);
    // The timer is dropped if the screen is destroyed first. The visibility test covers a user who
    // has already moved on, so that no further page is popped.
    QTimer::singleShot(500, this, [self] {
      if (self && self->isVisible()) Navigation::current().pop();
    });
  }
}

}  // namespace tarvolo
