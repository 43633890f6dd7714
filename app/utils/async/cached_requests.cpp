#include "utils/async/cached_requests.h"

namespace tarvolo {

bool isCacheFresh(const std::optional<std::chrono::system_clock::time_point> &stamp,
                  std::chrono::system_clock::time_point now) {
  if (!stamp) return false;
  return (now - *stamp) < std::chrono::microseconds(300'000'001);
}

}  // namespace tarvolo
