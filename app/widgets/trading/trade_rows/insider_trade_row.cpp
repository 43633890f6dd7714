/*
 * Lays out one insider trade as two columns of labels, made once in the constructor, over a card
 * painted by the shared trade-row helpers. Title and money value are optional in the record, and a
 * missing one gets no label at all. The tap callback also serves as the flag for the hover look.
 */
#include "widgets/trading/trade_rows/insider_trade_row.h"

#include "utils/formatting/number_format.h"
#include "themes/theme_context.h"
#include "widgets/sections/section_parts.h"
#include "widgets/trading/trade_rows/trade_row_frame.h"
#include "widgets/trading/trade_rows/trade_row_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

InsiderTradeRow::InsiderTradeRow(InsiderTrading trade, std::function<void()> onTap, QWidget *parent, const QString &currency)
    : QWidget(parent), trade_(std::move(trade)), onTap_(std::move(onTap)) {
  using namespace activity;
using namespace sections;
  setObjectName(QStringLiteral("insider-trade-row"));
  QHBoxLayout *row = setUpTradeRow(this, isTappable());

  QVBoxLayout *leftColumn = tradeNameColumn(this, row, trade_.insiderName, 2);
  if (trade_.insiderTitle) leftColumn->addWidget(lookText(*trade_.insiderTitle, leftColumn->parentWidget(), {.size = 12, .alpha = 0.6}));
  leftColumn->addWidget(lookText(tradeDateText(trade_.reportedDate), leftColumn->parentWidget(), {.size = 12, .alpha = 0.6}));
  leftColumn->addStretch();

  auto *right = new QWidget(this);
  QVBoxLayout *rightColumn = columnLayout(right, 4);
  rightColumn->addWidget(tradeBadge(insiderBadge(trade_.transactionCode), right), 0, Qt::AlignRight);
  // The text drops the sign, so -12,500 reads "12.5K shares"; the direction of the trade shows
  // only in the badge above.
  QLabel *shares = lookText(formatShares(trade_.shares), right, {.size = 12, .weight = 500, .align = Qt::AlignRight});
  shares->setObjectName(QStringLiteral("trade-row-shares"));
  rightColumn->addWidget(shares);
  // Tests for presence, not for size: a value of 0 still gets its line.
  if (trade_.value) {
    // The currency is used here and not stored, so it is fixed for the row's life.
    QLabel *money = lookText(insiderMoneyText(*trade_.value, currency), right,
                         {.size = 12, .weight = 600, .color = themeOf(this).scheme.primary, .align = Qt::AlignRight});
    money->setObjectName(QStringLiteral("trade-row-value"));
    rightColumn->addWidget(money);
  }
  // Keeps the badge and figures at the top when the left column is the taller one.
  rightColumn->addStretch();
  row->addWidget(right, 1);
}

void InsiderTradeRow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  activity::paintTradeRowCard(p, this, isTappable() && underMouse());
}

void InsiderTradeRow::mouseReleaseEvent(QMouseEvent *event) { activity::handleTradeRowRelease(this, event, onTap_); }

}  // namespace tarvolo
