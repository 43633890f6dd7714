#pragma once

#include "support/company_data_fixture.h"

#include "support/demo_backend_fixture.h"

#include <memory>

namespace tarvolo::testing {

// The Valuation and Growth tabs' holders and views against the demo backend,
// signed in, for a company the demo lists.
class CompanyTabsTest : public CompanyDataTest {
 protected:
  void SetUp() override {
    CompanyDataTest::SetUp();
    demo = std::make_unique<DemoBackendFixture>();
    demo->useForApp();
    storeSessionToken((*demo)->issueToken(QStringLiteral("user-1")));
  }
  void TearDown() override {
    demo.reset();
    CompanyDataTest::TearDown();
  }

  static Company msft() {
    Company c;
    c.ticker = QStringLiteral("MSFT");
    c.name = QStringLiteral("Microsoft");
    c.currentPrice = 400;
    return c;
  }

  std::unique_ptr<DemoBackendFixture> demo;
};

}  // namespace tarvolo::testing
