/*
 * Draws the rows of the companies list straight onto the view's painter and tells the view how
 * tall they are. paint() asks the model for the row's kind and hands headers to paintHeader() and
 * companies to paintCompany(), which adds paintDataColumn() when there is room. While a cell is
 * laid out, a left edge moves right and a right edge moves left past the parts already placed, and
 * drawRun() cuts text to what remains between them. The enrichment is read through a borrowed
 * pointer, so its owner must keep it alive for as long as rows may be painted.
 */
#include "widgets/companies/company_cell_delegate.h"

#include "widgets/charts/sparkline.h"

#include "widgets/companies/blocs/companies_list_data_cubit.h"
#include "widgets/companies/companies_list_model.h"
#include "widgets/companies/company_cell_values.h"
#include "themes/app_theme.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/focus/focus_style.h"
#include "widgets/icons/glyph_icon.h"
#include "widgets/images/company_logo.h"
#include "widgets/images/image_loader.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace tarvolo {

namespace {

QFont fontOf(const AppTheme &theme, double size, int weight, bool tabularFigures = false) {
  style::TextStyle text;
  text.size = size;
  text.weight = weight;
  text.tabularFigures = tabularFigures;  // figures of a column: digits of equal width
  return toQFont(text, theme);
}

// Draws `text` from `x` on the baseline of a line centred at `centreY`, cut
// with an ellipsis at `right`; returns the x after it.
double drawRun(QPainter &p, const QFont &font, const QColor &color, const QString &text, double x, double centreY,
               double right) {
  // With no room left or nothing to write, x comes back unchanged and the painter's font and pen
  // stay as they were, so chained runs need no checks of their own.
  if (x >= right || text.isEmpty()) return x;
  const QFontMetricsF m(font);
  const QString shown = m.elidedText(text, Qt::ElideRight, right - x);
  p.setFont(font);
  p.setPen(color);
  // Centres the font's ascent and descent on centreY: with ascent 12, descent 4 and centreY 20 the
  // baseline is 24, and the text spans 12 to 28.
  const double baseline = centreY + (m.ascent() - m.descent()) / 2;
  p.drawText(QPointF(x, baseline), shown);
  return x + m.horizontalAdvance(shown);
}

// Null means that no state is set or that it has no entry for the ticker; a loaded but empty
// series gives a non-null pointer. paintDataColumn() depends on that difference. The pointer leads
// into the state's map and is meant for use within one paint.
const std::vector<Candle> *candlesOf(const CompaniesListDataState *state, const QString &ticker) {
  if (!state) return nullptr;
  const auto it = state->candles.find(ticker);
  return it == state->candles.end() ? nullptr : &it->second;
}

// The same lookup for maps keyed by ticker, where the map itself may be null because no enrichment
// is set.
template <class Entry>
const Entry *entryOf(const std::map<QString, Entry> *map, const QString &ticker) {
  if (!map) return nullptr;
  const auto it = map->find(ticker);
  return it == map->end() ? nullptr : &it->second;
}

}  // namespace

CompanyCellDelegate::CompanyCellDelegate(QObject *parent) : CompanyCellDelegate(style::kCompanyCell, parent) {}

CompanyCellDelegate::CompanyCellDelegate(const style::CompanyCell &st, QObject *parent)
    : QAbstractItemDelegate(parent), st_(st) {}

// The cache is checked against the font family alone, which is enough while st_ and header_ keep
// the values they got at construction; a setter for either would also have to reset fonts_. The
// returned reference points into fonts_, so a later call with a theme of another family replaces
// the fonts behind it.
const CompanyCellDelegate::Fonts &CompanyCellDelegate::fontsFor(const AppTheme &theme) const {
  if (!fonts_ || fonts_->family != theme.fontFamily) {
    Fonts f;
    f.family = theme.fontFamily;
    f.ticker = fontOf(theme, st_.tickerSize, st_.tickerWeight);
    f.compactTicker = fontOf(theme, st_.compactTickerSize, st_.compactTickerWeight);
    f.cap = fontOf(theme, st_.capSize, style::weight::regular, true);
    f.trades = fontOf(theme, st_.tradesSize, style::weight::regular, true);
    f.compactTrades = fontOf(theme, st_.compactTradesSize, style::weight::regular, true);
    f.data = fontOf(theme, st_.valuationSize, style::weight::regular, true);
    f.separator = fontOf(theme, st_.separatorSize, style::weight::regular);
    f.senators = fontOf(theme, st_.senatorsSize, style::weight::regular, true);
    f.header = fontOf(theme, header_.size, header_.weight);
    fonts_ = std::move(f);
  }
  return *fonts_;
}

QRectF CompanyCellDelegate::buttonRect(const QRect &row) const {
  return QRectF(row).adjusted(st_.marginX, st_.marginY, -st_.marginX, -st_.marginY);
}

// The ticker is looked up exactly as the company spells it, so processedTickers must use that
// spelling, unlike tradesByTicker, whose keys are upper-cased.
bool CompanyCellDelegate::isWaiting(const Company &company) const {
  return options_.showTradesCount && !options_.processedTickers.contains(company.ticker);
}

// The order of the checks decides the text. A count above 0 skips the scanning and not-loaded
// texts, and a missing count is treated as 0. What remains goes to companyTradesLine(), where
// waiting comes first: a ticker with 3 trades that is not yet processed reads "Waiting...", and
// "Trades: 3" once it is.
std::optional<QString> CompanyCellDelegate::tradesLineOf(const Company &company) const {
  if (!options_.showTradesCount) return std::nullopt;
  const auto count = options_.tradesByTicker.constFind(company.ticker.toUpper());
  const int n = count == options_.tradesByTicker.cend() ? 0 : *count;
  if (n == 0 && !options_.scanningTicker.isEmpty() && options_.scanningTicker == company.ticker) return QStringLiteral("Scanning...");
  if (n == 0 && options_.unavailableTickers.contains(company.ticker)) return QStringLiteral("Option chain not loaded");
  return companyTradesLine(isWaiting(company), n > 0 ? std::optional<int>(n) : std::nullopt);
}

// Headers are as tall as their font plus padding, rounded up so that the text is not clipped. The
// width falls back to 400 when the view passes a rectangle without one.
QSize CompanyCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  const auto *model = qobject_cast<const CompaniesListModel *>(index.model());
  const int width = option.rect.width() > 0 ? option.rect.width() : 400;
  if (model && model->kindAt(index.row()) == CompaniesListModel::RowKind::header) {
    const QFontMetricsF m(fontsFor(applicationTheme()).header);
    return QSize(width, int(std::ceil(header_.paddingTop + m.height() + header_.paddingBottom)));
  }
  // The vertical margins are added here and taken off again by buttonRect(), so the button keeps
  // the height st_.height, apart from rounding.
  return QSize(width, int(std::lround(st_.height + 2 * st_.marginY)));
}

void CompanyCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
  // The index has to come directly from a CompaniesListModel: with a proxy model in between the
  // cast gives null and nothing is painted.
  const auto *model = qobject_cast<const CompaniesListModel *>(index.model());
  if (!model) return;
  const QWidget *widget = option.widget;
  const AppTheme &theme = widget ? themeOf(widget) : applicationTheme();
  if (model->kindAt(index.row()) == CompaniesListModel::RowKind::header) {
    paintHeader(*painter, option.rect, model->headerAt(index.row()), theme);
    return;
  }
  const Company *company = model->companyAt(index.row());
  if (!company) return;
  // Runs on every paint of a company row, repaints from hovering included, so the callback has to
  // cope with repeated calls for the same company and should return quickly.
  if (onRowShown_) onRowShown_(*company);
  const bool hovered = option.state & QStyle::State_MouseOver;
  // A press is shown only while the pointer is still over the row.
  const bool pressed = hovered && (option.state & QStyle::State_Sunken);
  paintCompany(*painter, option.rect, *company, model->isSelected(company->ticker), hovered, pressed, theme);
  if (option.state & QStyle::State_HasFocus) {
    // The row the keyboard is on (Up and Down move it, Return opens it).
    const style::FocusRing &ring = style::kFocusRing;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(resolveColor(ring.color, theme).toQColor());
    pen.setWidthF(ring.width);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Half the pen's width, because a stroke is centred on its path: a ring 2 wide is moved in by
    // 1 and so stays inside the button.
    const double inset = ring.width / 2;
    painter->drawRoundedRect(buttonRect(option.rect).adjusted(inset, inset, -inset, -inset), st_.radius, st_.radius);
    painter->restore();
  }
}

void CompanyCellDelegate::paintHeader(QPainter &p, const QRect &row, const QString &text, const AppTheme &theme) const {
  const Fonts &fonts = fontsFor(theme);
  const QFontMetricsF m(fonts.header);
  const QRectF box = QRectF(row).adjusted(header_.paddingX, header_.paddingTop, -header_.paddingX, -header_.paddingBottom);
  drawRun(p, fonts.header, header_.color.toQColor(), text, box.left(), box.top() + m.height() / 2, box.right());
}

// Parts are placed from both ends inward: spinner and checkbox advance x, then the chevron and the
// data column pull `right` back, and the texts get the space between. A part must therefore be
// placed before the texts it is to push aside. The save() here needs a matching restore() on each
// way out, the early return of the compact form included.
void CompanyCellDelegate::paintCompany(QPainter &p, const QRect &row, const Company &company, bool selected, bool hovered,
                                       bool pressed, const AppTheme &theme) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const Fonts &fonts = fontsFor(theme);
  const QRectF button = buttonRect(row);
  const style::ColorScheme &scheme = theme.scheme;
  if (!options_.highlightedTicker.isEmpty() && options_.highlightedTicker == company.ticker) {
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.primary.withAlpha(st_.highlightAlpha).toQColor());
    p.drawRoundedRect(button, st_.radius, st_.radius);
  }
  // Painted over the highlight, so a highlighted row still reacts to the pointer; pressed takes
  // precedence over hovered.
  if (hovered || pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.onSurface.withAlpha(pressed ? st_.pressedAlpha : st_.hoverAlpha).toQColor());
    p.drawRoundedRect(button, st_.radius, st_.radius);
  }
  const bool waiting = isWaiting(company);
  const double cy = button.center().y();
  double x = button.left();
  double right = button.right();

  if (waiting) {
    const QRectF spin(x, cy - st_.spinnerSide / 2, st_.spinnerSide, st_.spinnerSide);
    p.setPen(QPen(scheme.primary.toQColor(), st_.spinnerStroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at the top (90) and runs 270 degrees clockwise, which leaves the upper left quarter
    // open. The box shrinks by half the stroke to keep the round line inside it.
    p.drawArc(spin.adjusted(st_.spinnerStroke / 2, st_.spinnerStroke / 2, -st_.spinnerStroke / 2, -st_.spinnerStroke / 2), 90 * 16,
              -270 * 16);
    x += st_.spinnerSide + (options_.isCompact ? st_.compactSpinnerGap : st_.spinnerGap);
  }
  if (options_.isSelectionMode) {
    const QRectF box(x, cy - st_.checkSide / 2, st_.checkSide, st_.checkSide);
    if (selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(scheme.primary.toQColor());
      p.drawRoundedRect(box, st_.checkRadius, st_.checkRadius);
      QPainterPath tick;
      // The tick's corners are fractions of the box, so it scales with checkSide: in a box of side
      // 20 it runs from (4.4, 10.4) through (8.4, 14.4) to (15.6, 6).
      tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
      tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
      tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.3);
      p.setPen(QPen(QColor(Qt::white), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
    } else {
      p.setPen(QPen(scheme.onSurface.withAlpha(0.7).toQColor(), 1.5));
      p.setBrush(Qt::NoBrush);
      // 0.75 is half of the 1.5 pen, which puts the outer edge of the outline where the filled box
      // has its edge.
      p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), st_.checkRadius, st_.checkRadius);
    }
    x += st_.checkSide + st_.checkGap;
  }
  // A waiting row has no chevron, and its texts may use the width the chevron would have taken.
  if (!waiting) {
    const QRectF chevron(right - st_.chevronSide, cy - st_.chevronSide / 2, st_.chevronSide, st_.chevronSide);
    paintGlyph(p, Glyph::chevronRight, true, chevron, QColor(Qt::white));
    right -= st_.chevronSide + st_.chevronGap;
  }

  const QColor tickerColor = scheme.onPrimary.withAlpha(waiting ? st_.tickerWaitingAlpha : 1.0).toQColor();
  const QColor capColor = scheme.onSurface.withAlpha(st_.capAlpha).toQColor();
  const std::optional<QString> cap = companyMarketCapText(company);
  std::optional<QString> trades;
  QColor tradesColor;
  if (options_.showTradesCount) {
    const auto count = options_.tradesByTicker.constFind(company.ticker.toUpper());
    const int n = count == options_.tradesByTicker.cend() ? 0 : *count;
    trades = tradesLineOf(company);
    // Waiting rows and rows without trades are dimmed in both layouts; the compact alpha applies
    // only to a final count above 0.
    const double alpha = (waiting || n == 0) ? st_.tradesDimAlpha : options_.isCompact ? st_.tradesCompactAlpha : 1.0;
    tradesColor = scheme.onSurface.withAlpha(alpha).toQColor();
  }

  if (options_.isCompact) {
    // Ticker, market cap 2 below, trades line; no logo and no data column.
    const QFontMetricsF tm(fonts.compactTicker), cm(fonts.cap), rm(fonts.compactTrades);
    // Only the lines that exist count towards the height, so the block stays centred when one is
    // absent. With lines of 18, 14 and 12 and a cap gap of 2 the total is 46, and the first line
    // starts 23 above the centre.
    double total = tm.height() + (cap ? st_.compactCapGap + cm.height() : 0) + (trades ? rm.height() : 0);
    double y = cy - total / 2;
    drawRun(p, fonts.compactTicker, tickerColor, company.ticker, x, y + tm.height() / 2, right);
    y += tm.height();
    if (cap) {
      y += st_.compactCapGap;
      drawRun(p, fonts.cap, capColor, *cap, x, y + cm.height() / 2, right);
      y += cm.height();
    }
    if (trades) drawRun(p, fonts.compactTrades, tradesColor, *trades, x, y + rm.height() / 2, right);
    // Balances the save() at the top, since the compact form leaves before the one at the end.
    p.restore();
    return;
  }

  // Logo, then the texts; the data column takes the right end when there is room.
  const double side = st_.logo.side;
  const QRectF logoBox(x, cy - side / 2, side, side);
  const QString url = company.logoUrl ? company.logoUrl->trimmed() : QString();
  CompanyLogoContent logo;
  logo.hasUrl = !url.isEmpty();
  logo.letters = companyLogoLetters(company.ticker);
  // Declared outside the branch because logo.image points into it until paintCompanyLogo() has
  // returned.
  std::optional<QImage> picture;
  if (logo.hasUrl) {
    ImageLoader &loader = ImageLoader::instance();
    picture = loader.cached(url);
    if (picture) {
      logo.image = &*picture;
    } else if (loader.hasFailed(url)) {
      logo.failed = true;
    } else {
      // Reached only for an address that is neither cached nor marked as failed, so painting does
      // not ask again for a picture that could not be loaded.
      loader.request(url);
    }
  }
  paintCompanyLogo(p, logoBox, st_.logo.radius, logo, logo.hasUrl ? ImageLoader::keyOf(url) : QString(), theme, st_.logo);
  x += side + st_.logoGap;

  if (!options_.hideCharts) {
    const double minimumText = 90;
    const double full = st_.sparkWidth + st_.sparkToText + st_.dataTextWidth;
    double dataWidth = 0;
    // The column is fitted in two steps, each leaving at least minimumText for the ticker:
    // sparkline with texts, else the sparkline alone, else nothing. If sparkWidth were 60,
    // sparkToText 10, dataTextWidth 150 and dataGap 12, the full column would need 322 between x
    // and right, and the sparkline alone 162.
    if (right - x - st_.dataGap - full >= minimumText) dataWidth = full;
    else if (right - x - st_.dataGap - st_.sparkWidth >= minimumText) dataWidth = st_.sparkWidth;
    if (dataWidth > 0) {
      const QRectF area(right - dataWidth, button.top(), dataWidth, button.height());
      paintDataColumn(p, area, company, theme);
      // From here on the texts end before the data column.
      right = area.left() - st_.dataGap;
    }
  }

  const QFontMetricsF tm(fonts.ticker), rm(fonts.trades);
  const double total = tm.height() + (trades ? st_.lineGap + rm.height() : 0);
  double y = cy - total / 2;
  const double after = drawRun(p, fonts.ticker, tickerColor, company.ticker, x, y + tm.height() / 2, right);
  // The market cap shares the ticker's line and starts where the ticker really ended. A ticker
  // that uses up the width leaves it no room, and drawRun() then draws nothing.
  if (cap) drawRun(p, fonts.cap, capColor, *cap, after + st_.capGap, y + tm.height() / 2, right);
  if (trades) {
    y += tm.height() + st_.lineGap;
    drawRun(p, fonts.trades, tradesColor, *trades, x, y + rm.height() / 2, right);
  }
  p.restore();
}

// Draws the sparkline at the left of `area` and, if the area is wider than that, one or two lines
// of text beside it. The look starts as a copy of the shared sparkline style, so the changes below
// do not affect other charts.
void CompanyCellDelegate::paintDataColumn(QPainter &p, const QRectF &area, const Company &company,
                                          const AppTheme &theme) const {
  const Fonts &fonts = fontsFor(theme);
  const std::vector<Candle> *candles = candlesOf(enrichment_, company.ticker);
  const QRectF spark(area.left(), area.center().y() - st_.sparkHeight / 2, st_.sparkWidth, st_.sparkHeight);
  style::Sparkline look = style::kSparkline;
  look.stroke = st_.sparkStroke;
  look.up = st_.sparkUp;
  look.down = st_.sparkDown;
  // Candles that are absent are reported by the flag, apart from a series that is loaded but
  // yields no points.
  paintTileSparkline(p, spark, candles ? sparklinePoints(*candles) : LinePoints{}, candles == nullptr, theme, 0,
                     Qt::AlignRight, look);
  // paintCompany() passes exactly sparkWidth when only the sparkline fits, and the texts are then
  // left out.
  if (area.width() <= st_.sparkWidth) return;

  const double left = spark.right() + st_.sparkToText;
  const double right = area.right();
  // The candles go along because their last close is the final fallback for the price.
  const ValuationLine valuation =
      companyValuationLine(company, entryOf(enrichment_ ? &enrichment_->valuations : nullptr, company.ticker), candles);
  const std::optional<SenatorsLine> senators =
      companySenatorsLine(entryOf(enrichment_ ? &enrichment_->senators : nullptr, company.ticker));
  const QFontMetricsF dm(fonts.separator), sm(fonts.senators);
  // The separator's font sets the height of the first line, and price and verdict are centred on
  // that same line.
  const double total = dm.height() + (senators ? st_.dataLineGap + sm.height() : 0);
  double y = area.center().y() - total / 2;
  const QColor white = st_.dataText.toQColor();
  double x = drawRun(p, fonts.data, white, valuation.priceText, left, y + dm.height() / 2, right);
  if (valuation.verdict) {
    x = drawRun(p, fonts.separator, white, QStringLiteral(" \u2022 "), x, y + dm.height() / 2, right);
    drawRun(p, fonts.data, white, *valuation.verdict, x, y + dm.height() / 2, right);
  }
  if (senators) {
    y += dm.height() + st_.dataLineGap;
    const double mid = y + sm.height() / 2;
    // One line made of differently coloured runs: each starts at the x the one before returned,
    // and all stop at the same right edge.
    x = drawRun(p, fonts.senators, white, QStringLiteral("Senators: "), left, mid, right);
    x = drawRun(p, fonts.senators, st_.gain.toQColor(), senators->buys, x, mid, right);
    x = drawRun(p, fonts.senators, white, QStringLiteral(" / "), x, mid, right);
    drawRun(p, fonts.senators, st_.loss.toQColor(), senators->sells, x, mid, right);
  }
}

}  // namespace tarvolo
