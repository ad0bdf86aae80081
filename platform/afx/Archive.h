// CArchive: the class library's binary stream over a CFile, in its byte
// format (little-endian integers, IEEE reals, the archive string encoding,
// class tags for objects). It buffers (4096 bytes by default); Flush() puts
// the buffer into the file so the caller may seek the file, e.g. to patch a
// size word written earlier, and go on writing at the file's new position.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "CString.h"
#include "Exception.h"
#include "Object.h"

class CFile;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  // The archive does not own the file; it must outlive the archive.
  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();  // a storing archive that was not closed is flushed (errors are dropped)
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return loading_ ? TRUE : FALSE; }
  BOOL IsStoring() const { return loading_ ? FALSE : TRUE; }
  BOOL IsByteSwapping() const { return FALSE; }
  CFile* GetFile() const { return file_; }

  // Storing: writes the buffer to the file. Loading: gives unread buffered
  // bytes back to the file (seeks it back), so its position is the archive's.
  void Flush();
  // Flushes and detaches from the file (the file stays open).
  void Close();
  // Detaches without writing what is buffered.
  void Abort();

  // Raw bytes. Read gives fewer bytes only at the end of the file.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);

  // ---- scalars, little-endian -------------------------------------------------
  // `long` is 64 bits on this platform and is written so; use LONG/DWORD (32)
  // for the 32-bit words of the Windows files.
  CArchive& operator<<(char v) { return Put(v); }
  CArchive& operator<<(signed char v) { return Put(v); }
  CArchive& operator<<(unsigned char v) { return Put(v); }
  CArchive& operator<<(short v) { return Put(v); }
  CArchive& operator<<(unsigned short v) { return Put(v); }
  CArchive& operator<<(char16_t v) { return Put(v); }
  CArchive& operator<<(int v) { return Put(v); }
  CArchive& operator<<(unsigned int v) { return Put(v); }
  CArchive& operator<<(long v) { return Put(v); }
  CArchive& operator<<(unsigned long v) { return Put(v); }
  CArchive& operator<<(long long v) { return Put(v); }
  CArchive& operator<<(unsigned long long v) { return Put(v); }
  CArchive& operator<<(float v) { return Put(v); }
  CArchive& operator<<(double v) { return Put(v); }
  // A text literal is written as a CString; a char text must say which kind.
  CArchive& operator<<(const char16_t* text);
  CArchive& operator<<(const char*) = delete;
  CArchive& operator<<(bool) = delete;  // no pointer slips through as a flag

  CArchive& operator>>(char& v) { return Get(v); }
  CArchive& operator>>(signed char& v) { return Get(v); }
  CArchive& operator>>(unsigned char& v) { return Get(v); }
  CArchive& operator>>(short& v) { return Get(v); }
  CArchive& operator>>(unsigned short& v) { return Get(v); }
  CArchive& operator>>(char16_t& v) { return Get(v); }
  CArchive& operator>>(int& v) { return Get(v); }
  CArchive& operator>>(unsigned int& v) { return Get(v); }
  CArchive& operator>>(long& v) { return Get(v); }
  CArchive& operator>>(unsigned long& v) { return Get(v); }
  CArchive& operator>>(long long& v) { return Get(v); }
  CArchive& operator>>(unsigned long long& v) { return Get(v); }
  CArchive& operator>>(float& v) { return Get(v); }
  CArchive& operator>>(double& v) { return Get(v); }

  // ---- strings ----------------------------------------------------------------
  // UTF-16 text: 0xFF 0xFFFE, then the length in characters (one byte below
  // 255; 0xFF and a word below 0xFFFE; 0xFF 0xFFFF and a double word), then
  // the characters as UTF-16LE. Reading also takes the 8-bit form (length
  // without the marker, then bytes in the ANSI code page).
  void WriteString(const CString& text);
  void ReadString(CString& text);
  // 8-bit text: the length prefix without the marker, then the bytes.
  void WriteString(const CStringA& text);
  void ReadString(CStringA& text);
  // Reads the length prefix of a string: the number of characters and whether
  // they are UTF-16 (2 bytes each) or 8-bit.
  ULONGLONG ReadStringLength(bool& wide);
  // The characters of a string whose length prefix ReadStringLength gave.
  void ReadStringBody(CString& text, ULONGLONG length, bool wide);
  void WriteStringLength(ULONGLONG length, bool wide);

  // ---- counts and objects -----------------------------------------------------
  // A count: a word below 0xFFFF, else 0xFFFF and a double word.
  void WriteCount(ULONGLONG count);
  ULONGLONG ReadCount();

  // Writes an object with its class tag (the class by name the first time,
  // by index after) or a reference to an object written before; null is a
  // null tag. The class must be serial.
  void WriteObject(const CObject* object);
  // Reads what WriteObject wrote: a new object (the caller owns it), one read
  // before, or null. Throws CArchiveException badClass when the class is not
  // registered or not derived from `wanted`, badSchema for a schema the class
  // does not take.
  CObject* ReadObject(const CRuntimeClass* wanted);
  void WriteClass(const CRuntimeClass* c);
  CRuntimeClass* ReadClass(const CRuntimeClass* wanted = nullptr, UINT* schema = nullptr, DWORD* objectTag = nullptr);
  // Makes a later WriteObject of this object write a reference.
  void MapObject(const CObject* object);

  // The schema of the object being read (inside its Serialize).
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema) { objectSchema_ = schema; }

  CString m_strFileName;  // names the file in exception texts

 private:
  template <class T>
  CArchive& Put(T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (loading_) ThrowReadOnly();
    if (static_cast<std::size_t>(end_ - cur_) >= sizeof(T)) {
      StoreLittleEndian(cur_, v);
      cur_ += sizeof(T);
    } else {
      BYTE bytes[sizeof(T)];
      StoreLittleEndian(bytes, v);
      Write(bytes, sizeof(T));
    }
    return *this;
  }
  template <class T>
  CArchive& Get(T& v) {
    if (!loading_) ThrowWriteOnly();
    if (static_cast<std::size_t>(max_ - cur_) >= sizeof(T)) {
      v = LoadLittleEndian<T>(cur_);
      cur_ += sizeof(T);
    } else {
      BYTE bytes[sizeof(T)];
      if (Read(bytes, sizeof(T)) != sizeof(T)) ThrowEndOfFile();
      v = LoadLittleEndian<T>(bytes);
    }
    return *this;
  }
  template <class T>
  static void StoreLittleEndian(BYTE* to, T v) {
    std::memcpy(to, &v, sizeof(T));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::reverse(to, to + sizeof(T));
#endif
  }
  template <class T>
  static T LoadLittleEndian(const BYTE* from) {
    T v;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    BYTE bytes[sizeof(T)];
    std::reverse_copy(from, from + sizeof(T), bytes);
    std::memcpy(&v, bytes, sizeof(T));
#else
    std::memcpy(&v, from, sizeof(T));
#endif
    return v;
  }

  [[noreturn]] void ThrowReadOnly() const;
  [[noreturn]] void ThrowWriteOnly() const;
  [[noreturn]] void ThrowEndOfFile() const;
  [[noreturn]] void Throw(int cause) const;
  void FillBuffer();
  void ReadExactly(void* buffer, std::size_t count);
  // Fails early on a length that cannot fit in what is left of the file.
  void CheckAvailable(ULONGLONG bytes);
  // The same for a string of `length` characters, one or two bytes each.
  void CheckStringAvailable(ULONGLONG length, bool wide);

  struct Loaded {
    CObject* object;
    CRuntimeClass* cls;
    UINT schema;
  };

  CFile* file_;  // not owned
  bool loading_;
  bool flushOnDelete_;
  std::vector<BYTE> ownBuffer_;
  BYTE* start_;
  BYTE* cur_;
  BYTE* max_;  // loading: end of the bytes read into the buffer
  BYTE* end_;  // end of the buffer
  UINT objectSchema_ = static_cast<UINT>(-1);
  DWORD mapCount_ = 1;
  std::unordered_map<const void*, DWORD> storeMap_;
  std::vector<Loaded> loadArray_;
};

CArchive& operator<<(CArchive& ar, const CString& text);
CArchive& operator>>(CArchive& ar, CString& text);
CArchive& operator<<(CArchive& ar, const CStringA& text);
CArchive& operator>>(CArchive& ar, CStringA& text);
CArchive& operator<<(CArchive& ar, const CObject* object);
CArchive& operator>>(CArchive& ar, CObject*& object);
CArchive& operator>>(CArchive& ar, const CObject*& object);
