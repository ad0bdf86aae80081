// Automation values: VARIANT with its type tags, BSTR texts, the conversion
// between types (VariantChangeType) and the _variant_t / _bstr_t wrappers the
// grid items hold their values in. Qt-free.
//
// Conversions follow the platform's rules where the program relies on them:
// numbers to text with up to 15 significant digits, booleans as -1 / 0,
// dates as "YYYY-MM-DD[ HH:MM:SS]"; text to numbers with surrounding blanks
// allowed and nothing else after the number.
#pragma once

#include "CString.h"
#include "DateTime.h"
#include "Types.h"

typedef LONG HRESULT;
typedef LONG SCODE;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef char16_t* BSTR;  // length-prefixed text from SysAllocString

#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif
#ifndef DISP_E_BADVARTYPE
#define DISP_E_BADVARTYPE (static_cast<HRESULT>(0x80020008u))
#endif
#ifndef DISP_E_OVERFLOW
#define DISP_E_OVERFLOW (static_cast<HRESULT>(0x8002000Au))
#endif
#ifndef DISP_E_TYPEMISMATCH
#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005u))
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
};

// Flags of VariantChangeType.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;  // booleans as "True" / "False"

// Currency: the amount times 10,000.
struct CY {
  LONGLONG int64;
};

// A 96-bit integer scaled by a power of ten: value = (Hi32:Lo64) / 10^scale,
// negative when sign is 0x80. It overlays the whole VARIANT, as on the
// platform, so its first word is the type tag.
struct DECIMAL {
  USHORT wReserved;
  BYTE scale;
  BYTE sign;
  ULONG Hi32;
  ULONGLONG Lo64;
};
inline constexpr BYTE DECIMAL_NEG = 0x80;

struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      WORD wReserved1;
      WORD wReserved2;
      WORD wReserved3;
      union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
      };
    };
    DECIMAL decVal;
  };
};
typedef VARIANT VARIANTARG;
static_assert(sizeof(VARIANT) == 16, "a VARIANT is 16 bytes");

// ---- BSTR --------------------------------------------------------------------------
// A new text (null for a null source); free it with SysFreeString.
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// ---- VARIANT functions ---------------------------------------------------------------
void VariantInit(VARIANTARG* v);
// Frees a text the value holds and makes it VT_EMPTY.
HRESULT VariantClear(VARIANTARG* v);
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// dest becomes src converted to vt; dest may be src. On failure dest is left
// as it was and the result says why (DISP_E_TYPEMISMATCH for a text that is
// not a number or date, DISP_E_OVERFLOW for a value out of range).
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);

// ---- wrappers ---------------------------------------------------------------------------

class _bstr_t;

// A VARIANT that owns its text. The typed constructors give the variant types
// of the platform (short VT_I2, long VT_I4, int (and LONG) VT_INT, unsigned VT_UINT,
// BYTE VT_UI1, bool VT_BOOL, float VT_R4, double VT_R8, texts VT_BSTR).
class _variant_t : public VARIANT {
 public:
  _variant_t() { VariantInit(this); }
  _variant_t(const VARIANT& v);
  _variant_t(const _variant_t& v) : _variant_t(static_cast<const VARIANT&>(v)) {}
  _variant_t(_variant_t&& v) noexcept;
  _variant_t(short value, VARTYPE type = VT_I2);
  // A long is VT_I4 (or VT_ERROR), as the Windows code that writes (long) expects.
  _variant_t(long value, VARTYPE type = VT_I4);
  _variant_t(int value, VARTYPE type = VT_INT);
  _variant_t(unsigned int value, VARTYPE type = VT_UINT);
  _variant_t(BYTE value);
  _variant_t(bool value);
  _variant_t(float value);
  _variant_t(double value, VARTYPE type = VT_R8);  // VT_DATE takes a DATE
  _variant_t(const CY& value);
  _variant_t(const DECIMAL& value);
  // 64-bit integers (VT_I8, VT_UI8); LONGLONG is a long here and gives VT_I4.
  _variant_t(long long value);
  _variant_t(unsigned long long value);
  _variant_t(const COleDateTime& value);
  _variant_t(const char16_t* text);
  _variant_t(const CString& text);
  _variant_t(const _bstr_t& text);
  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const VARIANT& v);
  _variant_t& operator=(const _variant_t& v) { return *this = static_cast<const VARIANT&>(v); }
  _variant_t& operator=(_variant_t&& v) noexcept;

  void Clear() { VariantClear(this); }
  // Converts in place (or src into this); throws nothing: FALSE on failure,
  // the value unchanged.
  BOOL ChangeType(VARTYPE type, const _variant_t* src = nullptr);

  // The value as a type, converted; 0 (empty text) when it does not convert.
  operator short() const;
  operator long() const;
  operator int() const;
  operator unsigned int() const;
  operator BYTE() const;
  operator bool() const;
  operator float() const;
  operator double() const;
  operator CY() const;
  operator CString() const;

  // Same type and value (texts compared exactly).
  bool operator==(const VARIANT& other) const;
  bool operator!=(const VARIANT& other) const { return !(*this == other); }
};

// A text as the automation calls take it.
class _bstr_t {
 public:
  _bstr_t() = default;
  _bstr_t(const char16_t* text) : m_text(text) {}
  _bstr_t(const CString& text) : m_text(text) {}
  // The value converted to VT_BSTR (empty when it does not convert).
  _bstr_t(const _variant_t& value);
  operator const char16_t*() const { return m_text.GetString(); }
  operator CString() const { return m_text; }
  UINT length() const { return static_cast<UINT>(m_text.GetLength()); }

 private:
  CString m_text;
};

namespace loom::bcg {

// The text of a value as VT_BSTR conversion gives it (empty on failure).
CString VariantToText(const VARIANT& value);
// Whether the type is one of the number types (integers, reals, currency, decimal).
bool IsNumberType(VARTYPE vt);
// The value as a double (0 when it does not convert).
double VariantToDouble(const VARIANT& value);
// A DECIMAL from a double (up to 15 significant digits) and back.
DECIMAL DecimalFromDouble(double value);
double DoubleFromDecimal(const DECIMAL& value);

}  // namespace loom::bcg
