/*
 * Compares a cached value's age with a limit, 300 seconds in the short form.
 */
#include "utils/async/cached_requests.h"

namespace tarvolo {

bool isCacheFresh(const std::optional<std::chrono::system_clock::time_point> &stamp,
                  std::chrono::system_clock::time_point now) {
  return isCacheFresh(stamp, now, std::chrono::seconds(300));
}

bool isCacheFresh(const std::optional<std::chrono::system_clock::time_point> &stamp,
                  std::chrono::system_clock::time_point now, std::chrono::microseconds freshness) {
  if (!stamp) return false;
  // The extra microsecond makes the limit inclusive: an age of exactly 300 s passes, 300 s plus 1
  // µs does not.
  return (now - *stamp) < freshness + std::chrono::microseconds(1);
}

}  // namespace tarvolo
