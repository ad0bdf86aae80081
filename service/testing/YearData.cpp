#include "testing/YearData.h"

#include <cstdlib>
#include <stdexcept>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace loomserve::testing {

namespace {

constexpr int kYearParts = 3;

int PartsToSeed() {
  const char* given = std::getenv("LOOMDESK_BENCH_YEAR_PARTS");
  const int parts = given ? std::atoi(given) : kYearParts;
  return parts < 1 ? 1 : parts > kYearParts ? kYearParts : parts;
}

}  // namespace

std::vector<std::string> MidSizeYear() {
  std::vector<std::string> parts;
  for (int part = 0; part < PartsToSeed(); ++part)
    parts.push_back("seed=" + std::to_string(2026 + part) +
                    "&incomes=0&orders=10000&records=100000&tickets=30000&yarn=0&rework=0");
  return parts;
}

void SeedYearInto(LoomserveProcess& server, const std::vector<std::string>& parts) {
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // A part may outlast the client's usual time limit on a loaded machine.
  client.timeoutSeconds = 600;
  for (const std::string& part : parts)
    if (const HttpReply reply = client.Call("POST", "/basic/test/seed/year", part); !reply.Ok())
      throw std::runtime_error("the year seed " + part + " failed: " +
                               (reply.body.empty() ? "no reply (curl code " + std::to_string(reply.curlCode) + ")"
                                                   : reply.body.substr(0, 300)));
}

}  // namespace loomserve::testing
