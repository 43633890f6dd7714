#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"
#include "environment/environment.h"

#include "await_failure.h"

#include <QCoro/QCoroTask>
#include <QUuid>
#include <gtest/gtest.h>

namespace tarvolo::platform {
namespace {

// Runs the same round trip against any store.
void expectRoundTrip(SecureStore &store, const QString &key) {
  QString failure;
  auto read = [&] {
    auto value = awaitValue(store.read(key), failure);
    EXPECT_EQ(failure, QString());
    return value ? *value : std::optional<QString>(QStringLiteral("<failed>"));
  };
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_EQ(awaitFailure(store.write(key, QStringLiteral("first"))), QString());
  EXPECT_EQ(awaitFailure(store.write(key, QStringLiteral("second"))), QString());
  EXPECT_EQ(read(), QStringLiteral("second"));
  EXPECT_EQ(awaitFailure(store.remove(key)), QString());
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_EQ(awaitFailure(store.remove(key)), QString());  // removing a missing entry is fine
}

TEST(SecureStoreTest, MemoryStoreKeepsTheLastValueAndForgetsRemovedOnes) {
  MemorySecureStore store;
  expectRoundTrip(store, QStringLiteral("session_token"));
  QCoro::waitFor(store.write(QStringLiteral("a"), QStringLiteral("1")));
  QCoro::waitFor(store.write(QStringLiteral("b"), QString()));
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("b"))), QString());  // an empty value is still a value
  EXPECT_EQ(store.size(), 2);
}

TEST(SecureStoreTest, KeychainStoreWorksWithOrWithoutASecretServiceAndWarnsOnce) {
  QStringList warnings;
  auto &logger = Environment::instance().logger();
  logger.setSink([&](LogLevel level, const QString &line) {
    if (level == LogLevel::warning) warnings << line;
  });
  // A service name of its own, so a real keyring on the machine is not touched.
  KeychainSecureStore store(QStringLiteral("Tarvolo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
  expectRoundTrip(store, QStringLiteral("session_token"));
  expectRoundTrip(store, QStringLiteral("other"));
  logger.setSink({});

  if (store.usingMemoryFallback()) {
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains(QStringLiteral("kept in memory")));
    EXPECT_FALSE(warnings.front().contains(QStringLiteral("second")));  // never the secret itself
  } else {
    EXPECT_TRUE(warnings.isEmpty());
  }
}

}  // namespace
}  // namespace tarvolo::platform
