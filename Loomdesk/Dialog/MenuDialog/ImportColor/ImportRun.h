// What the import dialogs share with their worker: the lines and tips the worker sends to the UI
// thread, the hold of Pause and the stop request. The worker owns everything else it works on (its
// records, its supplier list), so the UI thread never frees what the worker holds.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CDBColorInfoData;
class CDBGridFieldSetList;
class CDBSupplierMgnList;

inline constexpr COLORREF kImportBlue = RGB(52, 32, 236);
inline constexpr COLORREF kImportGreen = RGB(27, 139, 61);
inline constexpr COLORREF kImportRed = RGB(254, 14, 20);

struct ImportCounts {
  int saved = 0;
  int failed = 0;
};

struct ImportNote {
  enum class Kind { kLine, kTip, kFinished };
  Kind kind = Kind::kLine;
  CString text;
  COLORREF colour = 0;
  ImportCounts counts;                            // kFinished: the run's figures
  std::shared_ptr<CDBSupplierMgnList> suppliers;  // kFinished: the list the worker held, handed back
};

class ImportRun {
 public:
  // Called (on the worker) after each note is queued: hands the notes over to the UI thread.
  explicit ImportRun(std::function<void()> notify) : m_notify(std::move(notify)) {}

  // ---- the worker
  void Line(const CString& text, COLORREF colour) { Queue({ImportNote::Kind::kLine, text, colour, {}, nullptr}); }
  void Tip(const CString& text, COLORREF colour) { Queue({ImportNote::Kind::kTip, text, colour, {}, nullptr}); }
  // The last note of a run; the worker touches nothing of it afterwards.
  void Finished(ImportCounts counts, std::shared_ptr<CDBSupplierMgnList> suppliers = nullptr) {
    Queue({ImportNote::Kind::kFinished, CString(), 0, counts, std::move(suppliers)});
  }
  // Waits while paused; false once a stop is requested.
  bool Hold();
  bool StopRequested() const;

  // ---- the UI thread
  void Pause();
  void Resume();
  void RequestStop();
  std::vector<ImportNote> TakeNotes();

 private:
  void Queue(ImportNote note);

  std::function<void()> m_notify;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_paused = false;
  bool m_stop = false;
  std::vector<ImportNote> m_notes;
};

// Field name -> display name, ordered by field name (ordinal).
using ImportColumnMap = std::map<CString, CString>;

// Every field setting in list order; a later one with the same field name wins.
ImportColumnMap BuildImportColumnMap(const CDBGridFieldSetList& settings);
// The first field, in field-name order, whose display name is exactly the text; empty when none.
CString FindFieldByShowName(const ImportColumnMap& columns, const CString& showName);

inline constexpr std::size_t kImportMaxHeaderColumns = 299;

struct ImportHeader {
  std::map<CString, std::size_t> columns;  // field name -> column (from 1); a later equal header wins
  bool empty = true;                       // no header cell with text
  bool hasColour = false;                  // a column feeds cColorName
};
// The first row's cells (column 1 first), up to 299 of them, against the display names.
ImportHeader MatchImportHeader(const std::vector<std::u16string>& header, const ImportColumnMap& columns);

// Sets the colour-number field that an import may set (cColorName, cColorInfo, cYarnFactory,
// cShazhi, cChengfen, cFactoryColorName, fUnitPrice, cUserDefine1..10); any other name is ignored.
void SetImportField(CDBColorInfoData& record, const CString& field, const CString& text);
// The leading number of a text as a wide-text to number conversion reads it ("12.5kg" 12.5, "x" 0).
double LeadingNumber(const CString& text);

// The colour import's work on the worker: reading the workbook's rows into records, then saving
// them one by one against the service.
struct ColourImportJob {
  CString path;
  ImportColumnMap columns;
  CString factory;
  std::shared_ptr<CDBSupplierMgnList> suppliers;  // the worker's alone until it hands the list back
};
ImportCounts RunColourImport(const ColourImportJob& job, ImportRun& run);

// The sister imports' work: none. The worker ends at once without opening the file, and the
// dialog stays running until Stop.
std::function<void(ImportRun&)> NoImportWork();
