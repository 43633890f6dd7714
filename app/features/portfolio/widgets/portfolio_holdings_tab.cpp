/*
 * Shows a dashboard's holdings as painted cards, or a card with a text when there are none.
 * setDashboard passes the records to the list's model; for each row the painter looks up the
 * record, gets its strings from PortfolioHoldingTexts and draws them at fixed offsets, without a
 * widget per row. Activating a row announces the location of the ticker's page and then navigates
 * there.
 */
#include "features/portfolio/widgets/portfolio_holdings_tab.h"

#include "features/portfolio/widgets/portfolio_row_paint.h"
#include "navigation/push_route.h"
#include "navigation/ticker_details_path.h"
#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"
#include "utils/formatting/portfolio_format.h"
#include "widgets/badges/portfolio_badges.h"
#include "widgets/cards/surface_card.h"
#include "widgets/icons/font_awesome_icon.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

constexpr double kHoldPad = 16;
constexpr double kHoldGap = 10;
constexpr double kHoldRadius = 15;
constexpr double kHoldTile = 40;
// Height of the card alone. The lowest text, the place line, ends at 16 + 40 + 10 + 42 + 18 = 126
// from the card's top, so a card lower than that would let it run over the edge.
constexpr double kHoldHeight = 136;

// Null when the index belongs to another kind of model; paintRow then draws nothing.
const PortfolioHolding *holdingAt(const QModelIndex &index) {
  const auto *model = qobject_cast<const PortfolioHoldingListModel *>(index.model());
  return model ? model->recordAt(index.row()) : nullptr;
}

style::Argb holdingTypeColor(const PortfolioHolding &h) {
  return h.isEtf ? style::palette::kPortfolioEtf : style::palette::kPortfolioOtherAsset;
}

}  // namespace

PortfolioHoldingTexts PortfolioHoldingTexts::of(const PortfolioHolding &h) {
  PortfolioHoldingTexts t;
  t.value = formatPortfolioMoney(h.displayCurrency, h.marketValue);
  t.allocation = formatNumber(h.allocationPct, {.decimals = 2, .grouping = false, .empty = QStringLiteral("--")}) + QLatin1Char('%');
  // Country and sector give "Canada • Energy"; one alone stands without the dot, and with neither
  // the line is empty and paintRow skips it.
  QStringList place;
  if (h.country) place << *h.country;
  if (h.sector) place << *h.sector;
  t.placeLine = place.join(QStringLiteral(" • "));
  t.unitsLine = formatPortfolioUnits(h.units) + QStringLiteral(" units");
  // Only a holding kept in another currency gets this line: CAD shown in USD has one, USD shown in
  // USD or an unknown currency has none.
  if (h.currency && *h.currency != h.displayCurrency)
    t.nativeLine = QStringLiteral("Native ") + formatPortfolioMoney(h.currency, h.nativeMarketValue);
  // A value that is not a number counts as a loss.
  t.gainUp = h.unrealizedGainLoss >= 0;
  // Zero counts as up and gets the plus; for a loss no sign is added here.
  t.gain = (t.gainUp ? QStringLiteral("+") : QString()) + formatPortfolioMoney(h.displayCurrency, h.unrealizedGainLoss);
  // paintRow draws these same labels in this order but builds them itself, each with its colour,
  // so a change here has to be made there too.
  t.pills << h.assetType.toUpper();
  if (h.currency) t.pills << normalizeCurrencyCode(h.currency);
  if (h.valuation) t.pills << h.valuation->label();
  return t;
}

QString PortfolioHoldingListModel::accessibleText(const PortfolioHolding &h) const {
  const PortfolioHoldingTexts t = PortfolioHoldingTexts::of(h);
  return h.ticker + QStringLiteral(", ") + t.value + QStringLiteral(", ") + t.unitsLine;
}

// The width plays no part: each row takes 136 + 10 = 146, and paintRow leaves the last 10 empty as
// the gap to the next card.
int PortfolioHoldingRow::rowHeight(const QModelIndex &, int) const { return int(kHoldHeight + kHoldGap); }

void PortfolioHoldingRow::paintRow(QPainter &p, const RowPaint &row) const {
  const PortfolioHolding *h = holdingAt(row.index);
  if (!h) return;
  const PortfolioHoldingTexts t = PortfolioHoldingTexts::of(*h);
  const AppTheme &theme = themeOf(row.context);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = row.rect.adjusted(0, 0, 0, -kHoldGap);
  portfolioRowCard(p, card, kHoldRadius, row.context, row.hovered, row.focused);
  const QRectF in = card.adjusted(kHoldPad, kHoldPad, -kHoldPad, -kHoldPad);
  const style::Argb type = holdingTypeColor(*h);
  const QColor ink = theme.scheme.onSurface.toQColor();
  const QColor muted = theme.scheme.onSurface.withAlpha(0.62).toQColor();
  // Upper line: tile, pills, value and allocation.
  const QRectF tile(in.left(), in.top(), kHoldTile, kHoldTile);
  p.setPen(Qt::NoPen);
  p.setBrush(type.withAlpha(0.16).toQColor());
  p.drawRoundedRect(tile, 10, 10);
  p.setFont(fontAwesomeFont(FontAwesomeGlyph::Style::solid, 17));
  p.setPen(type.toQColor());
  p.drawText(tile, Qt::AlignCenter, FontAwesomeGlyph{FontAwesomeGlyph::Style::solid, char32_t(h->isEtf ? 0xf19c : 0xf1ad)}.text());
  // The right column takes 40 % of the inner width up to 180, the limit being reached at 450; an
  // inner width of 300 gives 120.
  const double rightWidth = std::min(180.0, in.width() * 0.4);
  const QFont figure = portfolioRowFont(row.context, style::kPortfolioLabel.withSize(16).withTabularFigures());
  const QFont small = portfolioRowFont(row.context, style::kPortfolioSmallLabel.withTabularFigures());
  portfolioRowText(p, QRectF(in.right() - rightWidth, in.top(), rightWidth, 22), t.value, figure, ink, Qt::AlignRight | Qt::AlignVCenter);
  portfolioRowText(p, QRectF(in.right() - rightWidth, in.top() + 22, rightWidth, 18), t.allocation,
                   portfolioRowFont(row.context, style::kPortfolioLabel.withSize(13).withTabularFigures()), type.toQColor(),
                   Qt::AlignRight | Qt::AlignVCenter);
  const QFont pillFont = portfolioRowFont(row.context, style::kPortfolioSmallLabel.withWeight(600));
  double x = tile.right() + 12;
  // Pills end 8 before the right column. With an inner width of 450 they run from 40 + 12 = 52 to
  // 450 - 180 - 8 = 262, counted from the inner left edge.
  const double pillsEnd = in.right() - rightWidth - 8;
  // A pill that does not fit is left out whole and x stays put, so a shorter one after it can
  // still take the place. After two pills 60 wide x is 184: a third of 60 ends at 244 and is
  // drawn, one of 90 would end at 274 and is not.
  const auto pill = [&](const QString &text, style::Argb color) {
    const double w = portfolioPillWidth(text, pillFont);
    if (x + w > pillsEnd) return;
    paintPortfolioPill(p, QPointF(x, in.top() + 8), text, color, pillFont);
    x += w + 6;
  };
  pill(h->assetType.toUpper(), portfolioAssetColor(h->assetType));
  if (h->currency) pill(normalizeCurrencyCode(h->currency), style::palette::kPortfolioSlate);
  if (h->valuation) pill(h->valuation->label(), style::Argb(h->valuation->color()));
  // Lower line: ticker, name, place; units, native value, gain.
  const double top = in.top() + kHoldTile + 10;
  const double leftWidth = in.width() - rightWidth - 12;
  portfolioRowText(p, QRectF(in.left(), top, leftWidth, 22), h->ticker, portfolioRowFont(row.context, style::kPortfolioCardTitle), ink);
  portfolioRowText(p, QRectF(in.left(), top + 22, leftWidth, 20), h->name, portfolioRowFont(row.context, style::kPortfolioBody.withSize(13)),
                   theme.scheme.onSurface.withAlpha(0.9).toQColor());
  if (!t.placeLine.isEmpty()) portfolioRowText(p, QRectF(in.left(), top + 42, leftWidth, 18), t.placeLine, small, muted);
  const QRectF r(in.right() - rightWidth, top, rightWidth, 20);
  portfolioRowText(p, r, t.unitsLine, portfolioRowFont(row.context, style::kPortfolioBody.withSize(13).withTabularFigures()), muted,
                   Qt::AlignRight | Qt::AlignVCenter);
  // y runs on only past a line that was drawn, so without a native value the gain moves up by 18
  // instead of leaving a hole.
  double y = top + 20;
  if (t.nativeLine) {
    portfolioRowText(p, QRectF(r.left(), y, r.width(), 18), *t.nativeLine, small, muted, Qt::AlignRight | Qt::AlignVCenter);
    y += 18;
  }
  portfolioRowText(p, QRectF(r.left(), y, r.width(), 20), t.gain,
                   portfolioRowFont(row.context, style::kPortfolioLabel.withSize(14).withTabularFigures()),
                   (t.gainUp ? style::palette::kPortfolioGain : style::palette::kPortfolioLoss).toQColor(),
                   Qt::AlignRight | Qt::AlignVCenter);
  p.restore();
}

PortfolioHoldingList::PortfolioHoldingList(QWidget *parent)
    : PortfolioFittedList(std::make_unique<PortfolioHoldingRow>(), parent) {
  setObjectName(QStringLiteral("portfolio-holding-list"));
  setModel(&model_);
  connect(this, &RecordListView::rowActivated, this, [this](int row) {
    const PortfolioHolding *h = model_.recordAt(row);
    if (!h) return;
    // The location is built before the signal goes out and h is not used afterwards: a listener
    // that sets new holdings could leave h pointing at a record that is gone.
    const QString location = tickerDetailsPath(h->isEtf, h->ticker);
    Q_EMIT holdingOpened(location);
    pushRoute(location);
  });
}

void PortfolioHoldingList::setHoldings(const QList<PortfolioHolding> &holdings) { model_.setRecords(holdings); }

PortfolioHoldingsTab::PortfolioHoldingsTab(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("portfolio-holdings-tab"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  auto *title = new QLabel(QStringLiteral("Holdings"), this);
  applyTextStyle(title, style::kPortfolioSectionTitle, themeOf(parent));
  column->addWidget(title);
  list_ = new PortfolioHoldingList(this);
  column->addWidget(list_);
  auto *emptyText = new QLabel(QString::fromLatin1(kEmptyText));
  emptyText->setObjectName(QStringLiteral("portfolio-holdings-empty"));
  applyTextStyle(emptyText, style::kPortfolioBody, themeOf(parent));
  empty_ = new SurfaceCard(emptyText, {}, this);
  column->addWidget(empty_);
  // Until the first setDashboard neither rows nor this card are seen, so the tab does not report
  // an empty portfolio before it has data.
  empty_->hide();
}

// List and text card exclude each other: after this call one of the two is hidden and the other is
// set visible.
void PortfolioHoldingsTab::setDashboard(const PortfolioDashboard &dashboard) {
  list_->setHoldings(dashboard.holdings);
  list_->setVisible(!dashboard.holdings.isEmpty());
  empty_->setVisible(dashboard.holdings.isEmpty());
}

}  // namespace tarvolo
