// CStandardResult: the service's reply envelope as a record, with the "string"
// fields `code`, `mesg`, `time`, `data` and `data2`. Success is `code`
// "000000". ParseData parses `data` once into a document of the record's own;
// the typed readers read that document and give 0, 0.0, "" or nothing until
// ParseData has succeeded. Member names given to the readers are compared
// without regard to ASCII case. The caller that receives one from a request
// deletes it (through its virtual destructor).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Collections.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_STANDARD_RESULT_FIELDS(F) \
  F(CString, code, u"")                \
  F(CString, mesg, u"")                \
  F(CString, time, u"")                \
  F(CString, data, u"")                \
  F(CString, data2, u"")

class CStandardResult : public CDataMid {
  DECLARE_SERIAL(CStandardResult)
 public:
  CStandardResult();
  ~CStandardResult() override;

  void Reset() override;  // the five texts emptied, the parsed data dropped
  void RegisterFields() override;

  // TRUE when `code` is "000000"; a reply without `code` is no success.
  BOOL IsSuccess() const;
  // 1 at once when `data` was parsed already; 0 when `code` is not "000000" or
  // `data` is not valid JSON; otherwise parses `data`, keeps it and gives 1.
  // Shows nothing.
  int ParseData();
  BOOL IsDataObject() const;
  BOOL IsDataArray() const;
  // The parsed `data`, or null before ParseData has succeeded.
  const rapidjson::Value* GetData() const;

  // The number of elements of the parsed `data` when it is an array, else 0.
  int GetDataArray() const;
  // Members of the parsed `data` object: an integer within 32 bits (0 for a
  // real, a text or a bigger number); any number as a real.
  int GetDataInt(const CString& name) const;
  double GetDataDouble(const CString& key) const;
  // Empties the map; on success with a `data` object, one entry per member:
  // its name and its value as text (see JsonValueToText).
  void GetDataTextMap(std::map<CString, CString>& map);
  // Empty the container; on success with a `data` array, each element as text
  // (a text as it is, integers "%d" or "%lld", reals "%f"); the list keeps only
  // texts that are not empty. TRUE when the container holds a text.
  BOOL GetDataTextVector(std::vector<CString>& texts);
  BOOL GetDataTextList(CStringList& texts);

  // Members of element `index` of the parsed `data` array. 0, 0.0 or "" when
  // nothing was parsed, `data` is not an array, the index is out of range, the
  // key is empty, or the member is missing or of another kind.
  // GetItemInt: an integer within 32 bits. GetItemInt64: any integer within 64 bits.
  // GetItemDouble: any number, an integer literal such as 5 as 5.0.
  // GetItemString: a JSON string.
  int GetItemInt(int index, const CString& key) const;
  INT64 GetItemInt64(int index, const CString& key) const;
  double GetItemDouble(int index, const CString& key) const;
  CString GetItemString(int index, const CString& key) const;
  // The same into `out`, which is returned.
  CString& GetItemString(CString& out, int index, const CString& key) const;

  LOOM_DECLARE_FIELDS(LOOM_STANDARD_RESULT_FIELDS)

 private:
  // The member of element `index` of the parsed `data` array, or null.
  const rapidjson::Value* ItemMember(int index, const CString& key) const;
  const rapidjson::Value* DataMember(const CString& key) const;

  struct Parsed;
  std::unique_ptr<Parsed> m_pParsed;  // the parsed `data`; null until ParseData succeeds
};
