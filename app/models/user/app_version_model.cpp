/*
 * Reads the backend's version record through a static field table and picks an installer from it.
 * Each field's callback checks the JSON kind first, so a value of another kind leaves the struct's
 * empty default. The fields have readers only; nothing here writes the record back.
 */
#include "models/user/app_version_model.h"

#include "models/common/record_table.h"
#include "models/common/record_table_impl.h"

namespace tarvolo {

namespace {

records::Field<AppVersionInfo> textOnly(std::string_view key, std::optional<QString> AppVersionInfo::*member) {
  return records::Fields<AppVersionInfo>::custom({key}, [member](AppVersionInfo &r, const records::FieldValues &v) {
    // With "mac": 5 the test fails and macInstaller stays empty, while the other fields are still
    // read.
    if (v[0].isText()) r.*member = v[0].qtext();
  });
}

const records::Table<AppVersionInfo> &appVersionTable() {
  using R = AppVersionInfo;
  static const records::Table<R> table(
      "AppVersionInfo", {
                            textOnly("appVersion", &R::appVersion),
                            textOnly("mac", &R::macInstaller),
                            textOnly("linux", &R::linuxInstaller),
                            textOnly("downloadPage", &R::downloadPage),
                            records::Fields<R>::custom({"forceUpdate"},
                                                       [](R &r, const records::FieldValues &v) {
                                                         if (v[0].isBool()) r.forceUpdate = v[0].boolean();
                                                       }),
                        });
  return table;
}

}  // namespace

AppVersionInfo AppVersionInfo::fromJson(const Json &json) {
  AppVersionInfo info = appVersionTable().read(json);
  // Taken from the raw JSON, not the fields: {"other": 1} gives true although every optional stays
  // empty, and {} gives false.
  info.hasMembers = json.is_object() && !json.empty();
  return info;
}

std::optional<QString> AppVersionInfo::installer(std::string_view platform) const {
  if (platform == "mac") return macInstaller;
  if (platform == "linux") return linuxInstaller;
  return std::nullopt;
}

template class records::Table<AppVersionInfo>;

}  // namespace tarvolo
