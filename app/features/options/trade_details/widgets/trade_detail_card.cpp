/*
 * Lays out a list of detail rows as one card, each with a title, a value and perhaps a subtitle,
 * and paints the card's box behind them. The constructor builds the labels once from the rows it
 * is given, and toneColor() picks the colour of a row that carries a tone. Later changes to the
 * caller's rows do not reach the card, so new data needs a new card.
 */
#include "features/options/trade_details/widgets/trade_detail_card.h"

#include "features/options/trade_details/trade_details_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "widgets/cards/surface_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// No tone gives no colour, and the row then keeps the theme's text colour. The switch has no
// default, so a compiler can warn when a tone is added; the last return covers values outside the
// enum.
std::optional<style::Argb> toneColor(std::optional<DetailTone> tone) {
  if (!tone) return std::nullopt;
  const auto &tones = style::kTradeTones;
  switch (*tone) {
    case DetailTone::good: return tones.good;
    case DetailTone::middling: return tones.middling;
    case DetailTone::bad: return tones.bad;
  }
  return std::nullopt;
}

}  // namespace

TradeDetailCard::TradeDetailCard(const std::vector<DetailRow> &rows, QWidget *parent) : QFrame(parent), rows_(rows) {
  setObjectName(QStringLiteral("trade-detail-card"));
  const auto &st = style::kTradeDetailsScreen;
  const AppTheme &theme = themeOf(this);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(st.cardPadding.left), int(st.cardPadding.top), int(st.cardPadding.right), int(st.cardPadding.bottom));
  // The gaps between rows come from each row's own padding.
  column->setSpacing(0);
  const style::TextStyle body = theme.text(style::TextRole::bodyMedium);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const DetailRow &row = rows_[i];
    const std::optional<style::Argb> color = toneColor(row.tone);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("trade-detail-row"));
    auto *lineLayout = new QVBoxLayout(line);
    lineLayout->setContentsMargins(int(st.rowPadding.left), int(st.rowPadding.top), int(st.rowPadding.right), int(st.rowPadding.bottom));
    lineLayout->setSpacing(int(style::metrics::space2));
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(row.title + QStringLiteral(": "), line);
    title->setObjectName(QStringLiteral("trade-detail-title"));
    title->setWordWrap(true);
    auto *value = new QLabel(row.value, line);
    value->setObjectName(QStringLiteral("trade-detail-value"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setWordWrap(true);
    style::TextStyle titleStyle = body;
    style::TextStyle valueStyle = body.withWeight(700);
    // A tone colours the title and the value together; the subtitle stays muted.
    if (color) {
      titleStyle.color = *color;
      valueStyle.color = *color;
    }
    applyTextStyle(title, titleStyle, theme);
    applyTextStyle(value, valueStyle, theme);
    // The title takes the spare width, which pushes the value to the right edge.
    head->addWidget(title, 1);
    head->addWidget(value, 0);
    lineLayout->addLayout(head);
    if (row.subtitle) {
      auto *subtitle = new QLabel(*row.subtitle, line);
      subtitle->setObjectName(QStringLiteral("trade-detail-subtitle"));
      subtitle->setWordWrap(true);
      style::TextStyle muted = theme.text(style::TextRole::bodySmall);
      muted.color = theme.scheme.onSurface.withAlpha(st.subtitleAlpha);
      applyTextStyle(subtitle, muted, theme);
      lineLayout->addWidget(subtitle);
    }
    column->addWidget(line);
    // Lines go between rows only: three rows get two, and a single row gets none.
    if (i + 1 < rows_.size()) {
      auto *separator = new QFrame(this);
      separator->setFrameShape(QFrame::HLine);
      separator->setObjectName(QStringLiteral("trade-detail-separator"));
      column->addWidget(separator);
    }
  }
}

// Replaces QFrame's own painting. The decoration is asked for at each paint, not stored.
void TradeDetailCard::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBox(p, QRectF(rect()), SurfaceCard::decoration(this));
}

}  // namespace tarvolo
