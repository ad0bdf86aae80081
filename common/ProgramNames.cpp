/*
 * Strips a final ".exe" in any case; ".exe" alone stays.
 */
#include "ProgramNames.h"

CString InstalledProgramName(const CString& name) {
  if (name.GetLength() > 4 && name.Right(4).CompareNoCase(u".exe") == 0) return name.Left(name.GetLength() - 4);
  return name;
}
