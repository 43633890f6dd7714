/*
 * Converts the head count of one filing between JSON and EmployeeCount through a shared table.
 * Most fields are plain entries, while the segment breakdown has its own reader and writer because
 * its keys are data and not fixed names. It is held as a list of pairs that keeps the order
 * received, so comparing two breakdowns takes a comparison of its own.
 */
#include "models/company/employee_count_model.h"

#include "models/common/record_table_impl.h"

#include <algorithm>

namespace tarvolo {

bool SegmentCounts::operator==(const SegmentCounts &other) const {
  if (entries.size() != other.entries.size()) return false;
  // Sorts copies, so neither operand loses its received order. US 5, EU 3 and EU 3, US 5 both sort
  // to EU 3, US 5 and compare equal.
  auto a = entries;
  auto b = other.entries;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

const records::Table<EmployeeCount> &EmployeeCount::table() {
  using F = records::Fields<EmployeeCount>;
  using E = EmployeeCount;
  static const records::Table<E> table(
      "EmployeeCount",
      {
          F::base(),
          {
              F::text({"ticker"}, &E::ticker),
              F::date({"reportDate"}, &E::reportDate).orNow(),
              F::date({"periodEnd"}, &E::periodEnd).orNow(),
              F::text({"formType"}, &E::formType).omitWhenEmpty(),
              F::integer({"employeeCount"}, &E::employeeCount),
              F::integer({"fullTimeEmployees"}, &E::fullTimeEmployees).omitWhenEmpty(),
              F::integer({"partTimeEmployees"}, &E::partTimeEmployees).omitWhenEmpty(),
              F::integer({"domesticEmployees"}, &E::domesticEmployees).omitWhenEmpty(),
              F::integer({"internationalEmployees"}, &E::internationalEmployees).omitWhenEmpty(),
              F::custom(
                  {"segmentBreakdown"},
                  [](E &e, const records::FieldValues &v) {
                    const JsonView obj = jsonread::optionalObject(v[0], "segmentBreakdown");
                    // An absent breakdown leaves the optional empty, while an empty object goes on
                    // and stores a breakdown without entries; the writer keeps the two apart.
                    if (!obj.isObject()) return;
                    SegmentCounts counts;
                    obj.forEachMember([&](std::string_view key, const JsonView &value) {
                      // A string_view need not end in a null character, so the length is passed
                      // along.
                      const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
                      // Throws on a count that is not an integer. The pairs are collected in a
                      // local, so the record never holds a half-read breakdown.
                      const std::int64_t n = jsonread::integer(value, "segmentBreakdown");
                      // Keeps names unique: should A 1, B 2, A 3 be delivered, the result is A 3,
                      // B 2, the last value in the first position.
                      auto it = std::find_if(counts.entries.begin(), counts.entries.end(), [&](const auto &p) { return p.first == name; });
                      if (it != counts.entries.end()) it->second = n;
                      else counts.entries.emplace_back(name, n);
                    });
                    e.segmentBreakdown = std::move(counts);
                  },
                  "segmentBreakdown",
                  [](const E &e) {
                    // The discarded value marks a member to leave out, whereas null would be
                    // written as a value.
                    if (!e.segmentBreakdown) return Json(Json::value_t::discarded);
                    Json out = Json::object();
                    for (const auto &[k, n] : e.segmentBreakdown->entries) out[k.toStdString()] = n;
                    return out;
                  }),
              F::integer({"previousYearCount"}, &E::previousYearCount).omitWhenEmpty(),
              F::number({"changePercent"}, &E::changePercent).omitWhenEmpty(),
          },
      });
  return table;
}

EmployeeCount EmployeeCount::fromJson(const Json &json) { return table().read(json); }
Json EmployeeCount::toJson() const { return table().write(*this); }

template class records::Table<EmployeeCount>;

}  // namespace tarvolo
