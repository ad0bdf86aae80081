// 辅料信息修改 (dialog 1197): one accessory added or edited in an entry grid of the factory's field
// settings (table 29), its supplier picked among the 辅料厂家 suppliers, the service's own number on
// request, and up to five pictures kept on the service as files of kind 61.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "DBFuliaoMgn.h"
#include "FieldPicturePopUp.h"
#include "MainPictureWorker.h"

inline constexpr UINT IDC_FULIAOCHILD_OK = 7;
inline constexpr UINT IDC_FULIAOCHILD_CANCEL = 8;
inline constexpr UINT IDC_FULIAOCHILD_CONTINUE = 4551;
inline constexpr UINT IDC_FULIAOCHILD_FIELDS = 4532;
inline constexpr UINT IDC_FULIAOCHILD_AUTOCODE = 4689;
inline constexpr UINT IDC_FULIAOCHILD_GRID_PLACE = 4531;
inline constexpr UINT IDC_FULIAOCHILD_PICTURE_PLACE = 4053;
inline constexpr UINT IDC_FULIAOCHILD_GRID = 4530;

// Where each picture of the panel came from: a stored file's ID, or 0 for one added since the
// pop-up opened. Kept beside the panel, position for position.
class AccessoryPictureOrigins {
 public:
  void Clear() { m_ids.clear(); }
  void AddStored(long long id) { m_ids.push_back(id); }
  // Pictures the panel took since count was read.
  void AddNew(int count);
  // The stored file at the position, 0 for a new picture or a position beyond the list.
  long long StoredAt(int index) const;
  void Remove(int index);
  const std::vector<long long>& Ids() const { return m_ids; }

 private:
  std::vector<long long> m_ids;
};

// The accessories' picture folders: "<base>\用户文件\订单\辅料库\<number>\图片文件\" and the copy of a
// stored file in it under the key's last part (where a download puts it). Empty when the number or
// the name cannot stand as one part of a path.
CString AccessoryPictureFolder(const CString& number);
CString AccessoryPicturePath(const CString& number, const CString& key);

class CDlgFuliaoMgnChild : public CFieldPicturePopUp {
  DECLARE_DYNAMIC(CDlgFuliaoMgnChild)

 public:
  static constexpr UINT IDD = 1197;
  static constexpr int kFieldTable = 29;
  static constexpr int kPictureKind = 61;

  // The transfer of one picture to object storage under the accessory number; the transfer's
  // result (0 refused, -1 no upload policy).
  using Upload = std::function<int(const CString& number, const CString& path)>;

  explicit CDlgFuliaoMgnChild(CWnd* pParent = nullptr);
  ~CDlgFuliaoMgnChild() override;

  void SetFuliaoData(const CDBFuliaoMgnData& accessory);
  // 继续添加 lists the owning page again after each save.
  void SetOwnerPage(std::function<void()> reload) { m_ownerReload = std::move(reload); }
  // The transfers, for tests that make them fail.
  void SetTransfers(MainPictureDownload download, Upload upload);

  // For the openers' tests.
  const CDBFuliaoMgnData& Accessory() const { return m_accessory; }
  BOOL IsAddMode() const { return m_bAddMode; }
  BOOL IsSaved() const { return m_bSaved; }
  const AccessoryPictureOrigins& Origins() const { return m_origins; }

  // The folders of added and pasted pictures.
  static CString ConvertedPictureFolder();
  static CString PastedPictureFolder();

  afx_msg void OnAddPicture() override;
  afx_msg void OnPastePicture() override;
  afx_msg void OnDeletePicture() override;
  afx_msg void OnContinueAdd();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) override;
  void ShowRecordAgain() override;
  bool TypedIn(const CString& key) const override;
  int GridWidth(int clientWidth) const override;

 private:
  void ExchangeRecordWithGrid(CDBFuliaoMgnData& accessory, BOOL toGrid);
  void RestoreSize();
  // FALSE when the accessory stays unsaved (the pop-up stays open).
  BOOL SaveAccessory(BOOL continueAdding);
  BOOL SendAccessory();
  void UploadWithWaitBox(const char16_t* failure);
  void ClearForNextEntry();

  void LoadPictures();
  // 1 every new picture handed over, else the failed transfer's result (0 or -1).
  int UploadPictures();
  void TakeIntoPanel(const std::function<void()>& intake);

  CDBFuliaoMgnData m_accessory;
  BOOL m_bAddMode = TRUE;
  BOOL m_bSaved = FALSE;
  AccessoryPictureOrigins m_origins;
  std::function<void()> m_ownerReload;
  MainPictureDownload m_download;
  Upload m_upload;
};
