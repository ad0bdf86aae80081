// vyjson: a small tree of JSON nodes for building request bodies member by
// member, in order. A container node owns its children and deletes them with
// itself.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"

namespace vyjson {

// One node: a value or a container, with its member name (empty for an array
// element or for raw text spliced into its container).
class _vyjsonNode_ {
 public:
  explicit _vyjsonNode_(const CString& name) : m_strName(name) {}
  virtual ~_vyjsonNode_() = default;
  _vyjsonNode_(const _vyjsonNode_&) = delete;
  _vyjsonNode_& operator=(const _vyjsonNode_&) = delete;

  const CString& GetName() const { return m_strName; }
  // Appends the node's value (not its name) as compact JSON.
  virtual void WriteValue(std::u16string& out) const = 0;
  // An empty raw text writes nothing at all, not even its name.
  virtual bool IsEmptyRaw() const { return false; }

 protected:
  CString m_strName;
};

// (name, text): a JSON string.
class _vyjsonString_ : public _vyjsonNode_ {
 public:
  _vyjsonString_(const CString& name, const CString& text) : _vyjsonNode_(name), m_strText(text) {}
  void WriteValue(std::u16string& out) const override;

 private:
  CString m_strText;
};

// (name, 32-bit value).
class _vyjsonInt_ : public _vyjsonNode_ {
 public:
  _vyjsonInt_(const CString& name, int value) : _vyjsonNode_(name), m_nValue(value) {}
  void WriteValue(std::u16string& out) const override;

 private:
  int m_nValue;
};

// (name, 64-bit value).
class _vyjsonInt64_ : public _vyjsonNode_ {
 public:
  _vyjsonInt64_(const CString& name, long long value) : _vyjsonNode_(name), m_nValue(value) {}
  void WriteValue(std::u16string& out) const override;

 private:
  long long m_nValue;
};

// (name, raw JSON text): written unquoted, as it is. Unnamed, it is spliced
// into its container as member text ("a":1,"b":2).
class _vyjsonStringObj_ : public _vyjsonNode_ {
 public:
  _vyjsonStringObj_(const CString& name, const CString& rawJson) : _vyjsonNode_(name), m_strRaw(rawJson) {}
  void WriteValue(std::u16string& out) const override;
  bool IsEmptyRaw() const override { return m_strRaw.IsEmpty() != FALSE; }

 private:
  CString m_strRaw;
};

// An object (type 0) or array (type 1) with its ordered children.
class CVyjsonWrite : public _vyjsonNode_ {
 public:
  enum { TypeObject = 0, TypeArray = 1 };

  // Unnamed, of object type, without children.
  CVyjsonWrite() : CVyjsonWrite(CString(), TypeObject) {}
  CVyjsonWrite(const CString& name, int type) : _vyjsonNode_(name), m_nType(type) {}
  ~CVyjsonWrite() override;

  int GetType() const { return m_nType; }
  int GetCount() const { return static_cast<int>(m_children.size()); }

  // Appends a child container and returns it; it stays owned by this node.
  CVyjsonWrite* AddObject(const CString& name);
  CVyjsonWrite* AddArray(const CString& name);
  // Appends a value node and takes ownership of it; a null node is ignored.
  _vyjsonNode_* AddNode(_vyjsonNode_* node);
  _vyjsonNode_* AddNode(std::unique_ptr<_vyjsonNode_> node);

  // The compact text of this node's value ("{...}" or "[...]").
  CString JsonText() const;
  void WriteValue(std::u16string& out) const override;

 private:
  int m_nType;
  std::vector<std::unique_ptr<_vyjsonNode_>> m_children;  // owned
};

}  // namespace vyjson
