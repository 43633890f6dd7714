#include "features/company/company_details/tabs/trades/widgets/all_trades_sheet.h"

#include "utils/formatting/number_format.h"
#include "widgets/sections/section_parts.h"
#include "widgets/trading/trade_rows/congressional_trade_row.h"
#include "widgets/trading/trade_rows/insider_trade_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {

void sizeSheet(QDialog *sheet, QWidget *parent) {
  const QWidget *window = parent ? parent->window() : nullptr;
  const int height = window ? window->height() : (sheet->screen() ? sheet->screen()->availableGeometry().height() : 800);
  const int width = window ? window->width() : 600;
  sheet->resize(std::max(360, width - 40), std::max(300, height * 8 / 10));
  sheet->setMinimumHeight(std::max(200, height / 2));
  sheet->setMaximumHeight(std::max(300, height * 95 / 100));
}

}  // namespace

QWidget *AllTradesSheet::frame(const QString &title) {
  using namespace sections;
  setModal(true);
  setWindowTitle(title);
  QVBoxLayout *layout = columnLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  auto *header = new QWidget(this);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(lookText(title, header, {.size = 18, .weight = 700}), 1);
  auto *close = new QToolButton(header);
  close->setObjectName(QStringLiteral("all-trades-close"));
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  row->addWidget(close);
  layout->addWidget(header);
  auto *scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *list = new QWidget(scroll);
  list->setObjectName(QStringLiteral("all-trades-list"));
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);
  sizeSheet(this, parentWidget());
  return list;
}

AllTradesSheet::AllTradesSheet(std::vector<InsiderTrading> trades, std::function<void(const InsiderTrading &)> onTap,
                               QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("all-insider-trades-sheet"));
  QWidget *list = frame(QStringLiteral("All Insider Trades"));
  QVBoxLayout *rows = sections::columnLayout(list, 8);
  for (const InsiderTrading &trade : trades) {
    rows->addWidget(new InsiderTradeRow(trade, [this, onTap, trade] {
      accept();
      if (onTap) onTap(trade);
    }, list));
    ++rows_;
  }
  rows->addStretch();
}

AllTradesSheet::AllTradesSheet(std::vector<CongressionalTrading> trades, std::function<void(const CongressionalTrading &)> onTap,
                               QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("all-congressional-trades-sheet"));
  QWidget *list = frame(QStringLiteral("All Congressional Trades"));
  QVBoxLayout *rows = sections::columnLayout(list, 8);
  for (const CongressionalTrading &trade : trades) {
    rows->addWidget(new CongressionalTradeRow(trade, [this, onTap, trade] {
      accept();
      if (onTap) onTap(trade);
    }, list));
    ++rows_;
  }
  rows->addStretch();
}

}  // namespace tarvolo
