// The program's document: it holds nothing; the view's tabs hold the pages.
#pragma once

#include "View.h"

class CLoomdeskDoc : public CDocument {
  DECLARE_DYNCREATE(CLoomdeskDoc)

 public:
  CLoomdeskDoc() = default;
  ~CLoomdeskDoc() override = default;

 protected:
  DECLARE_MESSAGE_MAP()
};
