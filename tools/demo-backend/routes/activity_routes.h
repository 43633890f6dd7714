#pragma once

#include "models/common/json.h"

#include <vector>

namespace tarvolo::demo {

// The usage events that "/activity/events" accepted, oldest first, each the
// body as sent with the "userId" of its session added. Read by tests through
// DemoBackend::state<ActivityLog>().
struct ActivityLog {
  std::vector<Json> events;

  // The events of that name.
  std::vector<Json> named(const std::string &event) const {
    std::vector<Json> out;
    for (const Json &e : events)
      if (e.value("event", std::string()) == event) out.push_back(e);
    return out;
  }
};

}  // namespace tarvolo::demo
