// Settings of the request layer: the service hosts of the environments, the
// port, time-outs, the trust anchor and connection reuse. The application
// fills them at start-up; every request reads a copy.
#pragma once

#include <cstdint>
#include <memory>

#include "CString.h"

struct CHttpSettings {
  CString strLocalHost = u"127.0.0.1";  // "LOCAL": this machine (loomserve)
  CString strTestHost;                  // "TEST": the test service host
  CString strUpdateHost;                // "UPDATE": a server on the local network
  CString strProductionHost;            // any other environment
  int nPort = 8000;
  long nConnectTimeoutMs = 10000;
  long nTimeoutMs = 10000;  // whole request, connection included
  // A PEM file of certificates to trust (loomserve's self-signed one); empty:
  // the system's store. Peer and host verification are always on.
  CString strCaFile;
  // Keep connections and TLS sessions between requests; off gives every
  // request a fresh connection (for comparison only).
  BOOL bReuseConnections = TRUE;
  // How long a request that met 401 waits for a re-login that another
  // request started.
  long nRenewalWaitMs = 30000;
  // Object storage: "https://" + the bucket's endpoint host + "/" (a download
  // URL is this followed by the object key). "LOCAL" uses loomserve's /oss/.
  CString strStorageBaseUrl;
};

CHttpSettings GetHttpSettings();
// The settings in force, without copying them.
std::shared_ptr<const CHttpSettings> GetHttpSettingsShared();
void SetHttpSettings(const CHttpSettings& settings);
// Goes up with every SetHttpSettings, so what is derived from the settings
// can be kept until they change.
std::uint64_t GetHttpSettingsVersion();

// The host of an environment (`g_serverEnvironment`), letter case ignored.
CString HttpHostOfEnvironment(const CHttpSettings& settings, const CString& environment);

// The storage base URL of an environment: for "LOCAL" "https://" + the local
// host + ":" + the port + "/oss/", else the setting.
CString HttpStorageBaseUrl(const CHttpSettings& settings, const CString& environment);
