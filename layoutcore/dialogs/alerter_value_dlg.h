#pragma once
// Two small dialogs of the alerter conditions page.
//
// TXAlerterValueDlg (template 20559) offers the values of the alerter's
// variable and answers the one chosen:
//
//   TXAlerterValueDlg pick("Revenue", values, field->GetText());
//   if (pick.DoModal() == 1 && pick.HasChosen()) value = pick.GetChosenValue();
//
// OK with no value chosen answers 1 without a value: the field keeps its
// text.
//
// TXFormulaTextDlg (template 20564) edits one formula text; OK is enabled
// only while the text is not empty.

#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/dialog.h"

class TXAlerterValueDlg : public TXDialog {
 public:
  static constexpr int kList = 1050;

  // Empty values are not offered; `current`, when offered, is selected.
  TXAlerterValueDlg(const TXString& variableName, std::vector<TXString> values, const TXString& current);
  ~TXAlerterValueDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  bool HasChosen() const { return m_nChosen >= 0; }
  // The chosen value; empty when none.
  TXString GetChosenValue() const;

 private:
  void TakeSelection();

  TXString m_variableName;
  std::vector<TXString> m_values;
  TXString m_current;
  int m_nChosen = -1;
  TXControl* m_list = nullptr;
};

class TXFormulaTextDlg : public TXDialog {
 public:
  static constexpr int kField = 1053;

  explicit TXFormulaTextDlg(const TXString& text);
  ~TXFormulaTextDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  const TXString& GetText() const { return m_text; }

 private:
  TXString m_text;
};
