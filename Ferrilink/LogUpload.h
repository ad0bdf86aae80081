#pragma once
// The log-file upload: a log file becomes a cache copy, which a worker sends to the log server
// into "Log_Bug/<category>/" and then removes.

#include <memory>

#include "CString.h"

// The worker's input, texts in the OEM code page; a text that does not fit stays empty.
struct LogUploadBlock {
  char cachePath[260] = {};
  char fileName[260] = {};
  char category[20] = {};
};

// The log server's account: installation settings, none built in.
struct LogServerSettings {
  CString host;  // "host" or "host:port"
  CString user;
  CString password;
  bool Complete() const { return !host.IsEmpty() && !user.IsEmpty(); }
};

// Section [LogServer], keys HOST, USER and PASSWORD of the settings file.
LogServerSettings ReadLogServerSettings(const CString& iniPath);
// "ConfigSvr.ini" in the folder of the library itself.
CString LogServerSettingsPath();

// Copies the log file to its cache name (an existing cache is kept and the log file with it),
// removes the log file when the copy succeeded, and fills the worker's block.
std::unique_ptr<LogUploadBlock> PrepareLogUpload(const CString& file, const CString& category);
// The worker: sends the cache copy and removes it when the server has it. Without settings or
// without the server the cache stays for a later call.
void RunLogUpload(std::unique_ptr<LogUploadBlock> block, const LogServerSettings& settings);
