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
  const auto start = [this] { return fetch_(); };
  const auto apply = [this](Json record) { emit(UpdaterWidgetLoaded{std::move(record)}); };
  const auto failed = [this](const LoadError &failure) { emit(UpdaterWidgetError{failure.userText}); };
  const LoadFailure how(QStringLiteral("Error loading the app version: "));
  co_await loadOn(0, start, apply, failed, how);
}

std::optional<QString> versionInfoText(const UpdaterWidgetCubit &cubit, const char *key) {
  const auto *loaded = std::get_if<UpdaterWidgetLoaded>(&cubit.state());
  if (!loaded || !loaded->versionInfo.is_object()) return std::nullopt;
  const auto it = loaded->versionInfo.find(key);
  if (it == loaded->versionInfo.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> latestVersionOf(const UpdaterWidgetCubit &cubit) { return versionInfoText(cubit, "appVersion"); }

std::optional<QString> downloadUrlOf(const UpdaterWidgetCubit &cubit) { return versionInfoText(cubit, "mac"); }

}  // namespace tarvolo
