#pragma once
// TXNewFileWizardStandIn: the new-document wizard behind "DOCWIZ_NEWFILE".
//
// Command 1 (a TXNewFileWizardMsg: the document's data manager, the
// new-document flag and the start-up flag) makes the wizard and asks the
// user agent (an outside dialog of class "TXNewFileWizard", default answer
// 2, cancel). An answer of 1 carries its choice as text, one setting a
// line:
//
//   data=sales.tsv            a data file under the data root, or
//   connection=Sales          a connection of the configuration
//   sql=select * from sales   with its statement
//   template=3                a template (optional)
//
// The wizard then makes the provider in the data manager and refreshes it;
// a choice it cannot use, or data that cannot be read, is told to the user
// and the wizard's answer becomes cancel (whoever asked then closes the
// new document the provider was added to).
// Command 2 deletes the wizard given in the result; 3 and 4 succeed.

#include "tx/shell_services.h"

class TXNewFileWizardStandIn final : public TXNewFileWizard {
 public:
  // Runs the wizard over `data` (none: nothing can be chosen).
  TXNewFileWizardStandIn(TXGeneralDataManager* data, bool newDocument, bool startup);

  uint16_t GetAnswer() override { return m_nAnswer; }
  TXString GetSheetSourceText() override { return m_strSource; }
  int32_t GetTemplate() override { return m_nTemplate; }
  TXDataProvider* GetDataItem() override { return m_pItem; }

  static constexpr const char* kDialogClass = "TXNewFileWizard";
  static constexpr uint16_t kFinished = 1;
  static constexpr uint16_t kCancelled = 2;

 private:
  // Empty when the choice was made; else why not.
  TXString Apply(const TXString& choice);

  TXGeneralDataManager* m_pData;
  uint16_t m_nAnswer = kCancelled;
  TXString m_strSource;
  int32_t m_nTemplate = 0;
  TXDataProvider* m_pItem = nullptr;
};

TXSuccess TXNewFileWizardProcessMessage(TXMsg& msg);
