/*
 * Draws the matches of a pattern search as one tall painted list, with a state holder and an
 * off-screen chart kept per match id. setCells fits the holders to the new matches and then fills
 * the model; after that a row finds its holder through its record's id. When a cubit reports a
 * result, cellChanged hands the candles to the chart once and asks for a repaint. Measuring,
 * painting and anchor placement rest on the same geometry, so a change to a row's layout must be
 * made in all three.
 */
#include "features/correlation/correlation_results/widgets/correlation_cell.h"

#include "navigation/tutorial_keys.h"
#include "style/palette.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/formatting/date_format.h"
#include "utils/formatting/number_format.h"
#include "widgets/charts/candles/candlestick_engine_view.h"
#include "widgets/lists/record_list_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

constexpr double kPad = 16;
constexpr double kCellChartHeight = 400;
constexpr double kLineGap = 6;
constexpr double kRowGap = 24;

constexpr qint64 kCellDayMs = 86'400'000;

// The cell's chart: moving averages over 1, 100 and 1000 candles.
style::CandleChart cellChartStyle() {
  style::CandleChart st = style::kCandleChart;
  st.movingAveragePeriods = {1, 100, 1000};
  st.frontPadding = 50;
  return st;
}

struct CellFonts {
  QFont title, body, value;
};

CellFonts cellFonts(const QWidget *context) {
  const AppTheme &theme = themeOf(context);
  return {toQFont(theme.text(style::TextRole::bodyMedium).withSize(22).withWeight(400), theme),
          toQFont(theme.text(style::TextRole::bodyMedium).withSize(14).withWeight(200), theme),
          toQFont(theme.text(style::TextRole::bodyMedium).withSize(14).withWeight(600).withTabularFigures(), theme)};
}

}  // namespace

// The division drops part days towards zero before the sign is removed: 12.5 days give 12, and a
// target 2.9 days before the end gives 2. A span of 45 days is cut to 30.
int correlationHorizonDays(const Correlation &c) {
  const qint64 ms = c.target_date.millisecondsSinceEpoch() - c.end_date.millisecondsSinceEpoch();
  const qint64 days = std::llabs(ms / kCellDayMs);
  return int(std::min<qint64>(days, 30));
}

// The prediction ends with a space and the horizon starts with one because the painter sets the
// coloured arrow between them. The explanation depends on the ticker alone, which lets
// measureTextHeight work with an empty match.
CorrelationCellTexts correlationCellTexts(const QString &ticker, const Correlation &c) {
  CorrelationCellTexts t;
  t.title = QStringLiteral("Pattern Match ") + ticker + u':' + c.second_ticker;
  t.dates = formatDate(c.start_date.toQDateTime(), DateStyle::mediumPadded) + QStringLiteral(" - ") +
            formatDate(c.end_date.toQDateTime(), DateStyle::mediumPadded);
  t.beta = formatFixed(c.beta, 2);
  t.prediction = formatFixed(c.prediction_growth_percent, 2) + QStringLiteral("% ");
  t.rising = c.prediction_bullish;
  t.horizon = QStringLiteral(" over next %1 days").arg(correlationHorizonDays(c));
  t.explanation = QStringLiteral(
                      "Highlighted part of the graph (you might need to scroll to see it in the past) - is the one that "
                      "correlates with selected timeframe of ") +
                  ticker + QStringLiteral(". You can see the price action that follows to the right of the selected area.");
  return t;
}

// What one match id owns while it stays in the list. The chart is made without a parent widget, so
// the pointer here is what frees it.
struct CorrelationCellList::Entry {
  std::unique_ptr<CorrelationCellCubit> cubit;
  std::unique_ptr<CandlestickEngineView> chart;  // painted into the row, never shown itself
  // Set only for a result with candles; until then chartAt gives nullptr and the row shows words
  // in the chart's place.
  bool hasChart = false;
  // Latches at the first result, so later state changes do not load the chart again.
  bool finished = false;
};

namespace {

class CellRowPainter : public RowPainter {
 public:
  explicit CellRowPainter(const CorrelationCellList *list) : list_(list) {}

  // The words' height at a row width; every row has the same words' shape,
  // so it is measured once per width.
  static double textHeight(const QWidget *context, int width) {
    static thread_local std::pair<int, double> measured{-1, 0};
    if (measured.first == width) return measured.second;
    measured = {width, measureTextHeight(context, width)};
    return measured.second;
  }

  // Adds up the blocks that paintRow steps through, with 30 pixels of gaps in all. If the two
  // drift apart, the chart lands on the words or leaves a hole under them.
  static double measureTextHeight(const QWidget *context, int width) {
    const CellFonts f = cellFonts(context);
    const QFontMetricsF title(f.title), body(f.body);
    // The floor of 40 keeps the wrap width positive before the view has a real size: a width of 1
    // would give 1 - 32 = -31.
    const double inner = std::max(40.0, width - 2 * kPad);
    const QString sample = correlationCellTexts(QStringLiteral("XXXX"), Correlation{}).explanation;
    const double explanation =
        body.boundingRect(QRectF(0, 0, inner, 1e5), Qt::TextWordWrap | Qt::AlignLeft, sample).height();
    // Lines 2 to 4 may wrap once on a narrow row.
    const double lineHeight = body.height() * (width < 520 ? 2 : 1);
    return title.height() + kLineGap + 3 * (lineHeight + kLineGap) + explanation + kLineGap;
  }

  int rowHeight(const QModelIndex &, int width) const override {
    // Comes to the text height plus 456 pixels: 16 + 400 + 16 + 24. Rounding up keeps a fractional
    // text height from being cut off.
    return int(std::ceil(kPad + textHeight(list_, width) + kCellChartHeight + kPad + kRowGap));
  }

  // The title and chart areas of a row, in its coordinates.
  static QRectF titleRect(const QWidget *context, const QRectF &row) {
    return QRectF(row.left() + kPad, row.top() + kPad, row.width() - 2 * kPad, QFontMetricsF(cellFonts(context).title).height());
  }
  // Expects the card, that is the row without its bottom gap. The top comes from the measured text
  // height and not from where the painted words ended.
  static QRectF chartRect(const QWidget *context, const QRectF &row) {
    const double top = row.top() + kPad + textHeight(context, int(row.width()));
    return QRectF(row.left() + kPad, top, row.width() - 2 * kPad, kCellChartHeight);
  }

  void paintRow(QPainter &p, const RowPaint &row) const override {
    const CorrelationCellRecord *record = list_->recordAt(row.index.row());
    if (!record) return;
    const AppTheme &theme = themeOf(row.context);
    const CellFonts f = cellFonts(row.context);
    const CorrelationCellTexts t = correlationCellTexts(record->ticker, record->correlation);
    const QColor text = theme.scheme.onPrimary.toQColor();
    const QColor body = theme.scheme.onSurface.toQColor();
    const QRectF card = row.rect.adjusted(0, 0, 0, -kRowGap);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.scheme.surface.withAlpha(0.55).toQColor());
    p.drawRoundedRect(card, 12, 12);

    double y = card.top() + kPad;
    const double x = card.left() + kPad;
    const double inner = card.width() - 2 * kPad;
    p.setFont(f.title);
    p.setPen(text);
    const QFontMetricsF titleFm(f.title);
    p.drawText(QRectF(x, y, inner, titleFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleFm.elidedText(t.title, Qt::ElideRight, inner));
    y += titleFm.height() + kLineGap;

    const QFontMetricsF bodyFm(f.body);
    // Must use the same limit of 520 as measureTextHeight, as the chart's place is worked out
    // there and not from y.
    const double lineHeight = bodyFm.height() * (card.width() < 520 ? 2 : 1);
    struct Part {
      QString text;
      const QFont *font;
      QColor color;
    };
    // Lays the parts side by side and moves a part that would cross the right edge down to the
    // left margin, unsplit. With 328 pixels inside, a label of 190 and a value of 160 need 350, so
    // the value drops to the second line. y advances by the fixed lineHeight whether or not
    // anything wrapped, in step with the measured height.
    const auto line = [&](const std::vector<Part> &parts) {
      double cx = x, cy = y;
      for (const Part &part : parts) {
        p.setFont(*part.font);
        p.setPen(part.color);
        const QFontMetricsF fm(*part.font);
        const double w = fm.horizontalAdvance(part.text);
        if (cx + w > x + inner && cx > x) {
          cx = x;
          cy += bodyFm.height();
        }
        p.drawText(QRectF(cx, cy, w + 1, bodyFm.height()), Qt::AlignLeft | Qt::AlignVCenter, part.text);
        cx += w;
      }
      y += lineHeight + kLineGap;
    };
    const QColor arrow = (t.rising ? style::palette::kGain : style::palette::kLoss).toQColor();
    line({{QStringLiteral("Previous correlation dates: "), &f.body, body}, {t.dates, &f.value, text}});
    line({{QStringLiteral("Beta: "), &f.body, body}, {t.beta, &f.value, text}});
    line({{QStringLiteral("Prediction: "), &f.body, body},
          {t.prediction, &f.value, text},
          {t.rising ? QStringLiteral("↑") : QStringLiteral("↓"), &f.value, arrow},
          {t.horizon, &f.body, body}});
    p.setFont(f.body);
    p.setPen(body);
    const QRectF explanation(x, y, inner, 1e5);
    p.drawText(explanation, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, t.explanation);

    const QRectF chart = chartRect(row.context, card);
    const CandlestickEngineView *view = list_->chartAt(row.index.row());
    const CorrelationCellCubit *cubit = list_->cubitAt(row.index.row());
    // An error counts as finished too: a row that ended without candles says so, while one still
    // at work reads as calculating.
    const bool finished = cubit && (std::holds_alternative<CorrelationCellCalculated>(cubit->state()) ||
                                    std::holds_alternative<CorrelationCellError>(cubit->state()));
    if (view && !view->chartCandles().empty()) {
      // The chart paints from its own origin, so the painter is moved to the chart area first and
      // the clip is set in those moved coordinates. The inner save keeps both from reaching
      // whatever is painted next.
      p.save();
      p.translate(chart.topLeft());
      p.setClipRect(QRectF(QPointF(0, 0), chart.size()));
      const_cast<CandlestickEngineView *>(view)->paintChart(p, chart.size().toSize());
      p.restore();
    } else {
      p.setPen(body);
      p.drawText(chart, Qt::AlignCenter, finished ? QStringLiteral("No chart data") : QStringLiteral("Calculating..."));
    }
    p.restore();
  }

 private:
  const CorrelationCellList *list_;
};

}  // namespace

CorrelationCellList::CorrelationCellList(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("correlation-cells"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new RecordListView(std::make_unique<CellRowPainter>(this), this);
  view_->setObjectName(QStringLiteral("correlation-cell-list"));
  view_->setModel(&model_);
  // updateHeight makes the view as tall as all its rows together, so scrolling is left to whatever
  // holds the list.
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setFrameShape(QFrame::NoFrame);
  view_->viewport()->setAutoFillBackground(false);
  view_->setStyleSheet(QStringLiteral("background: transparent;"));
  layout->addWidget(view_);
  // The tutorial's two anchors over the first row's title and chart.
  firstTitle_ = new QWidget(view_->viewport());
  firstTitle_->setObjectName(QStringLiteral("correlation-cell-0"));
  firstTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  firstChart_ = new QWidget(view_->viewport());
  firstChart_->setObjectName(QStringLiteral("correlation-cell-0-chart"));
  firstChart_->setAttribute(Qt::WA_TransparentForMouseEvents);
  firstTitle_->hide();
  firstChart_->hide();
  TutorialKeys::instance().correlationFirstMatch.attach(firstTitle_);
  TutorialKeys::instance().correlationFirstMatchChart.attach(firstChart_);
}

CorrelationCellList::~CorrelationCellList() {
  // The cubits are closed in the destructor's body, while the map, the model and the view still
  // exist; the members go only after it.
  for (auto &[id, entry] : entries_) entry->cubit->closeNow();
}

int CorrelationCellList::rowCount() const { return model_.rowCount(); }

const CorrelationCellRecord *CorrelationCellList::recordAt(int row) const { return model_.recordAt(row); }

CorrelationCellCubit *CorrelationCellList::cubitAt(int row) const {
  const CorrelationCellRecord *r = recordAt(row);
  if (!r) return nullptr;
  auto it = entries_.find(r->correlation.id);
  return it == entries_.end() ? nullptr : it->second->cubit.get();
}

CandlestickEngineView *CorrelationCellList::chartAt(int row) const {
  const CorrelationCellRecord *r = recordAt(row);
  if (!r) return nullptr;
  auto it = entries_.find(r->correlation.id);
  return it == entries_.end() || !it->second->hasChart ? nullptr : it->second->chart.get();
}

// Moves the holders of ids that are still wanted from entries_ to kept, so their cubits and charts
// carry on untouched; `candles` is read for new ids only.
void CorrelationCellList::setCells(const QString &ticker, const QList<Correlation> &matches,
                                   const QMap<QString, ChartCandles> &candles) {
  QList<CorrelationCellRecord> records;
  records.reserve(matches.size());
  std::map<QString, std::unique_ptr<Entry>> kept;
  for (const Correlation &c : matches) {
    records.push_back({ticker, c});
    auto it = entries_.find(c.id);
    if (it != entries_.end()) {
      kept.emplace(c.id, std::move(it->second));
      entries_.erase(it);
      continue;
    }
    if (kept.count(c.id)) continue;  // two matches of one id share the holder
    auto entry = std::make_unique<Entry>();
    entry->chart = std::make_unique<CandlestickEngineView>(std::vector<Candle>{}, cellChartStyle());
    entry->chart->setHighlight(std::pair{c.start_date.millisecondsSinceEpoch(), c.end_date.millisecondsSinceEpoch()});
    Entry *raw = entry.get();
    kept.emplace(c.id, std::move(entry));
    raw->cubit = std::make_unique<CorrelationCellCubit>(candles.value(c.second_ticker), c, sleeper_);
    const QString id = c.id;
    // Captures the id, not the entry: cellChanged looks it up each time and ignores a signal whose
    // entry is gone. With `this` as context the connection ends with the list.
    connect(raw->cubit.get(), &CubitBase::stateChanged, this, [this, id] { cellChanged(id); });
    cellChanged(id);
  }
  // Only dropped matches are left in entries_ here. They are closed before the next line destroys
  // them.
  for (auto &[id, entry] : entries_) entry->cubit->closeNow();
  entries_ = std::move(kept);
  // Picks up results that were already there: cellChanged searches entries_, and the new holders
  // have been in it only since the swap.
  for (const auto &[id, entry] : entries_) cellChanged(id);
  // The records go in after the holders, so anything the model's change sets off finds a cubit for
  // each new row.
  model_.setRecords(std::move(records));
  updateHeight();
  placeAnchors();
}

void CorrelationCellList::cellChanged(const QString &id) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry &entry = *it->second;
  const CorrelationCellState &state = entry.cubit->state();
  const ChartCandles *shown = nullptr;
  if (const auto *done = std::get_if<CorrelationCellCalculated>(&state)) shown = &done->candles;
  if (const auto *failed = std::get_if<CorrelationCellError>(&state)) shown = &failed->candles;
  if (shown && !entry.finished) {
    entry.finished = true;
    entry.hasChart = !shown->isEmpty();
    if (entry.hasChart) entry.chart->setChartCandles(std::vector<ChartCandle>(shown->begin(), shown->end()));
  }
  // The charts are never shown as widgets and so cannot repaint themselves; the list's viewport
  // has to draw the rows again.
  view_->viewport()->update();
}

// Sums the painter's own row heights: three rows with 150 pixels of text each take 3 * 606 = 1818,
// and an empty list takes 0.
void CorrelationCellList::updateHeight() {
  int total = 0;
  const int width = std::max(1, view_->viewport()->width());
  CellRowPainter painter(this);
  for (int row = 0; row < model_.rowCount(); ++row) total += painter.rowHeight(model_.index(row), width);
  view_->setFixedHeight(total);
}

void CorrelationCellList::placeAnchors() {
  const bool any = model_.rowCount() > 0;
  firstTitle_->setVisible(any);
  firstChart_->setVisible(any);
  if (!any) return;
  const QRectF row = view_->visualRect(model_.index(0));
  const QRectF card = row.adjusted(0, 0, 0, -kRowGap);
  firstTitle_->setGeometry(CellRowPainter::titleRect(this, card).toRect());
  firstChart_->setGeometry(CellRowPainter::chartRect(this, card).toRect());
}

// The order matters: the rows are laid out for the new width first, then the height follows from
// that width, and the anchors come last because they read the first row's place.
void CorrelationCellList::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  view_->doItemsLayout();
  updateHeight();
  placeAnchors();
}

}  // namespace tarvolo
