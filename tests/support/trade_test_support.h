#pragma once

#include "models/common/json.h"
#include "model_test_support.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace tarvolo::testing {

// Expected outcome of one reader case: a check of the record, or a failure
// whose message contains `error` (any message when empty) and whose type is E.
template <class R>
struct ReadCase {
  const char *name;
  std::string json;
  std::function<void(const R &)> check;  // empty: the read must fail
  std::string error{};                   // expected part of the failure message
};

template <class R, class Reader>
void runReadCases(const std::vector<ReadCase<R>> &cases, Reader read) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const Json json = Json::parse(c.json);
    if (c.check) {
      try {
        c.check(read(json));
      } catch (const std::exception &e) {
        ADD_FAILURE() << "read failed: " << e.what();
      }
      continue;
    }
    try {
      read(json);
      ADD_FAILURE() << "read did not fail";
    } catch (const std::exception &e) {
      if (!c.error.empty()) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    }
  }
}

// The JSON object `base` with the members of `changes` set (null removes nothing;
// use `erase` for that) and the keys in `erase` removed.
inline Json patched(Json base, const Json &changes, std::initializer_list<const char *> erase = {}) {
  for (auto it = changes.begin(); it != changes.end(); ++it) base[it.key()] = it.value();
  for (const char *k : erase) base.erase(k);
  return base;
}

inline std::vector<std::string> keysOf(const Json &object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// True when `d` lies within [before, after] (a "now" default taken during a read).
inline bool takenDuring(const DateTime &d, const DateTime &before, const DateTime &after) {
  return !d.isBefore(before) && !d.isAfter(after) && !d.isUtc();
}

}  // namespace tarvolo::testing
