// The material-preparation page (物料准备) as the colour proportions embed it below their table:
// the order entry does not link the material area, which registers the page's maker with its
// pages.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CString.h"

class CWnd;

// A colour of the order being entered: colour number, colour name, dye lot.
struct MaterialColourKey {
  CString cColorName;
  CString cColorInfo;
  CString cCylinder;
};

class IMaterialPreparationPanel {
 public:
  virtual ~IMaterialPreparationPanel() = default;
  // The page's window (null before CreatePanel).
  virtual CWnd* PanelWnd() = 0;
  // Creates the page as a child of the parent for the order (none for a new order) and its
  // colours; it loads at once. FALSE when the window could not be made.
  virtual BOOL CreatePanel(CWnd* parent, const CString& order, const std::vector<MaterialColourKey>& colours) = 0;
  // The colour's new yarn total (kg) into its rows.
  virtual void UpdateColorRow(const CString& colour, const CString& name, const CString& lot, double total) = 0;
  // Saves the edited unit prices; the page stays.
  virtual void SavePendingPrices() = 0;
};

using MaterialPanelMaker = std::function<std::unique_ptr<IMaterialPreparationPanel>()>;
// Registers (or with an empty maker removes) how the panel is made.
void RegisterMaterialPanelMaker(MaterialPanelMaker maker);
// A new panel; null while no maker is registered.
std::unique_ptr<IMaterialPreparationPanel> MakeMaterialPanel();
