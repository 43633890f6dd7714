#pragma once

#include "features/derivatives/models/derivatives_records.h"

#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <variant>

namespace tarvolo {

enum class DerivativesConnectionStatus { connected, authRequired, disconnected };

// The history of the dashboard: at most `kMaxLength` snapshots, oldest first.
// States share one append-only store; a state keeps its own window of it, so
// an append copies no snapshot and two states of one window compare equal at
// once.
class DerivativesHistory {
 public:
  static constexpr std::size_t kMaxLength = 1800;

  DerivativesHistory() = default;
  explicit DerivativesHistory(std::vector<DerivativesSnapshot> snapshots);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const DerivativesSnapshot &operator[](std::size_t i) const { return (*store_)[first_ + i]; }
  const DerivativesSnapshot &back() const { return (*this)[count_ - 1]; }
  // This history with `entry` at its end, trimmed to kMaxLength.
  DerivativesHistory appended(DerivativesSnapshot entry) const;
  bool operator==(const DerivativesHistory &other) const;
  // Entries of one store never change: two histories over the same store hold
  // the same entry at the same place of it, so a window can be carried on
  // from another's instead of read again.
  bool sharesStoreWith(const DerivativesHistory &other) const { return store_ == other.store_; }
  // The place of the first entry in the store.
  std::size_t storeOffset() const { return first_; }

 private:
  using Store = std::deque<DerivativesSnapshot>;
  std::shared_ptr<Store> store_ = std::make_shared<Store>();
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

struct DerivativesInitial {
  bool operator==(const DerivativesInitial &) const = default;
};
struct DerivativesLoading {
  bool operator==(const DerivativesLoading &) const = default;
};
struct DerivativesLoaded {
  DerivativesSnapshot snapshot;
  DerivativesHistory history;
  bool isConnected = false;
  DerivativesConnectionStatus connectionStatus = DerivativesConnectionStatus::disconnected;
  std::optional<DerivativesMetadata> metadata;
  bool operator==(const DerivativesLoaded &) const = default;
};
struct DerivativesError {
  QString message;
  bool operator==(const DerivativesError &) const = default;
};

using DerivativesState = std::variant<DerivativesInitial, DerivativesLoading, DerivativesLoaded, DerivativesError>;

inline constexpr char kDerivativesLoadFailed[] = "Failed to load derivatives snapshot";
inline constexpr char kDerivativesStreamError[] = "Derivatives stream error: ";

}  // namespace tarvolo
