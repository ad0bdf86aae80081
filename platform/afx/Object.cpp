/*
 * Keeps the table of runtime classes and answers questions of name, ancestry and creation from it.
 * Registrar objects fill the table during static initialization, lookups search it under the same
 * lock, and ancestry follows the base pointers without touching it.
 */
#include "Object.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "CodePage.h"

namespace {

// Classes by name. Filled while static objects are built (and when a shared
// library is loaded), read at any time after.
struct ClassTable {
  std::mutex lock;
  std::unordered_map<std::string_view, CRuntimeClass*> byName;
};

ClassTable& Table() {
  // Built on first use, so registrars in other source files can run before this file's statics are
  // initialized.
  static ClassTable table;
  return table;
}

}  // namespace

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), kNoSchema, nullptr, nullptr};
static const CRuntimeClassRegistrar loomClassInit_CObject(&CObject::classCObject);

CRuntimeClassRegistrar::CRuntimeClassRegistrar(CRuntimeClass* c) {
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // The key only views the class name, so that text must outlive the table entry.
  t.byName.emplace(c->m_lpszClassName, c);  // the first class of a name stays
}

// Null for classes declared without a create function.
CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // Starts with the class itself and ends after CObject, whose base is null. A null `base` gives
  // FALSE.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.byName.find(std::string_view(className));
  return it == t.byName.end() ? nullptr : it->second;
}

CRuntimeClass* CRuntimeClass::FromName(const char16_t* className) {
  if (!className) return nullptr;
  return FromName(Utf16ToUtf8(className).c_str());
}

CObject* CRuntimeClass::CreateObject(const char* className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(const char16_t* className) {
  const CRuntimeClass* c = FromName(className);
  return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

// GetRuntimeClass is virtual, so the object's actual class is tested.
BOOL CObject::IsKindOf(const CRuntimeClass* c) const { return GetRuntimeClass()->IsDerivedFrom(c); }
