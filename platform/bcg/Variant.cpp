// VARIANT conversions and the _variant_t / _bstr_t wrappers.
#include "Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>
#include <string>

namespace {

// ---- BSTR layout: a 32-bit byte length before the characters, a terminator after.

struct BstrHeader {
  // Counts bytes without the terminator: "abc" stores 6. A BSTR points just past this header, so
  // the functions below step back by its size to reach it.
  std::uint32_t bytes;
};

// ---- the value in between: every conversion goes through one of these.

struct Middle {
  // The kind tells which field counts: i for Integer, Bool and Error, u for Unsigned, d for Real
  // and Date, and text, cy or dec for their own kinds. Empty and Null use none.
  enum Kind { Empty, Integer, Unsigned, Real, Text, Bool, Date, Currency, Decimal, Null, Error } kind = Empty;
  LONGLONG i = 0;
  ULONGLONG u = 0;
  double d = 0;
  CString text;
  CY cy{};
  DECIMAL dec{};
};

bool IsSignedInt(VARTYPE vt) {
  // VT_ERROR is here because its code is signed; IsNumberType takes it out again.
  return vt == VT_I1 || vt == VT_I2 || vt == VT_I4 || vt == VT_I8 || vt == VT_INT || vt == VT_ERROR;
}
bool IsUnsignedInt(VARTYPE vt) { return vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UI8 || vt == VT_UINT; }

// Copies the value out of the variant, text included, so the source may be cleared or overwritten
// afterwards. False means a type the conversions do not handle.
bool ReadMiddle(const VARIANT& v, Middle& m) {
  switch (v.vt) {
    case VT_EMPTY:
      m.kind = Middle::Empty;
      return true;
    case VT_NULL:
      m.kind = Middle::Null;
      return true;
    case VT_I1:
      m.kind = Middle::Integer;
      m.i = v.cVal;
      return true;
    case VT_I2:
      m.kind = Middle::Integer;
      m.i = v.iVal;
      return true;
    case VT_I4:
      m.kind = Middle::Integer;
      m.i = v.lVal;
      return true;
    case VT_INT:
      m.kind = Middle::Integer;
      m.i = v.intVal;
      return true;
    case VT_I8:
      m.kind = Middle::Integer;
      m.i = v.llVal;
      return true;
    case VT_ERROR:
      m.kind = Middle::Error;
      m.i = v.scode;
      return true;
    case VT_UI1:
      m.kind = Middle::Unsigned;
      m.u = v.bVal;
      return true;
    case VT_UI2:
      m.kind = Middle::Unsigned;
      m.u = v.uiVal;
      return true;
    case VT_UI4:
      m.kind = Middle::Unsigned;
      m.u = v.ulVal;
      return true;
    case VT_UINT:
      m.kind = Middle::Unsigned;
      m.u = v.uintVal;
      return true;
    case VT_UI8:
      m.kind = Middle::Unsigned;
      m.u = v.ullVal;
      return true;
    case VT_R4:
      m.kind = Middle::Real;
      m.d = v.fltVal;
      return true;
    case VT_R8:
      m.kind = Middle::Real;
      m.d = v.dblVal;
      return true;
    case VT_DATE:
      m.kind = Middle::Date;
      m.d = v.date;
      return true;
    case VT_BOOL:
      m.kind = Middle::Bool;
      // Any nonzero flag becomes -1, the number VARIANT_TRUE stands for, so true turns into -1 as
      // VT_I4 and as VT_R8.
      m.i = v.boolVal ? -1 : 0;
      return true;
    case VT_CY:
      m.kind = Middle::Currency;
      m.cy = v.cyVal;
      return true;
    case VT_DECIMAL:
      m.kind = Middle::Decimal;
      m.dec = v.decVal;
      return true;
    case VT_BSTR:
      m.kind = Middle::Text;
      // The length comes from the header, not from a search for the terminator, and a null BSTR
      // counts as empty text.
      m.text = v.bstrVal ? CString(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal))) : CString();
      return true;
    default:
      return false;
  }
}

CString TrimmedCopy(const CString& s) {
  CString t = s;
  t.Trim();
  return t;
}

std::string Narrow(const CString& s) {
  std::string out;
  out.reserve(static_cast<size_t>(s.GetLength()));
  for (int i = 0; i < s.GetLength(); ++i) {
    const char16_t c = s[i];
    out.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');  // anything else breaks the number
  }
  return out;
}

// A whole text as a number: blanks around it, nothing else.
bool ParseReal(const CString& text, double& out) {
  const std::string s = Narrow(TrimmedCopy(text));
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Leftover characters fail the parse, so "12 kg" is no number, and neither are the "inf" and
  // "nan" that strtod accepts.
  return end && *end == '\0' && std::isfinite(out);
}

bool ParseInteger(const CString& text, LONGLONG& out) {
  const std::string s = Narrow(TrimmedCopy(text));
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Tried before the real parse because a double holds whole numbers exactly only up to 2^53:
  // 9007199254740993 stays as it is here but would end in 2 as a double.
  out = std::strtoll(s.c_str(), &end, 10);
  if (end && *end == '\0' && errno == 0) return true;
  double d = 0;  // "12.7" converts to an integer as the platform does: rounded
  // The limits lie just inside the 64-bit range of about 9.22e18, so the cast below cannot
  // overflow.
  if (!ParseReal(text, d) || d < -9.2e18 || d > 9.2e18) return false;
  out = static_cast<LONGLONG>(std::nearbyint(d));
  return true;
}

CString FormatReal(double d, int digits) {
  char buf[64];
  // With 15 digits the sum 0.1 + 0.2 prints as 0.3, and 1e20 comes out as 1E+20 after the loop
  // below.
  std::snprintf(buf, sizeof buf, "%.*g", digits, d);
  CString s;
  for (char* p = buf; *p; ++p) s += static_cast<char16_t>(*p == 'e' ? 'E' : *p);
  return s;
}

// Writes magnitude / 10^scale without going through a double, so no digit is lost. With scale 4,
// 12500 becomes "1.2500" and then "1.25", while 5 is padded to "00005" and becomes "0.0005".
CString FormatScaled(unsigned __int128 magnitude, int scale, bool negative) {
  std::string digits;
  // The do loop runs at least once, so zero still yields a digit.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude);
  while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
  // Zeros are trimmed only behind a point; with scale 0, 100 has to stay 100.
  if (scale > 0) {
    digits.insert(digits.end() - scale, '.');
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  // Zero never gets a minus sign, whatever the caller passes.
  if (negative && digits != "0") digits.insert(digits.begin(), '-');
  CString s;
  for (char c : digits) s += static_cast<char16_t>(c);
  return s;
}

// Null and Error have no value as a double and return false, which callers turn into a type
// mismatch or a default.
bool ToDouble(const Middle& m, double& d) {
  switch (m.kind) {
    case Middle::Empty:
      d = 0;
      return true;
    case Middle::Integer:
    case Middle::Bool:
      d = static_cast<double>(m.i);
      return true;
    case Middle::Unsigned:
      d = static_cast<double>(m.u);
      return true;
    case Middle::Real:
    case Middle::Date:
      d = m.d;
      return true;
    case Middle::Currency:
      // Currency is a whole number of ten-thousandths: 12345 is 1.2345.
      d = static_cast<double>(m.cy.int64) / 10000.0;
      return true;
    case Middle::Decimal:
      d = loom::bcg::DoubleFromDecimal(m.dec);
      return true;
    case Middle::Text: {
      // The number is tried before the date, so text that reads as both counts as a number. A date
      // gives its day count.
      if (ParseReal(m.text, d)) return true;
      COleDateTime t;
      if (t.ParseDateTime(m.text.GetString())) {
        d = t.m_dt;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// The value as an integer, reals rounded half to even as the platform does.
HRESULT ToInteger(const Middle& m, LONGLONG& i) {
  switch (m.kind) {
    case Middle::Empty:
      i = 0;
      return S_OK;
    case Middle::Integer:
    case Middle::Bool:
    case Middle::Error:
      i = m.i;
      return S_OK;
    case Middle::Unsigned:
      // Values above the signed maximum are refused here, because the cast would turn them
      // negative.
      if (m.u > static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max())) return DISP_E_OVERFLOW;
      i = static_cast<LONGLONG>(m.u);
      return S_OK;
    case Middle::Text:
      // A failed parse may leave a partial number in i; the path below either overwrites it or
      // returns an error.
      if (ParseInteger(m.text, i)) return S_OK;
      [[fallthrough]];
    default: {
      double d = 0;
      if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
      d = std::nearbyint(d);
      // The limits are -2^63 and 2^63. The lower one fits and is allowed, the upper one is one
      // more than the largest LONGLONG and is not.
      if (d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) return DISP_E_OVERFLOW;
      i = static_cast<LONGLONG>(d);
      return S_OK;
    }
  }
}

// Only Bool looks at the flags: with VARIANT_ALPHABOOL it gives True or False, otherwise -1 or 0.
// Null has no text and is a type mismatch.
HRESULT ToText(const Middle& m, USHORT flags, CString& s) {
  switch (m.kind) {
    case Middle::Empty:
      s.Empty();
      return S_OK;
    case Middle::Integer:
    case Middle::Error:
      s.Format(u"%lld", static_cast<long long>(m.i));
      return S_OK;
    case Middle::Unsigned:
      s.Format(u"%llu", static_cast<unsigned long long>(m.u));
      return S_OK;
    case Middle::Bool:
      if (flags & VARIANT_ALPHABOOL)
        s = m.i ? u"True" : u"False";
      else
        s = m.i ? u"-1" : u"0";
      return S_OK;
    case Middle::Real:
      s = FormatReal(m.d, 15);
      return S_OK;
    case Middle::Date:
      s = COleDateTime(m.d).Format(static_cast<DWORD>(0));
      return S_OK;
    case Middle::Currency: {
      const bool neg = m.cy.int64 < 0;
      // Negating the smallest 64-bit value directly would overflow, so one is added before the
      // negation and again after it in 128 bits: -12345 goes through 12344 to 12345 and prints as
      // -1.2345.
      const unsigned __int128 mag =
          neg ? static_cast<unsigned __int128>(-(m.cy.int64 + 1)) + 1 : static_cast<unsigned __int128>(m.cy.int64);
      s = FormatScaled(mag, 4, neg);
      return S_OK;
    }
    case Middle::Decimal: {
      // The magnitude has 96 bits, the upper 32 in Hi32 and the lower 64 in Lo64.
      const unsigned __int128 mag = (static_cast<unsigned __int128>(m.dec.Hi32) << 64) | m.dec.Lo64;
      s = FormatScaled(mag, m.dec.scale, (m.dec.sign & DECIMAL_NEG) != 0);
      return S_OK;
    }
    case Middle::Text:
      s = m.text;
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// For signed targets no wider than LONGLONG. On overflow out stays untouched: 40000 does not fit a
// SHORT, whose maximum is 32767.
template <class T>
HRESULT NarrowInteger(LONGLONG i, T& out) {
  if (i < static_cast<LONGLONG>(std::numeric_limits<T>::min()) ||
      i > static_cast<LONGLONG>(std::numeric_limits<T>::max()))
    return DISP_E_OVERFLOW;
  out = static_cast<T>(i);
  return S_OK;
}

template <class T>
HRESULT NarrowUnsigned(const Middle& m, T& out) {
  // Unsigned sources are compared directly; a detour through ToInteger would refuse those above
  // the signed maximum. Other kinds take that way and overflow when negative or too large, as 300
  // does for a BYTE.
  if (m.kind == Middle::Unsigned) {
    if (m.u > static_cast<ULONGLONG>(std::numeric_limits<T>::max())) return DISP_E_OVERFLOW;
    out = static_cast<T>(m.u);
    return S_OK;
  }
  LONGLONG i = 0;
  if (HRESULT hr = ToInteger(m, i); FAILED(hr)) return hr;
  if (i < 0 || static_cast<ULONGLONG>(i) > static_cast<ULONGLONG>(std::numeric_limits<T>::max()))
    return DISP_E_OVERFLOW;
  out = static_cast<T>(i);
  return S_OK;
}

// Builds the result in r and replaces out only at the end, so a failed conversion leaves out as it
// was. As m holds its own copy of the source, out may be the very variant that m was read from.
HRESULT WriteMiddle(const Middle& m, USHORT flags, VARTYPE vt, VARIANT& out) {
  VARIANT r;
  VariantInit(&r);
  r.vt = vt;
  if (m.kind == Middle::Null) {
    if (vt == VT_NULL) return VariantCopy(&out, &r);
    return DISP_E_TYPEMISMATCH;
  }
  HRESULT hr = S_OK;
  LONGLONG i = 0;
  double d = 0;
  switch (vt) {
    // Turning a value into VT_EMPTY just drops it; Null has been refused above.
    case VT_EMPTY:
      break;
    case VT_NULL:
      return DISP_E_TYPEMISMATCH;
    case VT_I1:
      hr = ToInteger(m, i);
      if (SUCCEEDED(hr)) hr = NarrowInteger(i, r.cVal);
      break;
    case VT_I2:
      hr = ToInteger(m, i);
      if (SUCCEEDED(hr)) hr = NarrowInteger(i, r.iVal);
      break;
    case VT_I4:
      hr = ToInteger(m, i);
      if (SUCCEEDED(hr)) hr = NarrowInteger(i, r.lVal);
      break;
    case VT_INT:
      hr = ToInteger(m, i);
      if (SUCCEEDED(hr)) hr = NarrowInteger(i, r.intVal);
      break;
    case VT_I8:
      hr = ToInteger(m, r.llVal);
      break;
    case VT_UI1:
      hr = NarrowUnsigned(m, r.bVal);
      break;
    case VT_UI2:
      hr = NarrowUnsigned(m, r.uiVal);
      break;
    case VT_UI4:
      hr = NarrowUnsigned(m, r.ulVal);
      break;
    case VT_UINT:
      hr = NarrowUnsigned(m, r.uintVal);
      break;
    case VT_UI8:
      if (m.kind == Middle::Unsigned)
        r.ullVal = m.u;
      else if (hr = ToInteger(m, i); SUCCEEDED(hr)) {
        if (i < 0)
          hr = DISP_E_OVERFLOW;
        else
          r.ullVal = static_cast<ULONGLONG>(i);
      }
      break;
    case VT_R4:
      if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
      // Checked before the cast, since converting a double outside the float range is undefined.
      if (std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      r.fltVal = static_cast<float>(d);
      break;
    case VT_R8:
      if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
      r.dblVal = d;
      break;
    case VT_DATE:
      if (m.kind == Middle::Text) {
        COleDateTime t;
        if (!t.ParseDateTime(m.text.GetString())) {
          if (!ParseReal(m.text, d)) return DISP_E_TYPEMISMATCH;
          r.date = d;
        } else {
          r.date = t.m_dt;
        }
      } else {
        if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
        r.date = d;
      }
      break;
    case VT_BOOL:
      // Besides true and false in any case, text counts when it is a number: "0.0" gives false,
      // "2" gives true and "abc" is a type mismatch.
      if (m.kind == Middle::Text) {
        CString t = TrimmedCopy(m.text);
        if (t.CompareNoCase(u"true") == 0)
          r.boolVal = VARIANT_TRUE;
        else if (t.CompareNoCase(u"false") == 0)
          r.boolVal = VARIANT_FALSE;
        else if (ParseReal(t, d))
          r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        else
          return DISP_E_TYPEMISMATCH;
      } else {
        if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
        r.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      }
      break;
    case VT_CY:
      if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
      // Keeps the scaled value at or below 9.2e18, within 64 bits. An amount of 2.34567 is stored
      // as 23457.
      if (std::fabs(d) > 9.2e14) return DISP_E_OVERFLOW;
      r.cyVal.int64 = static_cast<LONGLONG>(std::nearbyint(d * 10000.0));
      break;
    case VT_DECIMAL:
      if (!ToDouble(m, d)) return DISP_E_TYPEMISMATCH;
      r.decVal = loom::bcg::DecimalFromDouble(d);
      // In the platform's VARIANT layout a DECIMAL lies over the type field, so vt has to be set
      // after decVal.
      r.vt = VT_DECIMAL;
      break;
    case VT_BSTR: {
      CString s;
      hr = ToText(m, flags, s);
      if (SUCCEEDED(hr)) r.bstrVal = SysAllocStringLen(s.GetString(), static_cast<UINT>(s.GetLength()));
      break;
    }
    case VT_ERROR:
      if (m.kind != Middle::Error) return DISP_E_TYPEMISMATCH;
      r.scode = static_cast<SCODE>(m.i);
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) return hr;
  // The old content is released only now that nothing can fail any more.
  VariantClear(&out);
  std::memcpy(static_cast<void*>(&out), &r, sizeof r);  // takes over the text
  return S_OK;
}

}  // namespace

// ---- BSTR ------------------------------------------------------------------------------

BSTR SysAllocStringLen(const char16_t* text, UINT length) {
  // The cast makes the size a size_t calculation, so adding the terminator cannot wrap a 32-bit
  // length.
  void* block = std::malloc(sizeof(BstrHeader) + (static_cast<size_t>(length) + 1) * sizeof(char16_t));
  if (!block) return nullptr;
  static_cast<BstrHeader*>(block)->bytes = length * sizeof(char16_t);
  auto* chars = reinterpret_cast<char16_t*>(static_cast<char*>(block) + sizeof(BstrHeader));
  // A null text with a length gives that many zero characters; with length 0 the result is an
  // empty string, not null.
  if (text && length)
    std::memcpy(chars, text, length * sizeof(char16_t));
  else if (length)
    std::memset(chars, 0, length * sizeof(char16_t));
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const char16_t* text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  // The allocation starts at the header, so only pointers from SysAllocString or SysAllocStringLen
  // may come here.
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(BstrHeader));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  return reinterpret_cast<const BstrHeader*>(reinterpret_cast<const char*>(text) - sizeof(BstrHeader))->bytes /
         sizeof(char16_t);
}

// ---- VARIANT functions -----------------------------------------------------------------

void VariantInit(VARIANTARG* v) {
  // All zero bytes mean VT_EMPTY. Nothing is released, so a variant that holds text needs
  // VariantClear instead.
  if (v) std::memset(static_cast<void*>(v), 0, sizeof *v);
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  // Text is the one content released here; other types are simply zeroed.
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  VARIANT copy;
  std::memcpy(static_cast<void*>(&copy), src, sizeof copy);
  // The text is duplicated before dest is cleared, so each variant owns its own string. A null
  // BSTR is copied as an allocated empty one.
  if (src->vt == VT_BSTR) copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
  VariantClear(dest);
  std::memcpy(static_cast<void*>(dest), &copy, sizeof copy);
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  Middle m;
  // The type is read first even when it is not to change, so an unsupported source is refused
  // rather than copied bit by bit.
  if (!ReadMiddle(*src, m)) return DISP_E_BADVARTYPE;
  if (src->vt == vt) return VariantCopy(dest, src);
  return WriteMiddle(m, flags, vt, *dest);
}

// ---- _variant_t ------------------------------------------------------------------------------

_variant_t::_variant_t(const VARIANT& v) {
  // VariantCopy clears its target first; without this it could free a garbage pointer.
  VariantInit(this);
  VariantCopy(this, &v);
}

_variant_t::_variant_t(_variant_t&& v) noexcept {
  std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<VARIANT*>(&v), sizeof(VARIANT));
  // Emptying the source leaves the text with one owner; otherwise both destructors would free it.
  VariantInit(&v);
}

_variant_t::_variant_t(short value, VARTYPE type) {
  VariantInit(this);
  vt = VT_I2;
  iVal = value;
  // When the conversion fails, the variant stays a VT_I2 with the value; the other constructors
  // that take a type also keep their starting type then.
  if (type != VT_I2) ChangeType(type);
}

_variant_t::_variant_t(long value, VARTYPE type) {
  VariantInit(this);
  // Set directly, because WriteMiddle does not turn integers into error codes.
  if (type == VT_ERROR) {
    vt = VT_ERROR;
    scode = static_cast<SCODE>(value);
    return;
  }
  vt = VT_I4;
  lVal = static_cast<LONG>(value);
  if (type != VT_I4) ChangeType(type);
}

_variant_t::_variant_t(int value, VARTYPE type) {
  VariantInit(this);
  vt = VT_INT;
  intVal = value;
  if (type != VT_INT) ChangeType(type);
}

_variant_t::_variant_t(unsigned int value, VARTYPE type) {
  VariantInit(this);
  vt = VT_UINT;
  uintVal = value;
  if (type != VT_UINT) ChangeType(type);
}

_variant_t::_variant_t(BYTE value) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = value;
}

_variant_t::_variant_t(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE type) {
  VariantInit(this);
  if (type == VT_DATE) {
    vt = VT_DATE;
    date = value;
    return;
  }
  vt = VT_R8;
  dblVal = value;
  if (type != VT_R8) ChangeType(type);
}

_variant_t::_variant_t(const CY& value) {
  VariantInit(this);
  vt = VT_CY;
  cyVal = value;
}

_variant_t::_variant_t(const DECIMAL& value) {
  VariantInit(this);
  decVal = value;
  // Set after decVal, which may have overwritten it.
  vt = VT_DECIMAL;
}

_variant_t::_variant_t(long long value) {
  VariantInit(this);
  vt = VT_I8;
  llVal = value;
}

_variant_t::_variant_t(unsigned long long value) {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = value;
}

_variant_t::_variant_t(const COleDateTime& value) {
  VariantInit(this);
  vt = VT_DATE;
  date = value.m_dt;
}

_variant_t::_variant_t(const char16_t* text) {
  VariantInit(this);
  vt = VT_BSTR;
  // Null text becomes an empty string, so the variant still holds an allocated BSTR.
  bstrVal = SysAllocString(text ? text : u"");
}

_variant_t::_variant_t(const CString& text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
}

_variant_t::_variant_t(const _bstr_t& text) : _variant_t(static_cast<CString>(text)) {}

_variant_t& _variant_t::operator=(const VARIANT& v) {
  VariantCopy(this, &v);
  return *this;
}

_variant_t& _variant_t::operator=(_variant_t&& v) noexcept {
  // Without this test, a move onto itself would clear the value before taking it.
  if (this != &v) {
    VariantClear(this);
    std::memcpy(static_cast<void*>(static_cast<VARIANT*>(this)), static_cast<VARIANT*>(&v), sizeof(VARIANT));
    VariantInit(&v);
  }
  return *this;
}

BOOL _variant_t::ChangeType(VARTYPE type, const _variant_t* src) {
  // Without a source the variant converts itself in place and keeps its old value on failure.
  return SUCCEEDED(VariantChangeType(this, src ? src : this, 0, type)) ? TRUE : FALSE;
}

namespace {

// Converts into a temporary and returns the chosen member, or the fallback on failure, so the text
// "abc" read as an int gives 0. The temporary is not cleared, so the type must be one that owns no
// memory.
template <class T>
T ConvertOr(const VARIANT& v, VARTYPE type, T VARIANT::*member, T fallback) {
  VARIANT r;
  VariantInit(&r);
  if (FAILED(VariantChangeType(&r, &v, 0, type))) return fallback;
  return r.*member;
}

}  // namespace

_variant_t::operator short() const { return ConvertOr<SHORT>(*this, VT_I2, &VARIANT::iVal, 0); }
_variant_t::operator long() const { return ConvertOr<LONG>(*this, VT_I4, &VARIANT::lVal, 0); }
_variant_t::operator int() const { return ConvertOr<INT>(*this, VT_INT, &VARIANT::intVal, 0); }
_variant_t::operator unsigned int() const { return ConvertOr<UINT>(*this, VT_UINT, &VARIANT::uintVal, 0); }
_variant_t::operator BYTE() const { return ConvertOr<BYTE>(*this, VT_UI1, &VARIANT::bVal, 0); }
_variant_t::operator bool() const { return ConvertOr<VARIANT_BOOL>(*this, VT_BOOL, &VARIANT::boolVal, 0) != 0; }
_variant_t::operator float() const { return ConvertOr<FLOAT>(*this, VT_R4, &VARIANT::fltVal, 0.0f); }
_variant_t::operator double() const { return ConvertOr<DOUBLE>(*this, VT_R8, &VARIANT::dblVal, 0.0); }
_variant_t::operator CY() const { return ConvertOr<CY>(*this, VT_CY, &VARIANT::cyVal, CY{0}); }
_variant_t::operator CString() const { return loom::bcg::VariantToText(*this); }

bool _variant_t::operator==(const VARIANT& other) const {
  // No conversion takes place: 5 as VT_I4 and 5 as VT_INT are unequal.
  if (vt != other.vt) return false;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR: {
      const UINT n = SysStringLen(bstrVal);
      // The test for zero length keeps null pointers away from memcmp and makes a null BSTR equal
      // to an empty one.
      return n == SysStringLen(other.bstrVal) &&
             (n == 0 || std::memcmp(bstrVal, other.bstrVal, n * sizeof(char16_t)) == 0);
    }
    case VT_R4:
      return fltVal == other.fltVal;
    case VT_R8:
      return dblVal == other.dblVal;
    case VT_DATE:
      return date == other.date;
    case VT_BOOL:
      return (boolVal != 0) == (other.boolVal != 0);
    case VT_DECIMAL:
      // Compares the stored form, not the number: 10 with scale 1 and 1 with scale 0 both mean 1
      // but differ here.
      return decVal.scale == other.decVal.scale && decVal.sign == other.decVal.sign &&
             decVal.Hi32 == other.decVal.Hi32 && decVal.Lo64 == other.decVal.Lo64;
    case VT_I1:
    case VT_UI1:
      // Signed and unsigned types of one width share a comparison, since equal bits mean equal
      // values once the types match.
      return bVal == other.bVal;
    case VT_I2:
    case VT_UI2:
      return uiVal == other.uiVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return ulVal == other.ulVal;
    default:
      return llVal == other.llVal;
  }
}

_bstr_t::_bstr_t(const _variant_t& value) : m_text(loom::bcg::VariantToText(value)) {}

// ---- helpers ---------------------------------------------------------------------------------------

namespace loom::bcg {

CString VariantToText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return CString(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
  Middle m;
  CString s;
  // Null and unsupported types give an empty text. No flags are passed, so a Bool reads -1 or 0.
  if (!ReadMiddle(value, m) || FAILED(ToText(m, 0, s))) return CString();
  return s;
}

bool IsNumberType(VARTYPE vt) {
  // Dates, Bools and error codes are not numbers here, although VariantToDouble converts the first
  // two.
  return IsSignedInt(vt) ? vt != VT_ERROR
                         : IsUnsignedInt(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DECIMAL;
}

double VariantToDouble(const VARIANT& value) {
  Middle m;
  double d = 0;
  // A failed conversion returns 0, which the caller cannot tell from a real zero.
  if (!ReadMiddle(value, m) || !ToDouble(m, d)) return 0;
  return d;
}

DECIMAL DecimalFromDouble(double value) {
  DECIMAL dec{};
  if (!std::isfinite(value)) return dec;
  char buf[64];
  // Gives 16 significant digits: 1.25 prints as 1.250000000000000e+00, so the scale starts at 15,
  // and dropping the zeros leaves 125 with scale 2.
  std::snprintf(buf, sizeof buf, "%.15e", std::fabs(value));
  // mantissa digits d.dddddddddddddddd and the exponent
  std::string digits;
  int exponent = 0;
  for (const char* p = buf; *p; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
    if (*p == 'e') {
      exponent = std::atoi(p + 1);
      break;
    }
  }
  int scale = static_cast<int>(digits.size()) - 1 - exponent;
  while (scale > 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    --scale;
  }
  // A negative scale means the number goes on past its digits: 1e20 starts with 16 digits and
  // scale -5 and gets five more zeros.
  while (scale < 0) {
    digits.push_back('0');
    ++scale;
  }
  if (scale > 28) return dec;  // too small to keep: zero
  unsigned __int128 mag = 0;
  for (char c : digits) mag = mag * 10 + static_cast<unsigned>(c - '0');
  dec.scale = static_cast<BYTE>(scale);
  // A zero magnitude gets no sign, so -0.0 is stored as plain zero.
  dec.sign = value < 0 && mag ? DECIMAL_NEG : 0;
  dec.Hi32 = static_cast<ULONG>(mag >> 64);
  dec.Lo64 = static_cast<ULONGLONG>(mag);
  return dec;
}

double DoubleFromDecimal(const DECIMAL& value) {
  const unsigned __int128 mag = (static_cast<unsigned __int128>(value.Hi32) << 64) | value.Lo64;
  // Undoes the scale: 125 with scale 2 gives 1.25.
  double d = static_cast<double>(mag) / std::pow(10.0, value.scale);
  return (value.sign & DECIMAL_NEG) ? -d : d;
}

}  // namespace loom::bcg
