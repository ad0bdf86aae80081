// Card field settings: which fields a card shows, in which order, and
// whether it shows a picture; one ".XML" file per card attribute in the
// user's table-settings folder.
#pragma once

#include <map>
#include <vector>

#include "CString.h"

struct CardFieldItem {
  CString strFieldId;
  CString strShowName;
  BOOL bShow = TRUE;
};

struct CCardAttr {
  std::vector<CardFieldItem> fields;  // in card order
  BOOL bShowPicture = TRUE;
  // The ids of the shown fields, in order.
  std::vector<CString> ShownFieldIds() const;
};

class CCardCtrlTableAttri {
 public:
  // The defaults of an attribute, used when it has no file yet.
  void SetDefault(const CString& strName, const CCardAttr& attr) { m_defaults[strName] = attr; }
  // The settings of the attribute: its file when it can be read, else the
  // default (none registered: no fields), which is then saved.
  CCardAttr LoadCardAttr(const CString& strName);
  BOOL SaveCardAttr(const CString& strName, const CCardAttr& attr) const;
  // "<user table-settings folder><name>.XML"
  static CString FilePath(const CString& strName);

 private:
  std::map<CString, CCardAttr> m_defaults;
};

// The process-wide card settings.
CCardCtrlTableAttri& GetCardCtrlTableAttri();
