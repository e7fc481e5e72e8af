#pragma once
// TXRankingDlg in its least form: the modal ranking dialog (template 20605)
// over a ranking editor. It keeps the top and/or bottom N values (counts, or
// percentages with box 1004), ranked by the measure chosen in combo 1006; OK
// applies the settings through the editor and ends with 1, Cancel ends with
// 2 and changes nothing.
//
//   TXRankingDlg dialog(&editor, 0);
//   if (dialog.DoModal() == 1) ...       // the editor applied the ranking
//
// Headless the user agent drives it: check 1000, set spin 1002 to 3, OK.

#include "widgetkit/dialog.h"

class TXRankingEditor;

class TXRankingDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20605;
  static constexpr int kTop = 1000, kBottom = 1001, kTopCount = 1002, kBottomCount = 1003;
  static constexpr int kPercentage = 1004, kMeasures = 1006, kVariableName = 1014, kApply = 12321;

  // The editor stays its opener's; `noApply` keeps Apply disabled.
  TXRankingDlg(TXRankingEditor* editor, int noApply);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM command) override;

 private:
  bool IsValid() const;
  void Validate();
  // The settings into the editor and its commit; false when the measure
  // is refused (the user kept its sort or filter).
  bool ApplySettings();

  TXRankingEditor* m_pEditor;
  int m_bNoApply;
  TXControl* m_top = nullptr;
  TXControl* m_bottom = nullptr;
  TXControl* m_topCount = nullptr;
  TXControl* m_bottomCount = nullptr;
  TXControl* m_percentage = nullptr;
  TXControl* m_measures = nullptr;
  TXControl* m_name = nullptr;
  TXControl* m_ok = nullptr;
  TXControl* m_apply = nullptr;
};

void TXRegisterRankingDialogResources();
