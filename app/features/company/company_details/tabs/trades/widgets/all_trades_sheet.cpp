/*
 * Builds a modal dialog that lists the trades of one side and reports the chosen one. Each
 * constructor calls frame, which creates the column layout with the title and close button, and
 * then fill, which appends the list to that layout, so the order of the two calls matters. The
 * trades are copied into a model, and later changes to the caller's vector do not reach the sheet.
 * Activating a row closes the dialog first and then passes a copy of the trade to the callback.
 */
#include "features/company/company_details/tabs/trades/widgets/all_trades_sheet.h"

#include "widgets/lists/record_list_model.h"
#include "widgets/lists/record_list_view.h"
#include "widgets/sections/section_parts.h"
#include "widgets/trading/trade_rows/trade_row_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolo {

namespace {

// Takes the size from the parent's window, or from the screen when there is no parent. A window of
// 1000 by 800 gives a sheet of 960 by 640 whose height can vary between 400 and 760. The
// multiplication comes before the division because 8 / 10 alone is zero in whole numbers.
void sizeSheet(QDialog *sheet, QWidget *parent) {
  const QWidget *window = parent ? parent->window() : nullptr;
  const int height = window ? window->height() : (sheet->screen() ? sheet->screen()->availableGeometry().height() : 800);
  const int width = window ? window->width() : 600;
  sheet->resize(std::max(360, width - 40), std::max(300, height * 8 / 10));
  sheet->setMinimumHeight(std::max(200, height / 2));
  sheet->setMaximumHeight(std::max(300, height * 95 / 100));
}

}  // namespace

void AllTradesSheet::frame(const QString &title) {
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
  sizeSheet(this, parentWidget());
}

template <class T, class Painter>
void AllTradesSheet::fill(const std::vector<T> &trades, std::function<void(const T &)> onTap, const QString &currency) {
  // The view is made before its model so that it goes first when the sheet closes.
  auto *model = new RecordListModel<T>();
  list_ = new RecordListView(std::make_unique<Painter>(model, TradeRowLook{.currency = currency, .tappable = true}), this);
  // The painter needs the model, so the model is allocated first but gets its parent after the
  // view has one. Qt deletes children in the order they were added, and this puts the view first.
  model->setParent(this);
  model->setRecords(QList<T>(trades.begin(), trades.end()));
  list_->setObjectName(QStringLiteral("all-trades-list"));
  list_->setModel(model);
  // Every row of a side has the same height: the view lays out 1,000 rows
  // without asking each one.
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->viewport()->setAutoFillBackground(false);
  list_->setAttribute(Qt::WA_TranslucentBackground);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  connect(list_, &RecordListView::rowActivated, this, [this, model, onTap = std::move(onTap)](int row) {
    const T *trade = model->recordAt(row);
    if (!trade) return;
    const T chosen = *trade;  // the sheet and its model go once it is closed
    // Closing comes before the callback, so whatever the callback opens does not appear beneath a
    // sheet that is still modal.
    accept();
    if (onTap) onTap(chosen);
  });
  layout()->addWidget(list_);
  // The cast relies on frame having installed a QVBoxLayout. The stretch gives the list the spare
  // height, while the header row keeps its own.
  static_cast<QVBoxLayout *>(layout())->setStretchFactor(list_, 1);
}

AllTradesSheet::AllTradesSheet(const std::vector<InsiderTrading> &trades, std::function<void(const InsiderTrading &)> onTap,
                               QWidget *parent, const QString &currency)
    : QDialog(parent) {
  setObjectName(QStringLiteral("all-insider-trades-sheet"));
  frame(QStringLiteral("All Insider Trades"));
  fill<InsiderTrading, InsiderTradeRowPainter>(trades, std::move(onTap), currency);
}

AllTradesSheet::AllTradesSheet(const std::vector<CongressionalTrading> &trades,
                               std::function<void(const CongressionalTrading &)> onTap, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("all-congressional-trades-sheet"));
  frame(QStringLiteral("All Congressional Trades"));
  fill<CongressionalTrading, CongressionalTradeRowPainter>(trades, std::move(onTap), QStringLiteral("USD"));
}

int AllTradesSheet::rowCount() const { return list_ && list_->model() ? list_->model()->rowCount() : 0; }

}  // namespace tarvolo
