// A shared library's own resources: while its module state is current (for
// the duration of an AFX_MANAGE_STATE scope on this thread), dialog templates
// are registered into and found first among its own (then the program's), so
// its resource ids may equal the program's. Each module keeps one state object.
#pragma once

struct AFX_MODULE_STATE {
  const char* m_name;  // for messages
};

// The current module state; null for the program's.
AFX_MODULE_STATE* AfxGetModuleState();

class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_previous;
};

#define AFX_MANAGE_STATE(state) const AFX_MAINTAIN_STATE2 loomManageState_(state)
