// An order's yarn: its weight settings, the share of each colour and the yarn
// weight per colour group, colour and size.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_WEAVING_ORDER_BASE_FIELDS(F) \
  F(int, nOrderId, 0)                     \
  F(int, bMultiSizeMode, 0)               \
  F(int, fWeightWarningFlag, 0)           \
  F(int, fWeightWarningEanble, 0)         \
  F(int, fWeightSingleEnable, 0)          \
  F(CString, cWeightUnits, u"")           \
  F(CString, cBaseSize, u"")              \
  F(double, cDifference, 0.0)             \
  F(double, cSunhao, 0.0)                 \
  F(double, fWeightWarningPecent, 0.0)    \
  F(double, fWeightWarning, 0.0)          \
  F(double, fWeightSingle, 0.0)

#define LOOM_WEAVING_ORDER_COLOR_SCALE_FIELDS(F) \
  F(int, nOrderId, 0)                            \
  F(int, bMainClr, 0)                            \
  F(double, cPercent, 0.0)                       \
  F(CString, cSehao, u"")                        \
  F(CString, cSewei, u"")

#define LOOM_WEAVING_ORDER_COLOR_SCALE_WEIGHT_FIELDS(F) \
  F(int, nOrderId, 0)                                   \
  F(int, nRowNo, 0)                                     \
  F(int, nJianshu, 0)                                   \
  F(CString, cSehao, u"")                               \
  F(CString, cSewei, u"")                               \
  F(CString, cChiMa, u"")                               \
  F(CString, cCylinder, u"")                            \
  F(double, fPercent, 0.0)                              \
  F(double, fPercent2, 0.0)                             \
  F(double, fWeight, 0.0)                               \
  F(double, cSunhao, 0.0)

// The copies of the three records keep the target's nOrderId, so parts copied
// from another order stay with the target order.
class CDBWeavingOrderBase : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavingOrderBase)
 public:
  CDBWeavingOrderBase();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBWeavingOrderBase& other);

  LOOM_DECLARE_FIELDS(LOOM_WEAVING_ORDER_BASE_FIELDS)
};

class CDBWeavingOrderColorScale : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavingOrderColorScale)
 public:
  CDBWeavingOrderColorScale();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBWeavingOrderColorScale& other);

  LOOM_DECLARE_FIELDS(LOOM_WEAVING_ORDER_COLOR_SCALE_FIELDS)
};

class CDBWeavingOrderColorScaleWeight : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavingOrderColorScaleWeight)
 public:
  CDBWeavingOrderColorScaleWeight();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBWeavingOrderColorScaleWeight& other);

  // The factor of each garment size of the factory's dictionary against the
  // base size (1 for the base; each step away multiplies by 1 + step/100
  // upwards, 1 - step/100 downwards). A size the map holds keeps its factor.
  // FALSE when the dictionary could not be read.
  static BOOL CalcSizePercents(const CString& baseSize, const CString& factoryCode, float stepPercent,
                               std::map<CString, float>& factors);
  // The same from a list of sizes in the dictionary's order.
  static void CalcSizePercents(const std::vector<CString>& sizes, const CString& baseSize, float stepPercent,
                               std::map<CString, float>& factors);

  LOOM_DECLARE_FIELDS(LOOM_WEAVING_ORDER_COLOR_SCALE_WEIGHT_FIELDS)
};

class CDBWeavingOrderColorScaleList : public CTDataListMid<CDBWeavingOrderColorScaleList, CDBWeavingOrderColorScale> {
 public:
  // A new share with the given one's fields (its nOrderId 0).
  void AddCopy(const CDBWeavingOrderColorScale& share);
  // The share of the first colour at that position, exactly; 0 when none.
  float GetPercent(const CString& colourPosition) const;
};

class CDBWeavingOrderColorScaleWeightList
    : public CTDataListMid<CDBWeavingOrderColorScaleWeightList, CDBWeavingOrderColorScaleWeight> {
 public:
  void AddCopy(const CDBWeavingOrderColorScaleWeight& weight);
  // A null list changes nothing.
  void CopyList(const CDBWeavingOrderColorScaleWeightList* other);
  // The weights of one colour group and size (exactly), with or without loss.
  double SumWeight(int nRowNo, const CString& size, BOOL withLoss) const;
};
