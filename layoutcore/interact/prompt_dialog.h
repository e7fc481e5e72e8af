#pragma once
// The one-line prompt of template 20536 (TXPromptDialog) and what it edits:
// a prompted object with four operations (get text, validate, set text,
// commit). The sheet-rename command runs it over the name of the report's
// sheet (TXSheetNamePrompt):
//
//   TXSheetNamePrompt name(report);
//   TXPromptDialog dialog;
//   if (dialog.Create(&name).Succeeded() && dialog.DoModal() == 1) ...   // renamed (or kept) and committed
//
// OK is enabled only while the typed text is acceptable. Headless, the user
// agent answers the modal (a script types into field 1000 and presses OK);
// without an answer the prompt is cancelled and nothing changes.

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "widgetkit/dialog.h"

class _TXReport;

class TXPromptedObject {
 public:
  virtual ~TXPromptedObject() = default;
  virtual TXString GetText() = 0;
  // Nonzero when the text is acceptable.
  virtual int ValidateText(const TXString& text) = 0;
  virtual void SetText(const TXString& text) = 0;
  virtual TXSuccess Commit(int flag) = 0;
};

// The name of the report's sheet: acceptable when not empty and no other
// sheet of the document has it; set renames the sheet; commit refreshes the
// report's views and marks the report modified.
class TXSheetNamePrompt : public TXPromptedObject {
 public:
  explicit TXSheetNamePrompt(_TXReport* report) : m_pReport(report) {}
  TXString GetText() override;
  int ValidateText(const TXString& text) override;
  void SetText(const TXString& text) override;
  TXSuccess Commit(int flag) override;

 private:
  _TXReport* m_pReport;
};

class TXPromptDialog : public TXDialog {
 public:
  static constexpr int kTemplateId = 20536;
  static constexpr int kHelp = 57670;
  static constexpr int kEdit = 1000;
  static constexpr int kLabel = 1007;
  static constexpr int kMaxText = 127;

  TXPromptDialog();
  ~TXPromptDialog() override;

  // Stores the prompted object (not owned), clears the modified mark and
  // starts the initialisation; success.
  TXSuccess Create(TXPromptedObject* prompted);
  // Binds the five controls (0 when one is missing) and shows the current
  // text.
  BOOL OnInitDialog() override;
  // The control notifications: 1 when handled.
  int OnControlEvent(UINT id, UINT code);
  BOOL OnCommand(WPARAM command) override;

  bool IsModified() const { return m_bModified != 0; }
  const TXString& GetCurrentText() const { return m_strCurrent; }

 private:
  TXControl* m_ok = nullptr;
  TXControl* m_cancel = nullptr;
  TXControl* m_help = nullptr;
  TXControl* m_edit = nullptr;
  TXControl* m_label = nullptr;
  int32_t m_bModified = 0;
  int32_t m_bInitialising = 0;
  TXString m_strCurrent;
  TXString m_strTitle;
  TXString m_strLabel;
  TXPromptedObject* m_pPrompted = nullptr;
};

// Registers template 20536 and the prompt's texts (once; also done when the
// library loads).
void TXRegisterPromptResources();
