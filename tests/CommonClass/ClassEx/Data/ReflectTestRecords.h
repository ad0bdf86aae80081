// Records shared by the tests of this folder.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "CString.h"
#include "DataMid.h"

namespace datatest {

// A record with one field of every kind; the 64-bit id is registered as "int"
// and the texts come in both argument orders.
class CTestRecord : public CDataMid {
  DECLARE_SERIAL(CTestRecord)
 public:
  CTestRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override {
    ID = -1;
    nCount = 0;
    bFlag = 0;
    fWeight = 0.0;
    fRatio = 0.0f;
    cName.Empty();
    cMemo.Empty();
  }
  void RegisterFields() override {
    RegisterField(&ID, u"ID", u"int");
    RegisterField(&nCount, u"int", u"nCount");
    RegisterField(&bFlag, u"bFlag", u"bool");
    RegisterField(&fWeight, u"fWeight", u"double");
    RegisterField(&fRatio, u"fRatio", u"float");
    RegisterField(&cName, u"cName", u"string");
    RegisterField(&cMemo, u"string", u"cMemo");
  }

  INT64 ID;
  int nCount;
  BOOL bFlag;
  double fWeight;
  float fRatio;
  CString cName;
  CString cMemo;
};

// A record that adds fields to CTestRecord and registers in its own constructor.
class CTestRecordEx : public CTestRecord {
  DECLARE_SERIAL(CTestRecordEx)
 public:
  CTestRecordEx() {
    nLevel = 5;
    RegisterFields();
  }
  void RegisterFields() override {
    CTestRecord::RegisterFields();
    RegisterField(&nLevel, u"nLevel", u"int");
    RegisterField(&cExtra, u"cExtra", u"string");
  }

  int nLevel;
  CString cExtra;
};

// A parsed JSON text (UTF-8); an invalid text gives a document with a parse error.
inline rapidjson::Document ParseJson(const std::string& text) {
  rapidjson::Document d;
  d.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
  return d;
}

inline std::string Utf8(const CString& s) { return s.ToUtf8(); }

}  // namespace datatest
