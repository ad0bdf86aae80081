// The application's tool windows: one object each, made on first need through the maker its page
// area registers, whose window is made with the main window as parent when it is first shown.
#pragma once

#include <functional>
#include <memory>

#include "CString.h"
#include "WinTypes.h"

class CWnd;

// What the application needs of every tool window.
class IToolWindow {
 public:
  virtual ~IToolWindow() = default;
  // The window; it exists once CreateWnd succeeded.
  virtual CWnd& Wnd() = 0;
  virtual BOOL CreateWnd(CWnd* pParent) = 0;
};

// A tool window that follows the order selected in the order search.
class IOrderToolWindow : public IToolWindow {
 public:
  virtual void SetWeaveOrder(const CString& order) = 0;
};

// Makes the object of a tool window, without its window.
template <class T>
using ToolWindowMaker = std::function<std::unique_ptr<T>()>;

// A dialog of class D as a tool window: made with no parent, its window from D's template.
template <class D>
class CToolDialog final : public D, public IToolWindow {
 public:
  CToolDialog() : D(nullptr) {}
  CWnd& Wnd() override { return *this; }
  BOOL CreateWnd(CWnd* pParent) override { return D::Create(D::IDD, pParent); }
};

// A dialog of class D (with SetWeaveOrder) as a tool window that follows the order.
template <class D>
class COrderToolDialog final : public D, public IOrderToolWindow {
 public:
  COrderToolDialog() : D(nullptr) {}
  CWnd& Wnd() override { return *this; }
  BOOL CreateWnd(CWnd* pParent) override { return D::Create(D::IDD, pParent); }
  void SetWeaveOrder(const CString& order) override { D::SetWeaveOrder(order); }
};

// The log line of a tool window that could not be shown: no maker registered, or its window
// could not be made.
void LogToolWindowNotMade(const char* name, bool registered);

// One tool window of the run. The object is made on first need (it may be handed orders before
// its window exists); its window is made when it is shown and has none. An object whose window
// could not be made is not kept, one whose window is gone since is made anew on its next use, and
// Release destroys both. T has CreateWnd(parent) and Wnd(), a window with GetSafeHwnd, ShowWindow
// and DestroyWindow.
template <class T>
class CToolWindowOwner {
 public:
  // The maker is read at each making, so it may be registered (or changed) later.
  CToolWindowOwner(const char* name, const ToolWindowMaker<T>& maker) : m_name(name), m_maker(maker) {}
  CToolWindowOwner(const CToolWindowOwner&) = delete;
  CToolWindowOwner& operator=(const CToolWindowOwner&) = delete;

  // The object, made when there is none; null without a maker or when it made none.
  T* Get() {
    if (m_object && m_bWindowMade && !HasWindow()) m_object.reset();
    if (!m_object && m_maker) {
      m_object = m_maker();
      m_bWindowMade = false;
    }
    return m_object.get();
  }
  // The object while its window exists, else null.
  T* Existing() const { return HasWindow() ? m_object.get() : nullptr; }
  // The object as it stands, with or without its window.
  T* Current() const { return m_object.get(); }

  // The object with its window, both made (the window with the parent) when missing; null when
  // either could not be made.
  T* WithWindow(CWnd* parent) {
    if (T* object = Existing()) return object;
    T* object = Get();
    if (!object) {
      LogToolWindowNotMade(m_name, static_cast<bool>(m_maker));
      return nullptr;
    }
    if (!object->CreateWnd(parent) || !HasWindow()) {
      LogToolWindowNotMade(m_name, true);
      m_object.reset();
      return nullptr;
    }
    m_bWindowMade = true;
    return object;
  }

  // Shown (its window made first with the parent when it has none) or hidden. FALSE when the
  // window was to be shown and could not be made.
  BOOL Show(BOOL show, CWnd* parent) {
    T* object = show ? WithWindow(parent) : Existing();
    if (!object) return !show;
    object->Wnd().ShowWindow(show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }

  // The window destroyed when it exists, and the object dropped.
  void Release() {
    if (T* object = Existing()) object->Wnd().DestroyWindow();
    m_object.reset();
  }

 private:
  bool HasWindow() const { return m_object && m_object->Wnd().GetSafeHwnd() != nullptr; }

  const char* m_name;                 // for the log lines
  const ToolWindowMaker<T>& m_maker;  // the registration's, not owned
  std::unique_ptr<T> m_object;
  bool m_bWindowMade = false;
};
