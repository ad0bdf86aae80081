#pragma once
// The installation's settings files that a transfer handle is made from: URLConfig.ini (the
// process-wide object-storage settings), FileTransSetting.xml and FileTransPathSetting.xml
// (written from the built-in content when missing), ConfigSvr.ini, the per-user Loomdesk.ini,
// and FileTransSecret.ini with the key of the encrypted values and the document-server account.
// None of the values read here is ever logged.

#include <map>

#include "CString.h"
#include "FileTransHandle.h"

class TiXmlDocument;

// The object-storage settings of URLConfig.ini [Settings], shared by every handle.
struct CURLConfigs {
  CString endpoint;
  CString accessKeyId;
  CString accessKeySecret;
  CString bucket;
  // ConfigSvr.ini [Setting] CaFile of the installation: the certificates the storage's peer is
  // verified against (empty: the system's).
  CString caFile;
};

// FileTransSecret.ini [Secret] under the work folder ("运行库\订单模块\").
struct FileTransSecrets {
  CString aesKey;  // 16 characters, else no value decrypts
  CString aesIv;
  CString docUser;
  CString docPassword;
  CString ftpUserSuffix;
  CString ftpPasswordSuffix;
  CString dbUserSuffix;
  CString dbPasswordSuffix;
  CString defaultEndpoint;  // [ObjectStorage] ENDPOINT, loomserve's by default
  CString defaultBucket;    // [ObjectStorage] BUCKET
};

FileTransSecrets ReadFileTransSecrets(const CString& workDir);

// Reads "用户文件\订单\URLConfig.ini" into the process-wide record, under its lock.
void ReadUrlConfigIni(const CString& workDir);
// A copy of the process-wide record, taken under its lock.
CURLConfigs UrlConfigs();

// Hex-decodes the text (other characters skipped), decrypts it with AES-128-CBC without undoing
// any padding, removes trailing bytes of value 7 and reads the rest as ANSI text. Empty when
// the key or vector is not 16 characters or the data does not decrypt.
CString DecryptConfigValue(const CString& text, const CString& key, const CString& iv);

// FileTransSetting.xml and FileTransPathSetting.xml into the handle's ports and path items.
void ReadFileTransSettingXml(FileTransHandle& handle);
// The entries of a path-settings document into the map (an entry of the same key replaced).
void ReadPathSettings(const TiXmlDocument& document, std::map<CString, FileTransPathItem>& items);
// ConfigSvr.ini and the per-user Loomdesk.ini into the handle's servers and accounts.
void ReadServerAccountIni(FileTransHandle& handle);
