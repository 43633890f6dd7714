/*
 * Maps share counts and short interest to and from JSON through one field table, and renders
 * counts as compact text. fromJson and toJson share table(), so both directions use the same keys.
 * The formatted methods leave the empty case to formatShareCount.
 */
#include "models/company/share_metrics_model.h"

#include "models/common/record_table_impl.h"
#include "utils/formatting/number_format.h"

namespace tarvolo {

const records::Table<ShareMetrics> &ShareMetrics::table() {
  using F = records::Fields<ShareMetrics>;
  using S = ShareMetrics;
  // Plain members have a fallback here, the optional ones do not, so an unknown count stays
  // distinct from zero. The key "float" maps to floatShares because float is a C++ keyword and
  // cannot name a member.
  static const records::Table<S> table("ShareMetrics", {
                                                           F::textForm({"id"}, &S::id).orDefault(QString()),
                                                           F::date({"createdAt"}, &S::createdAt).orNow(),
                                                           F::date({"updatedAt"}, &S::updatedAt).orNow(),
                                                           F::textForm({"ticker"}, &S::ticker).orDefault(QString()),
                                                           F::date({"date"}, &S::date).orNow(),
                                                           F::textForm({"periodType"}, &S::periodType).orDefault(QStringLiteral("UNKNOWN")),
                                                           F::lenientBigInt({"outstanding"}, &S::outstanding),
                                                           F::lenientBigInt({"float"}, &S::floatShares),
                                                           F::lenientBigInt({"basicAverage"}, &S::basicAverage),
                                                           F::lenientBigInt({"dilutedAverage"}, &S::dilutedAverage),
                                                           F::lenientBigInt({"sharesShort"}, &S::sharesShort),
                                                           F::lenientDouble({"shortRatio"}, &S::shortRatio),
                                                           F::lenientDouble({"shortPercentOfFloat"}, &S::shortPercentOfFloat),
                                                           F::lenientDouble({"floatPercent"}, &S::floatPercent),
                                                           F::textForm({"dataSource"}, &S::dataSource),
                                                       });
  return table;
}

ShareMetrics ShareMetrics::fromJson(const Json &json) { return table().read(json); }
Json ShareMetrics::toJson() const { return table().write(*this); }

// An empty count gives an empty string, while a count of zero is still formatted. The conversion
// to double can round counts above 2^53, which the compact form hides: 15200000000 shows as
// "15.20B" either way.
QString ShareMetrics::formatShareCount(const std::optional<BigInt> &count) {
  if (!count) return {};
  return formatCompactCount(count->toDouble());
}

QString ShareMetrics::formattedOutstanding() const { return formatShareCount(outstanding); }
QString ShareMetrics::formattedFloat() const { return formatShareCount(floatShares); }

// Emits the table's member code here, where the implementation header is included, so that other
// units using table() can link to it.
template class records::Table<ShareMetrics>;

}  // namespace tarvolo
