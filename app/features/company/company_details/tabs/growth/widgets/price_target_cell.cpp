/*
 * Shows one analyst's target as a fixed glyph beside three wrapped lines of rich text. Each line
 * starts in a static function that turns plain values into HTML, and priceTargetLine then puts
 * that HTML into a styled label. The static functions hold no state, so the same texts can be had
 * without making a widget.
 */
#include "features/company/company_details/tabs/growth/widgets/price_target_cell.h"

#include "style/palette.h"
#include "themes/text_styles.h"
#include "themes/theme_context.h"
#include "themes/theme_painter.h"
#include "features/company/company_details/widgets/company_amounts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tarvolo {

namespace {

// The format is fixed to rich text, so the label reads its input as markup and plain values must
// be escaped before they get here.
QLabel *priceTargetLine(const QString &html, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  label->setText(html);
  const AppTheme &theme = applicationTheme();
  applyTextStyle(label, bodyTextStyle(theme).withSize(13), theme);
  return label;
}

}  // namespace

// An empty company drops the " from " part and leaves just the name in bold. Both values are
// escaped, so a "&" or "<" in a firm's name stays text.
QString PriceTargetCell::analystLine(const QString &name, const QString &company) {
  QString html = QStringLiteral("<span style=\"font-weight:600\">") + name.toHtmlEscaped() + QStringLiteral("</span>");
  if (!company.isEmpty()) html += QStringLiteral(" from ") + company.toHtmlEscaped();
  return html;
}

QString PriceTargetCell::targetLine(double priceTarget, const QString &date, const std::optional<QString> &currency) {
  return QStringLiteral("Price target: <span style=\"font-weight:600\">") + compactAmountIn(priceTarget, currency).toHtmlEscaped() +
         QStringLiteral("</span> (Date: ") + date.toHtmlEscaped() + QStringLiteral(")");
}

QString PriceTargetCell::priceLine(double priceOnDate, const std::optional<QString> &currency) {
  return QStringLiteral("Price on Date: <span style=\"font-weight:600\">") + compactAmountIn(priceOnDate, currency).toHtmlEscaped() +
         QStringLiteral("</span>");
}

PriceTargetCell::PriceTargetCell(QString analystName, QString analystCompany, double priceTarget, double priceOnDate,
                                 QString date, std::optional<QString> currency, QWidget *parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("price-target-cell"));
  setMinimumHeight(80);
  auto *h = new QHBoxLayout(this);
  h->setContentsMargins(20, 10, 20, 10);
  h->setSpacing(16);
  auto *icon = new QLabel(QStringLiteral("\u25B2"), this);
  const AppTheme &theme = applicationTheme();
  applyTextStyle(icon, bodyTextStyle(theme).withSize(22).withColor(style::palette::kGain), theme);
  icon->setFixedSize(30, 30);
  icon->setAlignment(Qt::AlignCenter);
  h->addWidget(icon, 0, Qt::AlignTop);
  auto *lines = new QVBoxLayout;
  lines->setSpacing(6);
  lines->addWidget(priceTargetLine(analystLine(analystName, analystCompany), this));
  lines->addWidget(priceTargetLine(targetLine(priceTarget, date, currency), this));
  lines->addWidget(priceTargetLine(priceLine(priceOnDate, currency), this));
  // The stretch of 1 against the icon's 0 gives the lines the width left beside the icon, and
  // their text wraps to that width.
  h->addLayout(lines, 1);
}

}  // namespace tarvolo
