#pragma once

// The small price line of a row: closes scaled to their own low and high,
// green when the last close is at or above the first, red otherwise. A list
// paints it inline (`paintSparkline`); a screen may use the widget.
//
// Tiles and cards use the points form (`paintTileSparkline`,
// `TileGraphSection`): one point per candle, a loading flag, a shimmering
// placeholder line while loading, the line at 70 % opacity once loaded.

#include "models/market/candle_model.h"
#include "style/palette.h"
#include "widgets/charts/line/line_point.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <vector>

class QPainter;

namespace tarvolo {

struct AppTheme;

namespace style {
struct Sparkline {
  double stroke = 1.5;
  double skeletonInset = 4;   // the loading bar's inset from the top and bottom
  double skeletonRadius = 4;
  Argb up = palette::kGain;
  Argb down = palette::kLoss;
  // The tile form (points and a loading flag).
  double tileWidth = 60, tileHeight = 25;
  double tileOpacity = 0.7;
  double tileSkeletonStroke = 2;
};
inline constexpr Sparkline kSparkline = {};
}  // namespace style

// What a sparkline shows: a placeholder bar while the candles are not known,
// a flat line for a loaded but empty list, else the line.
enum class SparklineLook { loading, empty, line };
SparklineLook sparklineLook(const std::vector<Candle> *candles);

void paintSparkline(QPainter &p, const QRectF &box, const std::vector<Candle> *candles, const AppTheme &theme,
                    const style::Sparkline &st = style::kSparkline);

// A series in one colour (a panel's own), scaled to its low and high across
// `box`; nothing for fewer than two values.
void paintValueLine(QPainter &p, const QRectF &box, const std::vector<double> &values, const QColor &color,
                    double stroke);

// One point per candle, in candle order: {"date": the candle's date, "name":
// "Price", "value": the close}.
LinePoints sparklinePoints(const std::vector<Candle> &candles);

// The tile's look: loading while the flag is set, else empty without points,
// else the line. A loaded empty list is told apart from a load still running,
// so a ticker without candles does not shimmer for ever.
SparklineLook sparklineLook(const LinePoints &points, bool loading);

// The tile form for delegates and the widget below: the 60 by 25 graph scaled
// down to fit `box` and placed by `alignment` in it (centred vertically).
// While loading, a placeholder line under the shared shimmer at
// `shimmerOffset` (the skeleton clock's offset, -2..2); empty, a faint flat
// line; else the values' line at the tile opacity.
void paintTileSparkline(QPainter &p, const QRectF &box, const LinePoints &points, bool loading, const AppTheme &theme,
                        double shimmerOffset = 0, Qt::Alignment alignment = Qt::AlignRight,
                        const style::Sparkline &st = style::kSparkline);
// Where the tile's graph sits inside `box`.
QRectF tileSparklineRect(const QRectF &box, Qt::Alignment alignment, const style::Sparkline &st = style::kSparkline);

// A list view whose delegate paints loading tiles repaints its viewport on
// every tick of the shared skeleton clock while `setActive(true)`.
class SparklineShimmer : public QObject {
  Q_OBJECT
 public:
  explicit SparklineShimmer(QWidget *target);
  ~SparklineShimmer() override;
  void setActive(bool active);
  bool isActive() const { return active_; }
  double offset() const;

 private:
  QWidget *target_;
  bool active_ = false;
};

// The tile's sparkline as a widget: points and a loading flag.
class TileGraphSection : public QWidget {
  Q_OBJECT
 public:
  explicit TileGraphSection(QWidget *parent = nullptr);
  ~TileGraphSection() override;

  void setPoints(LinePoints points);
  void setLoading(bool loading);
  // Candles or none (none: loading, no points).
  void setCandles(const std::vector<Candle> *candles);
  void setAlignment(Qt::Alignment alignment);

  const LinePoints &points() const { return points_; }
  bool isLoading() const { return loading_; }
  SparklineLook look() const { return sparklineLook(points_, loading_); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void syncClock();

  LinePoints points_;
  bool loading_ = true;
  bool listening_ = false;
  Qt::Alignment alignment_ = Qt::AlignRight;
};

class Sparkline : public QWidget {
  Q_OBJECT
 public:
  explicit Sparkline(QWidget *parent = nullptr);
  // None: the loading look.
  void setCandles(std::optional<std::vector<Candle>> candles);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  std::optional<std::vector<Candle>> candles_;
};

}  // namespace tarvolo
