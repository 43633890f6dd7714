#include "features/updater/blocs/updater_widget_cubit.h"

#include "utils/diagnostics/stack_trace.h"
#include "environment/environment.h"
#include "services/app_version/app_version_service.h"
#include "state/guarded_call.h"

namespace tarvolo {

UpdaterWidgetCubit::UpdaterWidgetCubit(QObject *parent) : UpdaterWidgetCubit(&fetchAppVersions, parent) {}

UpdaterWidgetCubit::UpdaterWidgetCubit(Fetch fetch, QObject *parent)
    : SafeCubit(UpdaterWidgetInitial{}, parent), fetch_(std::move(fetch)) {}

QCoro::Task<> UpdaterWidgetCubit::load() {
  if (isClosed()) co_return;
  emit(UpdaterWidgetLoading{});
  const auto failed = [this](const std::exception_ptr &failure) {
    Environment::instance().captureException(failure, currentStackTrace());
    emit(UpdaterWidgetError{exceptionMessage(failure)});
  };
  std::optional<Json> record = co_await guardedCall(this, fetch_(), failed);
  if (record) emit(UpdaterWidgetLoaded{std::move(*record)});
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
