/*
 * Reads the machine's address from the interface list and builds its id from processor data. Both
 * functions give a usable text even when the system call or CPUID query fails.
 */
#include "MachineInfo.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdint>
#include <fstream>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

#if !(defined(__i386__) || defined(__x86_64__))
// Folds the lines of /proc/cpuinfo that identify the processor into two numbers.
void CpuInfoWords(std::uint32_t& high, std::uint32_t& low) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  std::uint32_t a = 2166136261u, b = 0;
  while (std::getline(in, line)) {
    if (line.empty()) break;  // the first processor is enough
    // These lines are left out of the hash.
    if (line.rfind("processor", 0) == 0 || line.rfind("BogoMIPS", 0) == 0) continue;
    // Unsigned arithmetic wraps, and the running value carries over from line to line, so line
    // order matters.
    for (unsigned char c : line) a = (a ^ c) * 16777619u;
    // Mixes in the hash of all lines so far, not of this line alone.
    if (line.rfind("CPU part", 0) == 0 || line.rfind("CPU implementer", 0) == 0) b = b * 31 + a;
  }
  high = a;
  low = b;
}
#endif

}  // namespace

CString GetLocalIp() {
  CString result(u"127.0.0.1");
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return result;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // getifaddrs may list interfaces without an address.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    if ((it->ifa_flags & IFF_UP) == 0 || (it->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
      result = CString(text);
      break;
    }
  }
  freeifaddrs(list);
  return result;
}

CString GetCpuId() {
  std::uint32_t high = 0, low = 0;
#if defined(__i386__) || defined(__x86_64__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // If leaf 1 is not supported, both words stay 0 and the id is sixteen zeros.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    high = edx;
    low = eax;
  }
#else
  CpuInfoWords(high, low);
#endif
  CString id;
  id.Format(u"%08X%08X", high, low);
  return id;
}
