/*
 * Shows the companies of a scan as list rows whose text ends in a status worked out from the
 * scan's data. setData() stores a new snapshot and writes the rows from it, so a row's index is
 * also the company's index in the stored data. Clicks and the plain Return, Enter and Space keys
 * meet in open(), which hands that company to the callback.
 */
#include "features/options/search_results/widgets/scan_companies_list.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace tarvolo {

ScanCompaniesList::ScanCompaniesList(std::function<void(const Company &)> onTap, QWidget *parent)
    : QListWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("scan-companies-list"));
  setFrameShape(QFrame::NoFrame);
  setSpacing(2);
  // A narrow column keeps each row on one line and its status in view.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideMiddle);
  setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { open(row(item)); });
}

// The range check also covers -1, which Qt gives for no row, and an unset callback is skipped.
void ScanCompaniesList::open(int r) {
  if (r >= 0 && r < data_.companies.size() && onTap_) onTap_(data_.companies[r]);
}

void ScanCompaniesList::focusInEvent(QFocusEvent *event) {
  QListWidget::focusInEvent(event);
  // Reached by the keyboard: the company Return would open is highlighted.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason) return;
  if (count() == 0) return;
  // currentRow() is -1 while no row is current; the first row is taken then.
  const int r = currentRow() >= 0 ? currentRow() : 0;
  if (!item(r)->isSelected()) setCurrentRow(r);
}

void ScanCompaniesList::keyPressEvent(QKeyEvent *event) {
  // Enter on the number pad arrives with KeypadModifier set, so that bit is masked out before
  // testing for no modifiers.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int key = event->key();
  if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentRow() >= 0) {
    event->accept();
    open(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}

// The first match wins: a company with 3 trades reads "3 trades" even while the scan runs or its
// ticker is listed as failed. `row` must be a valid index into the companies.
QString ScanCompaniesList::statusOf(const Data &d, int row) {
  const Company &c = d.companies[row];
  const auto count = std::count_if(d.trades.begin(), d.trades.end(), [&](const Trade &t) { return t.ticker == c.ticker; });
  if (count > 0) return QString::number(count) + (count == 1 ? QStringLiteral(" trade") : QStringLiteral(" trades"));
  if (d.failedTickers.contains(c.ticker)) return QStringLiteral("Option chain not loaded");
  if (d.finishedTickers.contains(c.ticker)) return QStringLiteral("No trades");
  if (d.scanning && row == d.currentTickerIndex) return QStringLiteral("Scanning...");
  return d.scanning ? QStringLiteral("Waiting") : QStringLiteral("No trades");
}

void ScanCompaniesList::setData(Data data) {
  if (built_ && data == data_) return;
  const bool sameCompanies = built_ && data.companies == data_.companies;
  data_ = std::move(data);
  built_ = true;
  // clear() would also drop the current row, so while the companies stay the same the rows are
  // kept and only rewritten below.
  if (!sameCompanies) {
    clear();
    for (int i = 0; i < data_.companies.size(); ++i) addItem(QString());
  }
  for (int i = 0; i < data_.companies.size(); ++i) {
    const Company &c = data_.companies[i];
    QListWidgetItem *it = item(i);
    const QString name = c.name.isEmpty() || c.name == c.ticker ? QString() : QStringLiteral("  ") + c.name;
    const QString text = c.ticker + name + QStringLiteral("  \u2014  ") + statusOf(data_, i);
    it->setText(text);
    it->setToolTip(text);
    // An unset selectedTicker equals no ticker, so every row is then deselected.
    it->setSelected(data_.selectedTicker == c.ticker);
  }
}

}  // namespace tarvolo
