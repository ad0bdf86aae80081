/*
 * Starts and stops the loomserve process that a suite's tests share, and moves a service's clock
 * through its test route.
 */
#include "LoomserveSuite.h"

#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"

namespace loom::testing {

void LoomserveSuite::SetUpTestSuite() { server_ = std::make_unique<loomserve::testing::LoomserveProcess>(); }

void LoomserveSuite::TearDownTestSuite() { server_.reset(); }

void LoomserveSuite::AdvanceServiceClock(loomserve::testing::LoomserveProcess& server, std::chrono::seconds by) {
  HttpsClient client(server);
  // One hour is sent as seconds=3600. A refused call throws, so no test continues with an unmoved
  // clock.
  const HttpReply reply = client.Call("POST", "/basic/test/clock/advance", "seconds=" + std::to_string(by.count()));
  if (!reply.Ok()) throw std::runtime_error("loomserve did not move its clock: " + reply.body);
}

}  // namespace loom::testing
