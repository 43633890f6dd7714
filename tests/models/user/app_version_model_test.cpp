#include "models/user/app_version_model.h"
#include "support/model_test_support.h"

namespace tarvolo {
namespace {

// The updater shows its prompt for any record the backend sends and picks
// the installer by platform; a member of another kind must not become an
// address.
TEST(AppVersionInfo, TextMembersAndTheInstallerOfAPlatform) {
  const AppVersionInfo full = AppVersionInfo::fromJson(
      Json{{"appVersion", "1.4.10"}, {"mac", "https://x/mac.dmg"}, {"linux", "https://x/tarvolo.deb"}, {"forceUpdate", true}});
  EXPECT_EQ(full.appVersion, "1.4.10");
  EXPECT_EQ(full.installer("linux"), "https://x/tarvolo.deb");
  EXPECT_EQ(full.installer("mac"), "https://x/mac.dmg");
  EXPECT_FALSE(full.installer("windows"));
  EXPECT_EQ(full.forceUpdate, true);

  const AppVersionInfo odd = AppVersionInfo::fromJson(Json{{"linux", 5}, {"downloadPage", nullptr}, {"note", "x"}});
  EXPECT_FALSE(odd.linuxInstaller);
  EXPECT_FALSE(odd.downloadPage);
  EXPECT_TRUE(odd.hasMembers) << "a record with members only of its own still counts";
  EXPECT_FALSE(AppVersionInfo::fromJson(Json::object()).hasMembers);
}

}  // namespace
}  // namespace tarvolo
