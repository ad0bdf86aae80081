/*
 * Reads and edits INI files by loading the whole file, decoding it into lines and classifying
 * those lines afresh on each lookup. Readers go through Load and FindSection and copy the answer
 * into the caller's buffer with CopyText or CopyList. Writers open a ProfileEdit, change its line
 * vector in place and call Commit, which encodes the lines again and replaces the file. One mutex
 * covers each such span from load to finish; it is not recursive, so code that holds it must not
 * call a function that takes it.
 */
#include "Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "AtomicFile.h"
#include "CString.h"
#include "CodePage.h"
#include "Path.h"

namespace {

enum class Encoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be, kGbk };

// A profile file as lines of text, with what it takes to write it back alike.
struct Ini {
  Encoding encoding = Encoding::kUtf8;
  // Taken from the first line break in the file and used for all lines on a write, so mixed line
  // ends become uniform.
  std::u16string newline = u"\n";
  std::vector<std::u16string> lines;
  // False when text follows the last line break, so that a write does not add one at the end.
  bool finalNewline = true;
};

// Reads and writes of one process do not interleave (a write reads, changes
// and replaces the whole file).
std::mutex& ProfileLock() {
  // A local static is built on first use, and thread-safely, so calls made during static
  // initialisation find a ready mutex.
  static std::mutex lock;
  return lock;
}

// The result is a view into s, so the text behind s must outlive it. Besides space and tab, the
// full-width space U+3000 counts as blank.
std::u16string_view TrimBlanks(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only; other letters match only when they are identical.
char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// The views point into the string given to Classify and dangle once that line is changed or
// erased.
struct Line {
  enum Kind { kBlank, kComment, kSection, kKey } kind = kBlank;
  std::u16string_view name;   // section or key
  std::u16string_view value;  // trimmed, quotes kept
};

// Splits at the first '=', so "k = a=b" gives name "k" and value "a=b". A line without '=' is a
// key with an empty value.
Line Classify(const std::u16string& text) {
  Line line;
  const std::u16string_view t = TrimBlanks(text);
  if (t.empty()) return line;
  if (t[0] == u';') {
    line.kind = Line::kComment;
    return line;
  }
  if (t[0] == u'[') {
    line.kind = Line::kSection;
    std::u16string_view rest = t.substr(1);
    const std::size_t close = rest.find(u']');
    // Without a closing bracket the rest of the line is the name; text after a bracket is ignored.
    line.name = TrimBlanks(close == std::u16string_view::npos ? rest : rest.substr(0, close));
    return line;
  }
  line.kind = Line::kKey;
  const std::size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) {
    line.name = t;
  } else {
    line.name = TrimBlanks(t.substr(0, eq));
    line.value = TrimBlanks(t.substr(eq + 1));
  }
  return line;
}

// Removes one matching pair only. The length test keeps a lone quote from being taken as both ends
// of a pair.
std::u16string_view Unquote(std::u16string_view v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// ---- reading and writing files ------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::string& bytes, bool& exists) {
  // Stays false for a missing file and for a failed open alike; the return value tells the two
  // apart.
  exists = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;  // no file: an empty profile
  struct stat st {};
  // Opening a directory for reading can succeed, so it is turned away here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  exists = true;
  bytes.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

std::u16string DecodeUtf16(std::string_view bytes, bool littleEndian) {
  // Two bytes make one unit, so an odd last byte is left out: 5 bytes give 2 units.
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(littleEndian ? (a | (b << 8)) : ((a << 8) | b));
  }
  return out;
}

Ini Parse(const std::string& bytes) {
  Ini ini;
  std::u16string text;
  // The byte-order marks are tested before IsValidUtf8 because a marked UTF-8 file is valid UTF-8
  // too, and its mark would otherwise be lost on a write.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini.encoding = Encoding::kUtf16Le;
    text = DecodeUtf16(std::string_view(bytes).substr(2), true);
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
             static_cast<unsigned char>(bytes[1]) == 0xFF) {
    ini.encoding = Encoding::kUtf16Be;
    text = DecodeUtf16(std::string_view(bytes).substr(2), false);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    ini.encoding = Encoding::kUtf8Bom;
    text = Utf8ToUtf16(std::string_view(bytes).substr(3));
  } else if (IsValidUtf8(bytes)) {
    ini.encoding = Encoding::kUtf8;
    text = Utf8ToUtf16(bytes);
  } else {
    ini.encoding = Encoding::kGbk;
    text = CodePageToUtf16(bytes, CP_ACP);
  }
  bool newlineSeen = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    std::size_t len = 1;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') len = 2;
    if (!newlineSeen) {
      ini.newline = text.substr(i, len);
      newlineSeen = true;
    }
    ini.lines.push_back(text.substr(start, i - start));
    // Steps over the "\n" of a "\r\n" pair, which would otherwise count as a second, empty line.
    i += len - 1;
    start = i + 1;
  }
  // Empty text also counts as ending in a line break, so lines added to an empty file are all
  // terminated.
  ini.finalNewline = start == text.size();
  if (!ini.finalNewline) ini.lines.push_back(text.substr(start));
  if (!newlineSeen && ini.encoding != Encoding::kUtf8) ini.newline = u"\r\n";  // a file from Windows
  return ini;
}

// The bytes of the profile; a GBK file whose text GBK cannot hold becomes UTF-8.
std::string Encode(Ini& ini) {
  std::u16string text;
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    text += ini.lines[i];
    if (i + 1 < ini.lines.size() || ini.finalNewline) text += ini.newline;
  }
  switch (ini.encoding) {
    case Encoding::kGbk: {
      bool lossy = false;
      std::string bytes = Utf16ToCodePage(text, CP_ACP, nullptr, &lossy);
      if (!lossy) return bytes;
      // Stored in ini as well, so that encoding the same Ini again stays with UTF-8.
      ini.encoding = Encoding::kUtf8;
      return Utf16ToUtf8(text);
    }
    case Encoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      const bool le = ini.encoding == Encoding::kUtf16Le;
      std::string bytes = le ? "\xFF\xFE" : "\xFE\xFF";
      bytes.reserve(2 + text.size() * 2);
      // The unit 0x0041 becomes the bytes 41 00 in little-endian order and 00 41 in big-endian
      // order.
      for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes.push_back(le ? lo : hi);
        bytes.push_back(le ? hi : lo);
      }
      return bytes;
    }
    default:
      return Utf16ToUtf8(text);
  }
}

// A missing file succeeds with an empty Ini and exists false, which lets a write create it. A null
// or empty name, or a file that cannot be read, fails.
bool Load(LPCTSTR fileName, Ini& ini, std::string& path, bool& exists) {
  if (!fileName || !*fileName) return false;
  path = ToNativePath(fileName);
  std::string bytes;
  if (!ReadWholeFile(path, bytes, exists)) return false;
  ini = exists ? Parse(bytes) : Ini();
  return true;
}

bool Save(const std::string& path, Ini& ini, const std::string& before, bool existed) {
  const std::string bytes = Encode(ini);
  // A file that did not exist has no earlier bytes to compare, so it is written in any case.
  if (existed && bytes == before) return true;  // nothing changed
  AtomicFileOptions options;
  options.newFileMode = 0644;
  return static_cast<bool>(WriteFileAtomically(path, bytes, options));
}

// ---- sections -----------------------------------------------------------------------

// The first section of that name: its header line and the line after its last.
bool FindSection(const Ini& ini, std::u16string_view name, std::size_t& header, std::size_t& end) {
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    const Line line = Classify(ini.lines[i]);
    // Lines above the first header belong to no section. A later section of the same name is not
    // reached, since the search ends at the first match.
    if (line.kind != Line::kSection || !SameName(line.name, name)) continue;
    header = i;
    end = i + 1;
    while (end < ini.lines.size() && Classify(ini.lines[end]).kind != Line::kSection) ++end;
    return true;
  }
  return false;
}

// The line after the section's last non-blank line, where a new key goes.
std::size_t InsertionPoint(const Ini& ini, std::size_t header, std::size_t end) {
  // With the header at 0, "a=1" at 1, a blank line at 2 and end 3, the result is 2, so the blank
  // line still separates the sections. The lower bound keeps the point below the header.
  std::size_t at = end;
  while (at > header + 1 && TrimBlanks(ini.lines[at - 1]).empty()) --at;
  return at;
}

std::vector<std::u16string> SectionNames(const Ini& ini) {
  std::vector<std::u16string> names;
  for (const auto& text : ini.lines) {
    const Line line = Classify(text);
    if (line.kind == Line::kSection) names.emplace_back(line.name);
  }
  return names;
}

// ---- the caller's buffer -----------------------------------------------------------

DWORD CopyText(std::u16string_view text, LPTSTR buffer, DWORD size) {
  // Needs size of at least 1, or size - 1 would wrap. With size 4, "hello" is cut to "hel" and 3
  // is returned.
  const DWORD n = std::min<DWORD>(static_cast<DWORD>(text.size()), size - 1);
  std::char_traits<char16_t>::copy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

// Zero-terminated strings and one more zero; a list that does not fit is cut
// and ends in two zeros, and size - 2 is returned.
DWORD CopyList(const std::vector<std::u16string>& items, LPTSTR buffer, DWORD size) {
  // One unit has no room for two zeros, and size - 2 below would wrap.
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  DWORD at = 0;
  for (const auto& item : items) {
    // One unit stays reserved for the list's final zero. With size 8, "abc" fills 4 units; "defg"
    // would need 5 more and pass 7, so "de" is copied, units 6 and 7 become zero and 6 is
    // returned.
    if (at + item.size() + 1 > size - 1) {
      // Gives 0 when earlier items already reach size - 2, where the unsigned subtraction could
      // wrap.
      const DWORD room = at < size - 2 ? size - 2 - at : 0;
      std::char_traits<char16_t>::copy(buffer + at, item.data(), room);
      buffer[size - 2] = 0;
      buffer[size - 1] = 0;
      return size - 2;
    }
    std::char_traits<char16_t>::copy(buffer + at, item.data(), item.size());
    at += static_cast<DWORD>(item.size());
    buffer[at++] = 0;
  }
  buffer[at] = 0;
  // An empty list has no item zero before the final one, so the second zero is written here.
  if (items.empty() && size >= 2) buffer[1] = 0;
  // The count includes the zero after each item but not the final one.
  return at;
}

bool HasLineBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

// A string view must not be built from a null pointer, so null becomes an empty view.
std::u16string_view ViewOf(LPCTSTR s) { return s ? std::u16string_view(s) : std::u16string_view(); }

bool ValidSectionName(std::u16string_view name) {
  // A ']' would end the name early when Classify reads the header back, and the section would not
  // be found under its full name.
  return !name.empty() && !HasLineBreak(name) && name.find(u']') == std::u16string_view::npos;
}

// One change of a profile file: loaded under the lock, written back whole.
class ProfileEdit {
 public:
  // False when the file cannot be read.
  bool Open(LPCTSTR fileName) {
    if (!Load(fileName, ini, path_, exists_)) return false;
    // The unchanged lines are encoded again instead of keeping the raw bytes. A file with mixed
    // line ends thus compares equal in Save when an edit changes nothing, and is left alone.
    before_ = exists_ ? Encode(ini) : std::string();
    return true;
  }
  BOOL Commit() { return Save(path_, ini, before_, exists_) ? TRUE : FALSE; }

  Ini ini;

 private:
  // Locked when the object is built and released when it is destroyed, so no other thread can
  // write between Open and Commit.
  std::lock_guard<std::mutex> guard_{ProfileLock()};
  std::string path_;
  std::string before_;
  bool exists_ = false;
};

}  // namespace

DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultValue, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  Ini ini;
  std::string path;
  bool exists = false;
  const bool loaded = Load(fileName, ini, path, exists);
  // A file that cannot be loaded gives an empty list here, and the default further down.
  if (!section) return CopyList(loaded ? SectionNames(ini) : std::vector<std::u16string>(), buffer, size);
  std::size_t header = 0, end = 0;
  const bool found = loaded && FindSection(ini, ViewOf(section), header, end);
  if (!key) {
    std::vector<std::u16string> keys;
    // The test of found keeps the loop from running over another section's lines, as header and
    // end are set only on a match.
    for (std::size_t i = header + 1; found && i < end; ++i) {
      const Line line = Classify(ini.lines[i]);
      if (line.kind == Line::kKey) keys.emplace_back(line.name);
    }
    return CopyList(keys, buffer, size);
  }
  for (std::size_t i = header + 1; found && i < end; ++i) {
    const Line line = Classify(ini.lines[i]);
    // The first matching key wins; later duplicates in the section are ignored.
    if (line.kind == Line::kKey && SameName(line.name, ViewOf(key))) return CopyText(Unquote(line.value), buffer, size);
  }
  std::u16string_view fallback = ViewOf(defaultValue);
  while (!fallback.empty() && fallback.back() == u' ') fallback.remove_suffix(1);
  return CopyText(fallback, buffer, size);
}

UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName) {
  // A null here would make GetPrivateProfileString list names instead of reading a value.
  if (!section || !key) return static_cast<UINT>(defaultValue);
  // A default that no value can be: tells a missing key from an empty one.
  static const char16_t kMissing[] = u"\x1F\x1E";
  // Holds 63 characters and a zero; a longer value is cut before conversion.
  char16_t value[64];
  GetPrivateProfileString(section, key, kMissing, value, 64, fileName);
  if (std::u16string_view(value) == kMissing) return static_cast<UINT>(defaultValue);
  const int v = _wtoi(value);
  return v < 0 ? 0u : static_cast<UINT>(v);
}

BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName) {
  // Trimmed because Classify trims the names it reads, and the two must compare equal.
  const std::u16string_view name = TrimBlanks(ViewOf(section));
  if (!ValidSectionName(name)) return FALSE;
  const std::u16string_view keyName = TrimBlanks(ViewOf(key));
  // Such a key would read back differently: '=' would split it, '[' would make a header and ';' a
  // comment. A null key skips the test because it asks for the section to be deleted.
  if (key && (keyName.empty() || HasLineBreak(keyName) || keyName.find(u'=') != std::u16string_view::npos ||
              keyName[0] == u'[' || keyName[0] == u';'))
    return FALSE;
  // A line break would turn the rest of the value into lines of their own.
  if (value && HasLineBreak(ViewOf(value))) return FALSE;

  ProfileEdit edit;
  if (!edit.Open(fileName)) return FALSE;
  Ini& ini = edit.ini;
  std::size_t header = 0, end = 0;
  const bool found = FindSection(ini, name, header, end);

  if (!key) {
    // Returns before Commit, so deleting from a missing file does not create it.
    if (!found) return TRUE;  // nothing to delete
    // Takes the header and everything up to the next header, comments and blank lines included.
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(header),
                    ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return edit.Commit();
  }
  std::size_t keyLine = 0;
  bool keyFound = false;
  for (std::size_t i = header + 1; found && i < end && !keyFound; ++i) {
    const Line line = Classify(ini.lines[i]);
    if (line.kind == Line::kKey && SameName(line.name, keyName)) {
      keyLine = i;
      keyFound = true;
    }
  }
  if (!value) {
    if (!keyFound) return TRUE;
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(keyLine));
    return edit.Commit();
  }
  if (keyFound) {
    // The key keeps its spelling in the file; the value is replaced.
    const std::u16string spelled(Classify(ini.lines[keyLine]).name);
    // The value is stored as given. Reading trims it and drops one outer pair of quotes, so outer
    // blanks survive only inside quotes.
    ini.lines[keyLine] = spelled + u"=" + std::u16string(value);
  } else {
    std::u16string entry = std::u16string(keyName) + u"=" + std::u16string(value);
    if (found) {
      ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(InsertionPoint(ini, header, end)),
                       std::move(entry));
    } else {
      ini.lines.push_back(u"[" + std::u16string(name) + u"]");
      ini.lines.push_back(std::move(entry));
      // The new last line gets a line break even if the old file ended without one.
      ini.finalNewline = true;
    }
  }
  return edit.Commit();
}

// Values keep their quotes here, unlike in GetPrivateProfileString, and a key line without '=' is
// listed as "name=".
DWORD GetPrivateProfileSection(LPCTSTR section, LPTSTR buffer, DWORD size, LPCTSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  Ini ini;
  std::string path;
  bool exists = false;
  std::vector<std::u16string> items;
  std::size_t header = 0, end = 0;
  // If one of these steps fails, items stays empty and the caller gets two zeros, or one when size
  // is 1.
  if (section && Load(fileName, ini, path, exists) && FindSection(ini, ViewOf(section), header, end)) {
    for (std::size_t i = header + 1; i < end; ++i) {
      const Line line = Classify(ini.lines[i]);
      if (line.kind != Line::kKey) continue;
      std::u16string item(line.name);
      item += u'=';
      item += line.value;
      items.push_back(std::move(item));
    }
  }
  return CopyList(items, buffer, size);
}

DWORD GetPrivateProfileSectionNames(LPTSTR buffer, DWORD size, LPCTSTR fileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileSection(LPCTSTR section, LPCTSTR lines, LPCTSTR fileName) {
  if (!lines) return WritePrivateProfileString(section, nullptr, nullptr, fileName);
  const std::u16string_view name = TrimBlanks(ViewOf(section));
  if (!ValidSectionName(name)) return FALSE;
  std::vector<std::u16string> entries;
  // Walks from string to string and stops at an empty one: "a=1", zero, "b=2", zero, zero gives
  // two entries.
  for (LPCTSTR p = lines; *p; p += std::char_traits<char16_t>::length(p) + 1) {
    // All entries are checked before the file is opened, so a refused list changes nothing.
    if (HasLineBreak(p)) return FALSE;
    entries.emplace_back(p);
  }

  ProfileEdit edit;
  if (!edit.Open(fileName)) return FALSE;
  Ini& ini = edit.ini;
  std::size_t header = 0, end = 0;
  if (FindSection(ini, name, header, end)) {
    // Erasing stops here, so blank lines before the next header stay, while comments between the
    // keys go. It is at least header + 1, which keeps the erased range valid.
    const std::size_t last = InsertionPoint(ini, header, end);
    ini.lines.erase(ini.lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                    ini.lines.begin() + static_cast<std::ptrdiff_t>(last));
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(header + 1), entries.begin(), entries.end());
  } else {
    ini.lines.push_back(u"[" + std::u16string(name) + u"]");
    ini.lines.insert(ini.lines.end(), entries.begin(), entries.end());
    ini.finalNewline = true;
  }
  return edit.Commit();
}
