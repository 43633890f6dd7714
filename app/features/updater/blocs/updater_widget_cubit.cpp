/*
 * Loads the app's version record into a cubit's state and offers free functions that read single
 * fields from it. load emits Loading and passes callbacks to loadOn that emit Loaded or Error. The
 * readers go through loadedRecord and give nullopt in any state but Loaded.
 */
#include "features/updater/blocs/updater_widget_cubit.h"

#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "services/app_version/app_version_service.h"

namespace tarvolo {

UpdaterWidgetCubit::UpdaterWidgetCubit(QObject *parent) : UpdaterWidgetCubit(&fetchAppVersions, parent) {}

UpdaterWidgetCubit::UpdaterWidgetCubit(Fetch fetch, QObject *parent)
    : SafeCubit(UpdaterWidgetInitial{}, parent), fetch_(std::move(fetch)) {}

QCoro::Task<> UpdaterWidgetCubit::load() {
  if (isClosed()) co_return;
  emit(UpdaterWidgetLoading{});
  // The callbacks and the failure description are locals of the coroutine, so they stay alive in
  // its frame until loadOn has finished.
  const auto start = [this] { return fetch_(); };
  const auto apply = [this](AppVersionInfo record) { emit(UpdaterWidgetLoaded{std::move(record)}); };
  const auto failed = [this](const LoadError &failure) { emit(UpdaterWidgetError{failure.userText}); };
  const LoadFailure how(QStringLiteral("Error loading the app version: "));
  co_await loadOn(0, start, apply, failed, how);
}

namespace {
// The pointer leads into the cubit's current state and must not be kept across an emit; the
// readers below copy one field out at once.
const AppVersionInfo *loadedRecord(const UpdaterWidgetCubit &cubit) {
  const auto *loaded = std::get_if<UpdaterWidgetLoaded>(&cubit.state());
  return loaded ? &loaded->versionInfo : nullptr;
}
}  // namespace

// nullopt can mean either that no record is loaded or that the record has no version, so callers
// can't tell the two apart.
std::optional<QString> latestVersionOf(const UpdaterWidgetCubit &cubit) {
  const AppVersionInfo *record = loadedRecord(cubit);
  return record ? record->appVersion : std::nullopt;
}

std::optional<QString> downloadUrlOf(const UpdaterWidgetCubit &cubit) {
  const AppVersionInfo *record = loadedRecord(cubit);
  return record ? record->macInstaller : std::nullopt;
}

std::optional<QString> installerUrlOf(const UpdaterWidgetCubit &cubit, const char *platform) {
  const AppVersionInfo *record = loadedRecord(cubit);
  return record ? record->installer(platform) : std::nullopt;
}

std::optional<QString> downloadPageOf(const UpdaterWidgetCubit &cubit) {
  const AppVersionInfo *record = loadedRecord(cubit);
  return record ? record->downloadPage : std::nullopt;
}

}  // namespace tarvolo
