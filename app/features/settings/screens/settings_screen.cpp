/*
 * Builds the settings page and keeps its rows in step with the cubit's state. Each state change
 * runs render, which writes new values into the existing rows when their titles match and rebuilds
 * the section otherwise. A tapped row is told apart by its title and leads to a page, a cubit call
 * or the deletion dialog. For the cubit the screen is also the host that asks the last deletion
 * question and moves on to the sign-in. The layout has to exist before the first render, and the
 * cubit is closed before the widgets go.
 */
#include "features/settings/screens/settings_screen.h"

#include "navigation/navigation.h"
#include "features/settings/settings_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/settings/blocs/settings_cubit.h"
#include "features/settings/widgets/settings_cell.h"
#include "widgets/social/user_avatar_section_widget.h"
#include "utils/async/async.h"
#include "environment/environment.h"
#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/loaders/progress_spinner.h"
#include "widgets/navigation/custom_sliver_app_bar_widget.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

SettingsScreen::SettingsScreen(MyUserCubit &myUser, QWidget *parent) : SettingsScreen(myUser, nullptr, parent) {}

SettingsScreen::SettingsScreen(MyUserCubit &myUser, std::unique_ptr<SettingsCubit> cubit, QWidget *parent)
    : ScreenBackground(parent), cubit_(std::move(cubit)) {
  setObjectName(QStringLiteral("settings-screen"));
  const auto &st = style::kSettingsScreen;
  // A cubit handed in is used as it is; the other constructor passes null and gets one built on
  // the shared service instances.
  if (!cubit_) cubit_ = std::make_unique<SettingsCubit>(&myUser);
  Environment::instance().logger().debug(QStringLiteral("Settings V2 init state"));
  Environment::instance().trackScreenOpen(QStringLiteral("Settings"));

  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("settings-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  root->addWidget(scroll_);
  auto *page = new QWidget;
  auto *column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto *bar = new CustomSliverAppBarWidget(QStringLiteral("Settings"), {}, Navigation::current().canPop(), page);
  bar->setOnBack([] { Navigation::current().pop(); });
  column->addWidget(bar);

  auto *centre = new QHBoxLayout;
  auto *content = new QWidget(page);
  content->setMaximumWidth(int(std::lround(st.contentMaxWidth)));
  auto *contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(int(st.pagePadding.left), 0, int(st.pagePadding.right), 0);
  contentLayout->setSpacing(0);
  contentLayout->addWidget(new UserAvatarSectionWidget(&myUser, nullptr, content));
  body_ = new QWidget(content);
  bodyLayout_ = new QVBoxLayout(body_);
  bodyLayout_->setContentsMargins(0, 0, 0, 0);
  bodyLayout_->setSpacing(int(st.rowGap));
  contentLayout->addWidget(body_);
  contentLayout->addSpacing(int(st.bottomGap));
  centre->addStretch(1);
  // The content takes nearly all the width until it reaches its maximum, then the side stretches
  // share the rest: on a page 1000 wide the content gets 640 and each side 180.
  centre->addWidget(content, 100);
  centre->addStretch(1);
  column->addLayout(centre);
  column->addStretch(1);
  scroll_->setWidget(page);
  page->setAutoFillBackground(false);  // setWidget turns it on; the screen background shows through

  cubit_->setHost(this);
  connect(cubit_.get(), &CubitBase::stateChanged, this, &SettingsScreen::render);
  // The connection only reports later changes, so the current state is drawn here once.
  render();
  // load emits the loading state and the stored user's rows before it returns, so the layout, the
  // host and the connection must be in place by now.
  cubit_->load();
}

SettingsScreen::~SettingsScreen() {
  if (cubit_) {
    // Closed here, while the widgets and members that render uses still exist. The host pointer is
    // cleared next, because sign-out or deletion work can outlast the screen and endSession tests
    // that pointer before calling it.
    cubit_->closeNow();
    cubit_->setHost(nullptr);
  }
}

QList<SettingsCell *> SettingsScreen::cells() const {
  // The rows in the list; rows taken out wait for their deletion elsewhere.
  QList<SettingsCell *> out;
  for (int i = 0; i < bodyLayout_->count(); ++i)
    if (auto *cell = qobject_cast<SettingsCell *>(bodyLayout_->itemAt(i)->widget())) out.append(cell);
  return out;
}

// Succeeds only if the layout holds exactly one cell for each item, with the same titles in the
// same order. Otherwise it returns false and has changed nothing, and render rebuilds the section.
bool SettingsScreen::updateRowsInPlace(const QList<SettingsMenuItem> &items) {
  const QList<SettingsCell *> shown = cells();
  // cells() skips the spinner and the error label, so the layout's own count is compared too: with
  // an empty item list and the spinner showing, 0 cells match 0 items, but the layout still holds
  // 1 widget.
  if (shown.size() != items.size() || shown.size() != bodyLayout_->count()) return false;
  for (qsizetype i = 0; i < items.size(); ++i)
    if (shown[i]->title() != items[i].title) return false;
  // Values are written only after every title has matched, so a mismatch further down cannot leave
  // the rows half updated.
  for (qsizetype i = 0; i < items.size(); ++i) shown[i]->setValue(items[i].value);
  return true;
}

void SettingsScreen::render() {
  const SettingsState &state = cubit_->state();
  const auto *loaded = std::get_if<SettingsLoaded>(&state);
  // A newer profile changes the rows' values in place: the row with the
  // focus, or the one whose dialog is open, stays the same widget.
  if (loaded && updateRowsInPlace(loaded->items)) return;
  // Remembered by title because the focused widget itself is about to be taken out; if the new
  // state has a row of that title, it gets the focus back.
  QString focusedTitle;
  for (SettingsCell *cell : cells())
    if (cell->hasFocus()) focusedTitle = cell->title();
  // Otherwise the section is built again; the old rows go later, since the
  // row being tapped may be one of them.
  while (QLayoutItem *item = bodyLayout_->takeAt(0)) {
    if (QWidget *w = item->widget()) {
      // Until the event loop deletes it, the old row is still a child of body_ and would show
      // through the new content, so it is hidden at once.
      w->hide();
      w->deleteLater();
    }
    // takeAt hands the layout item to the caller. Deleting it leaves the widget alone, which
    // deleteLater takes care of.
    delete item;
  }
  if (loaded) {
    for (const SettingsMenuItem &item : loaded->items) {
      auto *cell = new SettingsCell(item.title, item.value, [this](const QString &title) { onSettingTap(title); }, body_);
      bodyLayout_->addWidget(cell);
      if (!focusedTitle.isEmpty() && item.title == focusedTitle) cell->setFocus(Qt::OtherFocusReason);
    }
  } else if (const auto *error = std::get_if<SettingsError>(&state)) {
    auto *label = new QLabel(QStringLiteral("Error: ") + error->message, body_);
    label->setObjectName(QStringLiteral("settings-error"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    applyTextStyle(label, themeOf(this).text(style::TextRole::bodyMedium), themeOf(this));
    bodyLayout_->addWidget(label);
  } else {
    // The initial and the loading state both end up here.
    bodyLayout_->addWidget(new ProgressSpinner(body_), 0, Qt::AlignHCenter);
  }
}

// Opens a page and loads the settings again once its push completes, since the watched companies
// or strategies may have changed there and their counts with them.
void SettingsScreen::reloadAfter(const QString &location, const QVariantMap &extra) {
  QPointer<SettingsScreen> self(this);
  fireAndForget([self, location, extra]() -> QCoro::Task<> {
    const QVariant arguments(extra);
    co_await Navigation::current().push(location, arguments);
    // The screen can be destroyed while the other page is open; the guarded pointer is then null
    // and the reload is dropped.
    if (self) self->cubit_->load();
  });
}

void SettingsScreen::onSettingTap(const QString &title) {
  // This is public and can be called without a visible row, so anything but the loaded state
  // ignores the tap.
  if (!std::holds_alternative<SettingsLoaded>(cubit_->state())) return;
  if (title == QString::fromUtf8(SettingsCubit::kCompanies)) {
    reloadAfter(QStringLiteral("/companies"), {{QStringLiteral("isSearchSettingsMode"), true}});
  } else if (title == QString::fromUtf8(SettingsCubit::kStrategies)) {
    reloadAfter(QStringLiteral("/strategies"), {{QStringLiteral("isSearchSettingsMode"), true}});
  } else if (title == QString::fromUtf8(SettingsCubit::kFilterOptions)) {
    // This row shows no count, so nothing has to be loaded again when the page closes.
    fireAndForget([]() -> QCoro::Task<> {
      const QString location = QStringLiteral("/strategies");
      const QVariant arguments(QVariantMap{{QStringLiteral("isFilterOptions"), true}});
      co_await Navigation::current().push(location, arguments);
    });
  } else if (title == QString::fromUtf8(SettingsCubit::kPrivacyPolicy)) {
    // A failed launch leaves the task as an exception, not as an error state, so the rows stay on
    // screen.
    fireAndForget(cubit_->openPrivacyPolicy());
  } else if (title == QString::fromUtf8(SettingsCubit::kSignOut)) {
    fireAndForget(cubit_->signOut());
  } else if (title == QString::fromUtf8(SettingsCubit::kDeleteAccount)) {
    showFirstDeletionDialog();
  }
}

// "Yes" starts the cubit's deleteAccount, which comes back through confirmAccountDeletion for the
// second question. Only a "Delete" there reaches the backend, and on success the cubit calls
// showSignIn, which closes this dialog. A "Cancel" there leaves this one open.
void SettingsScreen::showFirstDeletionDialog() {
  const ConfirmDialogContent first{.objectName = QStringLiteral("delete-account-dialog"),
                                   .title = QStringLiteral("Delete Account"),
                                   .text = QStringLiteral("Are you sure you want to delete your account?"),
                                   .cancelLabel = QStringLiteral("No"),
                                   .confirmLabel = QStringLiteral("Yes"),
                                   .destructive = true,  // "Yes" leads to deleting the account
                                   .confirmFirst = true,
                                   .buttonGap = style::kSettingsScreen.buttonGap,
                                   .keepOpenOnConfirm = true,  // "Yes" asks again on top of it
                                   .cancelIsDefault = true};   // Return keeps the account
  QDialog *dialog = makeConfirmDialog(this, first);
  firstDialog_ = dialog;
  // Found by object name, so this string has to match the name makeConfirmDialog gives its confirm
  // button.
  auto *yes = dialog->findChild<QAbstractButton *>(QStringLiteral("dialog-confirm"));
  // With the dialog as context, the connection ends when the dialog is destroyed.
  connect(yes, &QAbstractButton::clicked, dialog, [this] { fireAndForget(cubit_->deleteAccount()); });
  // Once the account is gone the question is answered.
  connect(cubit_.get(), &CubitBase::closedChanged, dialog, &QDialog::reject);
  // open returns at once, unlike exec, so no nested event loop runs while the question is showing.
  dialog->open();
}

QCoro::Task<bool> SettingsScreen::confirmAccountDeletion() {
  ConfirmDialogContent second{
      .objectName = QStringLiteral("delete-account-final-dialog"),
      .title = QStringLiteral("Delete Account"),
      .text = QStringLiteral("Are you sure you want to delete your account? This action cannot be undone."),
      .cancelLabel = QStringLiteral("Cancel"),
      .confirmLabel = QStringLiteral("Delete"),
      .destructive = true,
      .cancelIsDefault = true};
  // Over the first question while it is open. Nothing of the screen is
  // touched once the answer came: the screen may have gone meanwhile.
  QWidget *over = firstDialog_ ? static_cast<QWidget *>(firstDialog_.data()) : this;
  // The dialog's content is a local of this coroutine, so it stays alive while the answer is
  // awaited.
  const bool confirmed = co_await showConfirmDialog(over, second);
  co_return confirmed;
}

// Reached after a sign-out as well as after a deletion, so there may be no first dialog to close.
// Navigation comes last because it may take this screen down.
void SettingsScreen::showSignIn() {
  // The question is answered: the first dialog goes with the account.
  if (firstDialog_) firstDialog_->accept();
  Navigation::current().go(QStringLiteral("/login"));
}

}  // namespace tarvolo
