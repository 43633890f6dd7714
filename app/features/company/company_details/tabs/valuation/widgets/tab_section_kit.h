#pragma once

#include "models/common/json.h"
#include "widgets/charts/core/chart_rows.h"
#include "style/style_types.h"
#include "widgets/charts/line/line_point.h"

#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

// The small view elements the Valuation and Growth tabs build their sections from.
namespace tarvolo::tabkit {

// Text in a style of the application theme, wrapping.
QLabel *text(const QString &text, const style::TextStyle &st, QWidget *parent = nullptr);
QLabel *bodyText(const QString &text, QWidget *parent = nullptr);
QLabel *richBodyText(const QString &html, QWidget *parent = nullptr);
// A centred line: the empty and error texts of the sections.
QLabel *message(const QString &text, QWidget *parent = nullptr);
// A chart or block title at a weight (600 or 700).
QLabel *title(const QString &text, int weight, QWidget *parent = nullptr);
style::TextStyle bodyStyle();

// A label above a bold value on a card surface; equal-width cards in a row.
QWidget *metricCard(const QString &label, const QString &value, QWidget *parent = nullptr);
QWidget *metricCardRow(const std::vector<std::pair<QString, QString>> &cards, QWidget *parent = nullptr);

// A bar chart of {"name", "value"} rows, default engine, `height` high.
QWidget *barChart(std::vector<BarRow> rows, double height, int barWidth = 40, QWidget *parent = nullptr);
// Title, 8 of space, the chart.
QWidget *titledBarChart(const QString &title, std::vector<BarRow> rows, double height, int titleWeight = 700,
                        QWidget *parent = nullptr);
struct LineChartLook {
  bool enableZoom = true;
  bool hideArea = true;
  bool showPoints = false;
  bool labelsOnTop = true;
  bool showLabels = true;
  double height = 300;
};
QWidget *lineChart(LinePoints points, const LineChartLook &look, QWidget *parent = nullptr);

// Widgets stacked with `spacing` between them.
QWidget *column(const std::vector<QWidget *> &children, double spacing = 0, QWidget *parent = nullptr);
// A section's body from `build`; a failure while building shows
// "<prefix><error>" instead and is reported.
QWidget *guarded(const char *prefix, const std::function<QWidget *()> &build);
// `items` in a row that wraps onto further lines when the width runs out.
QWidget *wrapRow(const std::vector<QWidget *> &items, double spacing, double lineSpacing, QWidget *parent = nullptr);
// `content` at its own width, scrolling sideways when the offered width is
// smaller; as high as the content.
QWidget *sidewaysScroll(QWidget *content, QWidget *parent = nullptr);
// `note` behind a small information icon, top aligned.
QWidget *infoNote(QWidget *note, QWidget *parent = nullptr);
// A card surface holding `child`.
QWidget *card(QWidget *child, QWidget *parent = nullptr);

// The body of one section: its content is built anew only when the slice of
// the state it shows changed, so the other sections keep their widgets (and
// charts their zoom) while unrelated parts of the state arrive.
class SectionSlot : public QWidget {
  Q_OBJECT
 public:
  explicit SectionSlot(QWidget *parent = nullptr);

  QWidget *content() const { return content_; }
  void setContent(QWidget *content);
  int builds() const { return builds_; }

  template <class Slice, class Build>
  void render(const Slice &slice, Build build) {
    if (const Slice *previous = std::any_cast<Slice>(&slice_); previous && *previous == slice) return;
    slice_ = slice;
    setContent(build());
  }

 private:
  QVBoxLayout *layout_;
  QWidget *content_ = nullptr;
  std::any slice_;
  int builds_ = 0;
};

}  // namespace tarvolo::tabkit
