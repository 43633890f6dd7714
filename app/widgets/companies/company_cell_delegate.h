#pragma once

#include "widgets/companies/companies_list_style.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace tarvolo {

struct AppTheme;
struct Company;
struct CompaniesListDataState;
class CompaniesListModel;

// How the rows of one list look.
struct CompanyCellOptions {
  bool isSelectionMode = false;
  bool showTradesCount = false;
  bool isCompact = false;
  bool hideCharts = false;
  QSet<QString> processedTickers;      // trade counts that are final
  QHash<QString, int> tradesByTicker;  // upper-cased ticker -> trades of it
  // A scan's rows: the company in hand reads "Scanning...", one whose data
  // could not be loaded "Option chain not loaded"; the highlighted one is the
  // company the owner has selected.
  QString scanningTicker;
  QSet<QString> unavailableTickers;
  QString highlightedTicker;
};

// Paints the rows of a CompaniesListModel: section headers and company cells
// (logo, ticker, market cap, trades line, and the data column with the
// sparkline, the valuation line and the senators line). A row being painted
// asks, once, for its enrichment through `onRowShown`.
class CompanyCellDelegate : public QAbstractItemDelegate {
  Q_OBJECT
 public:
  using RowShown = std::function<void(const Company &)>;

  explicit CompanyCellDelegate(QObject *parent = nullptr);
  CompanyCellDelegate(const style::CompanyCell &st, QObject *parent = nullptr);

  void setOptions(CompanyCellOptions options) { options_ = std::move(options); }
  const CompanyCellOptions &options() const { return options_; }
  // The enrichment to read (not owned; null: none loaded).
  void setEnrichment(const CompaniesListDataState *state) { enrichment_ = state; }
  void setOnRowShown(RowShown onRowShown) { onRowShown_ = std::move(onRowShown); }

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  // The cell's button inside a row's rectangle.
  QRectF buttonRect(const QRect &row) const;
  // Whether the row is waiting for its trade count.
  bool isWaiting(const Company &company) const;
  // The row's trades line ("Scanning...", "Trades: 3" ...); none unless
  // trade counts are shown.
  std::optional<QString> tradesLineOf(const Company &company) const;

  // Paints one company row into `row` (the gallery and the benchmarks use it too).
  void paintCompany(QPainter &p, const QRect &row, const Company &company, bool selected, bool hovered, bool pressed,
                    const AppTheme &theme) const;
  void paintHeader(QPainter &p, const QRect &row, const QString &text, const AppTheme &theme) const;

 private:
  struct Fonts {
    QString family;
    QFont ticker, compactTicker, cap, trades, compactTrades, data, separator, senators, header;
  };
  const Fonts &fontsFor(const AppTheme &theme) const;
  void paintDataColumn(QPainter &p, const QRectF &area, const Company &company, const AppTheme &theme) const;

  style::CompanyCell st_;
  style::CompaniesSectionHeader header_ = style::kCompaniesSectionHeader;
  CompanyCellOptions options_;
  const CompaniesListDataState *enrichment_ = nullptr;
  RowShown onRowShown_;
  mutable std::optional<Fonts> fonts_;
};

}  // namespace tarvolo
