// loomserve's own tests: the suite's loomserve and a client logged in as the
// administrator for each test. A suite may seed records its tests share.
#pragma once

#include "LoomserveSuite.h"
#include "testing/HttpsClient.h"

template <typename Suite>
class SharedServerTest : public loom::testing::LoomserveSuite {
 protected:
  static void SetUpTestSuite() {
    LoomserveSuite::SetUpTestSuite();
    Suite::Seed(*server_);
  }
  void SetUp() override { client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode()); }

  static void Seed(loomserve::testing::LoomserveProcess&) {}  // records the suite's tests share

  HttpsClient client_{*server_};
};
