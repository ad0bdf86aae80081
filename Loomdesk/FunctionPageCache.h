// The page factory: turns a function id into its business page, built on
// first use and kept for reuse until the view goes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "CString.h"
#include "Object.h"
#include "Types.h"

class CTabDialog;

struct FunctionPageEntry {
  std::unique_ptr<CTabDialog> page;
  UINT nIDTemplate = 0;
  CString strTitle;
};

class FunctionPageCache {
 public:
  FunctionPageCache();
  // Deletes the pages still cached.
  ~FunctionPageCache();
  FunctionPageCache(const FunctionPageCache&) = delete;
  FunctionPageCache& operator=(const FunctionPageCache&) = delete;

  // Deletes every cached page, then frees all entries.
  void DeletePages();

  std::map<int, FunctionPageEntry> m_entries;
};

// The page of a function id: the cached one, or a new one of the id's row in
// the construction table. On a page, nIDTemplate and strTitle hold its dialog
// resource id and title; on null (an id without a row, or a row whose page
// class is not in this program) both are left as they were.
CTabDialog* CreateFunctionDialog(FunctionPageCache& cache, int nFunctionId, UINT& nIDTemplate, CString& strTitle);

// TRUE when the factory can build the page of a function id: its row names a
// page class registered in this program. A jump that closes what the user
// edits asks this first, so that a page not in the program loses nothing.
BOOL IsFunctionPageAvailable(int nFunctionId);

// The title of a function id in the title tables (ids 40-56 and 200-240);
// empty for any other id.
CString FunctionTitle(int nFunctionId);

// Builds a page of a class with the row's mode or kind argument (0 where the
// class takes none); the parent is always null. The cache owns the result.
using FunctionPageMaker = std::function<CTabDialog*(int nArgument)>;
// Makes the pages of a class named in the construction table available to
// the factory (an empty maker removes it). Returns FALSE, logged, for a class
// the table does not name.
BOOL RegisterFunctionPageClass(const CString& strClassName, FunctionPageMaker maker);

// Registers Page under a class name of the table: the factory builds
// Page(argument) when Page takes the row's mode or kind as an int, else Page().
// Tests register stand-ins under the name of the page they stand in for.
template <class Page>
BOOL RegisterPage(const char16_t* className) {
  return RegisterFunctionPageClass(CString(className), [](int nArgument) -> CTabDialog* {
    if constexpr (std::is_constructible_v<Page, int>) {
      return new Page(nArgument);
    } else {
      static_cast<void>(nArgument);
      return new Page();
    }
  });
}

// Registers Page under the name of its own runtime class.
template <class Page>
BOOL RegisterPage(const CRuntimeClass* pageClass) {
  const CString name(pageClass->m_lpszClassName);
  return RegisterPage<Page>(name.GetString());
}

// The one line of an area's registration per page class; the name is the class's own (a page
// without DECLARE_DYNAMIC of its own does not build).
#define LOOM_REGISTER_PAGE(Page) RegisterPage<Page>(RUNTIME_CLASS(Page))

// The function ids of the construction table whose page class is registered, in table order.
std::vector<int> RegisteredFunctionIds();
// The page class the construction table names for a function id; empty for an id without a row.
CString FunctionPageClass(int nFunctionId);
