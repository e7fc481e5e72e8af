#pragma once
// TXSelectObjectsDlg: "Select Objects for the Report". From the variables
// of a data dictionary the user picks one master variable, one column-axis
// and one row-axis variable and any number of detail variables, a block
// kind (table, graph or matrix) and three options. Its template is
// layoutcore's own resource 129, registered here with the geometry of the
// resource (dialog units).
//
//   TXSelectObjectsDlg dialog(dictionary);
//   if (dialog.DoModal() == 1) {
//     TXVariable master = kTXNoVariable;
//     if (dialog.GetMasterVariable(master)) ...
//     TXVariableList details;
//     dialog.GetDetailVariables(details);          // in list order
//   }
//
// Results: 1 OK, -1 Cancel, 0 when a list's button notification ends it.
// The block kind and the options are kept in the dialog; no result
// operation hands them out (IsGraph, IsMatrix and the option getters are
// for whoever builds on the class).

#include <cstdint>

#include "dataforge/dictionary/variable.h"
#include "widgetkit/dialog.h"

class TXVariableDictionnary;

class TXSelectObjectsDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 129;
  // Controls of the resource.
  static constexpr int kTitle = 3;
  static constexpr int kMasterHeading = 4;
  static constexpr int kDetailHeading = 5;
  static constexpr int kMasterList = 6;
  static constexpr int kDetailList = 7;
  static constexpr int kGraph = 8;
  static constexpr int kTable = 9;
  static constexpr int kMatrix = 10;
  static constexpr int kSortDescending = 11;
  static constexpr int kColumnHeading = 12;
  static constexpr int kRowHeading = 13;
  static constexpr int kColumnList = 14;
  static constexpr int kRowList = 15;
  static constexpr int kDoubleDetail = 16;
  static constexpr int kDisplayOnPages = 17;

  // The dictionary is not owned; null shows empty lists.
  explicit TXSelectObjectsDlg(TXVariableDictionnary* dictionary);

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // The chosen flag; `variable` is set only when one was chosen.
  int GetMasterVariable(TXVariable& variable) const;
  int GetColumnVariable(TXVariable& variable) const;
  int GetRowVariable(TXVariable& variable) const;
  // Empties `variables` and appends the chosen detail variables.
  void GetDetailVariables(TXVariableList& variables) const;

  int IsGraph() const { return m_nGraph; }
  int IsMatrix() const { return m_nMatrix; }
  int GetSortDescending() const { return m_nSortDescending; }
  int GetDoubleDetail() const { return m_nDoubleDetail; }
  int GetDisplayOnPages() const { return m_nDisplayOnPages; }

 private:
  struct Choice {
    int chosen = 0;
    TXVariable variable = kTXNoVariable;
  };
  // The variable of the list's single selection, from its array.
  Choice ReadChoice(int list, const TXVariableList& variables);
  void ChooseKind(int radio, int graph, int matrix);

  TXVariableDictionnary* m_pDictionary;
  TXVariableList m_master, m_column, m_row, m_detail;
  Choice m_masterChoice, m_columnChoice, m_rowChoice;
  TXVariableList m_details;
  int m_nGraph = 0;
  int m_nMatrix = 0;
  int m_nSortDescending = 0;
  int m_nDoubleDetail = 0;
  int m_nDisplayOnPages = 0;
};
