#pragma once
// The version manifest the service publishes: its parsing with the field limits, the version
// comparison and the version query.

#include <vector>

#include "CString.h"
#include "ProgramNames.h"

struct ManifestFileEntry {
  CString file;    // installed name (".exe" dropped), empty when at or above 260 characters
  CString folder;  // installation folder + "\" + path
  int type = 0;    // 0: compared by file version, else by digest
  CString version;
  CString md5;
  CString sha256;  // as the service gives it; one that is not a SHA-256 matches nothing
  CString url;
  int size = 0;
  // A plain file name inside a relative folder of the installation; entries that are not are
  // never downloaded or installed.
  bool safe = false;
  // A program (".exe" in the manifest) or a library (".so"): installed with execute rights.
  bool program = false;
};

struct VersionManifest {
  int valid = 0;
  CString version;
  CString packageUrl;
  CString packageName;
  int packageSize = 0;
  std::vector<ManifestFileEntry> files;
};

// Whether the text is exactly `digits` hexadecimal digits (either case).
bool IsHexDigest(const CString& text, int digits);

VersionManifest ParseVersionManifest(const CString& text, const CString& installFolder);

// Bit 1 when the two versions differ: in their number of dotted parts or in any part. A version
// without 1 to 99 characters has no parts.
int CompareVersionText(const VersionManifest& recorded, const VersionManifest& fresh);

// The manifest text of the service's newest-version reply; empty on any failure, for an empty
// URL and for one that is not https (the manifest is trusted only over verified TLS).
CString QueryNewestVersion(const CString& versionUrl);
