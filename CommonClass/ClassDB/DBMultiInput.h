// The rows of the batch stock page's multi-input requests: one colour of a style's stock with its
// sizes, and the booked figures of a colour and size. The page reads the replies itself, by
// member and without regard to case; these functions only send the requests.
#pragma once

#include <memory>

#include "CString.h"
#include "DataMid.h"
#include "RecordFields.h"

class CStandardResult;

#define LOOM_MULTI_INPUT_COLOR_SIZE_FIELDS(F) \
  F(CString, ckuanhao, u"")                   \
  F(CString, cmainClrName, u"")               \
  F(CString, cmainClrInfo, u"")               \
  F(CString, cmatchClrName, u"")              \
  F(CString, cmatchClrInfo, u"")              \
  F(CString, cchiMaList, u"")

class CDBMultiInputColorSizeData : public CDataMid {
  DECLARE_SERIAL(CDBMultiInputColorSizeData)
 public:
  CDBMultiInputColorSizeData();
  void Reset() override;
  void RegisterFields() override;

  // GET /order/cy/sf/multiinput/colorsize: a row per colour pair of the style's stock in the
  // warehouse, its sizes joined by "/". The reply as it came; null when none came.
  static std::unique_ptr<CStandardResult> RequestColorSizes(const CString& cKuanhao, const CString& cCangKu);

  LOOM_DECLARE_FIELDS(LOOM_MULTI_INPUT_COLOR_SIZE_FIELDS)
};

#define LOOM_MULTI_INPUT_TEXT_FIELDS(F) \
  F(int, njianshu, 0)                   \
  F(int, nrkJianshu, 0)                 \
  F(int, nckJianshu, 0)                 \
  F(int, nkcjianshu, 0)                 \
  F(int, nbeshippedJianshu, 0)          \
  F(int, nshippedJianshu, 0)

class CDBMutltiInputTextData : public CDataMid {
  DECLARE_SERIAL(CDBMutltiInputTextData)
 public:
  CDBMutltiInputTextData();
  void Reset() override;
  void RegisterFields() override;

  // GET /order/mgn/get/detail/2: the order's colour x size cells.
  static std::unique_ptr<CStandardResult> RequestOrderCells(const CString& cCode, int bIncludeZero);
  // GET /order/cy/sf/multiinput/jianshu2: per colour and size nJianshu booked of the type and nUnSend.
  static std::unique_ptr<CStandardResult> RequestBookedPieces(const CString& cCode, const CString& cType,
                                                              const CString& cCangKu, int bIncludeUnCheck);
  struct DoneQuery {
    CString cMainClrName, cMatchClrName, cChiMa, cCangku, cKuanhao, cType, cCode;
    int bIncludeUnCheck = 0;
    int bIncludeCangKu = 0;
    int bIgnoreSize = 0;
  };
  // GET /order/cy/sf/jianshu/weight: [{jianshu, fWeight}] of the type for the order.
  static std::unique_ptr<CStandardResult> RequestDoneWeight(const DoneQuery& query);
  // GET /order/cy/sf/jianshu: the pieces of the same rule as a number (an empty cCode or cKuanhao
  // filters nothing).
  static std::unique_ptr<CStandardResult> RequestDocumentPieces(const DoneQuery& query);
  // GET /order/cy/inv/jianshu: with bIgnoreCangku 1 [{njianshu, ccangKu}] per warehouse, else a
  // number text.
  static std::unique_ptr<CStandardResult> RequestStockPieces(const CString& cMainClrName, const CString& cMatchClrName,
                                                             const CString& cChiMa, const CString& cCangku,
                                                             const CString& cKuanhao, int bIgnoreCangku);

  LOOM_DECLARE_FIELDS(LOOM_MULTI_INPUT_TEXT_FIELDS)
};
