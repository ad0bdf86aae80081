// 打印模板库 against loomserve on loopback. Targets: a refresh whose 300 preview pictures match
// their cached copies downloads nothing and takes at most a twentieth of one that fetches them;
// 一键下载 over 500 templates of which 490 match their local copies fetches the 10 others and
// takes at most a fifth of one that fetches all 500;
// FillTemplateGrid of 2,000 templates in 20 modules well under 100 ms. LOOMDESK_BENCH_RUNS sets
// the runs per figure (3).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DlgPrintTemplate.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "PageE2eTest.h"
#include "PageSearchTiming.h"
#include "PrintTemplatePages.h"
#include "PrintTemplateRules.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

using Page = CDlgPrintTemplate;
using loom::testing::WaitUntil;

constexpr char kOwn[] = "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/print_template_lib/";
constexpr int kPictures = 300;
constexpr int kBulk = 500;
constexpr int kDiffering = 10;
constexpr int kGridTemplates = 2000;
constexpr int kGridModules = 20;

std::string Numbered(const char* format, int number) {
  char text[64];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

class PrintTemplateLibraryBench : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterPrintTemplatePages();
  }

  // One seeded object of the library (kind 98 a template, 99 a picture of the owner's template).
  static std::string Seeded(const std::string& key, int kind, long long owner, const std::string& content) {
    return std::string(R"({"key":")") + kOwn + key + R"(","kind":)" + std::to_string(kind) + R"(,"owner":)" +
           std::to_string(owner) + R"(,"content":")" + content + "\"}";
  }
  static long long Downloads(const std::string& key) {
    std::unique_ptr<CStandardResult> count(HttpGetResult(
        u"/basic/test/oss/download/count", HttpQueryParam(u"key", CString::FromUtf8(kOwn + key)), FALSE, u""));
    if (!count) return -1;
    const std::string data = count->data.ToUtf8();
    const size_t colon = data.find(':');
    return colon == std::string::npos ? -1 : std::stoll(data.substr(colon + 1));
  }
  static std::vector<long long> Downloads(const std::vector<std::string>& keys) {
    std::vector<long long> counts;
    for (const std::string& key : keys) counts.push_back(Downloads(key));
    return counts;
  }
  // Presses 一键下载 and waits for its closing line; its time in ms, negative when it did not end.
  static double DownloadAll(Page& page) {
    return Millis([&] {
      page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::IDC_DOWNLOAD_ALL, BN_CLICKED), 0);
      const bool ended = WaitUntil(
          [&] {
            CListBox& list = page.m_progress.m_listMessages;
            CString last;
            if (list.GetCount() > 0) list.GetText(list.GetCount() - 1, last);
            return !page.BulkWorkerRunning() && last.Find(u"本次成功下载文件") == 0;
          },
          std::chrono::seconds(120));
      EXPECT_TRUE(ended);
    });
  }
};

TEST_F(PrintTemplateLibraryBench, RefreshesAndDownloadsFetchOnlyWhatDiffers) {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 3;
  std::vector<std::string> pictures, templates;
  std::string body = "[";
  for (int i = 0; i < kPictures; ++i) {
    pictures.push_back(Numbered("图片文件/发织单/P%03d.png", i));
    body += Seeded(pictures.back(), 99, 900000 + i, Numbered("picture %03d", i)) + ",";
  }
  for (int i = 0; i < kBulk; ++i) {
    templates.push_back(Numbered("模板文件/收发货管理/B%03d.repx", i));
    body += Seeded(templates.back(), 98, 0, Numbered("template %03d", i)) + (i + 1 < kBulk ? "," : "]");
  }
  ASSERT_TRUE(HttpPost(u"/basic/test/print/template/files", CString::FromUtf8(body), CString(), TRUE));
  Page* page = nullptr;
  if (OpenFrame()) {
    m_frame->SendMessage(WM_COMMAND, Page::kMenuCommand, 0);
    page = dynamic_cast<Page*>(theApp().GetToolWindow(kPrintTemplateWindowKey));
  }
  ASSERT_NE(page, nullptr);

  // The refresh: every picture fetched into an emptied cache, then every cached copy matching.
  const CString cache = printtemplate::PictureCacheFolder(theApp().m_strDataRoot, u"发织单");
  std::vector<double> fetching, matching;
  for (int r = 0; r < runs; ++r) {
    DeleteFolderTree(cache);
    fetching.push_back(Millis([&] { page->RefreshTemplateLists(); }));
  }
  const std::vector<long long> fetched = Downloads(pictures);
  for (int r = 0; r < runs; ++r) matching.push_back(Millis([&] { page->RefreshTemplateLists(); }));
  EXPECT_EQ(Downloads(pictures), fetched) << "a matching copy is not fetched again";
  // The refresh's two list requests alone.
  std::vector<double> requests;
  for (int r = 0; r < runs; ++r)
    requests.push_back(Millis([&] {
      CDBFileInfoList templatesOnly, picturesOnly;
      templatesOnly.RequestRepxFiles(0, kFileTemplate);
      picturesOnly.RequestRepxFiles(0, kFileTemplatePreview);
    }));
  EXPECT_EQ(fetched.front(), runs + 1) << "the opening and each emptied cache fetched it";

  // 一键下载: every template first, then with 490 of the 500 local copies matching.
  const int listed = page->m_templates.GetCount();
  const double all = DownloadAll(*page);
  const std::vector<long long> first = Downloads(templates);
  for (int i = 0; i < kDiffering; ++i) {
    const std::string name = Numbered("B%03d.repx", i * (kBulk / kDiffering));
    std::filesystem::remove(
        DiskPath(printtemplate::TemplateStoreFolder(theApp().m_strDataRoot, u"收发货管理") + CString::FromUtf8(name)));
  }
  const double some = DownloadAll(*page);
  const std::vector<long long> second = Downloads(templates);
  long long again = 0;
  for (size_t i = 0; i < templates.size(); ++i) again += second[i] - first[i];
  EXPECT_EQ(again, kDiffering);

  // The grid's fill: 2,000 templates in 20 modules, the selected module's 100 shown.
  page->m_templates.DeleteAll();
  CString selected = page->SelectedModule();
  for (int i = 0; i < kGridTemplates; ++i) {
    auto record = std::make_unique<CDBFileInfoData>();
    const int module = i % kGridModules;
    const CString folder = module == 0 ? selected : CString::FromUtf8(Numbered("模块%02d", module));
    record->ID = 5000000 + i;
    record->cFileName = CString::FromUtf8(Numbered("G%04d.repx", i));
    record->cRelativePath = CString::FromUtf8(kOwn) + u"模板文件/" + folder + u"/" + record->cFileName;
    record->cUploadUserID = u"admin";
    record->cUploadTime = u"2026-12-17 08:00:00";
    record->cRemark = u"说明";
    page->m_templates.AddTail(record.release());
  }
  std::vector<double> fills;
  for (int r = 0; r < std::max(runs, 10); ++r) fills.push_back(Millis([&] { page->FillTemplateGrid(); }));
  EXPECT_EQ(page->m_grid.GetRowCount(), kGridTemplates / kGridModules);

  const double fetchingMedian = Median(fetching), matchingMedian = Median(matching);
  std::cout << "refresh, " << kPictures << " pictures fetched: median " << fetchingMedian << " ms\n"
            << "refresh, " << kPictures << " pictures matching: median " << matchingMedian << " ms ("
            << (fetchingMedian > 0 ? matchingMedian / fetchingMedian : 0)
            << " of the fetching one; its two list requests " << Median(requests) << " ms)\n"
            << "一键下载 over " << listed << " listed, " << kBulk << " fetched: " << all << " ms\n"
            << "一键下载 with " << kBulk - kDiffering << " matching, " << again << " fetched: " << some << " ms ("
            << (all > 0 ? some / all : 0) << " of fetching all)\n"
            << "FillTemplateGrid of " << kGridTemplates << " templates in " << kGridModules << " modules: median "
            << Median(fills) << " ms\n";
}

}  // namespace
