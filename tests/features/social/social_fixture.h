#pragma once

#include "support/backend_fixture.h"
#include "app_services/social/social_cubit.h"
#include "support/open_cubit.h"

#include <vector>

namespace tarvolo::testing {

// A post as the backend sends it.
inline Json postJson(const QString &id, const QString &userId = QStringLiteral("u-2"), bool liked = false, int likes = 3) {
  return Json{{"id", id.toStdString()},
              {"userId", userId.toStdString()},
              {"content", "Watching $AAPL"},
              {"likesCount", likes},
              {"isLikedByUser", liked},
              {"user", {{"id", userId.toStdString()}, {"displayName", "Ben Costa"}, {"username", "ben"}}}};
}

inline Json postPage(int count, int from = 0) {
  Json page = Json::array();
  for (int i = 0; i < count; ++i) page.push_back(postJson(QStringLiteral("p-%1").arg(from + i)));
  return page;
}

// The loopback server with a SocialCubit over the shared client, every state kept.
class SocialTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    storeSessionToken(QStringLiteral("session-1"));
    cubit = std::make_unique<OpenCubit<SocialCubit>>();
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this] { states.push_back(cubit->state()); });
  }
  void TearDown() override {
    cubit.reset();
    BackendTest::TearDown();
  }

  std::unique_ptr<OpenCubit<SocialCubit>> cubit;  // emit open: states a test starts from
  std::vector<SocialState> states;
};

}  // namespace tarvolo::testing
