#include "state/holder_provider.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

namespace tarvolo::testing {
namespace {

class Holder : public QObject {};

// A lazily provided holder is made on its first lookup from below its owner,
// once; an eager one beside it is found as before, and nothing is found
// once the owner has gone.
TEST(HolderProvider, ALazyHolderIsMadeOnItsFirstLookupOnce) {
  auto owner = std::make_unique<QWidget>();
  auto *child = new QWidget(owner.get());
  QObject eager;
  provideHolder<QObject>(owner.get(), &eager);
  std::unique_ptr<Holder> made;
  int makes = 0;
  provideHolderLazily<Holder>(owner.get(), std::function<Holder *()>([&] {
    ++makes;
    made = std::make_unique<Holder>();
    return made.get();
  }));
  EXPECT_EQ(makes, 0) << "nothing is made before it is asked for";
  EXPECT_EQ(lookupHolder<QObject>(child), &eager);
  EXPECT_EQ(makes, 0);
  Holder *first = lookupHolder<Holder>(child);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(lookupHolder<Holder>(owner.get()), first);
  EXPECT_EQ(makes, 1);
  QWidget outside;
  EXPECT_EQ(lookupHolder<Holder>(&outside), nullptr);
  owner.reset();
  EXPECT_EQ(lookupHolder<Holder>(&outside), nullptr);
  EXPECT_EQ(makes, 1);
}

}  // namespace
}  // namespace tarvolo::testing
