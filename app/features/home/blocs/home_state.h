/*
 * Holds everything the home page draws as one plain value, together with the events that ask for a
 * change of it. The holder fills the lists and the failure texts, and the screen reads them back
 * through candlesOf, failureOf and maxToShow on each render. Section keys, fund names and tab
 * texts are plain strings shared between holder, state and screen, so a spelling changed in one
 * place has to change in the others. A user action travels the other way as one alternative of
 * HomeEvent.
 */
#pragma once

#include "features/home/models/home_rules.h"
#include "models/common/json.h"
#include "models/market/candle_model.h"
#include "models/market/market_overview_model.h"
#include "models/user/user_model.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace tarvolo {

// The home screen's state. Lists are implicitly shared: a copy shares them,
// and equality of two states built from the same lists compares pointers first.
struct HomeStateV2 {
  using Rows = home::Rows;
  using MarketRows = home::MarketRows;

  bool isLoading = false;
  std::optional<QString> errorMessage;
  std::optional<User> userData;
  QMap<QString, MarketIndexQuote> marketIndices;
  QList<Candle> candlesSPY;
  QList<Candle> candlesQQQ;
  QList<Candle> candlesIWM;
  // Raw JSON points; the screen reads "date" and "value" from them and sorts them by date itself.
  Rows portfolioPerformancePoints;
  MarketRows dataGainers;
  MarketRows dataLosers;
  MarketRows dataMostActive;
  MarketRows dataOverbought;
  MarketRows dataOversold;
  MarketRows dataNewHighs;
  MarketRows dataNewLows;
  MarketRows dataVolumeHigh;
  MarketRows dataVolumeLow;
  MarketRows dataNearSMA50Above;
  MarketRows dataNearSMA50Below;
  MarketRows dataNearSMA200Above;
  MarketRows dataNearSMA200Below;
  QList<SectorPerformance> sectorPerformance;
  QList<TreemapNode> aggregateData;
  MarketBreadth marketBreadth;
  QString selectedGraph = QStringLiteral("SPY");
  QString selectedSectorChange = QStringLiteral("1D");
  QString selectedPriceExtreme = QStringLiteral("Oversold");
  QString selectedGainers = QStringLiteral("Gainers");
  // "52W" is neither "New Highs" nor "New Lows", so the section opens on its first tab, New Highs.
  QString selectedNewHighLows = QStringLiteral("52W");
  QString selectedMA = QStringLiteral("SMA");
  QString selectedDaysMA = QStringLiteral("50");
  // "Lower" is the second of the two words the screen looks up, so the moving-average section
  // opens on Below.
  QString selectedMAHigherLower = QStringLiteral("Lower");
  QString selectedVolume = QStringLiteral("High");
  QString selectedMarketScope = QStringLiteral("us");
  // The reads whose last try failed, with the text their section shows over
  // "Retry": the candles by fund ("SPY", "QQQ", "IWM"), "movers",
  // "indicators" and "sectors" (the lists of the selected scope).
  QMap<QString, QString> failures;
  // The screen also asks for "movingAverages50" and "movingAverages200"; they have no entry here
  // at the start and get the 5 that maxToShow falls back to.
  QMap<QString, int> maxToShowMap{{QStringLiteral("overboughtOversold"), 5},
                                  {QStringLiteral("gainersLosers"), 5},
                                  {QStringLiteral("52week"), 5},
                                  {QStringLiteral("volumes"), 5},
                                  {QStringLiteral("ma"), 5}};

  // Rows shown by a section (5 when its key is absent).
  int maxToShow(const QString &key) const { return maxToShowMap.value(key, 5); }
  const QList<Candle> &candlesOf(const QString &fund) const;
  // The presence of the key makes the failure, not its text, so an empty text still counts as one.
  std::optional<QString> failureOf(const QString &read) const {
    auto it = failures.constFind(read);
    return it == failures.constEnd() ? std::nullopt : std::optional<QString>(*it);
  }

  // Compares every member in the order declared, so a new field takes part without more work but
  // must itself have an equality operator.
  bool operator==(const HomeStateV2 &) const = default;
};

// What the screen asks of the holder.
struct ToggleShowMoreEvent { QString sectionKey; bool operator==(const ToggleShowMoreEvent &) const = default; };
struct UpdateSelectedSectorChangeEvent { QString value; bool operator==(const UpdateSelectedSectorChangeEvent &) const = default; };
// The screen sends 0 for the first tab, here Above, and 1 for the second, Below.
struct UpdateSelectedMAHigherLowerEvent { int index; bool operator==(const UpdateSelectedMAHigherLowerEvent &) const = default; };
struct UpdateSelectedMADaysEvent { int days; bool operator==(const UpdateSelectedMADaysEvent &) const = default; };
struct UpdateSelectedMAEvent { QString value; bool operator==(const UpdateSelectedMAEvent &) const = default; };
struct UpdateSelectedNewHighLowsEvent { int index; bool operator==(const UpdateSelectedNewHighLowsEvent &) const = default; };
struct UpdateSelectedGainersEvent { int index; bool operator==(const UpdateSelectedGainersEvent &) const = default; };
struct UpdateSelectedPriceExtremeEvent { int index; bool operator==(const UpdateSelectedPriceExtremeEvent &) const = default; };
struct UpdateSelectedMarketScopeEvent { QString value; bool operator==(const UpdateSelectedMarketScopeEvent &) const = default; };
struct UpdateSelectedVolumeEvent { int index; bool operator==(const UpdateSelectedVolumeEvent &) const = default; };
struct UpdateSelectedGraphEvent { QString value; bool operator==(const UpdateSelectedGraphEvent &) const = default; };

using HomeEvent = std::variant<ToggleShowMoreEvent, UpdateSelectedSectorChangeEvent, UpdateSelectedMAHigherLowerEvent,
                               UpdateSelectedMADaysEvent, UpdateSelectedMAEvent, UpdateSelectedNewHighLowsEvent,
                               UpdateSelectedGainersEvent, UpdateSelectedPriceExtremeEvent, UpdateSelectedMarketScopeEvent,
                               UpdateSelectedVolumeEvent, UpdateSelectedGraphEvent>;

}  // namespace tarvolo
