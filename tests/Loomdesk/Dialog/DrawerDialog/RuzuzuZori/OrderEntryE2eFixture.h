// The order entry page (function 205) in the program's frame against loomserve.
#pragma once

#include <rapidjson/document.h>

#include <set>
#include <string>

#include "DlgWeaveOrderNew.h"
#include "HttpHelpers.h"
#include "RuzuzuZoriFrameE2eFixture.h"

class OrderEntryE2eFixture : public RuzuzuZoriFrameE2eFixture {
 protected:
  using RuzuzuZoriFrameE2eFixture::RuzuzuZoriFrameE2eFixture;

  // The entry page as the only tab; the processes loaded as at start-up.
  CDlgWeaveOrderNew* OpenPage() {
    if (!OpenFrame()) return nullptr;
    theApp().g_processList.DeleteAll();
    theApp().g_processList.RequestList(0);
    return dynamic_cast<CDlgWeaveOrderNew*>(ShowFunction(205));
  }
  // The page turned to the stored order, as the order pop-up opens it.
  CDlgWeaveOrderNew* OpenOrder(const CString& number) {
    CDlgWeaveOrderNew* page = OpenPage();
    if (!page) return nullptr;
    page->m_bOpenExisting = 1;
    page->m_strWeaveOrder = number;
    page->LoadOrder(number);
    page->EnableEditing(1);
    return page;
  }
  // A matrix cell's text, and a count typed into both panels with the row's total following.
  static CString Cell(CDlgWeaveOrderNew& page, int row, const CString& field) {
    CString text;
    page.m_pGridColorSizes->GetCellText(text, row, field);
    return text;
  }
  static void SetCell(CDlgWeaveOrderNew& page, int row, const CString& field, const CString& text) {
    page.m_pGridColorSizes->SetCellText(text, row, field);
    if (page.m_pGridColorInfo) page.m_pGridColorInfo->SetCellText(text, row, field);
    page.UpdateRowTotal(row);
  }
  // The page's total pieces label.
  static CString Total(CDlgWeaveOrderNew& page) {
    CString text;
    page.GetDlgItemText(IDC_WEAVNEW_TOTAL, text);
    return text;
  }
  // The rates of the seed order JG20260001's send/receive records at a process, as loomserve holds them.
  static std::multiset<double> RecordRates(const std::string& process) {
    std::multiset<double> found;
    HttpPostWithCallback(
        u"/order/trans/get/list", u"{\"exactMatchMap\":{\"cWeaveOrder\":\"JG20260001\"},\"npage\":1,\"nsize\":500}",
        [&](rapidjson::Document& reply) {
          if (reply.HasMember("data") && reply["data"].IsArray())
            for (const auto& record : reply["data"].GetArray())
              if (record.HasMember("cProName") && process == record["cProName"].GetString() &&
                  record.HasMember("fUnitGongJia") && record["fUnitGongJia"].IsNumber())
                found.insert(record["fUnitGongJia"].GetDouble());
          return 0;
        },
        CString(), TRUE);
    return found;
  }
};
