/*
 * Builds and paints the shared frame of a trade row: card, kind badge, padded layout, name column
 * and tap test. setUpTradeRow has to come first, because tradeNameColumn adds its column to the
 * layout it returns. No state is kept here, so the caller passes in the hover flag and the tap
 * callback.
 */
#include "widgets/trading/trade_rows/trade_row_frame.h"

#include "utils/formatting/number_format.h"
#include "themes/text_styles.h"
#include "widgets/sections/section_parts.h"
#include "style/palette.h"
#include "themes/theme_context.h"
#include "widgets/badges/pill_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tarvolo::activity {

using namespace sections;

void paintTradeRowCard(QPainter &p, const QWidget *row, bool hovered) {
  const AppTheme &theme = themeOf(row);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half-pixel inset keeps the antialiased edge inside the widget: a row 300 wide gets a card
  // from 0.5 to 299.5.
  path.addRoundedRect(QRectF(row->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  p.fillPath(path, theme.scheme.surface.withAlpha(hovered ? 0.75 : 0.5).toQColor());
}

style::Argb tradeKindColor(const QWidget *context, TradeKind kind) {
  switch (kind) {
    case TradeKind::buy: return style::palette::kGain;
    case TradeKind::sell: return style::palette::kLoss;
    // Neutral leaves the switch for the muted text colour, the only one of the three that depends
    // on the context's theme.
    case TradeKind::neutral: break;
  }
  return mutedTextColor(context, 0.6);
}

QWidget *tradeBadge(const TradeBadge &badge, QWidget *parent) {
  const style::Argb color = tradeKindColor(parent, badge.kind);
  auto *pill = new PillBadge(badge.label, {.color = color, .backgroundColor = color.withAlpha(0.12), .borderColor = color.withAlpha(0.3)},
                             parent);
  pill->setPadding(style::Insets::symmetric(10, 3));
  style::TextStyle textStyle;
  textStyle.size = 12;
  textStyle.weight = 700;
  textStyle.color = color;
  pill->setTextStyle(textStyle);
  return pill;
}

QHBoxLayout *setUpTradeRow(QWidget *row, bool tappable) {
  // With WA_Hover Qt repaints the row when the pointer enters or leaves, so a hover-dependent card
  // stays current.
  row->setAttribute(Qt::WA_Hover, tappable);
  if (tappable) row->setCursor(Qt::PointingHandCursor);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  return layout;
}

QVBoxLayout *tradeNameColumn(QWidget *rowWidget, QHBoxLayout *row, const QString &name, int stretch) {
  auto *left = new QWidget(rowWidget);
  QVBoxLayout *leftColumn = columnLayout(left, 2);
  QLabel *label = lookText(name, left, {.size = 14, .weight = 600});
  label->setObjectName(QStringLiteral("trade-row-name"));
  leftColumn->addWidget(label);
  row->addWidget(left, stretch);
  return leftColumn;
}

void handleTradeRowRelease(QWidget *row, QMouseEvent *event, const std::function<void()> &onTap) {
  // Qt sends the release to the widget that was pressed even if the pointer has left it, so the
  // rect test lets a drag away cancel the tap. An empty onTap is skipped, as calling it would
  // throw.
  if (onTap && event->button() == Qt::LeftButton && row->rect().contains(event->position().toPoint())) onTap();
}

}  // namespace tarvolo::activity
