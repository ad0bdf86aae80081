// The binary interface of the report library module ("Loomreport.dll"): its class and interface
// ids, the one C entry point, and the report object's function table with its slots. Both the
// module and the print bridge of the program include this header; nothing else crosses.
// Qt-free and without the class library: texts cross as UTF-16 strings (char16_t, zero-ended).
#pragma once

#include <cstdint>

extern "C" {

// A call's status: 0 success, negative a failure (the HRESULT values).
typedef int32_t LrStatus;

// What the program offers the module: modal windows run through the program's window layer,
// so that its modal responder answers them in tests.
struct LoomreportHost {
  void* context;
  // Runs the QWidget* modally under the class name; returns the button that closed it.
  int (*runWindow)(void* context, void* widget, const char* className);
};

// The report object: its first member is its function table, as a dual interface's is.
struct LoomreportObject {
  void* const* table;
};

// The module's one export: the object of the class, asked for by interface id; the host table
// must live as long as the object. *out is set only on success.
typedef LrStatus (*LoomreportCreateObjectFn)(const char* classId, const char* interfaceId, const LoomreportHost* host,
                                             LoomreportObject** out);
}

namespace loomreport {

inline constexpr LrStatus kOk = 0;
inline constexpr LrStatus kFail = static_cast<LrStatus>(0x80004005u);
inline constexpr LrStatus kNotImplemented = static_cast<LrStatus>(0x80004001u);
inline constexpr LrStatus kNoInterface = static_cast<LrStatus>(0x80004002u);
inline constexpr LrStatus kInvalidArgument = static_cast<LrStatus>(0x80070057u);
inline constexpr LrStatus kClassNotAvailable = static_cast<LrStatus>(0x80040111u);

inline constexpr const char* kClassId = "{18F80909-A675-48B9-930A-A6C2A90E0AC7}";
inline constexpr const char* kInterfaceId = "{0B5C6F1C-53ED-4615-B925-FE43D6857D61}";
inline constexpr const char* kUnknownId = "{00000000-0000-0000-C000-000000000046}";
inline constexpr const char* kEntryPoint = "LoomreportCreateObject";

// Slots of the function table: three of IUnknown, four of IDispatch, then the report methods.
enum Slot : int {
  kQueryInterface = 0,
  kAddRef = 1,
  kRelease = 2,
  kInitialize = 7,
  kShowDesigner = 10,
  kShowPreview = 11,
  kShowPreviewPrinter = 12,
  kShowGridReport = 15,
  kShowGridReportLandscape = 28,
  kPrint = 31,
  kSlotCount = 32,
};

using QueryInterfaceFn = LrStatus (*)(LoomreportObject*, const char* interfaceId, LoomreportObject** out);
using AddRefFn = uint32_t (*)(LoomreportObject*);
using ReleaseFn = uint32_t (*)(LoomreportObject*);
using NoArgumentFn = LrStatus (*)(LoomreportObject*);
using ShowPreviewFn = LrStatus (*)(LoomreportObject*, const char16_t* templatePath, const char16_t* dataSet);
using ShowGridReportFn = LrStatus (*)(LoomreportObject*, const char16_t* title, const char16_t* columns,
                                      const char16_t* rows, const char16_t* statistics);
// The preview with a printer to print on from it: printer is the one offered first; on return
// *printed is non-zero when the user printed from the preview and *chosenPrinter (malloc, the
// caller frees it; null when none) the printer then in the preview.
using ShowPreviewPrinterFn = LrStatus (*)(LoomreportObject*, const char16_t* templatePath, const char16_t* dataSet,
                                          const char16_t* printer, uint32_t option, int32_t* mode, int16_t* printed,
                                          char16_t** chosenPrinter);
// result: a text the module allocates with malloc (the caller frees it), or null.
using PrintFn = LrStatus (*)(LoomreportObject*, const char16_t* templatePath, const char16_t* dataSet,
                             const char16_t* printer, uint32_t option, int32_t* mode, int16_t* printed,
                             char16_t** result);

template <typename Fn>
Fn SlotOf(LoomreportObject* object, Slot slot) {
  return reinterpret_cast<Fn>(object->table[slot]);
}

}  // namespace loomreport
