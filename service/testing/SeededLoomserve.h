// A loomserve of its own for a benchmark: the administrator logged in and the records of one
// test route's seed stored before the first measurement.
#pragma once

#include <memory>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace loomserve::testing {

struct SeededLoomserve {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
};

inline SeededLoomserve StartSeededLoomserve(const std::string& seedPath, const std::string& seedQuery) {
  SeededLoomserve s;
  s.server = std::make_unique<LoomserveProcess>();
  s.client = std::make_unique<HttpsClient>(*s.server);
  s.client->Login(s.server->AdminUser(), s.server->AdminPassword(), s.server->FactoryCode());
  s.client->Call("POST", seedPath, seedQuery);
  return s;
}

}  // namespace loomserve::testing
