#pragma once

#include "features/derivatives/blocs/derivatives_state.h"
#include "features/derivatives/services/derivatives_service.h"
#include "state/safe_cubit.h"

#include <memory>

namespace tarvolo {

// The dashboard's holder: the snapshot, the history and the metadata once,
// then the live socket; every live snapshot becomes the current one and a
// trimmed copy (no bins, two clusters) joins the history.
class DerivativesCubit : public SafeCubit<DerivativesState> {
  Q_OBJECT
 public:
  explicit DerivativesCubit(std::unique_ptr<DerivativesService> service = nullptr, QObject *parent = nullptr);
  ~DerivativesCubit() override;

  QCoro::Task<> load();
  QCoro::Task<> close() override;
  void setConnectionStatus(DerivativesConnectionStatus status);
  void handleSnapshot(const DerivativesSnapshot &snapshot);
  DerivativesService &service() { return *service_; }
  DerivativesConnectionStatus connectionStatus() const { return connectionStatus_; }

  // The history entry of a live snapshot.
  static DerivativesSnapshot historyEntry(const DerivativesSnapshot &snapshot);

 private:
  // One read on the load lane into `into` (kept as it was on a failure,
  // which is told once as `how` says).
  template <class Start, class T>
  QCoro::Task<bool> readInto(int lane, Start start, T &into, LoadFailure how);
  void shutDown();

  std::unique_ptr<DerivativesService> service_;
  bool isConnected_ = false;
  DerivativesConnectionStatus connectionStatus_ = DerivativesConnectionStatus::disconnected;
  QMetaObject::Connection statusConnection_;
  QMetaObject::Connection snapshotConnection_;
};

}  // namespace tarvolo
