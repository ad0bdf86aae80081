#pragma once
// One loomserve for all tests of a suite (starting one per test costs a second each), and a
// client logged in as the administrator for each test.
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <memory>

template <typename Suite>
class SharedServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = std::make_unique<loomserve::testing::LoomserveProcess>();
        Suite::Seed(*server_);
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override { client_.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode()); }

    static void Seed(loomserve::testing::LoomserveProcess&) {} // records the suite's tests share

    static inline std::unique_ptr<loomserve::testing::LoomserveProcess> server_;
    HttpsClient client_{*server_};
};
