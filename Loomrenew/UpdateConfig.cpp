/*
 * Builds the updater's settings in two layers: built-in addresses and program lists first, then
 * the members of update.conf over them. Lists of both layers go through the same JSON reading and
 * name conversion, so they hold names of one form. An empty text, one that does not parse or one
 * that is not an object leaves the built-in layer whole.
 */
#include "UpdateConfig.h"

#include "FileCheck.h"
#include "StandardResult.h"
#include "VersionManifest.h"

#ifndef LOOMRENEW_SERVICE_HOST
#define LOOMRENEW_SERVICE_HOST "127.0.0.1"
#endif

namespace {

std::vector<CString> ProgramList(const CString& json) {
  std::vector<CString> names;
  CStandardResult list(json);
  list.GetDataTextVector(names);
  for (CString& name : names) name = InstalledProgramName(name);
  return names;
}

// A member that is an array or object, as JSON text; empty when absent.
bool ListMember(const CStandardResult& conf, const CString& key, std::vector<CString>& list) {
  const CString json = conf.GetDataJson(key);
  // A `killprogram` of "[]" still gives text and so empties the list; a plain string gives none
  // and keeps the built-in one.
  if (json.IsEmpty()) return false;
  list = ProgramList(json);
  return true;
}

}  // namespace

UpdateConfig LoadUpdateConfig(const CString& installFolder) {
  UpdateConfig config;
  config.installFolder = installFolder;
  config.serviceUrl = CString(u"https://") + CString(LOOMRENEW_SERVICE_HOST) + u":8000/basic";
  config.versionUrl = CString(u"https://") + CString(LOOMRENEW_SERVICE_HOST) + u":8000/basic/basic/version/get/newest";
  config.killPrograms = ProgramList(u"[\"Loomdesk.exe\",\"Loomdesk1.exe\"]");
  config.runPrograms = ProgramList(u"[\"Loomdesk.exe\"]");
  const CString text = ReadUtf16TextFile(installFolder + u"\\update.conf");
  if (text.IsEmpty()) return config;
  CStandardResult conf(text);
  if (!conf.ParseData() || !conf.IsDataObject()) return config;
  config.serviceUrl = conf.GetDataString(u"url");
  config.versionUrl = conf.GetDataString(u"urlupdate");
  ListMember(conf, u"killprogram", config.killPrograms);
  ListMember(conf, u"runprogram", config.runPrograms);
  return config;
}
