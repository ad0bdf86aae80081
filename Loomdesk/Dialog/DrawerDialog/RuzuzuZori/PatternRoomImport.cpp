/*
 * Turns a pattern-room reply into data that an order can take over. ParsePatternRoomStyleReply
 * reads the reply into a PatternRoomReply, and the other functions work on parts of such data:
 * MeasuredSizeRows yields the rows that MergeDefaultSizeScheme expects, MatchImportColumns
 * compares the reply's columns with the captions from ImportFieldLabels, and ImportColourRows
 * flattens the colour groups. Nothing is kept between calls. Results go to return values or out
 * parameters, and MergeDefaultSizeScheme also extends the scheme list it is given.
 */
#include "PatternRoomImport.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "DBRequests.h"
#include "FileHelpers.h"
#include "JsonHelpers.h"
#include "OrderReplyReading.h"

namespace {

using order_reply::ArrayMember;
using order_reply::SuccessData;

constexpr char16_t kDefaultScheme[] = u"默认方案";

// A missing member and one that is not a string both read as empty text, so callers cannot tell
// them from an empty value.
CString TextOf(const rapidjson::Value& object, const char* name) {
  const auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString() ? JsonValueToText(it->value) : CString();
}

// A measurement or weight: any JSON number (a whole number such as 65 is 65.0), else the fallback.
double RealOf(const rapidjson::Value& object, const char* name) {
  const auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

// IsInt holds only for integers that fit 32 bits: 1.0 and 5000000000 both read as 0, just like a
// missing member.
int IntOf(const rapidjson::Value& object, const char* name) {
  const auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

template <class Record, class List>
void AppendRecords(const rapidjson::Value& data, const char* name, List& list) {
  order_reply::ForEachRecord<Record>(ArrayMember(data, name), CObjectReflectJson::MissingMember::Keep,
                                     [&](const Record& record) { list.AddCopy(record); });
}

// ImportColourRows puts a comma after each entry, and the surplus is cut here. A text of nothing
// but commas, such as ",,", becomes empty.
CString CutTrailingCommas(CString text) {
  while (!text.IsEmpty() && text.Right(1) == u",") text = text.Left(text.GetLength() - 1);
  return text;
}

}  // namespace

void CImportedStyleData::Clear() {
  fields.clear();
  sizes.clear();
  colourGroups.clear();
  pictures.clear();
  baseInfo.clear();
}

// How the number was written decides its form: 65 gives "65" but 65.0 gives "65.00". Null, arrays,
// objects and integers beyond 32 bits match no branch and give an empty text.
CString ImportedFieldText(const rapidjson::Value& value) {
  CString text;
  if (value.IsBool()) return value.GetBool() ? CString(u"1") : CString(u"0");
  if (value.IsString()) return JsonValueToText(value);
  if (value.IsInt()) {
    text.Format(u"%d", value.GetInt());
  } else if (value.IsDouble()) {
    // The detour through float rounds to single precision before formatting, so 16777217.0 comes
    // out as "16777216.00".
    text.Format(u"%.2f", static_cast<double>(static_cast<float>(value.GetDouble())));
  }
  return text;
}

BOOL ParsePatternRoomStyleReply(const rapidjson::Value& reply, PatternRoomReply& out) {
  const rapidjson::Value* data = SuccessData(reply);
  // Up to here `out` is untouched. After this point each list is optional: one that ArrayMember
  // does not find leaves its part of `out` as it was, and the result is still TRUE. Nothing is
  // cleared beforehand, so vectors grow and map entries are overwritten if `out` is not empty on
  // entry.
  if (data == nullptr) return FALSE;
  if (const auto* list = ArrayMember(*data, "kuanshi")) {
    // All objects of this list write into the same field map, so a name repeated in a later object
    // replaces the earlier value.
    for (const auto& object : list->GetArray()) {
      if (!object.IsObject()) continue;
      for (const auto& member : object.GetObject())
        out.style.fields[JsonValueToText(member.name)] = ImportedFieldText(member.value);
    }
  }
  if (const auto* list = ArrayMember(*data, "fieldList")) {
    for (const auto& field : list->GetArray())
      if (field.IsObject()) out.columns[TextOf(field, "cColID")] = TextOf(field, "cDisplayName");
  }
  if (const auto* list = ArrayMember(*data, "baseInfoList")) {
    for (const auto& base : list->GetArray()) {
      if (!base.IsObject()) continue;
      out.style.baseInfo.push_back({TextOf(base, "cBaseSize"), RealOf(base, "cDifference"), RealOf(base, "cSunhao"),
                                    RealOf(base, "fWeight"), RealOf(base, "fWatseWeight"),
                                    IntOf(base, "bMultiSizeMode")});
    }
  }
  AppendRecords<CDBWeavingOrderColorScale>(*data, "scaleInfoList", out.scales);
  AppendRecords<CDBWeavingOrderColorScaleWeight>(*data, "weightList", out.weights);
  if (const auto* list = ArrayMember(*data, "picList")) {
    for (const auto& path : list->GetArray())
      if (path.IsString()) out.style.pictures.push_back(JsonValueToText(path));
  }
  if (const auto* list = ArrayMember(*data, "seZuList")) {
    for (const auto& entry : list->GetArray()) {
      if (!entry.IsObject()) continue;
      ImportedColourEntry colour{TextOf(entry, "seZuName"), TextOf(entry, "seWei"), TextOf(entry, "seHao"),
                                 TextOf(entry, "seMing")};
      // Entries of one group are gathered even when they are not adjacent in the reply, and keep
      // their reply order within the group. An entry without seZuName falls into the group with
      // the empty name.
      out.style.colourGroups[colour.group].push_back(colour);
    }
  }
  if (const auto* list = ArrayMember(*data, "sizeList")) {
    for (const auto& size : list->GetArray())
      if (size.IsString()) out.style.sizes.push_back(JsonValueToText(size));
  }
  if (const auto* list = ArrayMember(*data, "sizePartInfoList")) {
    for (const auto& part : list->GetArray())
      if (part.IsObject())
        out.sizeParts.push_back({TextOf(part, "cChima"), TextOf(part, "cName"), RealOf(part, "fSize")});
  }
  return TRUE;
}

std::vector<CString> SplitPartNames(const CString& setting) {
  std::vector<CString> names;
  int start = 0;
  // The bound includes the length itself, so the text after the last slash gets its turn; start
  // then becomes length + 1 and ends the loop. "衣长//胸宽" is cut into 衣长, an empty piece and 胸宽, of
  // which the empty one is dropped.
  while (start <= setting.GetLength()) {
    int end = setting.Find(u'/', start);
    if (end < 0) end = setting.GetLength();
    const CString piece = setting.Mid(start, end - start);
    if (!piece.IsEmpty()) names.push_back(piece);
    start = end + 1;
  }
  return names;
}

std::vector<ImportedSizePart> MeasuredSizeRows(const std::vector<ImportedSizePart>& parts,
                                               const std::set<CString>& sizes, const std::vector<CString>& partNames) {
  std::vector<ImportedSizePart> rows;
  for (const ImportedSizePart& part : parts) {
    if (!sizes.contains(part.size)) continue;
    if (std::find(partNames.begin(), partNames.end(), part.name) == partNames.end()) continue;
    // The filter above compares the reply's own names, so partNames has to list 衣长 rather than 身长.
    // The renaming comes afterwards because the merge matches positions by exact text.
    const CString position = part.name == CString(u"衣长")   ? CString(u"身长")
                             : part.name == CString(u"胸宽") ? CString(u"胸围")
                                                             : part.name;
    rows.push_back({part.size, position, part.value});
  }
  return rows;
}

void MergeDefaultSizeScheme(const std::vector<ImportedSizePart>& measured, CDBSizeSchemeInfoList& scheme,
                            CWeavSizeMgnData& chart) {
  // The chart is emptied before the early return, so a reply without measured rows cannot leave an
  // older chart standing.
  chart.Clear();
  if (measured.empty()) return;
  // Collects pointers to the default scheme's rows, which stay in the list; entries of another
  // type or scheme are passed over.
  const auto defaultRows = [&scheme] {
    std::vector<CDBSizeSchemeInfoData*> rows;
    for (POSITION pos = scheme.GetHeadPosition(); pos != nullptr;)
      if (auto* row = dynamic_cast<CDBSizeSchemeInfoData*>(scheme.GetNext(pos)))
        if (row->cSchemeName == CString(kDefaultScheme)) rows.push_back(row);
    return rows;
  };
  // The first pass adds missing position and size pairs to the scheme, the second builds the chart
  // from all default rows. With 身长/M at 60 in the scheme and 身长/M 62 and 胸围/M 90 measured, the
  // scheme keeps 60 and gains 胸围/M 90, while the chart gets 62 and 90.
  for (const ImportedSizePart& value : measured) {
    // Collected again for each value, because the previous round may have added a row. This keeps
    // a pair that is measured twice from being added twice.
    const auto rows = defaultRows();
    const bool known = std::any_of(rows.begin(), rows.end(), [&](const CDBSizeSchemeInfoData* row) {
      return row->cPosition == value.name && row->cSize == value.size;
    });
    if (known) continue;
    int sort = 0;
    // A new row sorts behind the highest number in use: rows with 3 and 7 give 8, and a scheme
    // without rows starts at 1.
    for (const CDBSizeSchemeInfoData* row : rows) sort = std::max(sort, row->iSort);
    auto added = std::make_unique<CDBSizeSchemeInfoData>();
    added->cSchemeName = kDefaultScheme;
    added->cName = kDefaultScheme;
    added->cPosition = value.name;
    added->cSize = value.size;
    added->fData = value.value;
    added->iSort = sort + 1;
    scheme.AddTail(added.release());
  }
  for (const CDBSizeSchemeInfoData* row : defaultRows()) {
    CDBWeavSizeDatas measurement;
    measurement.cSize = row->cSize;
    measurement.cPosition = row->cPosition;
    measurement.cScheme = kDefaultScheme;
    measurement.cRemark = row->cRemark;
    measurement.iSort = row->iSort;
    measurement.fData = row->fData;
    // The loop does not stop at a match, so of several values measured for one pair the last
    // reaches the chart.
    for (const ImportedSizePart& value : measured)
      if (value.name == row->cPosition && value.size == row->cSize) measurement.fData = value.value;
    chart.AddMeasurement(measurement);
  }
}

std::map<CString, CString> ImportFieldLabels(const CDBGridFieldSetList& settings) {
  std::map<CString, CString> labels{{u"cKuanMemo", u"款式说明"},  {u"cMemo", u"生产说明"},
                                    {u"cNeedleType", u"针型"},    {u"cPihao", u"批号"},
                                    {u"cSalesCode", u"生产单号"}, {u"fPerWeight", u"单件重量"},
                                    {u"fUnitPrice", u"单价"},     {u"fWages", u"工价"},
                                    {u"cKuanhao", u"款号"},       {u"fWasteYarnWeight", u"单件废纱重量"}};
  for (int i = 1; i <= 10; ++i) {
    CString key, caption;
    key.Format(u"cUserDefine%d", i);
    caption.Format(u"自定义字段%d", i);
    labels[key] = caption;
  }
  for (int i = 0; i < settings.GetCount(); ++i) {
    const CDBGridFieldSet* setting = settings.GetAtIndex(i);
    if (!setting) continue;
    // Only keys already in the map take a caption, so settings of other fields are ignored and the
    // result has the same twenty keys whatever the user has configured.
    const auto label = labels.find(setting->FieldName);
    if (label != labels.end()) label->second = setting->ShowName;
  }
  return labels;
}

std::map<CString, CString> MatchImportColumns(const std::map<CString, CString>& columns,
                                              const std::map<CString, CString>& labels) {
  std::map<CString, CString> matched;
  for (const auto& [column, display] : columns) {
    for (const auto& [key, caption] : labels) {
      // Captions have to equal the display name exactly. A column without a match is left out, and
      // two columns with the same display name get the same key.
      if (caption != display) continue;
      matched[column] = key;
      break;
    }
  }
  return matched;
}

std::vector<ImportedColourRow> ImportColourRows(const std::map<CString, std::vector<ImportedColourEntry>>& groups) {
  std::vector<ImportedColourRow> rows;
  for (const auto& [name, entries] : groups) {
    ImportedColourRow row;
    for (const ImportedColourEntry& entry : entries) {
      if (entry.position == CString(u"主色")) {
        row.mainNumber = entry.number;
        // 配色 is two characters long, so 配色1 and 配色12 both match by prefix. Numbers A1 and B2 build
        // up to "A1,B2," and end as "A1,B2". Entries at other positions are ignored, but the group
        // still gives a row.
        row.mainName = entry.name;
      } else if (entry.position.Left(2) == CString(u"配色")) {
        row.matchNumbers += entry.number + u",";
        row.matchNames += entry.name + u",";
      }
    }
    row.matchNumbers = CutTrailingCommas(row.matchNumbers);
    row.matchNames = CutTrailingCommas(row.matchNames);
    rows.push_back(row);
  }
  return rows;
}

std::set<CString> ImportMatrixSizes(const std::vector<CString>& sizes, const std::set<CString>& dictionary) {
  // The set drops repeated sizes and orders them by text, so the order of the reply is lost.
  std::set<CString> kept;
  for (const CString& size : sizes)
    if (dictionary.contains(size)) kept.insert(size);
  return kept;
}

CString ImportPictureFolder(const CString& root, const CString& styleNo) {
  if (!IsSafePathComponent(styleNo)) return CString();
  return root + styleNo + u"\\";
}
