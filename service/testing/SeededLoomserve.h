// A loomserve of its own for a benchmark: the administrator logged in and the records of one
// test route's seed stored before the first measurement; a seed that fails stops the benchmark.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/YearData.h"

namespace loomserve::testing {

struct SeededLoomserve {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
};

// The loomserve with its administrator logged in, nothing seeded.
inline SeededLoomserve StartLoggedInLoomserve() {
  SeededLoomserve s;
  s.server = std::make_unique<LoomserveProcess>();
  s.client = std::make_unique<HttpsClient>(*s.server);
  s.client->Login(s.server->AdminUser(), s.server->AdminPassword(), s.server->FactoryCode());
  return s;
}

// The loomserve holding the year's parts (SeedYearInto: a copy kept from the first program that
// seeded them) with its administrator logged in.
inline SeededLoomserve StartLoomserveWithYear(const std::vector<std::string>& parts) {
  SeededLoomserve s;
  s.server = std::make_unique<LoomserveProcess>();
  SeedYearInto(*s.server, parts);
  s.client = std::make_unique<HttpsClient>(*s.server);
  s.client->Login(s.server->AdminUser(), s.server->AdminPassword(), s.server->FactoryCode());
  return s;
}

inline SeededLoomserve StartSeededLoomserve(const std::string& seedPath, const std::string& seedQuery) {
  SeededLoomserve s = StartLoggedInLoomserve();
  // A large seed may outlast the client's usual time limit on a loaded machine.
  const long usual = s.client->timeoutSeconds;
  s.client->timeoutSeconds = 600;
  const HttpReply seeded = s.client->Call("POST", seedPath, seedQuery);
  s.client->timeoutSeconds = usual;
  if (!seeded.Ok())
    throw std::runtime_error(seedPath + ": " +
                             (seeded.body.empty() ? "no reply (curl code " + std::to_string(seeded.curlCode) + ")"
                                                  : seeded.body.substr(0, 300)));
  return s;
}

}  // namespace loomserve::testing
