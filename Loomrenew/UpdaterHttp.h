#pragma once
// The updater's two transfers over libcurl: a GET whose body is read as text and a download
// into a file. Peer and host are always verified, against the configured certificates.

#include <cstddef>

#include "CString.h"

// The certificate file the transfers trust; empty: the system's certificates.
void SetUpdaterCaFile(const CString& path);
CString GetUpdaterCaFile();
// [Setting] CaFile of ConfigSvr.ini in the installation folder (empty when not set).
CString ReadInstallationCaFile(const CString& installFolder);

// GET of the URL (with `request` as body when not empty): 0 with the body text ("{}" for an
// empty body) when the status is below 400; the negative status with the body kept when it is
// 400 or more; a negative libcurl code, body untouched, when the transfer failed.
int UpdaterHttpGet(CString& body, const CString& request, const CString& url);

// Downloads the URL into folder\file (truncated first): 1 when the whole transfer ended without
// error, with a status below 400 and at least one byte; else 0. The file stays in every case.
int UpdaterDownloadFile(const CString& folder, const CString& file, const CString& url);

struct UpdaterDownloadState {
  std::FILE* file = nullptr;
  long long bytes = 0;
};
// libcurl's write callback of the download: writes the block, the items written.
std::size_t UpdaterProgressCallback(char* data, std::size_t size, std::size_t count, void* state);
