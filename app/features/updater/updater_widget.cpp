/*
 * Turns the loaded version record into an update prompt and stays hidden while there is nothing to
 * offer. The constructor starts the load, state changes of the cubit lead to render, and the first
 * usable record creates the prompt. Its callbacks read the cubit when they are called, and from
 * then on the prompt's status changes decide the visibility.
 */
#include "features/updater/updater_widget.h"

#include "config/api_config.h"
#include "utils/async/async.h"
#include "environment/environment.h"
#include "utils/logging/logger.h"
#include "features/updater/blocs/updater_widget_cubit.h"
#include "features/updater/update_prompt.h"

#include <QVBoxLayout>

namespace tarvolo {

namespace {

// A failure becomes an empty version, so the prompt is still created and its own check deals with
// the value.
QString runningVersion() {
  try {
    return Environment::instance().packageInfo().version;
  } catch (const std::exception &e) {
    Environment::instance().logger().warning(QStringLiteral("Update check without the running version: "),
                                             QString::fromUtf8(e.what()));
    return {};
  }
}

}  // namespace

const char *UpdaterWidget::installerKey() {
#ifdef Q_OS_MACOS
  return "mac";
#else
  return "linux";
#endif
}

UpdaterWidget::UpdaterWidget(QWidget *parent) : QWidget(parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setVisible(false);
  cubit_ = new UpdaterWidgetCubit(this);
  // Connected before the load starts, so that no state change is missed.
  connect(cubit_, &CubitBase::stateChanged, this, [this] { render(); });
  fireAndForget(cubit_->load());
}

// The cubit is a child and still exists here, because QObject deletes children after this body has
// run.
UpdaterWidget::~UpdaterWidget() { cubit_->closeNow(); }

void UpdaterWidget::render() {
  const auto *loaded = std::get_if<UpdaterWidgetLoaded>(&cubit_->state());
  const bool hasRecord = loaded && loaded->versionInfo.hasMembers;
  if (!hasRecord) {
    // Loaded once and never reloaded: a record, once shown, stays.
    if (!prompt_) setVisible(false);
    return;
  }
  if (prompt_) return;
  UpdatePromptInputs inputs;
  inputs.currentVersion = runningVersion();
  // The guarded pointer matters during teardown: cubit and prompt are both children of this
  // widget, and the cubit may be deleted first.
  inputs.latestVersion = [cubit = QPointer<UpdaterWidgetCubit>(cubit_)]() -> std::optional<QString> {
    if (!cubit) return std::nullopt;
    const auto latest = latestVersionOf(*cubit);
    debugConsole(QStringLiteral(" :: :: :: LATEST VERSION INSIDE ") + latest.value_or(QStringLiteral("null")));
    return latest;
  };
  inputs.installerUrl = [cubit = QPointer<UpdaterWidgetCubit>(cubit_)]() -> QString {
    if (!cubit) return {};
    debugConsole(QStringLiteral(" :: :: :: LATEST VERSION INSIDE getBinaryUrl ") +
                 latestVersionOf(*cubit).value_or(QStringLiteral("null")));
    return installerUrlOf(*cubit, installerKey()).value_or(QString());
  };
  inputs.browserUrl = [cubit = QPointer<UpdaterWidgetCubit>(cubit_)]() -> QString {
    if (!cubit) return {};
    // A page made only of spaces counts as absent and falls through to the download address.
    if (auto page = downloadPageOf(*cubit); page && !page->trimmed().isEmpty()) return *page;
    return downloadUrlOf(*cubit).value_or(QString());
  };
  inputs.appName = AppConfig::appName();
#ifdef Q_OS_MACOS
  inputs.installerFileName = QStringLiteral("TheTarvoloSetup.dmg");
#endif
  prompt_ = new UpdatePrompt(std::move(inputs), this);
  layout()->addWidget(prompt_);
  connect(prompt_, &UpdatePrompt::statusChanged, this, [this] { followPrompt(); });
  // The prompt ran its first check in its constructor, before the connection above, so its
  // visibility is picked up once by hand.
  followPrompt();
}

// Uses isHidden() because isVisible() is also false while this parent is hidden, which would keep
// both hidden for good.
void UpdaterWidget::followPrompt() { setVisible(prompt_ && !prompt_->isHidden()); }

}  // namespace tarvolo
