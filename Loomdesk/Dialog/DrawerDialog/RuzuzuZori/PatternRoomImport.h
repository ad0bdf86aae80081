// A style imported from a pattern-room account (导入款式) as data: the request body, the reply
// read into working copies, the header labels and the columns matched to them, the matrix
// rows of the colour groups and the size chart merged with the default scheme. The page takes
// the working copies over only from an accepted reply.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "DBGridFieldSet.h"
#include "DBPatternRoom.h"
#include "DBSizePart.h"
#include "DBWeavingOrderColorScale.h"
#include "WeavSizeMgnData.h"

// One colour entry of a colour group.
struct ImportedColourEntry {
  CString group;     // seZuName
  CString position;  // seWei: "主色", "配色1" ...
  CString number;    // seHao
  CString name;      // seMing
};

struct ImportedBaseInfo {
  CString cBaseSize;
  double cDifference = 0.0;
  double cSunhao = 0.0;
  double fWeight = 0.0;
  double fWatseWeight = 0.0;
  int bMultiSizeMode = 0;
};

class CImportedStyleData {
 public:
  void Clear();

  std::map<CString, CString> fields;  // kuanshi member name -> value text
  std::vector<CString> sizes;
  std::map<CString, std::vector<ImportedColourEntry>> colourGroups;
  std::vector<CString> pictures;  // object-storage paths
  std::vector<ImportedBaseInfo> baseInfo;
};

// One element of the reply's size-chart list.
struct ImportedSizePart {
  CString size;  // cChima
  CString name;  // cName
  double value = 0.0;
};

// Everything one reply gives.
struct PatternRoomReply {
  CImportedStyleData style;
  std::map<CString, CString> columns;  // cColID -> cDisplayName
  CDBWeavingOrderColorScaleList scales;
  CDBWeavingOrderColorScaleWeightList weights;
  std::vector<ImportedSizePart> sizeParts;
  CWeavSizeMgnData sizeChart;  // the measured values merged with the default scheme
};

// FALSE, nothing taken, unless `code` is the text "000000" and `data` an object; members of
// another type than expected are skipped.
BOOL ParsePatternRoomStyleReply(const rapidjson::Value& reply, PatternRoomReply& out);
// A kuanshi member's value as text ("1"/"0", "%.2f" at single precision, "%d"; else empty).
CString ImportedFieldText(const rapidjson::Value& value);

// The measuring parts of the "/"-separated setting (empty pieces left out).
std::vector<CString> SplitPartNames(const CString& setting);
// The size-chart values the reply gives (name: the position): sizes among `sizes`, names among
// `partNames`, "衣长" and "胸宽" written "身长" and "胸围".
std::vector<ImportedSizePart> MeasuredSizeRows(const std::vector<ImportedSizePart>& parts,
                                               const std::set<CString>& sizes, const std::vector<CString>& partNames);
// The chart of the default scheme "默认方案" with the measured values over the scheme's own;
// measured rows the scheme lacks are added to it (in memory). Without measured rows the chart
// stays empty.
void MergeDefaultSizeScheme(const std::vector<ImportedSizePart>& measured, CDBSizeSchemeInfoList& scheme,
                            CWeavSizeMgnData& chart);

// Order field key -> caption: the built-in captions, each replaced by the user's caption of
// the order table's setting of that key.
std::map<CString, CString> ImportFieldLabels(const CDBGridFieldSetList& settings);
// Column id -> the first key (in key order) whose caption is the column's display name.
std::map<CString, CString> MatchImportColumns(const std::map<CString, CString>& columns,
                                              const std::map<CString, CString>& labels);

// The colours of one matrix row of a colour group.
struct ImportedColourRow {
  CString mainNumber;
  CString mainName;
  CString matchNumbers;
  CString matchNames;
};
// One row per group in group-name order: the last "主色" entry, the "配色…" entries joined by ",".
std::vector<ImportedColourRow> ImportColourRows(const std::map<CString, std::vector<ImportedColourEntry>>& groups);
// The imported sizes that name an entry of the garment-size dictionary.
std::set<CString> ImportMatrixSizes(const std::vector<CString>& sizes, const std::set<CString>& dictionary);
// The folder of the imported style's pictures, below the given root; empty for a style number
// that cannot name a folder.
CString ImportPictureFolder(const CString& root, const CString& styleNo);
