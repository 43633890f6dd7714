/*
 * Reads a table of implied upsides, with its discount and growth rates, from JSON. Both fromJson
 * overloads hand over to a static field table, which is built on the first call to table() and
 * shared afterwards. Grid elements pass through the cell type's own table, and cellAt later turns
 * a row and column into an index in the flat grid.
 */
#include "models/actors/dcf_sensitivity_model.h"

#include "models/common/record_table_impl.h"

namespace tarvolo {

const records::Table<DcfSensitivityCell> &DcfSensitivityCell::table() {
  using R = DcfSensitivityCell;
  using F = records::Fields<R>;
  static const records::Table<R> table("DcfSensitivityCell", {F::lenientDouble({"impliedUpside"}, &R::impliedUpside)});
  return table;
}

DcfSensitivityCell DcfSensitivityCell::fromJson(const Json &json) { return table().read(json); }
DcfSensitivityCell DcfSensitivityCell::fromJson(const JsonView &json) { return table().read(json); }

namespace {


// The returned field lives on in a static table, so the lambda captures by value; key is only a
// view and needs text that lasts as long, such as a literal.
records::Field<DcfSensitivity> dcfRates(std::string_view key, std::vector<double> DcfSensitivity::*member) {
  return records::Fields<DcfSensitivity>::custom({key}, [member, key](DcfSensitivity &s, const records::FieldValues &v) {
    const JsonView list = jsonread::optionalList(v[0], key);
    (s.*member).clear();
    if (!list.isList()) return;
    // A rate without a readable number still takes a slot as 0.0, so later rates keep their index
    // and the row width that cellAt uses does not shrink.
    list.forEachElement([&](const JsonView &e) { (s.*member).push_back(BaseModel::parseDouble(e).value_or(0.0)); });
  });
}

}  // namespace

const records::Table<DcfSensitivity> &DcfSensitivity::table() {
  using R = DcfSensitivity;
  using F = records::Fields<DcfSensitivity>;
  static const records::Table<R> table(
      "DcfSensitivity",
      {
          dcfRates("discountRates", &R::discountRates),
          dcfRates("growthRates", &R::growthRates),
          F::custom({"grid"},
                    [](R &s, const records::FieldValues &v) {
                      const JsonView list = jsonread::optionalList(v[0], "grid");
                      s.grid.clear();
                      if (!list.isList()) return;
                      list.forEachElement([&](const JsonView &e) {
                        if (e.isObject()) s.grid.push_back(DcfSensitivityCell::fromJson(e));
                      });
                    }),
      });
  return table;
}

const DcfSensitivityCell *DcfSensitivity::cellAt(std::size_t i, std::size_t j) const {
  // Without this check a column past the end would land in the next row: with 3 growth rates, i =
  // 0 and j = 3 would give position 3, which is cell (1, 0).
  if (j >= growthRates.size()) return nullptr;
  const std::size_t position = i * growthRates.size() + j;
  return position < grid.size() ? &grid[position] : nullptr;
}

DcfSensitivity DcfSensitivity::fromJson(const Json &json) { return table().read(json); }
DcfSensitivity DcfSensitivity::fromJson(const JsonView &json) { return table().read(json); }

template class records::Table<DcfSensitivityCell>;
template class records::Table<DcfSensitivity>;

}  // namespace tarvolo
