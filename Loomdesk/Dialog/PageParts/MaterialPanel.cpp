/*
 * Holds one replaceable maker for the whole process and calls it for each panel asked for.
 */
#include "MaterialPanel.h"

namespace {

MaterialPanelMaker& Maker() {
  static MaterialPanelMaker maker;
  return maker;
}

}  // namespace

void RegisterMaterialPanelMaker(MaterialPanelMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<IMaterialPreparationPanel> MakeMaterialPanel() {
  return Maker() ? Maker()() : std::unique_ptr<IMaterialPreparationPanel>();
}
