/*
 * Keeps one process-wide set of services behind a mutex, so that installing and reading them can
 * happen on different threads.
 */
#include "GridPanelServices.h"

#include <mutex>

namespace {

struct Installed {
  std::mutex lock;
  GridPanelServices services;
};

Installed& TheServices() {
  static Installed installed;
  return installed;
}

}  // namespace

GridPanelServices SetGridPanelServices(GridPanelServices services) {
  Installed& installed = TheServices();
  std::lock_guard<std::mutex> guard(installed.lock);
  std::swap(installed.services, services);
  return services;
}

GridPanelServices GetGridPanelServices() {
  Installed& installed = TheServices();
  std::lock_guard<std::mutex> guard(installed.lock);
  // The caller gets a copy and so runs the callbacks without holding the lock.
  return installed.services;
}
