// CObject and runtime classes: a class declared with DECLARE_DYNAMIC,
// DECLARE_DYNCREATE or DECLARE_SERIAL (and the matching IMPLEMENT_ macro in
// its .cpp) knows its name, size, base and schema, can be created from its
// CRuntimeClass or by name, and (serial classes) written to and read from an
// archive by class name.
#pragma once

#include "Types.h"

class CArchive;
class CObject;

// Or-ed into a schema number: objects of other schema numbers are read too,
// and the class asks the archive which one it is reading (GetObjectSchema).
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of a class that is not serializable.
inline constexpr UINT kNoSchema = 0xFFFFu;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // kNoSchema for classes that are not serial
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;

  // A new object of the class (the caller owns it), or null when the class
  // cannot be created dynamically.
  CObject* CreateObject() const;
  // TRUE when this class is `base` or derives from it.
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  BOOL IsSerializable() const { return m_wSchema != kNoSchema && m_pfnCreateObject ? TRUE : FALSE; }

  // The registered class of that name (case counts), or null.
  static CRuntimeClass* FromName(const char* className);
  static CRuntimeClass* FromName(const char16_t* className);
  // A new object of the class of that name, or null.
  static CObject* CreateObject(const char* className);
  static CObject* CreateObject(const char16_t* className);

  // The class tag of the archive format: schema word, name length word, name.
  void Store(CArchive& ar) const;
  // Reads a class tag; throws CArchiveException (badClass) for a class that
  // is not registered. The stored schema goes to *schema.
  static CRuntimeClass* Load(CArchive& ar, UINT* schema);
};

class CObject {
 public:
  static CRuntimeClass classCObject;

  virtual ~CObject() = default;
  virtual CRuntimeClass* GetRuntimeClass() const;
  // Writes or reads the object; the base writes nothing.
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

  BOOL IsKindOf(const CRuntimeClass* c) const;
  BOOL IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

 protected:
  CObject() = default;
};

// Adds a class to the table that FromName searches; the IMPLEMENT_ macros
// make one for every class.
struct CRuntimeClassRegistrar {
  explicit CRuntimeClassRegistrar(CRuntimeClass* c);
};

// Reads an object of (or derived from) `wanted` from the archive.
CObject* AfxReadObject(CArchive& ar, const CRuntimeClass* wanted);

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)       \
 public:                                  \
  static CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define LOOM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                              \
  CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), (schema), \
                                                 (create), RUNTIME_CLASS(base_class_name)};                   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }                    \
  static const CRuntimeClassRegistrar loomClassInit_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  LOOM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  LOOM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, &class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                   \
  CObject* class_name::CreateObject() { return new class_name; }                                \
  LOOM_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (schema), &class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& object) {                                     \
    object = static_cast<class_name*>(AfxReadObject(ar, RUNTIME_CLASS(class_name)));            \
    return ar;                                                                                  \
  }
