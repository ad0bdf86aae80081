/*
 * Fills in the callbacks through which the input grids get dictionary cells and category ids, the
 * latter from the application object.
 */
#include "InputGridHooks.h"

#include "InputGrid.h"
#include "InputGridDictionary.h"
#include "LoomdeskApp.h"

void InstallInputGridHooks() {
  InputGridServices services;
  services.newDictionaryItem = [](int nCategoryId) { return NewInputGridDictionaryItem(nCategoryId); };
  services.ensureTreeCategory = [](const CString& category) { return theApp().EnsureTreeCategory(category); };
  SetInputGridServices(std::move(services));
}
