/*
 * Holds the values that two profile pages are opened with, as plain comparable structs registered
 * with Qt's meta-type system so that they can travel inside a QVariant.
 */
#pragma once

#include "models/actors/congressional_trading_model.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace tarvolo {

enum class TradeActorType { insider, congress };
enum class TradeActorProfileViewMode { profile, trades };

// What the actor profile page ("/trade-actor-profile") is opened with.
struct TradeActorProfileArguments {
  TradeActorType actorType = TradeActorType::insider;
  QString actorName = QStringLiteral("Unknown");
  std::optional<CongressionalChamber> chamber;
  std::optional<PoliticalParty> party;
  std::optional<QString> state;
  TradeActorProfileViewMode viewMode = TradeActorProfileViewMode::profile;

  // Works on a copy and leaves this object as it was; the copy keeps actor, chamber, party and
  // state. Since equality includes viewMode, a copy with a different mode compares unequal.
  TradeActorProfileArguments withViewMode(TradeActorProfileViewMode mode) const {
    TradeActorProfileArguments copy = *this;
    copy.viewMode = mode;
    return copy;
  }
  bool operator==(const TradeActorProfileArguments &) const = default;
};

// What the major shareholder profile ("/major-shareholder-profile") is opened with.
struct MajorShareholderProfileArguments {
  QString name = QStringLiteral("Unknown");
  std::optional<QString> cik;
  bool operator==(const MajorShareholderProfileArguments &) const = default;
};

}  // namespace tarvolo

// The macro specialises a Qt template, so it has to stand outside the namespace, after the
// complete type, and with the qualified name.
Q_DECLARE_METATYPE(tarvolo::TradeActorProfileArguments)
Q_DECLARE_METATYPE(tarvolo::MajorShareholderProfileArguments)
