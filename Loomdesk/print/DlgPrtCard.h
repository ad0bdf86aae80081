// "自定义吊牌打印": a hang tag not tied to any record; the eight texts of the tag (kept between
// uses in the user's "label.ini") fill the chosen tag template in the report library's preview.
#pragma once

#include <array>

#include "Controls.h"
#include "EditDoubleNum.h"
#include "PrintDialogs.h"

class CDlgPrtCard : public CModelessDialogMid {
  DECLARE_DYNAMIC(CDlgPrtCard)

 public:
  enum { IDD = 481 };
  static constexpr UINT kMenuCommand = 32872;
  static constexpr UINT IDC_TAG = 2020;
  static constexpr UINT IDC_COPIES = 2008;
  static constexpr UINT IDC_COPIES_SPIN = 2022;
  static constexpr UINT IDC_PRINT = 2023;
  static constexpr UINT IDC_DESIGN = 1611;
  static constexpr UINT IDC_PREVIEW = 1612;
  static constexpr char16_t kLabelSection[] = u"vorlabel";

  // A text of the tag: its drop-down, label, key in "label.ini" and data-set column.
  struct Field {
    UINT id;
    const char16_t* label;
    const char16_t* key;
    const char16_t* column;
  };
  static constexpr std::array<Field, 8> kFields{{{2012, u"品牌：", u"pinpai", u"品牌"},
                                                 {2013, u"品名：", u"pinming", u"品名"},
                                                 {2014, u"成份：", u"chengfen", u"成份"},
                                                 {2015, u"款式：", u"kuanshi", u"款式"},
                                                 {2016, u"颜色：", u"yanse", u"颜色"},
                                                 {2017, u"规格：", u"guige", u"规格"},
                                                 {2018, u"条码：", u"barcode", u"条码"},
                                                 {2019, u"零售价：", u"lingshoujia", u"零售价"}}};

  explicit CDlgPrtCard(CWnd* pParent = nullptr);

  // The chosen tag's template ("<program folder>\<tag>.repx"); empty without a tag or a file.
  CString ChosenTemplatePath() const;
  // The data set "dt0" of the fields' trimmed texts.
  CString MakeLabelDataSet() const;
  // The data set "dt0" whose columns hold their own names.
  static CString MakeSampleDataSet();
  // Writes the fields' trimmed texts to "label.ini".
  void SaveFields() const;

  CString m_strLabelPath;  // "<installation root>\用户文件\订单\label.ini", set when the dialog opens
  CString m_strTagFolder;  // the program folder, where the tag templates lie
  CSpinBuddyBtn m_spinCopies;
  CComboBox m_comboTag;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  afx_msg void OnDesign();

 private:
  CString FieldText(const Field& field) const;
  void Preview(CString dataSet) const;
};
