#pragma once

#include "demo_backend.h"

#include <QString>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tarvolo::demo {

// The demo's accounts: generated from the backend's seed and the user id on
// first sight, changed by the write endpoints, shared by the user, sign-in
// and social routes.
struct DemoUsers {
  explicit DemoUsers(DemoBackend &backend) : backend(backend) {}

  // The stored account (the signed-in user's own view), generated when new.
  Json &profile(const QString &userId);
  bool exists(const QString &userId) const { return profiles.count(userId) > 0; }
  Json generate(const QString &userId) const;
  // Another user's public view: no contact data, with whether `viewer` follows them.
  Json publicProfile(const QString &userId, const std::optional<QString> &viewer);
  static Json enabledStrategies(const Json &user);

  DemoBackend &backend;
  std::map<QString, Json> profiles;
  std::set<std::pair<QString, QString>> follows;  // (follower, followed)
  std::vector<Json> devices;
  std::vector<Json> pushOpens;
};

}  // namespace tarvolo::demo
