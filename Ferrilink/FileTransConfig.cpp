/*
 * Fills a transfer handle's settings and the process-wide object-storage record from INI and XML
 * files under the work folder. ReadFileTransSettingXml must run before ReadServerAccountIni on the
 * same handle, because the second falls back to the port map that the first fills. INI values pass
 * through IniText and are then Base64-decoded, decrypted or taken as they stand, depending on the
 * key. ReadUrlConfigIni and UrlConfigs share one static record under one mutex; the other readers
 * put their results into the handle, map or value they work on.
 */
#include "FileTransConfig.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <tinyxml.h>

#include <mutex>
#include <string>

#include "BuiltinResources.h"
#include "CodePage.h"
#include "CommonRoutines.h"
#include "FileHelpers.h"
#include "IniFile.h"
#include "TextConvert.h"
#include "XmlHelpers.h"

namespace {

constexpr int kMaxValueLength = 260;
constexpr char16_t kOrderFolder[] = u"\\用户文件\\订单";
constexpr char16_t kDefaultEndpoint[] = u"https://127.0.0.1:8000/ossapi/";
constexpr char16_t kDefaultBucket[] = u"loomserve";

// Created on first use, so the lock exists even when another static's constructor calls in early.
std::mutex& UrlConfigsLock() {
  static std::mutex lock;
  return lock;
}

CURLConfigs& UrlConfigsRecord() {
  static CURLConfigs record;
  return record;
}

// A value of at most 260 characters, trimmed.
CString IniText(const char16_t* section, const char16_t* key, const CString& file) {
  // The cut comes before the trim, so leading blanks count towards the 260 characters.
  CString value = ReadIniValue(section, key, file).Left(kMaxValueLength);
  return value.Trim();
}

CString OrDefault(const CString& value, const CString& fallback) { return value.IsEmpty() ? fallback : value; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool LoadXml(TiXmlDocument& document, const CString& path) { return XmlLoadFile(document, path) != FALSE; }

// An existing file is left alone, which keeps an installation's own edits.
void EnsureBuiltInFile(int resource, const CString& path) {
  if (!FileExists(path)) WriteResourceToFile(resource, u"XML", path);
}

// Returns false and leaves the flag untouched when the text is empty, so the caller's value
// stands. Other text goes through atoi: "2" gives 1, "0" and "yes" give 0.
bool FlagOf(const TiXmlElement* element, BYTE& flag) {
  const CString text = XmlElementText(element);
  if (text.IsEmpty()) return false;
  flag = std::atoi(text.ToUtf8().c_str()) != 0 ? 1 : 0;
  return true;
}

}  // namespace

FileTransSecrets ReadFileTransSecrets(const CString& workDir) {
  const CString file = workDir + u"\\运行库\\订单模块\\FileTransSecret.ini";
  FileTransSecrets secrets;
  secrets.aesKey = IniText(u"Secret", u"AESKEY", file);
  secrets.aesIv = IniText(u"Secret", u"AESIV", file);
  secrets.docUser = IniText(u"Secret", u"DOCUSER", file);
  secrets.docPassword = IniText(u"Secret", u"DOCPASSWORD", file);
  secrets.ftpUserSuffix = IniText(u"Secret", u"FTPUSERSUFFIX", file);
  secrets.ftpPasswordSuffix = IniText(u"Secret", u"FTPPASSWORDSUFFIX", file);
  secrets.dbUserSuffix = IniText(u"Secret", u"DBUSERSUFFIX", file);
  secrets.dbPasswordSuffix = IniText(u"Secret", u"DBPASSWORDSUFFIX", file);
  secrets.defaultEndpoint = OrDefault(IniText(u"ObjectStorage", u"ENDPOINT", file), kDefaultEndpoint);
  secrets.defaultBucket = OrDefault(IniText(u"ObjectStorage", u"BUCKET", file), kDefaultBucket);
  return secrets;
}

CString DecryptConfigValue(const CString& text, const CString& key, const CString& iv) {
  const std::string keyBytes = Utf16ToCodePage(key.str(), CP_ACP);
  const std::string ivBytes = Utf16ToCodePage(iv.str(), CP_ACP);
  // The lengths are checked in bytes after conversion to the ANSI code page, since the cipher
  // reads exactly 16 bytes from each buffer.
  if (keyBytes.size() != CryptoPP::AES::DEFAULT_KEYLENGTH || ivBytes.size() != CryptoPP::AES::BLOCKSIZE) return {};
  std::string cipher;
  int high = -1;
  for (char c : Utf16ToCodePage(text.str(), CP_OEMCP)) {
    const int value = HexValue(c);
    // Skipping keeps a pending high digit: "4-1" still yields the byte 0x41. A last digit without
    // a partner is dropped.
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      cipher.push_back(static_cast<char>(high << 4 | value));
      high = -1;
    }
  }
  // CBC without padding works on whole 16-byte blocks only, so 32 hex digits are the shortest text
  // that can decrypt.
  if (cipher.empty() || cipher.size() % CryptoPP::AES::BLOCKSIZE != 0) return {};
  std::string plain;
  try {
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryption(reinterpret_cast<const CryptoPP::byte*>(keyBytes.data()),
                                                             keyBytes.size(),
                                                             reinterpret_cast<const CryptoPP::byte*>(ivBytes.data()));
    // The source pumps all its input in the constructor, so the plain text is complete after this
    // statement. It owns the filter and the sink, but the filter only refers to the decryption
    // object, which must outlive it.
    CryptoPP::StringSource source(
        cipher, true,
        new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(plain),
                                                 CryptoPP::BlockPaddingSchemeDef::NO_PADDING));
  } catch (const CryptoPP::Exception&) {
    return {};
  }
  while (!plain.empty() && plain.back() == '\x07') plain.pop_back();
  return CString(CodePageToUtf16(plain, CP_ACP));
}

void ReadUrlConfigIni(const CString& workDir) {
  const CString file = workDir + kOrderFolder + u"\\URLConfig.ini";
  const FileTransSecrets secrets = ReadFileTransSecrets(workDir);
  CURLConfigs read;
  // The endpoint is stored as readable text, unlike the key id, the key secret and the bucket.
  read.endpoint = OrDefault(IniText(u"Settings", u"ENDPOINT", file), secrets.defaultEndpoint);
  read.accessKeyId = DecryptConfigValue(IniText(u"Settings", u"A_KEY_ID", file), secrets.aesKey, secrets.aesIv);
  read.accessKeySecret = DecryptConfigValue(IniText(u"Settings", u"A_KEY_S", file), secrets.aesKey, secrets.aesIv);
  // A bucket that is missing or does not decrypt comes back empty and so takes the default; the
  // two access key values have no fallback and stay empty.
  read.bucket = OrDefault(DecryptConfigValue(IniText(u"Settings", u"BUCKET", file), secrets.aesKey, secrets.aesIv),
                          secrets.defaultBucket);
  read.caFile = IniText(u"Setting", u"CaFile", workDir + u"\\运行库\\订单模块\\ConfigSvr.ini");
  // The lock is taken only after all files are read and decrypted, so readers wait just for the
  // move and see either the old record or the new one whole.
  std::lock_guard guard(UrlConfigsLock());
  UrlConfigsRecord() = std::move(read);
}

CURLConfigs UrlConfigs() {
  std::lock_guard guard(UrlConfigsLock());
  // The returned copy is made before the guard is released, so callers can use it without the
  // lock.
  return UrlConfigsRecord();
}

void ReadPathSettings(const TiXmlDocument& document, std::map<CString, FileTransPathItem>& items) {
  const TiXmlElement* root = document.RootElement();
  if (!root || std::string(root->Value()) != "Root") return;
  // These flags live outside the loop, so an entry without a flag element takes the value last
  // read from an earlier one. With UploadZip 0 in the first entry and none in the second, both get
  // 0; reordering entries can therefore change their flags.
  BYTE uploadZip = 1;
  BYTE downDelZip = 1;
  BYTE unZipFailRename = 0;
  for (const TiXmlElement* entry = root->FirstChildElement("SubItem"); entry; entry = entry->NextSiblingElement()) {
    FileTransPathItem item;
    const CString key = XmlElementText(entry->FirstChildElement("Key"));
    item.cPath = XmlElementText(entry->FirstChildElement("Path"));
    for (const TiXmlElement* param = entry->FirstChildElement("Param"); param; param = param->NextSiblingElement())
      item.params.emplace_back(XmlElementText(param->FirstChildElement("key")),
                               XmlElementText(param->FirstChildElement("value")));
    FlagOf(entry->FirstChildElement("UploadZip"), uploadZip);
    FlagOf(entry->FirstChildElement("DownDelZip"), downDelZip);
    FlagOf(entry->FirstChildElement("UnZipFailRename"), unZipFailRename);
    item.bUploadZip = uploadZip;
    item.bDownDelZip = downDelZip;
    item.bUnZipFailRename = unZipFailRename;
    // An entry without a key is dropped, though its flags still carry over to the next. Of two
    // entries with the same key the later wins.
    if (!key.IsEmpty()) items[key] = std::move(item);
  }
}

void ReadFileTransSettingXml(FileTransHandle& handle) {
  // These defaults stand when the document does not load or lacks the FTP or HTTP element.
  handle.ports[u"FTP_PORT"] = u"21";
  handle.ports[u"HTTP_PORT"] = u"8088";
  const CString folder = handle.cWorkDir + kOrderFolder;
  // The folder has to exist before the built-in files can be written into it.
  CreateFolderPath(folder);

  const CString settingFile = folder + u"\\FileTransSetting.xml";
  EnsureBuiltInFile(kFileTransSettingResource, settingFile);
  TiXmlDocument setting;
  if (LoadXml(setting, settingFile)) {
    // The pointer steps down from FileTransSetting to Port to FilePort and turns null at the first
    // missing level, which skips the port settings.
    const TiXmlElement* ports = setting.RootElement();
    if (ports && std::string(ports->Value()) == "FileTransSetting")
      ports = ports->FirstChildElement("Port");
    else
      ports = nullptr;
    if (ports) ports = ports->FirstChildElement("FilePort");
    if (ports) {
      if (const TiXmlElement* ftp = ports->FirstChildElement("FTP"))
        handle.ports[u"FTP_PORT"] = XmlElementText(ftp->FirstChildElement("Default"));
      if (const TiXmlElement* http = ports->FirstChildElement("HTTP"))
        handle.ports[u"HTTP_PORT"] = XmlElementText(http->FirstChildElement("Default"));
    }
  }

  const CString pathFile = folder + u"\\FileTransPathSetting.xml";
  EnsureBuiltInFile(kFileTransPathSettingResource, pathFile);
  TiXmlDocument paths;
  if (LoadXml(paths, pathFile)) ReadPathSettings(paths, handle.pathItems);
  std::map<CString, FileTransPathItem> builtIn;
  TiXmlDocument builtInDocument;
  // Parse needs zero-terminated text, which the std::string copy guarantees.
  const std::string builtInText(FindXmlResource(kFileTransPathSettingResource, u"XML"));
  builtInDocument.Parse(builtInText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  ReadPathSettings(builtInDocument, builtIn);
  // try_emplace adds only keys the handle does not have yet, so items from the file win and the
  // built-in ones fill the gaps.
  for (auto& [key, item] : builtIn) handle.pathItems.try_emplace(key, std::move(item));
}

void ReadServerAccountIni(FileTransHandle& handle) {
  // Cleared first because some fields are assigned only on certain branches below and would
  // otherwise keep values from an earlier read.
  for (CString* field :
       {&handle.cDbServer, &handle.cDbName, &handle.cDbUser, &handle.cDbPassword, &handle.cFactoryCode,
        &handle.cFactoryCode2, &handle.cLocalServer, &handle.cFileServer, &handle.cFtpUser, &handle.cFtpPassword})
    field->Empty();
  handle.bObjectStorage = 0;

  const CString file = handle.cWorkDir + u"\\运行库\\订单模块\\ConfigSvr.ini";
  const bool derivedAccounts = IniText(u"Setting", u"LG_CHK_APPLY", file) == u"TRUE";
  const CString server = Base64DecodeText(IniText(u"SQLSVR", u"SVR", file));
  CString host;
  // A comma separates host and database port: "db1,1500" is kept whole and gives host "db1", while
  // "db1" becomes "db1,1433". The file server reuses the host without the database port.
  if (server.Find(u',') >= 0) {
    handle.cDbServer = server;
    host = server.Left(server.Find(u','));
  } else {
    host = server;
    handle.cDbServer.Format(u"%s,%s", server, u"1433");
  }
  handle.cLocalServer = IniText(u"SQLSVR", u"SVRLOCAL", file);
  const CString httpMode = OrDefault(IniText(u"SQLSVR", u"HTTPMODE", file), u"FALSE");
  handle.bObjectStorage = httpMode == u"TRUE" ? 1 : 0;
  CString port = Base64DecodeText(IniText(u"SQLSVR", u"FILEPORT", file));
  // An explicit FILEPORT wins; otherwise the transfer mode just read picks the port, so
  // bObjectStorage must be set before this line.
  if (port.IsEmpty()) port = handle.ports[handle.bObjectStorage ? u"HTTP_PORT" : u"FTP_PORT"];
  if (!host.IsEmpty()) handle.cFileServer = host + u":" + port;
  handle.cDbName = Base64DecodeText(IniText(u"SQLSVR", u"DB", file));
  CString factory = IniText(u"SQLSVR", u"UCODE", file);
  factory.MakeUpper();
  handle.cFactoryCode = factory;
  handle.cFactoryCode2 = factory;

  const FileTransSecrets secrets = ReadFileTransSecrets(handle.cWorkDir);
  handle.cDocUser = secrets.docUser;
  handle.cDocPassword = secrets.docPassword;
  // Derived accounts are the database name plus a suffix: name "abc" and suffix "_f" give "abc_f".
  // With no database name, all four account fields stay empty.
  if (derivedAccounts) {
    if (!handle.cDbName.IsEmpty()) {
      handle.cFtpUser = handle.cDbName + secrets.ftpUserSuffix;
      handle.cFtpPassword = handle.cDbName + secrets.ftpPasswordSuffix;
      handle.cDbUser = handle.cDbName + secrets.dbUserSuffix;
      handle.cDbPassword = handle.cDbName + secrets.dbPasswordSuffix;
    }
  } else {
    handle.cFtpUser = secrets.docUser;
    handle.cFtpPassword = secrets.docPassword;
    handle.cDbUser = Base64DecodeText(IniText(u"SQLSVR", u"UID", file));
    handle.cDbPassword = Base64DecodeText(IniText(u"SQLSVR", u"PWD", file));
  }

  handle.cUserId.Empty();
  const CString userFile = handle.cWorkDir + kOrderFolder + u"\\Loomdesk.ini";
  // Any mode other than 0 or 1 leaves the user id empty.
  if (handle.nMode == 0)
    handle.cUserId = Base64DecodeText(IniText(u"ACT", u"USERID", userFile));
  else if (handle.nMode == 1)
    handle.cUserId = Base64DecodeText(IniText(u"CUSACT", u"USERID", userFile));
}
