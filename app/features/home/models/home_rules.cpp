#include "features/home/models/home_rules.h"

#include "models/common/number_text.h"
#include "utils/finance/currency_format.h"
#include "utils/formatting/number_format.h"

#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace tarvolo::home {

namespace {

QString textOf(const Json &v) {
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_null()) return {};
  return QString::fromStdString(v.dump());
}

const Json *member(const Json &row, const char *key) {
  auto it = row.find(key);
  return it == row.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

Rows sanitizeRows(const Json &raw) {
  Rows out;
  if (!raw.is_array() || raw.empty()) return out;
  QSet<QString> seen;
  for (const Json &element : raw) {
    if (!element.is_object()) continue;
    const Json *ticker = member(element, "ticker");
    if (!ticker) ticker = member(element, "symbol");
    if (!ticker) continue;
    const QString t = textOf(*ticker).trimmed();
    if (t.isEmpty()) continue;
    const QString upper = t.toUpper();
    if (seen.contains(upper)) continue;
    seen.insert(upper);
    out.append(element);
  }
  return out;
}

std::optional<double> toNumber(const Json &value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  QString kept;
  for (const QChar c : QString::fromStdString(value.get<std::string>()))
    if (c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')) kept += c;
  kept = kept.trimmed();
  if (kept.isEmpty() || kept == QLatin1String("+") || kept == QLatin1String("-")) return std::nullopt;
  bool ok = false;
  const double d = kept.toDouble(&ok);
  return ok ? std::optional<double>(d) : std::nullopt;
}

Rows nearMovingAverageRows(const Json &raw, MaSide side, int period) {
  const std::string p = std::to_string(period);
  const std::string keys[3] = {"sma" + p, "ma" + p, "ema" + p};
  const std::string percentKey = "percentFromMA" + p;
  Rows out;
  for (Json row : sanitizeRows(raw)) {
    const Json *priceValue = member(row, "price");
    if (!priceValue) priceValue = member(row, "lastPrice");
    const auto price = priceValue ? toNumber(*priceValue) : std::nullopt;
    std::optional<double> average;
    for (const std::string &key : keys) {
      if (auto it = row.find(key); it != row.end())
        if ((average = toNumber(*it))) break;
    }
    if (!price || !average || *average == 0) continue;
    const double pct = (*price - *average) / *average * 100;
    if (side == MaSide::above ? !(pct > 0) : !(pct < 0)) continue;
    row[percentKey] = pct;
    row["percentFromMA"] = pct;
    out.append(std::move(row));
  }
  std::stable_sort(out.begin(), out.end(), [&](const Json &a, const Json &b) {
    const double x = toNumber(a[percentKey]).value_or(0), y = toNumber(b[percentKey]).value_or(0);
    return side == MaSide::above ? x > y : x < y;
  });
  return out;
}

namespace {
double companyValue(const Json &company) {
  double v = 0;
  if (auto it = company.find("value"); it != company.end()) {
    if (it->is_number()) v = it->get<double>();
    else if (it->is_string()) {
      bool ok = false;
      v = QString::fromStdString(it->get<std::string>()).trimmed().toDouble(&ok);
      if (!ok) v = 0;
    }
  }
  return v > 0 && std::isfinite(v) ? v : 1000000.0;
}
std::string nameOf(const Json &j) {
  auto it = j.find("name");
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

Rows flattenSectors(const Rows &sectors) {
  Rows out;
  for (const Json &sector : sectors) {
    if (!sector.is_object()) continue;
    const std::string name = nameOf(sector);
    const Json industries = sector.value("industries", Json::array());
    const auto addCompany = [&](const Json &company, const std::optional<std::string> &industry) {
      if (!company.is_object()) return;
      Json row = company;
      row["group"] = name;
      const Json ticker = company.value("ticker", Json());
      if (industry) {
        row["subgroup"] = *industry;
        row["hierarchy"] = Json::array({name, *industry, ticker});
      } else {
        row["hierarchy"] = Json::array({name, ticker});
      }
      row["value"] = companyValue(company);
      out.append(std::move(row));
    };
    if (industries.is_array() && !industries.empty()) {
      for (const Json &industry : industries) {
        if (!industry.is_object()) continue;
        const Json companies = industry.value("companies", Json::array());
        if (companies.is_array())
          for (const Json &c : companies) addCompany(c, nameOf(industry));
      }
    } else {
      const Json companies = sector.value("companies", Json::array());
      if (companies.is_array())
        for (const Json &c : companies) addCompany(c, std::nullopt);
    }
  }
  return out;
}

std::vector<TreemapNode> treemapNodes(const Rows &flattened) {
  const auto text = [](const Json &row, const char *key) -> std::optional<QString> {
    const Json *v = member(row, key);
    return v ? std::optional<QString>(textOf(*v)) : std::nullopt;
  };
  const auto number = [](const Json &row, const char *key) -> std::optional<double> {
    const Json *v = member(row, key);
    if (!v) return std::nullopt;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) return parseFloatLiteral(v->get_ref<const std::string &>()).value_or(0.0);
    return 0.0;
  };
  std::vector<TreemapNode> out;
  out.reserve(std::size_t(flattened.size()));
  for (const Json &row : flattened) {
    if (!row.is_object()) {
      out.push_back({});
      continue;
    }
    out.push_back(TreemapNode{text(row, "name").value_or(QString()), number(row, "value").value_or(0), text(row, "group"),
                              text(row, "subgroup"), number(row, "secondary_value")});
  }
  return out;
}

QString normalizeScope(const QString &scope) {
  return scope.trimmed().toLower() == QLatin1String("global") ? QStringLiteral("global") : QStringLiteral("us");
}

QString cacheKey(const QString &scope) { return QStringLiteral("market-scope-v2:") + normalizeScope(scope); }

bool isMarketHours(const QDateTime &utc) {
  const QDateTime ny = utc.toTimeZone(QTimeZone(QByteArrayLiteral("America/New_York")));
  const int day = ny.date().dayOfWeek();
  if (day == Qt::Saturday || day == Qt::Sunday) return false;
  const QTime t = ny.time();
  return t >= QTime(9, 30) && t < QTime(16, 0);
}

std::optional<double> rsiValue(const Json &row) {
  for (const char *key : {"rsi", "RSI", "rsi14"})
    if (auto it = row.find(key); it != row.end())
      if (auto v = toNumber(*it)) return v;
  return std::nullopt;
}

QString rsiText(const Json &row) {
  const auto v = rsiValue(row);
  return v ? QString::number(*v, 'f', 1) : QStringLiteral("N/A");
}

QString changeText(std::optional<double> change) {
  if (!change) return QStringLiteral("N/A");
  return formatPercent(change, {.decimals = 2, .sign = Sign::exceptZero});
}

QString volumeText(std::optional<double> volume) { return formatCompactNumber(volume); }

QString ratioText(std::optional<double> ratio) { return formatRatio(ratio, 1); }


std::optional<double> periodReturn(const QList<DatedValue> &items, int days, const QDateTime &now) {
  if (items.isEmpty()) return std::nullopt;
  const double latest = items.last().value;
  if (latest == 0) return std::nullopt;
  const QDateTime cutoff = now.addSecs(-qint64(days) * 24 * 3600);
  for (auto it = items.crbegin(); it != items.crend(); ++it) {
    if (it->date <= cutoff) {
      if (it->value == 0) return std::nullopt;
      return (latest - it->value) / it->value * 100;
    }
  }
  return std::nullopt;
}

namespace {
double numberOr(const Json &row, const char *key, double fallback) {
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return fallback;
  return toNumber(*it).value_or(fallback);
}
bool has(const Json &row, const char *key) {
  auto it = row.find(key);
  return it != row.end() && !it->is_null();
}
QString signedPercent(double v) { return (v > 0 ? QStringLiteral("+") : QString()) + QString::number(v, 'f', 2) + QLatin1Char('%'); }
}  // namespace

RowMetric rowMetric(const Json &row, const QString &key, int tab) {
  RowMetric m;
  if (key == QLatin1String("overboughtOversold")) {
    m.label = QStringLiteral("RSI:");
    const auto rsi = has(row, "rsi") ? toNumber(row["rsi"]) : std::nullopt;
    m.value = rsi ? QString::number(*rsi, 'f', 2) : QStringLiteral("N/A");
    const double r = rsi.value_or(50);
    if (r > 70) m.tone = -1, m.alpha = r < 75 ? 0.4 : r < 80 ? 0.6 : r < 85 ? 0.8 : 1.0;
    else if (r < 30) m.tone = 1, m.alpha = r > 25 ? 0.4 : r > 20 ? 0.6 : r > 15 ? 0.8 : 1.0;
  } else if (key == QLatin1String("gainersLosers")) {
    m.label = QStringLiteral("Change:");
    const double v = has(row, "changePercent") ? numberOr(row, "changePercent", 0) : numberOr(row, "change", 0);
    m.value = signedPercent(v);
    m.tone = v > 0 ? 1 : v < 0 ? -1 : 0;
  } else if (key == QLatin1String("52week")) {
    m.label = QStringLiteral("52W Return:");
    const double v = numberOr(row, "return52Week", 0);
    m.value = signedPercent(v);
    m.tone = v > 0 ? 1 : v < 0 ? -1 : 0;
  } else if (key == QLatin1String("volumes")) {
    m.label = QStringLiteral("Volume:");
    if (has(row, "volumeRatio")) {
      m.value = QString::number(numberOr(row, "volumeRatio", 1), 'f', 1) + QLatin1Char('x');
    } else {
      const double v = numberOr(row, "volume", 0);
      m.value = v > 1e6 ? QString::number(v / 1e6, 'f', 1) + QLatin1Char('M')
                : v > 1e3 ? QString::number(v / 1e3, 'f', 1) + QLatin1Char('K')
                          : QString::number(v);
    }
    const double ratio = numberOr(row, "volumeRatio", 1.0);
    m.tone = ratio > 2 ? 1 : ratio < 0.5 ? -1 : 0;
  } else if (key == QLatin1String("movingAverages50") || key == QLatin1String("movingAverages200")) {
    m.label = tab == 0 ? QStringLiteral("Above MA:") : QStringLiteral("Below MA:");
    const char *pk = key == QLatin1String("movingAverages50") ? "percentFromMA50" : "percentFromMA200";
    m.value = QString::number(std::abs(numberOr(row, pk, 0)), 'f', 2) + QLatin1Char('%');
    m.tone = tab == 0 ? 1 : -1;
  }
  return m;
}

QString rowPriceText(const Json &row) {
  const Json *p = nullptr;
  if (auto it = row.find("price"); it != row.end() && !it->is_null()) p = &*it;
  else if (auto it2 = row.find("lastPrice"); it2 != row.end() && !it2->is_null()) p = &*it2;
  std::optional<double> price;
  if (p && p->is_number()) price = p->get<double>();
  else if (p && p->is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(p->get<std::string>()).trimmed().toDouble(&ok);
    if (ok) price = d;
  }
  if (!price) return QStringLiteral("N/A");
  std::optional<QString> currency;
  if (auto it = row.find("currency"); it != row.end() && !it->is_null())
    currency = it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
  return formatCurrency(*price, {.currencyCode = currency, .decimalDigits = *price < 1 ? std::optional<int>(3) : std::nullopt});
}

}  // namespace tarvolo::home
