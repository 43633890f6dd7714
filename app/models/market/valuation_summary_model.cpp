/*
 * Reads a valuation status with its percentage and turns the pair into a label, a gap text and a
 * colour. The three display methods compare the status through normalizedStatus, so they agree on
 * what counts as undervalued or overvalued. The stored status itself is left as it was received.
 */
#include "models/market/valuation_summary_model.h"

#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"
#include "style/palette.h"

#include <cmath>

namespace tarvolo {

namespace {
const records::Table<ValuationSummary> &valuationSummaryTable() {
  using F = records::Fields<ValuationSummary>;
  static const records::Table<ValuationSummary> table(
      "ValuationSummary", {
                              F::text({"status"}, &ValuationSummary::status).orDefault(QStringLiteral("FAIR")),
                              F::number({"upsidePct"}, &ValuationSummary::upsidePct).orDefault(0.0),
                          });
  return table;
}
// " undervalued " and "UNDERVALUED" thus count as the same status.
QString normalizedStatus(const QString &status) { return status.trimmed().toUpper(); }
}  // namespace

ValuationSummary ValuationSummary::fromJson(const Json &json) { return valuationSummaryTable().read(json); }
ValuationSummary ValuationSummary::fromJson(const JsonView &json) { return valuationSummaryTable().read(json); }

QString ValuationSummary::label() const {
  const QString s = normalizedStatus(status);
  if (s == u"UNDERVALUED") return QStringLiteral("Undervalued");
  if (s == u"OVERVALUED") return QStringLiteral("Overvalued");
  return QStringLiteral("Fair Value");
}

std::optional<QString> ValuationSummary::gapLabel() const {
  // The sign is dropped because the wording carries the direction, and that wording follows the
  // status: OVERVALUED with -8.04 gives "DCF downside 8.0%".
  const double x = std::fabs(upsidePct);
  const QString s = normalizedStatus(status);
  // A fair value within 0.2 points shows no gap: 0.15 gives nothing, 0.3 gives "DCF gap 0.3%".
  if (s == u"FAIR" && x < 0.2) return std::nullopt;
  const QString amount = QString::number(x, 'f', 1) + u'%';
  if (s == u"UNDERVALUED") return QStringLiteral("DCF upside ") + amount;
  if (s == u"OVERVALUED") return QStringLiteral("DCF downside ") + amount;
  if (s == u"FAIR") return QStringLiteral("DCF gap ") + amount;
  // Reached by a status outside the three known ones; a zero gap gives no text.
  if (x > 0) return QStringLiteral("DCF gap ") + amount;
  return std::nullopt;
}

std::uint32_t ValuationSummary::color() const {
  const QString s = normalizedStatus(status);
  if (s == u"UNDERVALUED") return style::palette::kReady.value;
  if (s == u"OVERVALUED") return style::palette::kOvervalued.value;
  // An unknown status takes the fair-value colour, matching the fallback in label().
  return style::palette::kFairValue.value;
}

template class records::Table<ValuationSummary>;

}  // namespace tarvolo
