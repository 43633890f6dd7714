/*
 * Draws a small box holding a label and a figure. The constructor builds both labels and hands the
 * figure to setValue, which can be called again later with a new one. paintEvent draws the box
 * behind them. Both colour choices start from accent_, which is fixed at construction, and fall
 * back to the theme's onSurface colour without one.
 */
#include "features/portfolio/widgets/portfolio_metric_card.h"

#include "style/portfolio_style.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvolo {

PortfolioMetricCard::PortfolioMetricCard(const QString &label, const QString &value, std::optional<style::Argb> accentColor,
                                         std::optional<style::Argb> valueColor, QWidget *parent)
    : QWidget(parent), accent_(accentColor) {
  const style::PortfolioMetricCard &st = style::kPortfolioMetricCard;
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(int(st.padding.left), int(st.padding.top), int(st.padding.right), int(st.padding.bottom));
  column->setSpacing(6);
  label_ = new QLabel(label, this);
  applyTextStyle(label_, style::kPortfolioSmallLabel.withColor(themeOf(parent).scheme.onSurface.withAlpha(0.7)), themeOf(parent));
  value_ = new QLabel(this);
  value_->setObjectName(QStringLiteral("portfolio-metric-value"));
  column->addWidget(label_);
  column->addWidget(value_);
  // Runs last because setValue writes to value_ and reads accent_.
  setValue(value, valueColor);
}

// The value colour is not stored. A later call without one drops the earlier colour and goes back
// to the accent or text colour, so pass it again to keep it.
void PortfolioMetricCard::setValue(const QString &value, std::optional<style::Argb> valueColor) {
  const AppTheme &theme = themeOf(this);
  const style::PortfolioMetricCard &st = style::kPortfolioMetricCard;
  const style::Argb color = valueColor ? *valueColor : (accent_ ? *accent_ : theme.scheme.onSurface);
  value_->setText(value);
  applyTextStyle(value_, style::TextStyle{.size = st.valueSize, .weight = st.valueWeight, .tabularFigures = true}.withColor(color), theme);
}

QString PortfolioMetricCard::value() const { return value_->text(); }

void PortfolioMetricCard::paintEvent(QPaintEvent *) {
  const AppTheme &theme = themeOf(this);
  const style::PortfolioMetricCard &st = style::kPortfolioMetricCard;
  const style::Argb base = accent_ ? *accent_ : theme.scheme.onSurface;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(base.withAlpha(accent_ ? st.borderAlpha : 0.08).toQColor(), 1));
  p.setBrush(base.withAlpha(accent_ ? st.fillAlpha : 0.04).toQColor());
  // The half-pixel inset keeps the 1 px pen, centred on the path, inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st.radius, st.radius);
}

}  // namespace tarvolo
