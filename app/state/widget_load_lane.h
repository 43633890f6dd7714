#pragma once

#include "state/safe_cubit.h"

#include <utility>

namespace tarvolo {

struct WidgetLoadLaneState {
  bool operator==(const WidgetLoadLaneState &) const = default;
};

// The load lane for a widget that keeps its state itself (a panel, a screen
// without a state holder): its loads go the one road of the holders, so a
// failure is told once (the log and the crash reporter, as `how` says) and
// reaches the widget only as the screen's text. Close it (closeNow) where the
// widget ends: whatever is in flight is then stopped and its answer dropped.
//
//   auto start = [client] { return client->get(path, read, options); };
//   auto apply = [&value](T answer) { value = std::move(answer); };
//   auto fail = [](const LoadError &) {};
//   const bool loaded = co_await lane_->load(kMetadataLane, start, apply, fail, how);
class WidgetLoadLane : public SafeCubit<WidgetLoadLaneState> {
 public:
  WidgetLoadLane() : SafeCubit(WidgetLoadLaneState{}) {}

  template <class Start, class Apply, class Fail>
  QCoro::Task<bool> load(int lane, Start start, Apply apply, Fail fail, LoadFailure how = {}) {
    return loadOn(lane, std::move(start), std::move(apply), std::move(fail), std::move(how));
  }

  // One load among many of the widget (a row's), or a request that no other
  // one supersedes (a delete the user confirmed): only closing the lane stops
  // it and drops its answer.
  template <class Start, class Apply, class Fail>
  QCoro::Task<bool> loadDetached(Start start, Apply apply, Fail fail, LoadFailure how = {}) {
    return callDetached(std::move(start), std::move(apply), std::move(fail), std::move(how));
  }
};

}  // namespace tarvolo
