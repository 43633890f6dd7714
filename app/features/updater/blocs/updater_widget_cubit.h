#pragma once

#include "state/safe_cubit.h"
#include "features/updater/blocs/updater_widget_state.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

// The sidebar update prompt's holder: loads the backend's version record once.
class UpdaterWidgetCubit : public SafeCubit<UpdaterWidgetState> {
  Q_OBJECT
 public:
  using Fetch = std::function<QCoro::Task<AppVersionInfo>()>;

  explicit UpdaterWidgetCubit(QObject *parent = nullptr);
  // Tests: another source of the record.
  UpdaterWidgetCubit(Fetch fetch, QObject *parent = nullptr);

  // Unless closed: Loading, then Loaded with the record (empty when the
  // request failed); an unexpected failure is reported and becomes Error.
  QCoro::Task<> load();

 private:
  Fetch fetch_;
};

// The offered version: "appVersion" of a loaded record when it is text.
std::optional<QString> latestVersionOf(const UpdaterWidgetCubit &cubit);
// The macOS installer's address: "mac" under the same conditions.
std::optional<QString> downloadUrlOf(const UpdaterWidgetCubit &cubit);
// The installer address of a platform ("mac", "linux") in a loaded record.
std::optional<QString> installerUrlOf(const UpdaterWidgetCubit &cubit, const char *platform);
// The download page of a loaded record.
std::optional<QString> downloadPageOf(const UpdaterWidgetCubit &cubit);

}  // namespace tarvolo
