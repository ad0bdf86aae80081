#pragma once
// An installation root in object-storage mode: ConfigSvr.ini with HTTPMODE TRUE, the database
// name F01DB, the factory DEMO01 and the CA file, the test key's secrets file, and URLConfig.ini
// with the endpoint and the access key encrypted under the test key.
#include <string>

#include "Base64.h"
#include "ConfigCipher.h"
#include "TempFolder.h"

struct ObjectStorageInstallation {
  void Write(const std::string& endpoint, const std::string& keyId, const std::string& keySecret,
             const std::string& caFile, const std::string& pathSettings = {}) const {
    const auto b64 = [](const char* text) { return CBase64::EncodeText(CString(text)).ToUtf8(); };
    root.Write("运行库/订单模块/ConfigSvr.ini", "[SQLSVR]\nSVR=" + b64("127.0.0.1") +
                                                    "\nHTTPMODE=TRUE\nDB=" + b64("F01DB") +
                                                    "\nUCODE=DEMO01\n[Setting]\nCaFile=" + caFile + "\n");
    root.Write("运行库/订单模块/FileTransSecret.ini",
               std::string("[Secret]\nAESKEY=") + kTestConfigKey + "\nAESIV=" + kTestConfigIv + "\n");
    root.Write("用户文件/订单/URLConfig.ini",
               "[Settings]\nENDPOINT=" + endpoint + "\nA_KEY_ID=" + EncryptConfigValue(keyId) +
                   "\nA_KEY_S=" + EncryptConfigValue(keySecret) + "\nBUCKET=" + EncryptConfigValue("loomserve") + "\n");
    if (!pathSettings.empty()) root.Write("用户文件/订单/FileTransPathSetting.xml", pathSettings);
  }
  TempFolder root;
};
