/*
 * Shows the user's own profile, or a progress indicator until it is known whose profile that is.
 * Everything runs through refresh(), called by the constructor, on each show and on each state
 * change of the user cubit. The first call that finds an id or a user builds the screen; later
 * calls return at once, so a later user change does not rebuild it.
 */
#include "routes/own_profile_tab.h"

#include "state/holder_provider.h"
#include "app_services/user/my_user_cubit.h"
#include "routes/route_inputs.h"
#include "routes/route_pages.h"
#include "environment/environment.h"
#include "widgets/state/progress/circular_progress_indicator.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace tarvolo {

OwnProfileTab::OwnProfileTab(RouteState state, QWidget *parent) : QWidget(parent), state_(std::move(state)) {
  setObjectName(QStringLiteral("own-profile-tab"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  auto *waiting = new QWidget(this);
  auto *centre = new QVBoxLayout(waiting);
  progress_ = new CircularProgressIndicator(waiting);
  centre->addWidget(progress_, 0, Qt::AlignCenter);
  stack_->addWidget(waiting);
  // May be null; then only a stored id, looked up again on each show, can open the profile.
  users_ = lookupHolder<MyUserCubit>(parent);
  if (users_) connect(users_, &CubitBase::stateChanged, this, &OwnProfileTab::refresh);
  refresh();
}

void OwnProfileTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  refresh();
}

void OwnProfileTab::refresh() {
  if (screen_) return;
  std::optional<QString> storedId;
  auto &env = Environment::instance();
  if (env.isInitialized()) {
    try {
      // A throw counts as no stored id, which leaves the current user as the source.
      storedId = env.userId();
    } catch (...) {
      storedId.reset();
    }
  }
  const std::optional<User> current = users_ ? users_->state() : std::nullopt;
  arguments_ = ownProfileArguments(storedId, current);
  if (!arguments_) return;
  screen_ = route_pages::userProfileScreen(*arguments_, state_, this);
  stack_->addWidget(screen_);
  stack_->setCurrentWidget(screen_);
}

}  // namespace tarvolo
