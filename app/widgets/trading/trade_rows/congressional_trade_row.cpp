/*
 * Builds a card for one congressional trade from labels that are filled once, in the constructor,
 * and paints the background beneath them. Whether a tap callback was given decides the frame set
 * up at construction and the hover look when painting, while a mouse release goes to the shared
 * handler with that callback.
 */
#include "widgets/trading/trade_rows/congressional_trade_row.h"

#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "widgets/trading/trade_rows/trade_row_frame.h"
#include "widgets/trading/trade_rows/trade_row_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

CongressionalTradeRow::CongressionalTradeRow(CongressionalTrading trade, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), trade_(std::move(trade)), onTap_(std::move(onTap)) {
  using namespace activity;
using namespace sections;
  setObjectName(QStringLiteral("congressional-trade-row"));
  // The initialiser list has already set onTap_, which isTappable() reads, so the answer is valid
  // here.
  QHBoxLayout *row = setUpTradeRow(this, isTappable());

  QVBoxLayout *leftColumn = tradeNameColumn(this, row, trade_.fullName(), 1);
  QLabel *subtitle = lookText(congressionalSubtitle(trade_), leftColumn->parentWidget(), {.size = 12, .alpha = 0.6});
  subtitle->setObjectName(QStringLiteral("trade-row-subtitle"));
  leftColumn->addWidget(subtitle);
  // Takes the spare height when the right column is taller, which keeps the name and subtitle at
  // the top.
  leftColumn->addStretch();

  auto *right = new QWidget(this);
  QVBoxLayout *rightColumn = columnLayout(right, 2);
  // The alignment keeps the badge at its own width; without it the layout would stretch it across
  // the column.
  rightColumn->addWidget(tradeBadge(congressionalBadge(trade_.transactionType), right), 0, Qt::AlignRight);
  rightColumn->addSpacing(2);
  QLabel *amount =
      lookText(congressionalAmountText(trade_), right, {.size = 14, .weight = 500, .align = Qt::AlignRight, .tabular = true});
  amount->setObjectName(QStringLiteral("trade-row-amount"));
  rightColumn->addWidget(amount);
  rightColumn->addWidget(lookText(QStringLiteral("Trade: ") + tradeDateText(trade_.transactionDate), right,
                              {.size = 12, .alpha = 0.6, .align = Qt::AlignRight, .tabular = true}));
  rightColumn->addWidget(lookText(QStringLiteral("Disclosure: ") + tradeDateText(trade_.disclosureDate), right,
                              {.size = 12, .alpha = 0.6, .align = Qt::AlignRight, .tabular = true}));
  // Factor 0 leaves spare width to any item of the row that has a higher factor.
  row->addWidget(right, 0);
}

void CongressionalTradeRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  activity::paintTradeRowCard(p, this, isTappable() && underMouse());
}

void CongressionalTradeRow::mouseReleaseEvent(QMouseEvent *event) { activity::handleTradeRowRelease(this, event, onTap_); }

}  // namespace tarvolo
