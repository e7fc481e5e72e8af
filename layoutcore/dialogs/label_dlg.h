#pragma once
// TXLabelDlg: a new variable of the data dictionary defined from the
// variable of one block item, under a name the user types. A measure may be
// taken as it is or in the calculation context of its item ("=<Revenue> In
// (<Country>)"), which makes a value that no longer follows the cell's
// breaks. Template 21000 for a measure (with the two radios), 21001
// otherwise.
//
//   TXLabelDlg dialog(block->GetCalcStruct(), block->FindItemOfVariable(v));
//   if (dialog.DoModal() == 1) cell->SetVariable(dialog.GetNewVariable(), false);
//
// OK keeps the dialog open, with a message and nothing created, for a name
// the dictionary already has (21130) and for a definition dataforge does
// not compile (its message).

#include <cstdint>

#include "dataforge/dictionary/calc_context.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/tx_string.h"
#include "widgetkit/dialog.h"

class TXBlockDescr;
class TXVariableDictionnary;
class TXVariableEntry;

class TXLabelDlg : public TXDialog {
 public:
  static constexpr int kMeasureTemplate = 21000;
  static constexpr int kPlainTemplate = 21001;
  static constexpr int kName = 1000;
  static constexpr int kInContext = 1001;
  static constexpr int kAsItIs = 1002;
  static constexpr int kDefinition = 1003;
  static constexpr int kPrompt = 1004;
  static constexpr int kChoicePrompt = 1005;
  static constexpr int kChoiceGroup = 1006;

  // The computed block structure is not owned; item -1 (or one the block
  // does not have) leaves the dialog without a source variable, and OK then
  // creates nothing.
  TXLabelDlg(TXBlockDescr* computed, int item);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  bool IsMeasure() const { return m_bMeasure; }
  // The variable OK created; kTXNoVariable before.
  TXVariable GetNewVariable() const { return m_newVariable; }

 private:
  void ShowDefinition(const TXString& text);
  // OK: false keeps the dialog open.
  bool Create();

  TXVariableDictionnary* m_pDictionary = nullptr;
  TXVariable m_source = kTXNoVariable;
  const TXVariableEntry* m_pEntry = nullptr;
  TXCalcContext m_context;
  bool m_bHasContext = false;
  bool m_bMeasure = false;
  TXString m_contextText;  // made once, at the first click on the radio
  TXVariable m_newVariable = kTXNoVariable;
};
