/*
 * Logs an error when a registered tool window failed, a warning when none was registered.
 */
#include "ToolWindowOwner.h"

#include <glog/logging.h>

void LogToolWindowNotMade(const char* name, bool registered) {
  if (registered)
    LOG(ERROR) << name << " could not be created";
  else
    LOG(WARNING) << name << " is not built into this program";
}
