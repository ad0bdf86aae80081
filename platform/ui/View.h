// Document and view of a single-document program: a view is a child window
// of a frame showing a document; the frame keeps which view is active.
#pragma once

#include "Wnd.h"

class CView;

// A document: the data a program's views show.
class CDocument : public CCmdTarget {
  DECLARE_DYNCREATE(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override = default;
  // A new, empty document; FALSE refuses it.
  virtual BOOL OnNewDocument() { return TRUE; }
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? CString(lpszTitle) : CString(); }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strTitle;
};

// What a view needs of its frame: the frame window keeping the active view.
class CViewFrame {
 public:
  virtual ~CViewFrame() = default;
  virtual void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE) = 0;
  virtual CView* GetActiveView() const = 0;
  virtual void RecalcLayout(BOOL bNotify = TRUE) { (void)bNotify; }
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override = default;

  // After the view's window exists and its document is attached.
  virtual void OnInitialUpdate() {}
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    (void)bActivate, (void)pActivateView, (void)pDeactiveView;
  }
  virtual void OnDraw(CDC* pDC) { (void)pDC; }

  CDocument* GetDocument() const { return m_pDocument; }
  void SetDocument(CDocument* pDocument) { m_pDocument = pDocument; }
  CViewFrame* GetParentFrame() const { return m_pFrame; }
  void SetParentFrame(CViewFrame* pFrame) { m_pFrame = pFrame; }

 protected:
  DECLARE_MESSAGE_MAP()

  CDocument* m_pDocument = nullptr;  // not owned
  CViewFrame* m_pFrame = nullptr;    // not owned
};

// The frame of a view (BCGControlBar's helper of the same purpose).
inline CViewFrame* BCGPGetParentFrame(const CView* pView) { return pView ? pView->GetParentFrame() : nullptr; }
