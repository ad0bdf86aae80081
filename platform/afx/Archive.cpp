/*
 * Moves values, strings and object graphs between memory and a CFile in the MFC archive layout, in
 * one direction fixed at construction. Loading takes bytes between cur_ and max_, which FillBuffer
 * renews; storing appends at cur_ until Flush hands the bytes to the file. Classes and objects
 * share one numbering in order of first appearance, kept in storeMap_ when storing and loadArray_
 * when loading. Reading must therefore repeat the exact sequence of writing, or later references
 * point to the wrong entries.
 */
#include "Archive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "CodePage.h"
#include "File.h"

namespace {

// Object and class tags of the archive format.
constexpr WORD kNullTag = 0;
// Announces a class seen for the first time; its schema and name follow.
constexpr WORD kNewClassTag = 0xFFFF;
// Tells a class index from an object index: 0x8003 is entry 3 as a class, 0x0003 entry 3 as an
// object.
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
// Says that the index follows as a double word, for indexes that do not fit in 15 bits beside the
// class bit.
constexpr WORD kBigObjectTag = 0x7FFF;
// Keeps indexes clear of the top bit that kBigClassTag uses.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

// Strings longer than this are checked against the rest of the file before
// their buffer is made, so a damaged length cannot ask for gigabytes.
constexpr ULONGLONG kTrustedStringBytes = 1u << 20;

}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufferSize, void* buffer)
    : file_(file), loading_((mode & load) != 0), flushOnDelete_((mode & bNoFlushOnDelete) == 0) {
  // A smaller size is raised, so a caller's own buffer must hold at least 16 bytes; it is not
  // freed here and must outlive the archive.
  if (bufferSize < 16) bufferSize = 16;
  if (buffer) {
    start_ = static_cast<BYTE*>(buffer);
  } else {
    ownBuffer_.resize(static_cast<std::size_t>(bufferSize));
    start_ = ownBuffer_.data();
  }
  end_ = start_ + bufferSize;
  cur_ = start_;
  // A loading archive starts empty, which makes the first Read fill it; a storing one has the
  // whole buffer as room.
  max_ = loading_ ? start_ : end_;
  if (file_) m_strFileName = file_->GetFilePath();
  if (loading_)
    loadArray_.push_back({nullptr, nullptr, 0});  // index 0 is the null object
  else
    storeMap_.emplace(nullptr, kNullTag);
}

CArchive::~CArchive() {
  if (file_ && !loading_ && flushOnDelete_) {
    try {
      Flush();
    } catch (...) {
      // Nothing can be reported from here; Close() reports.
    }
  }
}

void CArchive::Throw(int cause) const { throw CArchiveException(cause, m_strFileName); }
void CArchive::ThrowReadOnly() const { Throw(CArchiveException::readOnly); }
void CArchive::ThrowWriteOnly() const { Throw(CArchiveException::writeOnly); }
void CArchive::ThrowEndOfFile() const { Throw(CArchiveException::endOfFile); }

void CArchive::Flush() {
  if (!file_) return;
  if (loading_) {
    // The file stands behind everything buffered, so unread bytes are given back: with 4096 read
    // and 1000 used it moves back 3096.
    if (max_ != cur_) file_->Seek(-static_cast<LONGLONG>(max_ - cur_), CFile::current);
    cur_ = max_ = start_;
  } else {
    if (cur_ != start_) {
      const auto n = static_cast<UINT>(cur_ - start_);
      cur_ = start_;  // the bytes are gone even when the write fails
      file_->Write(start_, n);
    }
  }
}

// Lets go of the CFile without closing it. A loading archive does not give back its unread bytes
// here; call Flush first if the file is to be read on from the archive's position.
void CArchive::Close() {
  if (!file_) return;
  if (!loading_) Flush();
  file_ = nullptr;
}

// Drops buffered bytes unwritten; with file_ null the destructor has nothing left to flush.
void CArchive::Abort() {
  cur_ = start_;
  max_ = loading_ ? start_ : end_;
  file_ = nullptr;
}

// Overwrites the buffer, so it may be called only when nothing unread is left. cur_ == max_
// afterwards means the end of the file or no file.
void CArchive::FillBuffer() {
  cur_ = start_;
  max_ = start_;
  if (!file_) return;
  const UINT n = file_->Read(start_, static_cast<UINT>(end_ - start_));
  max_ = start_ + n;
}

// Returns fewer bytes than asked at the end of the file instead of throwing; ReadExactly is the
// variant that throws.
UINT CArchive::Read(void* buffer, UINT count) {
  if (!loading_) ThrowWriteOnly();
  auto* out = static_cast<BYTE*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (cur_ == max_) {
      const UINT left = count - done;
      // Reached only with an empty buffer, so reading straight from the file skips no buffered
      // bytes.
      if (left >= static_cast<UINT>(end_ - start_) && file_) {
        // Large reads bypass the buffer.
        done += file_->Read(out + done, left);
        break;
      }
      FillBuffer();
      if (cur_ == max_) break;
    }
    const UINT n = std::min<UINT>(count - done, static_cast<UINT>(max_ - cur_));
    std::memcpy(out + done, cur_, n);
    cur_ += n;
    done += n;
  }
  return done;
}

void CArchive::ReadExactly(void* buffer, std::size_t count) {
  auto* out = static_cast<BYTE*>(buffer);
  while (count > 0) {
    // Read counts in UINT, so larger sizes are split into pieces of 1 GiB.
    const UINT chunk = static_cast<UINT>(std::min<std::size_t>(count, 0x40000000));
    if (Read(out, chunk) != chunk) ThrowEndOfFile();
    out += chunk;
    count -= chunk;
  }
}

void CArchive::Write(const void* buffer, UINT count) {
  if (loading_) ThrowReadOnly();
  if (!file_) Throw(CArchiveException::genericException);
  const auto* in = static_cast<const BYTE*>(buffer);
  const auto room = static_cast<UINT>(end_ - cur_);
  if (count <= room) {
    std::memcpy(cur_, in, count);
    cur_ += count;
    return;
  }
  // What is buffered goes out first to keep the bytes in order; a block as large as the buffer
  // then goes straight to the file.
  Flush();
  if (count >= static_cast<UINT>(end_ - start_)) {
    file_->Write(in, count);
    return;
  }
  std::memcpy(cur_, in, count);
  cur_ += count;
}

void CArchive::CheckAvailable(ULONGLONG bytes) {
  if (bytes <= kTrustedStringBytes || !file_) return;
  const ULONGLONG buffered = static_cast<ULONGLONG>(max_ - cur_);
  const ULONGLONG length = file_->GetLength();
  const ULONGLONG position = file_->GetPosition();
  // The file position is already past the buffered bytes, so they are added. With length 5000000,
  // position 4096 and 4000 bytes unread, 4999904 are left.
  const ULONGLONG left = (length > position ? length - position : 0) + buffered;
  if (bytes > left) ThrowEndOfFile();
}

void CArchive::CheckStringAvailable(ULONGLONG length, bool wide) {
  // A crafted length must not wrap the byte count.
  if (wide && length > std::numeric_limits<ULONGLONG>::max() / 2) ThrowEndOfFile();
  CheckAvailable(wide ? length * 2 : length);
}

CArchive& CArchive::operator<<(const char16_t* text) {
  WriteString(CString(text));
  return *this;
}

// ---- strings ----------------------------------------------------------------------

void CArchive::WriteStringLength(ULONGLONG length, bool wide) {
  // The marker 0xFF, 0xFFFE says that UTF-16 units follow; the length itself comes after it. A
  // wide string of 300 units starts with 0xFF, 0xFFFE, 0xFF, 0x012C.
  if (wide) {
    *this << static_cast<BYTE>(0xFF);
    *this << static_cast<WORD>(0xFFFE);
  }
  if (length < 0xFF) {
    *this << static_cast<BYTE>(length);
  } else {
    *this << static_cast<BYTE>(0xFF);
    // The word form ends at 0xFFFD, because 0xFFFE is the marker and 0xFFFF leads to the double
    // word. A length of 65534 is thus stored as 0xFF, 0xFFFF and a double word.
    if (length < 0xFFFE) {
      *this << static_cast<WORD>(length);
    } else {
      *this << static_cast<WORD>(0xFFFF);
      if (length < 0xFFFFFFFFull) {
        *this << static_cast<DWORD>(length);
      } else {
        *this << static_cast<DWORD>(0xFFFFFFFFu);
        *this << static_cast<ULONGLONG>(length);
      }
    }
  }
}

// Undoes WriteStringLength: each all-ones value means that the next wider field holds the length.
ULONGLONG CArchive::ReadStringLength(bool& wide) {
  wide = false;
  for (;;) {
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
      // The UTF-16 marker; the length follows.
      if (wide) Throw(CArchiveException::badIndex);
      wide = true;
      // After the marker the length begins again with its byte form.
      continue;
    }
    if (w < 0xFFFF) return w;
    DWORD d;
    *this >> d;
    if (d < 0xFFFFFFFFu) return d;
    ULONGLONG q;
    *this >> q;
    return q;
  }
}

void CArchive::WriteString(const CString& text) {
  // The length counts UTF-16 units, not bytes; ReadStringBody doubles it again.
  WriteStringLength(static_cast<ULONGLONG>(text.GetLength()), true);
  const std::u16string& s = text.str();
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  for (char16_t c : s) *this << c;
#else
  Write(s.data(), static_cast<UINT>(s.size() * sizeof(char16_t)));
#endif
}

void CArchive::WriteString(const CStringA& text) {
  WriteStringLength(static_cast<ULONGLONG>(text.GetLength()), false);
  Write(text.GetString(), static_cast<UINT>(text.GetLength()));
}

void CArchive::ReadString(CString& text) {
  bool wide;
  const ULONGLONG n = ReadStringLength(wide);
  ReadStringBody(text, n, wide);
}

void CArchive::ReadStringBody(CString& text, ULONGLONG n, bool wide) {
  // Must come before the string is made, since n is taken from the file as it stands.
  CheckStringAvailable(n, wide);
  if (wide) {
    std::u16string s(static_cast<std::size_t>(n), u'\0');
    ReadExactly(s.data(), s.size() * sizeof(char16_t));
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (char16_t& c : s) c = static_cast<char16_t>((c >> 8) | (c << 8));
#endif
    text = CString(std::move(s));
  } else {
    std::string bytes(static_cast<std::size_t>(n), '\0');
    ReadExactly(bytes.data(), bytes.size());
    text = CString(CodePageToUtf16(bytes, CP_ACP));
  }
}

void CArchive::ReadString(CStringA& text) {
  bool wide;
  const ULONGLONG n = ReadStringLength(wide);
  CheckStringAvailable(n, wide);
  // Wide text arrives as UTF-8, while narrow bytes are kept as stored, without conversion.
  if (wide) {
    std::u16string s(static_cast<std::size_t>(n), u'\0');
    ReadExactly(s.data(), s.size() * sizeof(char16_t));
    text = CStringA(Utf16ToUtf8(s));
  } else {
    std::string bytes(static_cast<std::size_t>(n), '\0');
    ReadExactly(bytes.data(), bytes.size());
    text = CStringA(std::move(bytes));
  }
}

CArchive& operator<<(CArchive& ar, const CString& text) {
  ar.WriteString(text);
  return ar;
}
CArchive& operator>>(CArchive& ar, CString& text) {
  ar.ReadString(text);
  return ar;
}
CArchive& operator<<(CArchive& ar, const CStringA& text) {
  ar.WriteString(text);
  return ar;
}
CArchive& operator>>(CArchive& ar, CStringA& text) {
  ar.ReadString(text);
  return ar;
}

// ---- counts -----------------------------------------------------------------------

void CArchive::WriteCount(ULONGLONG count) {
  // Counts have no marker, so 0xFFFE still fits the word form here, unlike in WriteStringLength.
  // 70000 becomes 0xFFFF and the double word 0x00011170.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF);
    if (count < 0xFFFFFFFFull) {
      *this << static_cast<DWORD>(count);
    } else {
      *this << static_cast<DWORD>(0xFFFFFFFFu);
      *this << static_cast<ULONGLONG>(count);
    }
  }
}

ULONGLONG CArchive::ReadCount() {
  WORD w;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD d;
  *this >> d;
  if (d != 0xFFFFFFFFu) return d;
  ULONGLONG q;
  *this >> q;
  return q;
}

// ---- objects ----------------------------------------------------------------------

void CRuntimeClass::Store(CArchive& ar) const {
  const auto length = static_cast<WORD>(std::strlen(m_lpszClassName));
  // Schema, name length and name without a closing zero, the order in which Load reads them.
  ar << static_cast<WORD>(m_wSchema);
  ar << length;
  ar.Write(m_lpszClassName, length);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema) {
  WORD stored, length;
  ar >> stored >> length;
  // Only reports the stored schema; comparing it with the class's own is left to ReadClass.
  if (schema) *schema = stored;
  std::string name(length, '\0');
  if (ar.Read(name.data(), length) != length) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  CRuntimeClass* c = FromName(name.c_str());
  if (!c) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  return c;
}

// Gives an object an index without writing or reading its contents, so that later references can
// name it. Both directions must call it at the same point of the sequence. When storing, an object
// already mapped keeps its index.
void CArchive::MapObject(const CObject* object) {
  if (loading_) {
    if (loadArray_.size() >= kMaxMapCount) Throw(CArchiveException::badIndex);
    loadArray_.push_back({const_cast<CObject*>(object), nullptr, 0});
    ++mapCount_;
  } else if (object && storeMap_.emplace(object, mapCount_).second) {
    ++mapCount_;
  }
}

namespace {

// An index as a word with the given tag bits, or the big tag and a double word.
void WriteIndexTag(CArchive& ar, DWORD index, WORD wordTag, DWORD bigTag) {
  // Class index 5 becomes the word 0x8005; class index 0x7FFF becomes the word 0x7FFF followed by
  // 0x80007FFF.
  if (index < kBigObjectTag) {
    ar << static_cast<WORD>(wordTag | index);
  } else {
    ar << kBigObjectTag;
    ar << static_cast<DWORD>(bigTag | index);
  }
}

}  // namespace

void CArchive::WriteClass(const CRuntimeClass* c) {
  if (loading_) ThrowReadOnly();
  if (!c || c->m_wSchema == kNoSchema) Throw(CArchiveException::badClass);
  // Only the first use of a class writes its name; later ones write its index.
  auto it = storeMap_.find(c);
  if (it != storeMap_.end()) {
    WriteIndexTag(*this, it->second, kClassTag, kBigClassTag);
    return;
  }
  *this << kNewClassTag;
  c->Store(*this);
  if (mapCount_ >= kMaxMapCount) Throw(CArchiveException::badIndex);
  storeMap_.emplace(c, mapCount_++);
}

void CArchive::WriteObject(const CObject* object) {
  if (loading_) ThrowReadOnly();
  if (!object) {
    *this << kNullTag;
    return;
  }
  auto it = storeMap_.find(object);
  if (it != storeMap_.end()) {
    WriteIndexTag(*this, it->second, 0, 0);
    return;
  }
  WriteClass(object->GetRuntimeClass());
  if (mapCount_ >= kMaxMapCount) Throw(CArchiveException::badIndex);
  // Entered before Serialize, so an object that refers back to itself, directly or through others,
  // is written as an index instead of recursing without end.
  storeMap_.emplace(object, mapCount_++);
  const_cast<CObject*>(object)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* wanted, UINT* schema, DWORD* objectTag) {
  if (!loading_) ThrowWriteOnly();
  WORD tag;
  *this >> tag;
  DWORD obTag;
  if (tag == kBigObjectTag)
    *this >> obTag;
  else
    obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
  if (!(obTag & kBigClassTag)) {
    // A reference to an object, not a class.
    if (!objectTag) Throw(CArchiveException::badIndex);
    *objectTag = obTag;
    return nullptr;
  }
  CRuntimeClass* c;
  UINT storedSchema;
  if (tag == kNewClassTag) {
    c = CRuntimeClass::Load(*this, &storedSchema);
    // A versionable class accepts any stored schema and can ask for it through GetObjectSchema;
    // another class must match exactly.
    if ((c->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema && !(c->m_wSchema & VERSIONABLE_SCHEMA))
      Throw(CArchiveException::badSchema);
    if (loadArray_.size() >= kMaxMapCount) Throw(CArchiveException::badIndex);
    // Takes the same index that WriteClass gave the class.
    loadArray_.push_back({nullptr, c, storedSchema});
    ++mapCount_;
  } else {
    const DWORD index = obTag & ~kBigClassTag;
    // Index 0 is the null object, and an entry without cls is an object, so neither can name a
    // class.
    if (index == 0 || index >= loadArray_.size() || !loadArray_[index].cls) Throw(CArchiveException::badIndex);
    c = loadArray_[index].cls;
    storedSchema = loadArray_[index].schema;
  }
  if (wanted && !c->IsDerivedFrom(wanted)) Throw(CArchiveException::badClass);
  // A caller that passes no schema pointer finds the value through GetObjectSchema instead.
  if (schema)
    *schema = storedSchema;
  else
    objectSchema_ = storedSchema;
  if (objectTag) *objectTag = obTag;
  return c;
}

CObject* CArchive::ReadObject(const CRuntimeClass* wanted) {
  UINT schema = 0;
  DWORD obTag = 0;
  CRuntimeClass* c = ReadClass(wanted, &schema, &obTag);
  if (!c) {
    // A null object needs no branch of its own: its tag 0 finds the null entry. An entry with cls
    // set is a class and cannot stand for an object.
    if (obTag >= loadArray_.size() || loadArray_[obTag].cls) Throw(CArchiveException::badIndex);
    CObject* seen = loadArray_[obTag].object;
    if (seen && wanted && !seen->IsKindOf(wanted)) Throw(CArchiveException::badClass);
    return seen;
  }
  // Owned here until Serialize has succeeded, then released to the caller. Later references to the
  // object return the same pointer, so several receivers may share it and it must be deleted only
  // once.
  std::unique_ptr<CObject> object(c->CreateObject());
  if (!object) Throw(CArchiveException::badClass);
  if (loadArray_.size() >= kMaxMapCount) Throw(CArchiveException::badIndex);
  const std::size_t slot = loadArray_.size();
  // Entered before Serialize, as in WriteObject, so references back to it resolve while it is
  // still being read. In a fresh archive the first object's class is entry 1 and the object entry
  // 2.
  loadArray_.push_back({object.get(), nullptr, 0});
  ++mapCount_;
  // Serialize may read further objects, each setting its own schema; the outer object's value is
  // put back afterwards, also on an exception.
  const UINT saved = objectSchema_;
  objectSchema_ = schema;
  try {
    object->Serialize(*this);
  } catch (...) {
    loadArray_[slot].object = nullptr;  // deleted below; no later reference may see it
    objectSchema_ = saved;
    throw;
  }
  objectSchema_ = saved;
  return object.release();
}

// A second call for the same object yields the largest UINT, so Serialize should keep the first
// answer.
UINT CArchive::GetObjectSchema() {
  const UINT schema = objectSchema_;
  objectSchema_ = static_cast<UINT>(-1);  // asked once per object
  return schema;
}

CArchive& operator<<(CArchive& ar, const CObject* object) {
  ar.WriteObject(object);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object) {
  // No class is asked for, so an object of any class is accepted; AfxReadObject checks against a
  // wanted one.
  object = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object) {
  object = ar.ReadObject(nullptr);
  return ar;
}

CObject* AfxReadObject(CArchive& ar, const CRuntimeClass* wanted) { return ar.ReadObject(wanted); }
