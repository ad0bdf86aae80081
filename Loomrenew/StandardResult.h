#pragma once
// The updater's reply record: one JSON text (a service reply, a manifest, update.conf) and typed
// questions about its members. A missing member, another type or a text that does not parse
// gives empty texts and zeros.

#include <memory>
#include <vector>

#include "CString.h"

class CStandardResult {
 public:
  explicit CStandardResult(const CString& text = CString());
  virtual ~CStandardResult();
  CStandardResult(const CStandardResult&) = delete;
  CStandardResult& operator=(const CStandardResult&) = delete;

  virtual void Reset();
  // 1 when the text parsed (or was parsed before); 0 when the code is not "000000" or it does not parse.
  int ParseData();

  // Members of an object root; names are compared exactly.
  CString GetDataString(const CString& key) const;
  long long GetDataInt64(const CString& key) const;
  // An object or array member written back as compact JSON; empty for any other kind.
  CString GetDataJson(const CString& key) const;
  // Members of the element `index` of an array root, when that element is an object.
  CString GetItemString(const CString& key, int index) const;
  int GetItemInt(const CString& key, int index) const;
  long long GetItemInt64(const CString& key, int index) const;
  // The non-empty string elements of an array text, in order; elements of other kinds are skipped.
  bool GetDataTextVector(std::vector<CString>& texts);
  // Elements of an array root (0 for any other root).
  int GetItemCount() const;
  bool IsDataArray() const;
  bool IsDataObject() const;

  CString code;
  CString mesg;
  CString time;
  CString data;

 private:
  struct Document;
  std::unique_ptr<Document> document_;
  int parsed_ = 0;
};
