// The report library module: the report object's function table over ReportEngine, and the
// one exported entry point.
#include <strings.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "LoomreportAbi.h"
#include "ReportEngine.h"

namespace {

using namespace loomreport;

struct ReportObject {
  LoomreportObject base;  // first, so that the object's address is the interface's
  std::atomic<uint32_t> references{1};
  ReportEngine engine;
  explicit ReportObject(const LoomreportHost* host);
};

// Works because base sits at offset zero, so it holds only for pointers that
// LoomreportCreateObject handed out. Every slot function that needs the engine or the count goes
// through here.
ReportObject* Self(LoomreportObject* object) { return reinterpret_cast<ReportObject*>(object); }

// A null argument becomes an empty string, so callers may leave texts out. The text must end in a
// zero character, since no length is passed.
QString Text(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// Letter case does not matter. A null id matches nothing, not even another null.
bool SameId(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// Both accepted ids answer with the same pointer, as the object has a single function table.
LrStatus QueryInterface(LoomreportObject* object, const char* interfaceId, LoomreportObject** out) {
  if (!out) return kInvalidArgument;
  if (!SameId(interfaceId, kInterfaceId) && !SameId(interfaceId, kUnknownId)) return kNoInterface;
  // The pointer handed out is a reference of its own, so each successful query needs its own
  // Release.
  Self(object)->references++;
  *out = object;
  return kOk;
}

uint32_t AddRef(LoomreportObject* object) { return ++Self(object)->references; }

// A new object starts at 1: AddRef makes it 2, one Release brings it back to 1, and the next
// reaches 0 and deletes it.
uint32_t Release(LoomreportObject* object) {
  // Decrement and read are one atomic step, so only one thread can see zero. The count is kept in
  // a local because the object may be gone by the return.
  const uint32_t left = --Self(object)->references;
  if (left == 0) delete Self(object);
  return left;
}

// Stands in the slots that have no function of their own, so that a call there returns a status
// instead of jumping through null.
LrStatus NotImplemented(LoomreportObject*) { return kNotImplemented; }

LrStatus Initialize(LoomreportObject* object) { return Self(object)->engine.Initialize(); }

LrStatus ShowDesigner(LoomreportObject* object) { return Self(object)->engine.ShowDesigner(); }

LrStatus ShowPreview(LoomreportObject* object, const char16_t* templatePath, const char16_t* dataSet) {
  return Self(object)->engine.ShowPreview(Text(templatePath), Text(dataSet));
}

// A malloc copy of the text for the caller, or null for an empty one.
char16_t* CallerCopy(const QString& text) {
  if (text.isEmpty()) return nullptr;
  // One extra unit for the terminating zero, which utf16() supplies: "AB" takes 6 bytes.
  const size_t bytes = (static_cast<size_t>(text.size()) + 1) * sizeof(char16_t);
  auto* copy = static_cast<char16_t*>(std::malloc(bytes));
  if (copy) std::memcpy(copy, text.utf16(), bytes);
  return copy;
}

// The chosen printer starts as the caller's and is read back after the engine call. Both results
// are written whatever the status, so the caller has a string to free even after a failure.
LrStatus ShowPreviewPrinter(LoomreportObject* object, const char16_t* templatePath, const char16_t* dataSet,
                            const char16_t* printer, uint32_t option, int32_t* mode, int16_t* printed,
                            char16_t** chosenPrinter) {
  // Checked before the engine runs, so nothing is shown or printed whose outcome could not be
  // handed back.
  if (!mode || !printed || !chosenPrinter) return kInvalidArgument;
  QString chosen = Text(printer);
  bool done = false;
  const LrStatus status =
      Self(object)->engine.ShowPreviewPrinter(Text(templatePath), Text(dataSet), chosen, option != 0, *mode, done);
  *printed = done ? -1 : 0;  // VARIANT_BOOL
  *chosenPrinter = CallerCopy(chosen);
  return status;
}

// Shares one engine call with the landscape variant; only the last argument differs.
LrStatus ShowGridReport(LoomreportObject* object, const char16_t* title, const char16_t* columns, const char16_t* rows,
                        const char16_t* statistics) {
  return Self(object)->engine.ShowGridReport(Text(title), Text(columns), Text(rows), Text(statistics), false);
}

LrStatus ShowGridReportLandscape(LoomreportObject* object, const char16_t* title, const char16_t* columns,
                                 const char16_t* rows, const char16_t* statistics) {
  return Self(object)->engine.ShowGridReport(Text(title), Text(columns), Text(rows), Text(statistics), true);
}

// Here the printer only goes in. The returned text starts empty, so the caller gets null unless
// the engine fills it.
LrStatus Print(LoomreportObject* object, const char16_t* templatePath, const char16_t* dataSet, const char16_t* printer,
               uint32_t option, int32_t* mode, int16_t* printed, char16_t** result) {
  if (!mode || !printed || !result) return kInvalidArgument;
  bool done = false;
  QString text;
  const LrStatus status =
      Self(object)->engine.Print(Text(templatePath), Text(dataSet), Text(printer), option != 0, *mode, done, text);
  *printed = done ? -1 : 0;  // VARIANT_BOOL
  *result = CallerCopy(text);
  return status;
}

void* const* SlotTable() {
  static void* table[kSlotCount];
  // Initialising a function-local static runs once even when threads race, so the table is
  // complete before the first object points to it. All objects share it.
  static const bool filled = [] {
    // Must come before the assignments below, which replace the placeholder; run later, it would
    // wipe them.
    for (void*& slot : table) slot = reinterpret_cast<void*>(&NotImplemented);
    // The casts erase the signatures, so the compiler cannot notice a function that no longer
    // matches what callers expect in its slot. Change both sides together.
    table[kQueryInterface] = reinterpret_cast<void*>(&QueryInterface);
    table[kAddRef] = reinterpret_cast<void*>(&AddRef);
    table[kRelease] = reinterpret_cast<void*>(&Release);
    table[kInitialize] = reinterpret_cast<void*>(&Initialize);
    table[kShowDesigner] = reinterpret_cast<void*>(&ShowDesigner);
    table[kShowPreview] = reinterpret_cast<void*>(&ShowPreview);
    table[kShowPreviewPrinter] = reinterpret_cast<void*>(&ShowPreviewPrinter);
    table[kShowGridReport] = reinterpret_cast<void*>(&ShowGridReport);
    table[kShowGridReportLandscape] = reinterpret_cast<void*>(&ShowGridReportLandscape);
    table[kPrint] = reinterpret_cast<void*>(&Print);
    return true;
  }();
  (void)filled;
  return table;
}

ReportObject::ReportObject(const LoomreportHost* host) : base{SlotTable()}, engine(host) {}

}  // namespace

// The unmangled, visible name lets a host look it up at run time. On success the caller holds the
// one initial reference and must Release it.
extern "C" __attribute__((visibility("default"))) LrStatus LoomreportCreateObject(const char* classId,
                                                                                  const char* interfaceId,
                                                                                  const LoomreportHost* host,
                                                                                  LoomreportObject** out) {
  if (!out) return kInvalidArgument;
  if (!SameId(classId, kClassId)) return kClassNotAvailable;
  if (!SameId(interfaceId, kInterfaceId) && !SameId(interfaceId, kUnknownId)) return kNoInterface;
  // With nothrow a failed allocation yields null, reported as kFail, instead of an exception
  // crossing the C boundary.
  auto* object = new (std::nothrow) ReportObject(host);  // owned by its references; Release deletes it
  if (!object) return kFail;
  *out = &object->base;
  return kOk;
}
