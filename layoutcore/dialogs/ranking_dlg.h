#pragma once
// The ranking dialog (template 20605): keeps the top and/or the bottom N
// values of a block's break variable (N a count, or a percentage with box
// 1004), ranked by the measure chosen in combo 1006. It edits nothing
// itself: OK and Apply give the settings to the ranking editor, which puts
// the ranking into the block; Cancel ends with 2.
//
//   TXRankingEditor editor;
//   if (editor.InitFromIndexes(block, countryItem, -1, -1)) {
//     TXRankingDlg dialog(&editor, 0);
//     if (dialog.DoModal() == 1) ...     // the block keeps the ranking
//   }
//
// Counts are corrected, never refused: ticking an end whose count is 0
// makes it 3, and percentages never pass 100. Headless the user agent
// drives it by control id.

#include "widgetkit/dialog.h"
#include "widgetkit/draw/picture_control.h"

class TXRankingEditor;

class TXRankingDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20605;
  static constexpr int kTop = 1000, kBottom = 1001, kTopCount = 1002, kBottomCount = 1003;
  static constexpr int kPercentage = 1004, kMeasureCaption = 1005, kMeasures = 1006, kFrame = 1007;
  static constexpr int kPicture = 1010, kCaption = 1011, kTopPercent = 1012, kBottomPercent = 1013;
  static constexpr int kVariableName = 1014, kApply = 12321, kHelp = 57670;
  // The largest count; percentages stop at 100.
  static constexpr int kMaxCount = 100000;

  // The editor stays its opener's; `noApply` keeps Apply disabled (the
  // selection command handler's run).
  TXRankingDlg(TXRankingEditor* editor, int noApply);
  ~TXRankingDlg() override;
  // FALSE without an editor or when a control cannot be bound.
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  // Shows the percent labels with box 1004 and keeps the counts in range.
  void ShowPercentage();
  // An end's spin follows its box; a ticked end with count 0 gets 3.
  void EnableSpin(TXControl* box, TXControl* spin);
  bool IsValid() const;
  void Validate();
  void EnableApply();
  // The settings into the editor; false without a measure or when the user
  // kept a sort or filter that the measure conflicts with.
  bool ApplySettings();

  TXRankingEditor* m_pEditor;
  int m_bNoApply;
  TXPictureControl m_picture;
  TXControl* m_top = nullptr;
  TXControl* m_bottom = nullptr;
  TXControl* m_topCount = nullptr;
  TXControl* m_bottomCount = nullptr;
  TXControl* m_percentage = nullptr;
  TXControl* m_measures = nullptr;
  TXControl* m_ok = nullptr;
  TXControl* m_apply = nullptr;
};

// Registers template 20605, its texts and picture (once; also done when
// the library loads).
void TXRegisterRankingDialogResources();
