/*
 * Gives the chat tests a signed-in user, a local server in place of the AI backend, and a record
 * of states and usage events. A test registers its answers on server, calls makeCubit, then reads
 * chat(), states or eventsNamed.
 */
#pragma once

#include "features/chat/blocs/chat_screen_cubit.h"
#include "support/analytics_fixture.h"
#include "support/async_test.h"
#include "support/open_cubit.h"

#include "environment/environment.h"

#include <memory>
#include <vector>

namespace tarvolo::testing {

// The loopback server as the AI base ("/ai"), a stored app user, and the chat
// holder with short pauses, every state kept.
class ChatTest : public AnalyticsTest {
 protected:
  static constexpr ChatScreenCubit::Timings kFast{std::chrono::milliseconds(20), std::chrono::milliseconds(30),
                                                   std::chrono::milliseconds(60), std::chrono::milliseconds(80)};

  void SetUp() override {
    // The base goes first: the lines after it use server and prefs.
    AnalyticsTest::SetUp();
    qputenv("TARVOLO_AI_BASE", (server.baseUrl() + QStringLiteral("/ai")).toUtf8());
    storeSessionToken(QStringLiteral("session-1"));
    Environment::instance().setEventReporter([this](const QString &name, const Json &properties) {
      tracked.emplace_back(name, properties);
    });
    prefs->setString(QStringLiteral("user"), QStringLiteral(R"({"id":"u-1","displayName":"Ann Lee","email":"ann@example.com"})"));
  }
  void TearDown() override {
    // The holder goes while the server and the settings it works with still stand. The reporter is
    // cleared next because it captures this test object.
    cubit.reset();
    Environment::instance().setEventReporter({});
    qunsetenv("TARVOLO_AI_BASE");
    AnalyticsTest::TearDown();
  }
  void makeCubit() {
    cubit = std::make_unique<ChatScreenCubit>(ChatScreenService(), kFast);
    // Connected after construction, so the initial state is not in states. The holder is also the
    // context object, which ends the connection with it.
    QObject::connect(cubit.get(), &CubitBase::stateChanged, cubit.get(), [this] { states.push_back(cubit->state()); });
  }
  static QString ai(const QString &path) { return QStringLiteral("/ai") + path; }
  const ChatScreenLoadedV2 *chat() const { return chatOf(cubit->state()); }
  std::vector<Json> eventsNamed(const QString &name) const {
    std::vector<Json> out;
    for (const auto &[event, properties] : tracked)
      if (event == name) out.push_back(properties);
    return out;
  }

  std::unique_ptr<ChatScreenCubit> cubit;
  std::vector<ChatScreenState> states;
  std::vector<std::pair<QString, Json>> tracked;  // usage events, in order
};

}  // namespace tarvolo::testing
