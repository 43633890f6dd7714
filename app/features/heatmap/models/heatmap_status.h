#pragma once

#include "models/common/json_view.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// A backend status note ("NOT_IMPLEMENTED" on a market the backend does not serve).
struct HeatmapStatus {
  QString code;

  // "code" text or absent ("UNKNOWN"); "message" text or absent. With a meta
  // object its "marketType", "venue" and "symbol" must be text when present.
  static HeatmapStatus fromJson(const JsonView &status, const JsonView &meta = {});
  bool operator==(const HeatmapStatus &) const = default;
};

struct HeatmapVenueMetadata {
  QString id;
  bool operator==(const HeatmapVenueMetadata &) const = default;
};

struct HeatmapMarketMetadata {
  QString marketType;
  QList<HeatmapVenueMetadata> venues;
  QStringList symbols;  // upper-cased
  bool operator==(const HeatmapMarketMetadata &) const = default;
};

// "/heatmap/metadata": the markets the realtime backend serves.
struct HeatmapMetadata {
  QList<HeatmapMarketMetadata> markets;

  static HeatmapMetadata fromJson(const JsonView &data);
  // The first market whose type is "equity".
  std::optional<HeatmapMarketMetadata> equityMarket() const;
};

}  // namespace tarvolo
