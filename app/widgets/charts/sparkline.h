#pragma once

// The small price line of a row: closes scaled to their own low and high,
// green when the last close is at or above the first, red otherwise. A list
// paints it inline (`paintSparkline`); a screen may use the widget.

#include "models/market/candle_model.h"
#include "style/palette.h"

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
};
inline constexpr Sparkline kSparkline = {};
}  // namespace style

// What a sparkline shows: a placeholder bar while the candles are not known,
// a flat line for a loaded but empty list, else the line.
enum class SparklineLook { loading, empty, line };
SparklineLook sparklineLook(const std::vector<Candle> *candles);

void paintSparkline(QPainter &p, const QRectF &box, const std::vector<Candle> *candles, const AppTheme &theme,
                    const style::Sparkline &st = style::kSparkline);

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
