/*
 * Lists the tickers that failed, each in a row with its own retry button, inside a scroll area
 * whose height is fitted to the rows. The constructor builds the fixed frame, and setFailures()
 * does the rest: it replaces the rows when the tickers change, then sets which buttons are enabled
 * and visible. Clicks go out through the two callbacks; the view itself retries nothing and waits
 * for the next setFailures() call.
 */
#include "features/options/search_results/widgets/scan_failures_view.h"

#include "style/metrics.h"
#include "themes/tarvolo_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tarvolo {

namespace {

// Lines shown before the list scrolls.
constexpr int kVisibleLines = 3;

}  // namespace

ScanFailuresView::ScanFailuresView(std::function<void(const QString &)> onRetry, std::function<void()> onRetryAll,
                                   QWidget *parent)
    : QWidget(parent), onRetry_(std::move(onRetry)), onRetryAll_(std::move(onRetryAll)) {
  setObjectName(QStringLiteral("search-results-failures"));
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(style::metrics::space4));
  retryAll_ = new QPushButton(QStringLiteral("Retry all"), this);
  retryAll_->setObjectName(QStringLiteral("search-results-retry-failed"));
  setButtonVariant(retryAll_, ButtonVariant::text);
  retryAll_->setCursor(Qt::PointingHandCursor);
  connect(retryAll_, &QPushButton::clicked, this, [this] {
    if (onRetryAll_) onRetryAll_();
  });
  column->addWidget(retryAll_, 0, Qt::AlignRight);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The lines lie on the page's background, as the companies list beside them.
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  rows_ = new QWidget;
  rows_->setAutoFillBackground(false);
  rowsLayout_ = new QVBoxLayout(rows_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(int(style::metrics::space2));
  // This stretch stays the last layout item: rows are inserted before it, and the clearing loop in
  // setFailures() stops when it alone is left.
  rowsLayout_->addStretch(1);
  // Ownership of rows_, made without a parent, passes to the scroll area here.
  scroll_->setWidget(rows_);
  column->addWidget(scroll_);
  hide();
}

QString ScanFailuresView::lineFor(const QString &ticker) {
  return QStringLiteral("Could not load the option chain for ") + ticker;
}

// Replaced rows stay children of rows_ until they are deleted, so hidden rows are skipped.
// isHidden() tests the row's own flag, so a button is found even while the whole view is not on
// screen.
QPushButton *ScanFailuresView::retryButton(const QString &ticker) const {
  for (QPushButton *b : rows_->findChildren<QPushButton *>())
    if (!b->parentWidget()->isHidden() && b->property("ticker").toString() == ticker) return b;
  return nullptr;
}

void ScanFailuresView::setFailures(const QStringList &tickers, bool scanning) {
  if (built_ && tickers == tickers_ && scanning == scanning_) return;
  // A change of `scanning` alone keeps the rows and only updates the buttons below.
  const bool sameRows = built_ && tickers == tickers_;
  tickers_ = tickers;
  scanning_ = scanning;
  built_ = true;
  if (!sameRows) {
    while (rowsLayout_->count() > 1) {
      QLayoutItem *item = rowsLayout_->takeAt(0);
      if (QWidget *w = item->widget()) {
        w->hide();  // gone at once; deleted when control returns to the loop
        // A retry callback may lead back here while its button is still handling the click, so the
        // row must outlive this call.
        w->deleteLater();
      }
      // takeAt() hands over the layout item, which does not own its widget.
      delete item;
    }
    const AppTheme &theme = themeOf(this);
    const style::TextStyle text = theme.text(style::TextRole::bodyMedium).withColor(theme.scheme.error);
    int lineHeight = 0;
    for (qsizetype i = 0; i < tickers_.size(); ++i) {
      const QString &ticker = tickers_[i];
      auto *row = new QWidget(rows_);
      auto *line = new QHBoxLayout(row);
      line->setContentsMargins(0, 0, 0, 0);
      auto *label = new QLabel(lineFor(ticker), row);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      applyTextStyle(label, text, theme);
      line->addWidget(label, 1);
      auto *retry = new QPushButton(QStringLiteral("Retry"), row);
      retry->setProperty("ticker", ticker);
      retry->setAccessibleName(QStringLiteral("Retry ") + ticker);
      setButtonVariant(retry, ButtonVariant::text);
      retry->setCursor(Qt::PointingHandCursor);
      // The ticker is captured by value, as the click comes long after the loop's reference has
      // ended.
      connect(retry, &QPushButton::clicked, this, [this, ticker] {
        if (onRetry_) onRetry_(ticker);
      });
      line->addWidget(retry);
      rowsLayout_->insertWidget(int(i), row);
      row->show();  // now, not when the layout's queued show comes round
      lineHeight = std::max(lineHeight, row->sizeHint().height());
    }
    const int shown = int(std::min<qsizetype>(tickers_.size(), kVisibleLines));
    // The height fits at most three rows of the tallest row's height plus the gaps between them.
    // With 5 tickers, rows of 30 and a spacing of 4 it is 3 * 30 + 2 * 4 = 98; with no tickers it
    // is 0.
    scroll_->setFixedHeight(shown * lineHeight + std::max(0, shown - 1) * rowsLayout_->spacing());
  }
  // Needed after a rebuild too, since new buttons start out enabled.
  for (QPushButton *b : rows_->findChildren<QPushButton *>()) b->setEnabled(!scanning_);
  retryAll_->setVisible(tickers_.size() > 1);
  retryAll_->setEnabled(!scanning_);
  setVisible(!tickers_.isEmpty());
}

}  // namespace tarvolo
