/*
 * Writes an object as fields of tag, size word and value closed by an end tag, and reads it back
 * through a handler that takes the tags it knows. ArchiveReadTags passes values the handler
 * declines to ArchiveSkipTagValue, so a reader can get past unknown tags. Since a text's size word
 * counts characters, the skip compares the value's first bytes with those TextPrefix builds for
 * such a text.
 */
#include "ArchiveTags.h"

#include <glog/logging.h>

#include <array>
#include <cstdint>

#include "Archive.h"
#include "Collections.h"
#include "DateTime.h"
#include "Exception.h"
#include "File.h"

namespace {

void RequireStoring(CArchive& ar) {
  if (ar.IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, ar.m_strFileName);
}

void WriteTag(CArchive& ar, int lengthWord, const CString& tag) {
  RequireStoring(ar);
  ar << lengthWord;
  ar << tag;
}

// Reads and drops pieces of at most 4096 bytes: 10000 goes as 4096, 4096 and 1808. A short read
// means the file has ended, and throws.
void SkipBytes(CArchive& ar, std::uint64_t count) {
  std::array<BYTE, 4096> chunk;
  while (count > 0) {
    const UINT n = static_cast<UINT>(count < chunk.size() ? count : chunk.size());
    if (ar.Read(chunk.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    count -= n;
  }
}

// The bytes an archive text of `length` UTF-16 characters starts with: the
// mark 0xFF 0xFFFE, then the length prefix.
std::size_t TextPrefix(std::uint32_t length, std::array<BYTE, 10>& prefix) {
  prefix = {0xFF, 0xFE, 0xFF};
  // A length of 5 gives FF FE FF 05; 300 gives FF FE FF FF 2C 01. The byte FF announces a longer
  // length field, so 255 itself already needs the six-byte form.
  if (length < 0xFF) {
    prefix[3] = static_cast<BYTE>(length);
    return 4;
  }
  prefix[3] = 0xFF;
  if (length < 0xFFFE) {
    prefix[4] = static_cast<BYTE>(length & 0xFF);
    prefix[5] = static_cast<BYTE>(length >> 8);
    return 6;
  }
  prefix[4] = prefix[5] = 0xFF;
  for (int i = 0; i < 4; ++i) prefix[6 + i] = static_cast<BYTE>(length >> (8 * i));
  return 10;
}

}  // namespace

void ArchiveWriteTagInt(CArchive& ar, const CString& tag, int value) {
  WriteTag(ar, tag.GetLength(), tag);
  ar << static_cast<int>(sizeof(int));
  ar << value;
}

void ArchiveWriteTagString(CArchive& ar, const CString& tag, const CString& value) {
  WriteTag(ar, tag.GetLength(), tag);
  // An empty text therefore has size 1; ArchiveSkipTagValue takes the 1 off again.
  ar << value.GetLength() + 1;
  ar << value;
}

void ArchiveWriteTagObject(CArchive& ar, const CString& tag, CObList* list) {
  if (!list) return;
  WriteTag(ar, 8, tag);
  // The archive buffers its output, so only after a flush does the file position tell where the
  // size word will stand.
  ar.Flush();
  CFile* file = ar.GetFile();
  const ULONGLONG sizeAt = file->GetPosition();
  ar << 0;
  ar << static_cast<int>(list->GetCount());
  for (POSITION pos = list->GetHeadPosition(); pos;) list->GetNext(pos)->Serialize(ar);
  ar.Flush();
  const ULONGLONG endAt = file->GetPosition();
  // The 4 is the size word itself. With sizeAt 100 and 36 bytes of elements after the 4-byte
  // count, endAt is 144 and the size 40.
  const std::uint32_t size = static_cast<std::uint32_t>(endAt - sizeAt - 4);
  const BYTE word[4] = {static_cast<BYTE>(size), static_cast<BYTE>(size >> 8), static_cast<BYTE>(size >> 16),
                        static_cast<BYTE>(size >> 24)};
  // The size goes straight to the file, low byte first, while the archive's buffer is empty.
  // Without the seek back to endAt, the next output would overwrite the element count.
  file->Seek(static_cast<LONGLONG>(sizeAt), CFile::begin);
  file->Write(word, sizeof word);
  file->Seek(static_cast<LONGLONG>(endAt), CFile::begin);
}

void ArchiveWriteTagDateTime(CArchive& ar, const CString& tag, const COleDateTime& value) {
  WriteTag(ar, tag.GetLength(), tag);
  ar << 12;  // the 32-bit status and the 64-bit DATE
  ar << value;
}

void ArchiveWriteEndTag(CArchive& ar) { WriteTag(ar, 8, CString(kArchiveEndTag)); }

bool ArchiveSkipTagValue(CArchive& ar, int size) {
  if (size < 0) return false;
  if (size == 0) return true;
  // Read as far as the bytes agree with a text of size - 1 characters.
  std::array<BYTE, 10> prefix;
  const std::uint32_t length = static_cast<std::uint32_t>(size) - 1;
  const std::size_t prefixLength = TextPrefix(length, prefix);
  for (std::size_t i = 0; i < prefixLength; ++i) {
    BYTE b = 0;
    ar >> b;
    if (b != prefix[i]) {
      // No text, so size counts bytes, of which i + 1 are already read. The integer 7 with size 4
      // differs at its first byte, and 3 more are skipped.
      if (i + 1 > static_cast<std::size_t>(size)) return false;  // read past the value
      SkipBytes(ar, static_cast<std::uint64_t>(size) - (i + 1));
      return true;
    }
  }
  // The whole prefix agreed, leaving two bytes per character: size 6 means 5 characters, so 10
  // bytes.
  SkipBytes(ar, 2ull * length);
  return true;
}

ArchiveTagsEnd ArchiveReadTags(CArchive& ar, const ArchiveTagHandler& handler) {
  for (int fields = 0;; ++fields) {
    int length = 0;
    ar >> length;
    CString tag;
    ar >> tag;
    if (tag.GetLength() != length) {
      LOG(WARNING) << "Archive tag \"" << tag << "\" has the length word " << length << "; reading stops";
      return ArchiveTagsEnd::LengthMismatch;
    }
    if (tag == kArchiveEndTag) return ArchiveTagsEnd::EndTag;
    // Tested after the end tag, so an object with exactly 200 fields still ends normally.
    if (fields == kArchiveTagFieldLimit) {
      LOG(WARNING) << "Archive object has more than " << kArchiveTagFieldLimit << " tags; reading stops";
      return ArchiveTagsEnd::TagLimit;
    }
    int size = 0;
    ar >> size;
    // A handler returning false must have read nothing of the value, since the skip counts from
    // its first byte.
    if (!handler(tag, size) && !ArchiveSkipTagValue(ar, size)) {
      LOG(WARNING) << "Archive tag \"" << tag << "\" has the size word " << size << "; reading stops";
      return ArchiveTagsEnd::BadSize;
    }
  }
}
