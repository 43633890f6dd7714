#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace tarvolo {

// One mark of the grammar line chart, in drawing order.
struct ChartMark {
  enum class Kind { area, line, point };
  Kind kind = Kind::line;
  bool smooth = false;
  double size = 0;        // stroke width of a line, radius of a point
  QColor fill;            // area only: its one colour
  bool colorByName = false;
  int unselectedAlpha = -1;  // alpha of series outside an active group selection; -1 keeps them
  bool operator==(const ChartMark &) const = default;
};

// The marks of the grammar line chart: an optional smooth area in the first
// visible colour at alpha 80, the smooth lines of width 3 coloured by name
// (unselected series at alpha 100 while a group is selected), and optional
// point marks faded the same way.
class ChartMarksBuilder {
 public:
  ChartMarksBuilder(bool hideArea, bool showPoints, std::vector<QColor> colors)
      : hideArea_(hideArea), showPoints_(showPoints), colors_(std::move(colors)) {}
  std::vector<ChartMark> build() const;

 private:
  bool hideArea_;
  bool showPoints_;
  std::vector<QColor> colors_;
};

// A named pointer selection of the grammar engine.
struct ChartSelection {
  enum class Device { mouse, touch };
  Device device = Device::mouse;
  QStringList gestures;     // "hover", "scaleUpdate", "tapDown", "longPressMoveUpdate"
  bool groupByName = false; // selects every point of the nearest point's series
  bool operator==(const ChartSelection &) const = default;
};
using ChartSelections = std::map<QString, ChartSelection>;

// The four selections "tooltipMouse", "groupMouse", "tooltipTouch" and "groupTouch".
class ChartSelectionsBuilder {
 public:
  ChartSelections build() const;
};

}  // namespace tarvolo
