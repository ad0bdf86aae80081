/*
 * Imports colour records from a workbook on a worker thread and carries messages from that worker
 * to its listener. RunColourImport first reads the sheet into a queue and saves only if the
 * reading met no fault, so a damaged file or a row without colour number changes nothing on the
 * service. The heading row decides which column fills which field, and the same match later limits
 * what is overwritten in a stored record. ImportRun keeps the pause and stop flags and the pending
 * notes under one mutex; the worker passes Hold before each data row and each record.
 */
#include "ImportRun.h"

#include <glog/logging.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "DBSupplierMgn.h"
#include "WorkbookReader.h"

namespace {

void CopyImportedFields(const CDBColorInfoData& from, CDBColorInfoData& to, const ImportHeader& header);

constexpr char16_t kYarnSupplierKind[] = u"纱线厂家";

CString Formatted(const char16_t* format, const CString& text) {
  CString out;
  out.Format(format, text.GetString());
  return out;
}

CString Counted(int saved, int failed) {
  CString out;
  out.Format(u"本次成功导入：%d条,失败%d条", saved, failed);
  return out;
}

// Columns count from 1, and a row may be shorter than the header: with 3 cells, column 3 gives
// cells[2] and column 4 gives an empty text.
std::u16string CellAt(const std::vector<std::u16string>& cells, std::size_t column) {
  return column >= 1 && column <= cells.size() ? cells[column - 1] : std::u16string();
}

using RecordQueue = std::deque<std::unique_ptr<CDBColorInfoData>>;

void SetImportedFields(CDBColorInfoData& record, const ImportHeader& header, const std::vector<std::u16string>& cells) {
  // An empty cell under a matched heading is set as well, so on replacing a stored record it
  // blanks that field, or sets the price to 0.
  for (const auto& [field, column] : header.columns) {
    const CString text(CellAt(cells, column));
    VLOG(1) << "Key : " << field.ToUtf8() << " Value : " << text.ToUtf8();
    SetImportField(record, field, text);
  }
}

// Reads every row of the first sheet into the queue; false when nothing of it is to be saved
// (the file could not be read, a damaged part or a row without colour number stopped the reading).
bool ReadWorkbook(const ColourImportJob& job, ImportRun& run, RecordQueue& queue, ImportHeader& header) {
  LOG(INFO) << "导入色号读取线程 " << job.path.ToUtf8();
  loom::excel::WorkbookOpenResult opened = loom::excel::OpenFirstSheet(job.path.ToUtf8());
  if (!opened.sheet) {
    LOG(WARNING) << "colour import: " << job.path.ToUtf8() << ": " << opened.error;
    run.Line(opened.status == loom::excel::WorkbookOpen::kNoFile ? CString(u"EXCEL模板打开失败，请检查文件是否存在!")
                                                                 : CString(u"文件不是可读取的Excel工作簿，不能导入！"),
             kImportRed);
    return false;
  }
  loom::excel::WorkbookSheetReader& sheet = *opened.sheet;
  bool blankColour = false;
  std::size_t row = 0;
  std::vector<std::u16string> cells;
  const bool any = sheet.NextRow(row, cells);
  header = MatchImportHeader(any ? cells : std::vector<std::u16string>(), job.columns);
  // Checked ahead of the header tests, so an unreadable first row is reported as damage and not as
  // an empty one.
  bool ok = sheet.Error().empty();
  if (ok && header.empty) {
    run.Line(u"第一行为空，不能导入！", kImportRed);
  } else if (ok && !header.hasColour) {
    run.Line(u"色号列不存在！", kImportRed);
  } else if (ok) {
    // Hold comes first, so a stopped run reads no further row. The loop then ends without an
    // error, and RunColourImport has to ask StopRequested itself.
    while (run.Hold() && sheet.NextRow(row, cells)) {
      auto record = std::make_unique<CDBColorInfoData>();
      record->cucode = job.factory;
      SetImportedFields(*record, header, cells);
      if (record->cColorName.IsEmpty()) {
        CString line;
        line.Format(u"行 %d 色号为空", static_cast<int>(row));
        run.Line(line, kImportRed);
        blankColour = true;  // reading ends here and nothing of the file is saved
        break;
      }
      run.Line(Formatted(u"已读取色号 : %s", record->cColorName), kImportBlue);
      queue.push_back(std::move(record));
    }
    ok = sheet.Error().empty();
  }
  if (!ok) {
    LOG(WARNING) << "colour import: " << job.path.ToUtf8() << ": " << sheet.Error();
    CString line;
    line.Format(u"工作簿第%d行之后无法读取，本次不导入！", static_cast<int>(row));
    run.Line(line, kImportRed);
    queue.clear();
  }
  run.Line(u"读取结束", kImportGreen);
  // A missing heading row or colour column also gives true, but the queue is empty then, so
  // nothing is saved.
  return ok && !blankColour;
}

// The supplier code for the record's supplier name; a new supplier is added on the service and
// to the worker's list, so later rows of the same name find it.
void ResolveSupplier(const ColourImportJob& job, ImportRun& run, CDBColorInfoData& record) {
  if (record.cYarnFactory.IsEmpty()) return;  // no supplier named: none is made up
  if (const CDBSupplierMgnData* known = job.suppliers->FindByNameAndType(record.cYarnFactory, kYarnSupplierKind)) {
    record.cYarnFactory = known->cSupplierCode;
    return;
  }
  CDBSupplierMgnData supplier;
  supplier.cUCode = job.factory;
  supplier.cSupplierName = record.cYarnFactory;
  supplier.cType = kYarnSupplierKind;
  if (supplier.RequestAdd()) {
    record.cYarnFactory = supplier.cSupplierCode;
    job.suppliers->AddCopy(supplier);
  } else {
    run.Tip(u"保存供应商失败，请重试！", kImportRed);
  }
}

void SaveRecords(const ColourImportJob& job, ImportRun& run, RecordQueue& queue, const ImportHeader& header,
                 ImportCounts& counts) {
  // Each record taken off the queue ends in one count, and those left behind by a stop in neither.
  // With 10 queued, a stop after 6, one of them failed, reports 5 saved and 1 failed.
  while (!queue.empty()) {
    if (!run.Hold()) {
      LOG(INFO) << "用户停止导入";
      break;
    }
    std::unique_ptr<CDBColorInfoData> record = std::move(queue.front());
    queue.pop_front();
    LOG(INFO) << "导入数据 " << record->cColorName.ToUtf8();
    const CString colour = record->cColorName;
    // Must run before the record is copied or added, since it swaps the supplier name for the code
    // that is to be stored.
    ResolveSupplier(job, run, *record);
    std::shared_ptr<CDBColorInfoData> stored;
    if (CDBColorInfoData::RequestByName(colour, stored) && stored) {
      // Replaced in place: the record keeps its id (and with it its stock, movements and pictures);
      // the sheet's columns overwrite what they name.
      CDBColorInfoData replaced;
      replaced.CopyFrom(stored.get());
      replaced.cucode = job.factory;
      CopyImportedFields(*record, replaced, header);
      if (!replaced.RequestUpdate()) {
        run.Line(Formatted(u"色号 %s 已存在替换失败", colour), kImportRed);
        ++counts.failed;
        continue;
      }
      run.Line(Formatted(u"色号 %s 已存在并替换", colour), kImportBlue);
    } else if (!record->RequestAdd()) {
      run.Line(Formatted(u"色号 %s 保存失败", colour), kImportRed);
      ++counts.failed;
      continue;
    }
    run.Line(Formatted(u"色号 %s 保存成功", colour), kImportBlue);
    ++counts.saved;
  }
}

}  // namespace

// ---- ImportRun -----------------------------------------------------------------------------------

void ImportRun::Queue(ImportNote note) {
  {
    std::lock_guard lock(m_mutex);
    m_notes.push_back(std::move(note));
  }
  // Called after the lock is released, so a callback that goes straight to TakeNotes does not
  // deadlock on m_mutex.
  if (m_notify) m_notify();
}

bool ImportRun::Hold() {
  std::unique_lock lock(m_mutex);
  // The predicate is tested before waiting and after each wakeup, so a Resume that came earlier is
  // not missed. m_stop outranks m_paused, so a Pause after a stop cannot block the worker.
  m_wake.wait(lock, [this] { return !m_paused || m_stop; });
  return !m_stop;
}

bool ImportRun::StopRequested() const {
  std::lock_guard lock(m_mutex);
  return m_stop;
}

void ImportRun::Pause() {
  std::lock_guard lock(m_mutex);
  m_paused = true;
}

void ImportRun::Resume() {
  {
    std::lock_guard lock(m_mutex);
    m_paused = false;
  }
  m_wake.notify_all();
}

void ImportRun::RequestStop() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_paused = false;
  }
  m_wake.notify_all();
}

std::vector<ImportNote> ImportRun::TakeNotes() {
  std::lock_guard lock(m_mutex);
  std::vector<ImportNote> notes;
  notes.swap(m_notes);
  return notes;
}

// ---- columns -------------------------------------------------------------------------------------

ImportColumnMap BuildImportColumnMap(const CDBGridFieldSetList& settings) {
  ImportColumnMap columns;
  // A field listed twice keeps the shown name of its last setting.
  for (int i = 0; i < settings.GetCount(); ++i)
    if (const CDBGridFieldSet* setting = settings.GetAtIndex(i)) columns[setting->FieldName] = setting->ShowName;
  return columns;
}

CString FindFieldByShowName(const ImportColumnMap& columns, const CString& showName) {
  // When fields share a shown name, the first in map order wins. An empty result means no match.
  for (const auto& [field, show] : columns)
    if (show == showName) return field;
  return CString();
}

ImportHeader MatchImportHeader(const std::vector<std::u16string>& header, const ImportColumnMap& columns) {
  ImportHeader matched;
  for (std::size_t column = 1; column <= header.size() && column <= kImportMaxHeaderColumns; ++column) {
    const CString text(header[column - 1]);
    if (text.IsEmpty()) continue;
    matched.empty = false;
    const CString field = FindFieldByShowName(columns, text);
    if (field.IsEmpty()) continue;
    // Columns count from 1, as CellAt expects. A repeated heading keeps its last column: for A, B,
    // A, the field shown as A gets 3.
    matched.columns[field] = column;
    if (field == u"cColorName") matched.hasColour = true;
  }
  return matched;
}

// std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. A
// text of " +12.5kg" gives 12.5, "1,200" gives 1, and a text with no number, or with one too large
// such as 1e999, gives 0.
double LeadingNumber(const CString& text) {
  const std::u16string_view source(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  std::size_t at = 0;
  while (at < source.size() &&
         (source[at] == u' ' || source[at] == u'\t' || source[at] == u'\n' || source[at] == u'\r'))
    ++at;
  if (at < source.size() && source[at] == u'+') ++at;
  std::string ascii;
  // The range test precedes the narrowing: U+0131 cast to char would be 0x31 and pass as the digit
  // 1.
  for (; at < source.size() && source[at] < 0x80 && std::strchr("0123456789+-.eE", static_cast<char>(source[at])); ++at)
    ascii += static_cast<char>(source[at]);
  double value = 0;
  const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  (void)end;
  return ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

namespace {

const std::map<CString, CString CDBColorInfoData::*>& ImportTextFields() {
  // SetImportField and CopyImportedFields share this table, so a text field added here is both
  // read and replaced, and one left out is ignored by both. The price is handled apart because it
  // is a number.
  static const std::map<CString, CString CDBColorInfoData::*> kTexts = {
      {u"cColorName", &CDBColorInfoData::cColorName},     {u"cColorInfo", &CDBColorInfoData::cColorInfo},
      {u"cYarnFactory", &CDBColorInfoData::cYarnFactory}, {u"cShazhi", &CDBColorInfoData::cShazhi},
      {u"cChengfen", &CDBColorInfoData::cChengfen},       {u"cFactoryColorName", &CDBColorInfoData::cFactoryColorName},
      {u"cUserDefine1", &CDBColorInfoData::cUserDefine1}, {u"cUserDefine2", &CDBColorInfoData::cUserDefine2},
      {u"cUserDefine3", &CDBColorInfoData::cUserDefine3}, {u"cUserDefine4", &CDBColorInfoData::cUserDefine4},
      {u"cUserDefine5", &CDBColorInfoData::cUserDefine5}, {u"cUserDefine6", &CDBColorInfoData::cUserDefine6},
      {u"cUserDefine7", &CDBColorInfoData::cUserDefine7}, {u"cUserDefine8", &CDBColorInfoData::cUserDefine8},
      {u"cUserDefine9", &CDBColorInfoData::cUserDefine9}, {u"cUserDefine10", &CDBColorInfoData::cUserDefine10},
  };
  return kTexts;
}

}  // namespace

void SetImportField(CDBColorInfoData& record, const CString& field, const CString& text) {
  if (field == u"fUnitPrice") {
    record.fUnitPrice = LeadingNumber(text);
    return;
  }
  const auto found = ImportTextFields().find(field);
  if (found != ImportTextFields().end()) record.*(found->second) = text;
}

namespace {

void CopyImportedFields(const CDBColorInfoData& from, CDBColorInfoData& to, const ImportHeader& header) {
  // Only matched columns are copied: a sheet with just colour number and price leaves the stored
  // supplier as it was.
  for (const auto& [field, column] : header.columns) {
    (void)column;
    if (field == u"fUnitPrice") {
      to.fUnitPrice = from.fUnitPrice;
    } else if (const auto found = ImportTextFields().find(field); found != ImportTextFields().end()) {
      to.*(found->second) = from.*(found->second);
    }
  }
}

}  // namespace

// ---- the runs ------------------------------------------------------------------------------------

ImportCounts RunColourImport(const ColourImportJob& job, ImportRun& run) {
  ImportCounts counts;
  RecordQueue queue;  // the worker's own: Stop never frees a record the worker holds
  ImportHeader header;
  // A reading cut short by Stop still returns true with part of the rows queued, so the stop is
  // tested before any saving.
  if (ReadWorkbook(job, run, queue, header) && !run.StopRequested()) SaveRecords(job, run, queue, header, counts);
  if (run.StopRequested()) LOG(INFO) << "用户停止导入";
  LOG(INFO) << "结束导入";
  run.Line(u"---导入结束---", kImportGreen);
  run.Line(Counted(counts.saved, counts.failed), kImportGreen);
  return counts;
}

std::function<void(ImportRun&)> NoImportWork() {
  // No Finished note is sent, so a dialog that runs this stays in kRunning until Stop.
  return [](ImportRun&) {};
}
