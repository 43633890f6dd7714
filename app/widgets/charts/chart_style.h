#pragma once

// Style table of the chart kit: the fixed colours, sizes and durations that
// the charts draw with, built from the central tokens. Theme-dependent colours
// are ColorRefs resolved at paint time; the charts hold no numbers of their own.

#include "style/color_ref.h"
#include "style/metrics.h"
#include "style/palette.h"
#include "style/style_types.h"
#include "style/typography.h"
#include "style/widget_styles.h"

#include <array>

namespace tarvolo::style {

// The chart kit's own colour roles, from the palette.
namespace chartcolors {
inline constexpr Argb kAxisLine = palette::kChartAxisLine;
inline constexpr Argb kAxisLabel = palette::kChartAxisLabel;
inline constexpr Argb kCrosshair = palette::kChartCrosshair;
inline constexpr Argb kGrid = palette::kWhite.withAlpha(0.1);
inline constexpr Argb kTooltipBackground = palette::kChartTooltip;
inline constexpr Argb kTooltipText = palette::kWhite;
}  // namespace chartcolors

// Axis and grid of the cartesian charts.
struct ChartAxis {
  double labelSize = 10;
  Argb labelColor = chartcolors::kAxisLabel;
  double labelOffset = 7.5;          // between the axis and its labels
  Argb axisLineColor = chartcolors::kAxisLine;
  double axisLineWidth = metrics::hairlineWidth;
  Argb gridColor = chartcolors::kGrid;
  double gridWidth = metrics::hairlineWidth;
  double gridDash = 5;               // dash and gap lengths
  int maxValueTicks = 6;
  int maxTimeTicks = 6;
};
inline constexpr ChartAxis kChartAxis = {};

// Tooltip box and crosshair shared by every chart.
struct ChartTooltip {
  Argb background = chartcolors::kTooltipBackground;
  Argb text = chartcolors::kTooltipText;
  double textSize = 12;
  Insets padding = Insets::symmetric(metrics::space10, metrics::space6);
  double radius = metrics::space6;
  double offset = metrics::space12;  // from the pointer or the anchor
  double lineGap = metrics::space2;
  Argb crosshair = chartcolors::kCrosshair;
  Argb crosshairOther = chartcolors::kCrosshair.withAlphaByte(0);
  double crosshairWidth = metrics::hairlineWidth;
};
inline constexpr ChartTooltip kChartTooltip = {};

// Zoom by buttons, wheel and pinch.
struct ChartZoom {
  double step = 0.1;               // ZoomStateManager's step in normalised units
  double wheelStep = 0.1;          // share of the range per wheel notch
  int buttonSize = 24;             // the zoom buttons are 20..30 square
  double trailingGap = metrics::space10;
  double iconStroke = 1.6;
  ColorRef iconColor = ColorRef::ofRole(ColorRole::onSurface);
};
inline constexpr ChartZoom kChartZoom = {};

// The series chips above or below the grammar line chart.
struct ChartLabels {
  double dotSize = 10;
  double dotGap = 5;
  double chipGap = metrics::space14;
  double height = 24;
  double hiddenOpacity = 0.2;
  TextRole textRole = TextRole::bodySmall;
  ColorRef textColor = ColorRef::ofRole(ColorRole::onSurface);
  Argb missingColor = palette::kGrey500;  // a series past the end of the colours
  double gapToChart = metrics::space10;
};
inline constexpr ChartLabels kChartLabels = {};

// Line charts (three engines).
struct LineChart {
  double defaultHeight = 300;
  Insets plotPadding = Insets::only(48, metrics::space10, metrics::space16, 28);
  double grammarStroke = 3;
  int areaAlpha = 80;              // alpha byte of the grammar area fill
  int fadedAlpha = 100;            // alpha byte of unselected series
  double pointRadius = 3;
  double hoverPointRadius = 4.5;
  double painterStroke = 2;
  Argb rising = palette::kGreen500;
  Argb falling = palette::kRed500;
  double seriesStroke = 2;
  Argb seriesMissingColor = palette::kGrey500;
  double legendHeight = 24;
  double legendSwatch = 10;
  double legendGap = metrics::space6;
  double legendItemGap = metrics::space16;
  double legendTextSize = 12;
  int painterAnimationMs = 150;
  int seriesAnimationMs = 1500;
  double hitRadius = 24;           // nearest-point search radius for tooltips
  double minZoomWidth = 0.02;      // smallest visible share of the data when zoomed by wheel or pinch
};
inline constexpr LineChart kLineChart = {};

// Candlestick chart with its volume and RSI panes.
struct CandleChart {
  Argb rising = palette::kTeal400;
  Argb falling = palette::kRed400;
  std::array<Argb, 3> movingAverageColors = {palette::kAmber500, palette::kBlue400, palette::kPurple400};
  std::array<int, 3> movingAveragePeriods = {5, 100, 1000};
  int rsiPeriod = 14;
  Argb rsiLine = palette::kPurple400;
  Argb rsiBand = palette::kWhite.withAlpha(0.25);
  double rsiUpper = 70;
  double rsiLower = 30;
  double volumeAlpha = 0.5;
  double frontPadding = 70;        // space after the newest candle
  double candleWidth = 8;          // body width at the default scale
  double candleGapRatio = 0.25;    // share of a slot left empty
  double minCandleWidth = 1;
  double maxCandleWidth = 40;
  double wickWidth = metrics::hairlineWidth;
  double maLineWidth = metrics::hairlineWidth;
  double priceAxisWidth = 56;
  double timeAxisHeight = 22;
  double mainShare = 0.6;          // heights of the three panes
  double volumeShare = 0.2;
  double paneGap = metrics::space6;
  double topPadding = metrics::space8;  // room above the main pane for the top price label
  Argb paneSeparator = palette::kWhite.withAlpha(0.08);
  Argb emptyText = chartcolors::kAxisLabel;
  Argb highlightBand = palette::kAmethyst.withAlpha(0.22);  // a marked period behind the candles
};
inline constexpr CandleChart kCandleChart = {};

// Treemap tiles, colour steps and breadcrumbs.
struct Treemap {
  double tilePadding = 0.5;
  Argb tileText = palette::kBlack;
  Argb tileTextMuted = palette::kBlack.withAlpha(0.87);
  Argb pillFill = palette::kWhite.withAlpha(0.4);
  Argb pillUp = palette::kGreen800;
  Argb pillDown = palette::kRed800;
  Argb noChange = palette::kGrey500;
  Argb up1 = palette::kTreemapUp1;
  Argb up2 = palette::kTreemapUp2;
  Argb up3 = palette::kTreemapUp3;
  Argb down1 = palette::kTreemapDown1;
  Argb down2 = palette::kTreemapDown2;
  Argb down3 = palette::kTreemapDown3;
  Argb hoverTint = palette::kTransparent;
  Argb selectedOutline = palette::kWhite;
  double sectorNameSize = 12;
  double sectorValueSize = 10;
  double pillTextSize = 10;
  double industryNameSize = 11;
  double companyTextSize = 11;
  double sectorMargin = 4;
  double industryMargin = 4;
  double companyMargin = 2.5;
  double tooltipMargin = 10;
  double sectorMinWidth = 40;      // sector contents need more than these
  double sectorMinHeight = 50;
  double sectorValueMinHeight = 60;
  double sectorPillMinHeight = 70;
  double contentGap = 2;
  Insets pillPadding = Insets::symmetric(metrics::space6, 1);
  double breadcrumbIndent = 20;
  double breadcrumbHeight = 32;
  TextRole breadcrumbRole = TextRole::bodyMedium;
  ColorRef breadcrumbColor = ColorRef::ofRole(ColorRole::onSurface);
  Argb emptyText = chartcolors::kAxisLabel;
};
inline constexpr Treemap kTreemap = {};

// Bar charts (three engines).
struct BarChart {
  double windowBreakpoint = 1024;  // narrower windows lay the grammar bars across
  double barRadius = 6;
  LinearGradient barGradient = {
      .colors = {palette::kBrandViolet, palette::kBrandMagenta, palette::kBrandPink, Argb()},
      .stops = {0.0, 0.54, 1.0, 0.0},
      .count = 3,
  };
  Argb valueLabel = chartcolors::kAxisLabel;
  double valueLabelSize = 10;
  double valueLabelShift = 5;
  double nameLabelSize = 10;
  double nameLabelShift = 7.5;
  ColorRef nameLabelColor = ColorRef::ofRole(ColorRole::onSurface);
  Insets plotPadding = Insets::only(56, metrics::space16, metrics::space24, 28);
  // Painter engine.
  std::array<Argb, 6> painterPalette = {palette::kPurple500, palette::kYellow500, palette::kLightBlue500,
                                        palette::kOrange500, palette::kPink500, palette::kRed500};
  double painterBarWidth = 22;
  double painterBaselineFactor = 0.9;
  double painterReserved = 38;     // left and bottom title areas
  double painterAxisNameArea = 16;
  Argb painterTitle = palette::kChartPainterTitle;
  double painterLeftTitleSize = 12;
  double painterBottomTitleSize = 14;
  double painterBottomTitleGap = 16;
  Argb painterGrid = palette::kGrey500.withAlpha(0.1);
  double painterGridMultiple = 5;
  int painterAnimationMs = 150;
  Insets tooltipPadding = Insets::symmetric(16, 8);
  double tooltipMargin = 16;
  double tooltipMaxWidth = 120;
  double tooltipValueSize = 16;
  Argb tooltipValue = palette::kYellow500;
  // Series engine.
  double seriesWidthFactor = 0.7;
  double seriesRadius = 4;
};
inline constexpr BarChart kBarChart = {};

// Pie and doughnut charts (three engines).
struct PieChart {
  // Grammar engine.
  Argb grammarLabel = palette::kWhite.withAlphaByte(0xE6);
  double grammarLabelSize = 14;
  double grammarShadowBlur = 3;
  // Painter engine.
  double painterHeight = 300;
  double radius = 50;         // a section's depth beyond the hole
  double touchedRadius = 60;  // the same, for the touched section
  double holeRadius = 40;
  double titleSize = 16;
  double touchedTitleSize = 25;
  double legendTopGap = 18;
  double legendBottomGap = 28;
  double legendSwatch = 10;
  double legendGap = 4;
  double legendTextSize = 16;
  double legendRowGap = metrics::space4;
  int animationMs = 150;
  // Series engine.
  double seriesHeight = 200;
  double outerRadiusShare = 0.8;
  double defaultInnerShare = 0.5;
  double seriesLabelSize = 12;
  double seriesLabelGap = metrics::space8;
  Insets legendPanelPadding = Insets::symmetric(10, 20);
  double legendPanelRadius = metrics::cardRadius;
  double legendPanelTopAlpha = 0.05;     // on-primary at this opacity at the top
  double legendPanelBottomAlpha = 0.1;   // on-surface at this opacity at the bottom
  double legendEntryGap = metrics::space12;
  double legendLineGap = metrics::space6;
  double seriesLegendTextSize = 12;
};
inline constexpr PieChart kPieChart = {};

}  // namespace tarvolo::style
