#pragma once
// The chart option dialogs, each over its model (graph_dialog_models.h),
// never over the chart:
//
//   TXGraph3DViewDlg (template 20542)     elevation -90..90, rotation 0..360,
//                                         height 5..500 % and automatic
//                                         scaling (which disables the height);
//   TXGraphAxesDlg (template 20553)       which axes and which major
//                                         gridlines show;
//   TXGraphDataLabelsDlg (template 20543) a group's data-label type 0-4.
//
//   TXGraph3DViewDlg dialog(pageWindow, sheetWindow, &settings);
//   if (dialog.DoModal() == 1) ...        // 1 after OK, -1 after Cancel
//
// Each commits with BeginChange, the setters of what applies and
// EndChange (1 after its Apply, 0 after OK); OK and Apply are disabled
// after a commit until the next change. The 3-D view dialog ends the change
// on OK only when it has no owner: a Format page that opened it is
// confirmed later by the sheet's own OK.

#include <array>
#include <memory>

#include "widgetkit/dialog.h"

class TXGraph3DViewModel;
class TXGraphAxesModel;
class TXGraphDataLabelModel;
class TXPictureControl;

class TXGraph3DViewDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20542;
  static constexpr int kApply = 1009;
  static constexpr int kAutoScaling = 1000;
  static constexpr int kElevation = 1003;
  static constexpr int kRotation = 1006;
  static constexpr int kHeight = 1007;

  // The model is not owned.
  TXGraph3DViewDlg(HWND parent, HWND owner, TXGraph3DViewModel* model);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  void Commit(bool apply);
  void EnableCommit(bool on);

  TXGraph3DViewModel* m_pModel;
  int32_t m_elevationApplies = 0;
  int32_t m_rotationApplies = 0;
  int32_t m_autoScalingApplies = 0;
  int32_t m_heightApplies = 0;
};

class TXGraphAxesDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20553;
  static constexpr int kApply = 1050;
  static constexpr int kPicture = 1048;
  // The eight boxes in the order of the model: shown for axes 2, 0, the
  // secondary and 1, then their major gridlines.
  static constexpr std::array<int, 8> kBoxes = {1000, 1001, 1004, 1002, 1006, 1007, 1013, 1011};

  TXGraphAxesDlg(HWND parent, HWND owner, TXGraphAxesModel* model);
  ~TXGraphAxesDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // The picture shown on control 1048 (bitmap 20573).
  TXPictureControl* GetPicture() const { return m_picture.get(); }

 private:
  TXGraphAxesModel* m_pModel;
  std::array<int32_t, 8> m_applies{};
  std::unique_ptr<TXPictureControl> m_picture;
};

class TXGraphDataLabelsDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20543;
  static constexpr int kApply = 1009;
  // Radio 1001 + t chooses type t.
  static constexpr int kFirstType = 1001;

  TXGraphDataLabelsDlg(HWND parent, HWND owner, TXGraphDataLabelModel* model);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  int32_t GetChosenType() const { return m_nType; }

 private:
  void EnableWhenChanged();

  TXGraphDataLabelModel* m_pModel;
  int32_t m_nType = 0;
};
