#pragma once

#include "models/trade/trade_model.h"
#include "widgets/trading/trade_strikes_style.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace tarvolo {

struct AppTheme;

// What the strikes view of a trade shows, worked out from the trade alone.
namespace trade_strikes {

enum class Layout { empty, list, tags, ladder };

struct Options {
  bool compact = false;
  bool groupByExpiration = false;
  bool horizontal = false;  // tags in one row; implies compact
  std::optional<double> fontSize;

  // The owners' settings.
  static Options list() { return {false, false, false, std::nullopt}; }
  static Options tags(std::optional<double> size) { return {true, false, false, size}; }
  static Options row(std::optional<double> size) { return {true, false, true, size}; }
  static Options ladder(std::optional<double> size) { return {false, true, false, size}; }

  bool operator==(const Options &) const = default;
};

// One leg line or tag; `call` picks green, anything else (a put, a stock leg) red.
struct Line {
  QString text;
  bool call = false;
  bool operator==(const Line &) const = default;
};

// One side of a ladder row: "-" when `empty`.
struct Cell {
  bool empty = true;
  QString quantity;                // "+2" or "-1"
  std::optional<QString> premium;  // "$1.25"
  LegAction action = LegAction::BUY;
  bool operator==(const Cell &) const = default;
};

struct Row {
  double strike = 0;
  QString strikeText;  // "$150.00"
  Cell call;
  Cell put;
  bool operator==(const Row &) const = default;
};

struct Group {
  QString heading;  // "Expiration: 2025-03-21"
  std::vector<Row> rows;
  bool operator==(const Group &) const = default;
};

Layout layoutOf(const Trade &trade, const Options &options);
// "Buy 1 x $150.00 Call", one per leg with a strike, in leg order.
std::vector<Line> listLines(const Trade &trade);
// "-2x $145P" or "+1x $177.5C", one per leg with a strike, in leg order.
std::vector<Line> tagLines(const Trade &trade);
// One group per expiration date (order of first legs), rows by strike.
std::vector<Group> ladderGroups(const Trade &trade);

}  // namespace trade_strikes

// A read-only view of a trade's option legs by strike: a plain list of leg
// lines, compact colour-coded tags (a column, or a row with `horizontal`), or
// a ladder per expiration date with calls left, strikes in the middle and
// puts right. Calls are green, puts red. A trade without legs shows nothing
// and takes no room. The owner passes a new trade with setTrade.
class TradeStrikesWidget : public QWidget {
  Q_OBJECT
 public:
  TradeStrikesWidget(const Trade &trade, trade_strikes::Options options, QWidget *parent = nullptr);
  TradeStrikesWidget(const style::TradeStrikes &st, const Trade &trade, trade_strikes::Options options,
                     QWidget *parent = nullptr);

  void setTrade(const Trade &trade);
  trade_strikes::Layout layout() const { return layout_; }
  const std::vector<trade_strikes::Line> &lines() const { return lines_; }
  const std::vector<trade_strikes::Group> &groups() const { return groups_; }
  // The text size the lines, tags and headings are drawn at.
  double textSize() const;
  // Every text drawn, in drawing order (the "No strikes" stand-in included).
  QStringList shownTexts() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  bool hasHeightForWidth() const override { return false; }

  // Paints the view of `trade` into `rect` (the trade cells' delegates use it).
  static void paint(QPainter &p, const QRectF &rect, const style::TradeStrikes &st, const AppTheme &theme,
                    const Trade &trade, const trade_strikes::Options &options);
  static QSizeF measure(const style::TradeStrikes &st, const AppTheme &theme, const Trade &trade,
                        const trade_strikes::Options &options);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void rebuild();

  style::TradeStrikes st_;
  Trade trade_;
  trade_strikes::Options options_;
  trade_strikes::Layout layout_ = trade_strikes::Layout::empty;
  std::vector<trade_strikes::Line> lines_;
  std::vector<trade_strikes::Group> groups_;
};

}  // namespace tarvolo
