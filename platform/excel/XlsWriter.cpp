// BIFF8 workbook in a version-3 compound file (512-byte sectors): the header,
// the "Workbook" stream from sector 0, one directory sector, the allocation
// table and, for large files, its extension sectors.
#include "XlsWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace loom::excel {

namespace {

// Turns a table of cell texts into a one-sheet .xls file, written front to back with no seeking.
// WriteXlsTable asks the cell reader for each cell twice: the first pass collects the distinct
// texts, the column widths and the exact size of the sheet stream, the second writes the cell
// records. The sizes must be known first because the header and the workbook globals, which hold
// positions and sector counts, go out ahead of the sheet. Both passes must therefore see the same
// texts and make the same choice between blank, number and text. Records are built in Bytes,
// sector numbers come from Container, and Sink collects the output and remembers a failed write.
constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniStreamCutoff = 4096;
constexpr std::size_t kMaxRecordData = 8224;
constexpr std::size_t kMaxCellChars = 32767;
// The four values from here to kDifSect stand in the allocation table where a next-sector number
// would, so they mark the end of a chain, an unused sector, or a sector holding the tables
// themselves.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// The file header has room for this many allocation-table sector numbers. At 128 sectors each they
// cover 109 * 128 = 13952 sectors, about 7 MB; beyond that Container adds extension sectors.
constexpr std::size_t kHeaderDifat = 109;
// These indexes are positions in the list of XF records that Globals writes, so they hold only
// while that order stays the same.
constexpr std::uint16_t kTextXf = 16;  // the cell format: text "@", thin borders
constexpr std::uint16_t kDefaultXf = 15;
constexpr std::uint16_t kFirstNumberXf = 17;  // then one per decimal count, 0 to kMaxXlsDecimals
constexpr unsigned kFirstNumberFormat = 164;  // the user-defined formats "0", "0.0", "0.00" …
constexpr std::size_t kRowBlock = 32;

// Record sizes of the sheet stream (header included).
constexpr std::size_t kBofSize = 4 + 16;
// Each size must equal what the second pass of WriteXlsTable really writes for that record: 4
// bytes of type and length, then the body. If a body changes without its constant, the padding and
// all the sector numbers behind the sheet come out wrong.
constexpr std::size_t kColInfoSize = 4 + 12;
constexpr std::size_t kDimensionsSize = 4 + 14;
constexpr std::size_t kRowSize = 4 + 16;
constexpr std::size_t kLabelSstSize = 4 + 10;
constexpr std::size_t kBlankSize = 4 + 6;
constexpr std::size_t kNumberSize = 4 + 14;
constexpr std::size_t kWindow2Size = 4 + 18;
constexpr std::size_t kEofSize = 4;

// A growing byte buffer that writes integers low byte first whatever the host's byte order, as
// both the record format and the compound file need.
class Bytes {
 public:
  std::string data;
  void U8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
  void U16(unsigned v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Chars(std::u16string_view text) {
    for (char16_t c : text) U16(c);
  }
  void Zeros(std::size_t n) { data.append(n, '\0'); }
  // The length field has 16 bits and the body is not split here, so callers keep it within
  // kMaxRecordData. Only the shared strings can outgrow that, and WriteStrings does its own
  // splitting.
  void Record(unsigned type, const Bytes& body) {
    U16(type);
    U16(static_cast<unsigned>(body.data.size()));
    data += body.data;
  }
  // Overwrites four bytes already in the buffer; `at` must leave room for them, as nothing is
  // appended or checked.
  void Patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void Patch16(std::size_t at, unsigned v) {
    data[at] = static_cast<char>(v & 0xFF);
    data[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
};

// The record that opens a substream: kind 0x0005 for the workbook globals, 0x0010 for a worksheet.
Bytes Bof(unsigned kind) {
  Bytes b;
  b.U16(0x0600);
  b.U16(kind);
  b.U16(0x0DBB);
  b.U16(0x07CC);
  b.U32(0);
  b.U32(0x06);
  return b;
}

// Font record: 10 points, regular, automatic colour.
Bytes Font(std::u16string_view name) {
  Bytes b;
  // The height is in twentieths of a point.
  b.U16(200);
  b.U16(0);
  b.U16(0x7FFF);
  b.U16(400);
  b.U16(0);
  b.U8(0);
  b.U8(0);
  b.U8(1);  // ANSI character set
  b.U8(0);
  b.U8(static_cast<unsigned>(name.size()));
  b.U8(1);  // UTF-16
  b.Chars(name);
  return b;
}

Bytes Xf(bool style, unsigned format, bool bordered) {
  Bytes b;
  b.U16(0);
  b.U16(format);
  // The upper 12 bits are the parent: 0xFFF for none, 0 for the first style record. In the low
  // bits, 1 is locked and 4 marks a style.
  b.U16(style ? 0xFFF5 : 0x0001);  // locked; a style's parent is none
  b.U8(0x20);                      // bottom aligned
  b.U8(0);
  b.U8(0);
  b.U8(style ? 0xF4 : 0xFC);
  constexpr std::uint32_t kAuto = 64;
  if (bordered) {
    // Each hex digit of 0x1111 is one side's line style, 1 being thin. The left and right colours
    // follow as 7-bit fields at bits 16 and 23; the next word starts with those of top and bottom.
    b.U32(0x1111u | (kAuto << 16) | (kAuto << 23));  // thin left, right, top, bottom
    b.U32(kAuto | (kAuto << 7));
  } else {
    b.U32(0);
    b.U32(0);
  }
  b.U16(64 | (65 << 7));
  return b;
}

// The shared strings in order of first use; cells keep their index.
class StringTable {
 public:
  // Index of the text, added when new.
  std::uint32_t Add(std::u16string_view text) {
    // The new index is the count before insertion, so indexes run 0, 1, 2 in step with m_order.
    // Pointers to the keys stay valid because an unordered_map does not move its elements when it
    // rehashes.
    auto [it, added] = m_index.try_emplace(std::u16string(text), static_cast<std::uint32_t>(m_order.size()));
    if (added) m_order.push_back(&it->first);
    return it->second;
  }
  // The text must have been added before, clipped in the same way; the result of the lookup is
  // used without a check.
  std::uint32_t Find(std::u16string_view text) const {
    // Lookup by a temporary key; the map owns the texts.
    return m_index.find(std::u16string(text))->second;
  }
  const std::vector<const std::u16string*>& Order() const { return m_order; }

 private:
  std::unordered_map<std::u16string, std::uint32_t> m_index;
  std::vector<const std::u16string*> m_order;
};

// Both passes clip before anything else, so the length fits a cell and the second pass looks up
// the very text the first one stored.
std::u16string_view Clip(std::u16string_view text) { return text.substr(0, std::min(text.size(), kMaxCellChars)); }

// SST with its CONTINUE records, then EXTSST (bucket positions relative to the stream start, which
// is the start of `out`).
void WriteStrings(Bytes& out, const StringTable& strings, std::uint32_t totalCells) {
  const auto& order = strings.Order();
  // Keeps the index to at most 128 buckets, so it fits one record. For 10000 strings a bucket
  // spans 10000 / 128 + 1 = 79 strings, which makes 127 buckets.
  const std::size_t perBucket = std::max<std::size_t>(8, order.size() / 128 + 1);
  std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;

  std::size_t recordStart = out.data.size();
  // Writes the record header with a length of 0, which `end` fills in once the record is full;
  // each `begin` needs its `end` before the next one.
  auto begin = [&](unsigned type) {
    recordStart = out.data.size();
    out.U16(type);
    out.U16(0);
  };
  auto end = [&] { out.Patch16(recordStart + 2, static_cast<unsigned>(out.data.size() - recordStart - 4)); };
  // Bytes left in the open record. The subtraction is unsigned, so the loops below must not write
  // past the limit.
  auto room = [&] { return kMaxRecordData - (out.data.size() - recordStart - 4); };

  begin(0x00FC);
  out.U32(totalCells);
  out.U32(static_cast<std::uint32_t>(order.size()));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::u16string& text = *order[i];
    // A string's length and flags (3 bytes) and its first character (2 bytes) must share one
    // record, so a fresh CONTINUE is started when fewer than 5 bytes are left.
    if (room() < 5) {
      end();
      begin(0x003C);
    }
    // Taken after the possible switch of record, so that both the stream position and the offset
    // from the record's header refer to the record the string really starts in.
    if (i % perBucket == 0)
      buckets.emplace_back(static_cast<std::uint32_t>(out.data.size()),
                           static_cast<std::uint16_t>(out.data.size() - recordStart));
    out.U16(static_cast<unsigned>(text.size()));
    out.U8(1);
    std::size_t done = 0;
    while (done < text.size()) {
      // Splits only between whole UTF-16 units; an odd last byte stays unused. A first string of
      // 5000 units has 8224 - 11 = 8213 bytes left, so 4106 units go here. One byte remains, n
      // becomes 0, and the other 894 units follow in a CONTINUE after its flags byte.
      std::size_t n = std::min(text.size() - done, room() / 2);
      if (n == 0) {
        end();
        begin(0x003C);
        out.U8(1);  // a continued string repeats its flags
        continue;
      }
      out.Chars(std::u16string_view(text).substr(done, n));
      done += n;
    }
  }
  end();

  Bytes ext;
  ext.U16(static_cast<unsigned>(perBucket));
  for (const auto& [position, offset] : buckets) {
    ext.U32(position);
    ext.U16(offset);
    ext.U16(0);
  }
  out.Record(0x00FF, ext);
}

// Builds the substream that comes before the sheet. `sheetOffsetAt` receives the place of the
// sheet's position field, which the caller can fill only when the length of the whole substream is
// known.
Bytes Globals(const StringTable& strings, std::uint32_t totalCells, std::size_t* sheetOffsetAt) {
  Bytes g;
  g.Record(0x0809, Bof(0x0005));
  {
    Bytes b;
    b.U16(1200);
    g.Record(0x0042, b);  // CODEPAGE: UTF-16
  }
  {
    Bytes b;
    b.U16(0);
    b.U16(0);
    b.U16(0x3000);
    b.U16(0x2000);
    b.U16(0x0038);
    b.U16(0);
    b.U16(0);
    b.U16(1);
    b.U16(0x0258);
    g.Record(0x003D, b);  // WINDOW1
  }
  // Font 4 is never referenced in the format; five records keep the numbering.
  for (int i = 0; i < 5; ++i) g.Record(0x0031, Font(u"宋体"));
  // Gives "0" under id 164, "0.0" under 165 and so on; the cell formats written below refer to
  // these ids.
  for (int d = 0; d <= kMaxXlsDecimals; ++d) {
    std::u16string code = d ? u"0." + std::u16string(static_cast<std::size_t>(d), u'0') : u"0";
    Bytes b;
    b.U16(kFirstNumberFormat + d);
    b.U16(static_cast<unsigned>(code.size()));
    b.U8(1);
    b.Chars(code);
    g.Record(0x041E, b);  // FORMAT
  }
  // The order sets the indexes: styles take 0 to 14, the default cell format 15, bordered text 16,
  // and the number formats start at 17. It has to agree with kDefaultXf, kTextXf and
  // kFirstNumberXf.
  for (int i = 0; i < 15; ++i) g.Record(0x00E0, Xf(true, 0, false));
  g.Record(0x00E0, Xf(false, 0, false));
  g.Record(0x00E0, Xf(false, 49, true));  // 49: the built-in text format "@"
  for (int d = 0; d <= kMaxXlsDecimals; ++d) g.Record(0x00E0, Xf(false, kFirstNumberFormat + d, true));
  {
    Bytes b;
    b.U16(0x8000);
    b.U8(0);
    b.U8(0xFF);
    g.Record(0x0293, b);  // STYLE "Normal"
  }
  {
    Bytes b;
    // Placeholder for the sheet's position. It is the first field of the body, hence the 4 bytes
    // of record header added to the offset below.
    b.U32(0);
    b.U8(0);
    b.U8(0);
    b.U8(6);
    b.U8(1);
    b.Chars(u"Sheet1");
    *sheetOffsetAt = g.data.size() + 4;
    g.Record(0x0085, b);  // BOUNDSHEET, its offset patched below
  }
  WriteStrings(g, strings, totalCells);
  g.Record(0x000A, Bytes());
  return g;
}

// Buffered writing to the file with a running count.
class Sink {
 public:
  // The file is borrowed: it is neither closed nor flushed at the stdio level here. There is no
  // flush on destruction either, so the last bytes go out only with an explicit Flush().
  explicit Sink(std::FILE* file) : m_file(file) {}
  bool ok = true;
  void Put(const std::string& bytes) {
    m_buffer += bytes;
    if (m_buffer.size() >= (1u << 16)) Flush();
  }
  void Put(const Bytes& bytes) { Put(bytes.data); }
  void Flush() {
    // A short write clears `ok` for good; later writes do not set it again, so one check at the
    // end is enough.
    if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) ok = false;
    m_buffer.clear();
  }

 private:
  std::FILE* m_file;
  std::string m_buffer;
};

// The compound-file header, directory and allocation tables around a stream of `streamSize` bytes
// (already a multiple of the sector size) that starts at sector 0.
struct Container {
  std::size_t streamSectors = 0;
  std::size_t fatSectors = 1;
  std::size_t difatSectors = 0;

  explicit Container(std::size_t streamSize) : streamSectors(streamSize / kSector) {
    // The tables must also list their own sectors, so their counts are raised until they suffice.
    // With 128 stream sectors and one table sector the total is 130, which needs 2; the total then
    // is 131, still 2, and the loop stops. The counts only grow, so it cannot swing back and
    // forth.
    for (;;) {
      const std::size_t total = streamSectors + 1 + fatSectors + difatSectors;
      const std::size_t needFat = (total + 127) / 128;
      // The header lists the first 109 table sectors and an extension sector lists 127 more: 110
      // to 236 need one, 237 needs two.
      const std::size_t needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + 126) / 127 : 0;
      if (needFat <= fatSectors && needDifat <= difatSectors) break;
      fatSectors = std::max(fatSectors, needFat);
      difatSectors = std::max(difatSectors, needDifat);
    }
  }
  // These three functions fix the order on disk as stream, directory, allocation table, extension
  // sectors. WriteXlsTable must write the parts in that order.
  std::uint32_t DirSector() const { return static_cast<std::uint32_t>(streamSectors); }
  std::uint32_t FatSector(std::size_t i) const { return static_cast<std::uint32_t>(streamSectors + 1 + i); }
  std::uint32_t DifatSector(std::size_t i) const {
    return static_cast<std::uint32_t>(streamSectors + 1 + fatSectors + i);
  }

  // The fields add up to exactly 512 bytes, 76 before the list of table sectors and 109 * 4 in it.
  // Sector 0 starts right behind them.
  std::string Header() const {
    Bytes h;
    for (unsigned char c : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) h.U8(c);
    h.Zeros(16);
    h.U16(0x003E);
    h.U16(0x0003);
    h.U16(0xFFFE);
    // Sector sizes as powers of two: 9 gives the 512 of kSector, 6 gives 64-byte mini sectors.
    // There is no mini stream, so its table chain is empty.
    h.U16(9);
    h.U16(6);
    h.Zeros(6);
    h.U32(0);
    h.U32(static_cast<std::uint32_t>(fatSectors));
    h.U32(DirSector());
    h.U32(0);
    h.U32(kMiniStreamCutoff);
    h.U32(kEndOfChain);
    h.U32(0);
    h.U32(difatSectors ? DifatSector(0) : kEndOfChain);
    h.U32(static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderDifat; ++i) h.U32(i < fatSectors ? FatSector(i) : kFreeSect);
    return h.data;
  }

  // Appends one 128-byte entry. The name field is 64 bytes with its closing zero, so a name may
  // have at most 31 units.
  static void Entry(Bytes& d, std::u16string_view name, unsigned type, std::uint32_t child, std::uint32_t start,
                    std::uint32_t size) {
    d.Chars(name);
    d.Zeros(64 - 2 * name.size());
    // The length is in bytes and counts the closing zero: 18 for "Workbook".
    d.U16(name.empty() ? 0 : static_cast<unsigned>(2 * (name.size() + 1)));
    d.U8(type);
    d.U8(type ? 1 : 0);  // black
    d.U32(kNoStream);
    d.U32(kNoStream);
    d.U32(child);
    d.Zeros(16 + 4 + 16);
    d.U32(start);
    d.U32(size);
    d.U32(0);
  }

  // Four entries of 128 bytes fill the one directory sector. The root's child is entry 1, the
  // stream; the last two entries are unused.
  std::string Directory(std::uint32_t streamSize) const {
    Bytes d;
    Entry(d, u"Root Entry", 5, 1, kEndOfChain, 0);
    Entry(d, u"Workbook", 2, kNoStream, 0, streamSize);
    Entry(d, u"", 0, kNoStream, 0, 0);
    Entry(d, u"", 0, kNoStream, 0, 0);
    return d.data;
  }

  // The stream is stored in one piece, so each of its sectors points to the next number and the
  // last one ends the chain. Entries past the end of the file stay free.
  std::string Tables() const {
    std::vector<std::uint32_t> fat(fatSectors * 128, kFreeSect);
    for (std::size_t i = 0; i < streamSectors; ++i)
      fat[i] = i + 1 < streamSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
    fat[DirSector()] = kEndOfChain;
    for (std::size_t i = 0; i < fatSectors; ++i) fat[FatSector(i)] = kFatSect;
    for (std::size_t i = 0; i < difatSectors; ++i) fat[DifatSector(i)] = kDifSect;
    Bytes t;
    for (std::uint32_t v : fat) t.U32(v);
    for (std::size_t s = 0; s < difatSectors; ++s) {
      for (std::size_t k = 0; k < 127; ++k) {
        // Carries on where the header's list stops: the first extension sector starts at table
        // sector 109, the second at 236. Its 128th number links to the next extension sector.
        const std::size_t fatIndex = kHeaderDifat + s * 127 + k;
        t.U32(fatIndex < fatSectors ? FatSector(fatIndex) : kFreeSect);
      }
      t.U32(s + 1 < difatSectors ? DifatSector(s + 1) : kEndOfChain);
    }
    return t.data;
  }
};

}  // namespace

// Column width in narrow characters: CJK, Hangul and full-width units count as 2, so "宋体A" is 5.
// Units outside the Basic Multilingual Plane come as surrogate pairs, which also add up to 2.
std::size_t DisplayWidth(std::u16string_view text) {
  std::size_t width = 0;
  for (char16_t c : text) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6);
    width += wide ? 2 : 1;
  }
  return width;
}

bool FitsXlsSheet(std::size_t rows, std::size_t columns) { return rows <= kMaxXlsRows && columns <= kMaxXlsColumns; }

// Takes an optional leading minus, digits, and at most one point with a digit on both sides.
// "-3.50" passes; "+3", ".5", "5.", "1e3" and text with spaces or group separators do not, and
// those cells remain text.
bool ParseXlsNumber(std::u16string_view text, double& value) {
  if (text.empty() || text.size() > 64) return false;
  std::string ascii;
  bool digits = false, point = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      digits = true;
    } else if (c == u'-' && i == 0) {
    } else if (c == u'.' && !point && digits) {
      point = true;
      if (i + 1 == text.size()) return false;
    } else {
      return false;
    }
    ascii.push_back(static_cast<char>(c));
  }
  if (!digits) return false;
  // from_chars ignores the locale, so the point is the decimal sign on every system.
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return error == std::errc() && end == ascii.data() + ascii.size() && std::isfinite(value);
}

XlsResult WriteXlsTable(std::FILE* out, std::size_t rows, std::size_t columns, const XlsCellReader& cell,
                        const XlsNumberColumns& numberColumns) {
  if (rows == 0 || columns == 0) return XlsResult::kEmpty;
  if (!FitsXlsSheet(rows, columns)) return XlsResult::kTooLarge;
  if (!out) return XlsResult::kWriteError;
  // The decimals of a number cell at (row, column); -1 for a text cell.
  const auto numberDecimals = [&numberColumns](std::size_t row, std::size_t column, std::u16string_view text,
                                               double& value) {
    // The first row holds headings and stays text even in a number column; so do columns that the
    // list does not reach.
    if (row == 0 || column >= numberColumns.size()) return -1;
    const int decimals = numberColumns[column];
    if (decimals < 0 || decimals > kMaxXlsDecimals || !ParseXlsNumber(text, value)) return -1;
    return decimals;
  };

  // Pass 1: the strings, the widths and the size of the sheet stream.
  StringTable strings;
  std::vector<std::size_t> widths(columns, 0);
  std::uint32_t textCells = 0;
  // The part that does not depend on cell contents; the loop adds 10 bytes for a blank, 14 for a
  // text and 18 for a number. One column with a heading and one number gives 120 + 14 + 18 = 152.
  std::size_t sheetSize =
      kBofSize + columns * kColInfoSize + kDimensionsSize + rows * kRowSize + kWindow2Size + kEofSize;
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const std::u16string_view text = Clip(cell(r, c));
      widths[c] = std::max(widths[c], DisplayWidth(text));
      if (text.empty()) {
        sheetSize += kBlankSize;
        continue;
      }
      double value = 0;
      if (numberDecimals(r, c, text, value) >= 0) {
        sheetSize += kNumberSize;
        continue;
      }
      strings.Add(text);
      // Counts each text cell, repeats included, while the table counts distinct texts; the string
      // record stores both totals.
      ++textCells;
      sheetSize += kLabelSstSize;
    }

  std::size_t sheetOffsetAt = 0;
  Bytes globals = Globals(strings, textCells, &sheetOffsetAt);
  // The sheet follows the globals directly, so their length is its position in the stream.
  globals.Patch32(sheetOffsetAt, static_cast<std::uint32_t>(globals.data.size()));
  std::size_t streamSize = globals.data.size() + sheetSize;
  // A stream below the cut-off would belong in the mini stream: pad it after the last EOF.
  const std::size_t padded = std::max(streamSize, kMiniStreamCutoff);
  // Rounds up to whole sectors: 5000 bytes take 5120 on disk, while 3000 are first raised to 4096.
  // The directory records the size before this rounding.
  const std::size_t onDisk = (padded + kSector - 1) / kSector * kSector;
  // Stream sizes are stored in 32 bits. Checked before the first write, so a refusal leaves the
  // output untouched.
  if (padded > 0xFFFFFFFFu) return XlsResult::kTooLarge;
  const Container container(onDisk);

  Sink sink(out);
  sink.Put(container.Header());
  sink.Put(globals);
  globals = Bytes();

  // Pass 2: the sheet.
  Bytes s;
  s.Record(0x0809, Bof(0x0010));
  for (std::size_t c = 0; c < columns; ++c) {
    Bytes b;
    b.U16(static_cast<unsigned>(c));
    b.U16(static_cast<unsigned>(c));
    // Widths are in 1/256 of a character, with 2 characters of slack and a cap of 255: a widest
    // text of 10 gives 12 * 256 = 3072.
    b.U16(static_cast<unsigned>(std::min<std::size_t>(255, widths[c] + 2) * 256));
    b.U16(kDefaultXf);
    b.U16(0);
    b.U16(0);
    s.Record(0x007D, b);
  }
  {
    Bytes b;
    b.U32(0);
    b.U32(static_cast<std::uint32_t>(rows));
    b.U16(0);
    b.U16(static_cast<unsigned>(columns));
    b.U16(0);
    s.Record(0x0200, b);
  }
  sink.Put(s);
  // Rows go out in groups of 32, first their ROW records and then their cells, as the format
  // arranges them. Handing over each group also keeps the buffered part of the sheet small.
  for (std::size_t block = 0; block < rows; block += kRowBlock) {
    const std::size_t last = std::min(rows, block + kRowBlock);
    Bytes b;
    for (std::size_t r = block; r < last; ++r) {
      Bytes row;
      row.U16(static_cast<unsigned>(r));
      row.U16(0);
      row.U16(static_cast<unsigned>(columns));
      row.U16(0x00FF);
      row.U16(0);
      row.U16(0);
      row.U16(0x0100);
      row.U16(kDefaultXf);
      b.Record(0x0208, row);
    }
    for (std::size_t r = block; r < last; ++r)
      for (std::size_t c = 0; c < columns; ++c) {
        const std::u16string_view text = Clip(cell(r, c));
        Bytes item;
        item.U16(static_cast<unsigned>(r));
        item.U16(static_cast<unsigned>(c));
        item.U16(kTextXf);
        if (text.empty()) {
          b.Record(0x0201, item);
          continue;
        }
        double value = 0;
        if (const int decimals = numberDecimals(r, c, text, value); decimals >= 0) {
          // Bytes 4 and 5 follow the row and column and hold the format index; two decimals turn
          // 16 into 19.
          item.Patch16(4, kFirstNumberXf + static_cast<unsigned>(decimals));
          // The double goes out as its 64 bits, low half first: 1.0 becomes 0 and then 0x3FF00000.
          std::uint64_t bits = 0;
          std::memcpy(&bits, &value, sizeof bits);
          item.U32(static_cast<std::uint32_t>(bits));
          item.U32(static_cast<std::uint32_t>(bits >> 32));
          b.Record(0x0203, item);  // NUMBER
          continue;
        }
        item.U32(strings.Find(text));
        b.Record(0x00FD, item);
      }
    sink.Put(b);
  }
  {
    Bytes b;
    b.U16(0x06B6);
    b.U16(0);
    b.U16(0);
    b.U16(64);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U32(0);
    Bytes w;
    w.Record(0x023E, b);
    w.Record(0x000A, Bytes());
    sink.Put(w);
  }
  // Fills both the gap up to the cut-off and the rest of the last sector. It relies on streamSize
  // matching the bytes written so far; otherwise the directory would not start on its sector.
  sink.Put(std::string(onDisk - streamSize, '\0'));
  std::string directory = container.Directory(static_cast<std::uint32_t>(padded));
  directory.resize(kSector, '\0');
  sink.Put(directory);
  sink.Put(container.Tables());
  // Must come before `ok` is read, since the tail of the file may still be in the buffer.
  sink.Flush();
  return sink.ok ? XlsResult::kWritten : XlsResult::kWriteError;
}

}  // namespace loom::excel
