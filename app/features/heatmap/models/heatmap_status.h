#pragma once

#include "models/common/json_view.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvolo {

// A status note: the backend's ("NOT_IMPLEMENTED" on a market it does not
// serve) or the data manager's own (the book could not be brought in line
// with the stream, and again when it is).
struct HeatmapStatus {
  QString code;
  QString message;  // empty when the note has none

  // "code" text or absent ("UNKNOWN"); "message" text or absent. With a meta
  // object its "marketType", "venue" and "symbol" must be text when present.
  static HeatmapStatus fromJson(const JsonView &status, const JsonView &meta = {});
  bool operator==(const HeatmapStatus &) const = default;
};

// The data manager's notes on its book.
inline constexpr char kHeatmapBookResyncFailedCode[] = "BOOK_RESYNC_FAILED";
inline constexpr char kHeatmapBookResyncFailedText[] =
    "The order book could not be brought in line with the live stream. The heatmap shows the last good book.";
inline constexpr char kHeatmapBookResyncedCode[] = "BOOK_RESYNCED";
inline constexpr char kHeatmapBookResyncedText[] = "The order book is in line with the live stream again.";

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
