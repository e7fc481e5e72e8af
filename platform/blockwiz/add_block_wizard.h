#pragma once
// TXAddBlockWizardStandIn: the block wizard behind "DOCWIZ_ADDBLOCK"
// (include/tx/add_block_wizard.h).
//
// Run (kind) asks the user agent (an outside dialog of class
// "TXAddBlockWizard", default answer 2, cancel). An answer of 1 carries the
// chosen variables by name, one a line; names the report's dictionary does
// not know are skipped, and an answer that names none counts as cancel.
// The chosen variables go to the message's list in the order given; the
// table description of kind 3 is those variables as columns, without
// sections. Command 2 deletes the wizard given in the result; 3 and 4
// succeed.

#include "tx/add_block_wizard.h"

class TXVariableDictionnary;

class TXAddBlockWizardStandIn final : public TXAddBlockWizard {
 public:
  static constexpr const char* kDialogClass = "TXAddBlockWizard";
  static constexpr int kFinished = 1;
  static constexpr int kCancelled = 2;

  TXAddBlockWizardStandIn(TXVariableDictionnary* dictionary, TXArrayULong* chosen);
  int Run(int kind) override;
  bool GetTableDescription(TXArrayULong& sections, TXArrayULong& columns) override;

 private:
  TXVariableDictionnary* m_pDictionary;
  TXArrayULong* m_pChosen;
  TXArrayULong m_columns;
};

TXSuccess TXAddBlockWizardProcessMessage(TXMsg& msg);
