#pragma once
// The dialog base: a modal dialog made from a template in code, whose
// controls are bound by id and whose notifications arrive as
// {control id, code, item}.
//
// A modal run (DoModal) makes the controls from the template, creates the
// dialog's window (its owner window is disabled for the run), calls
// OnInitDialog (0 aborts the run with -1), then hands the live dialog to the
// user agent (user_agent.h), which drives it by script, by a front end, or,
// without either, ends it with Cancel. The result is the 16-bit value given
// to EndDialog.
//
//   class TXAggregateDlg : public TXDialog {
//    public:
//     TXAggregateDlg() : TXDialog(nullptr, 20540) {}
//     BOOL OnInitDialog() override { return BindControl(1000, &m_sum); }
//     BOOL OnCommand(WPARAM command) override;
//   };
//
// Notification order (Notify): OnNotify, then, when it did not handle it,
// OnCommand with MAKELONG(id, code), then the default handling: buttons 1
// and 2 with code 300 end the dialog with their id.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "win32/win_types.h"

class TXDialog {
 public:
  // Results of a modal run besides the ids of the buttons that ended it.
  static constexpr int16_t kAborted = -1;

  TXDialog(HWND parent, int templateId, int helpId = 0, HWND owner = nullptr);
  virtual ~TXDialog();
  TXDialog(const TXDialog&) = delete;
  TXDialog& operator=(const TXDialog&) = delete;

  // Runs the dialog; answers the result given to EndDialog, kAborted when
  // the template is missing or OnInitDialog answered 0.
  virtual int16_t DoModal();

  // Called when the controls exist; 0 aborts the run.
  virtual BOOL OnInitDialog() { return TRUE; }
  // Answer TRUE when handled.
  virtual BOOL OnNotify(UINT id, UINT code, LPARAM item);
  virtual BOOL OnCommand(WPARAM command);
  // Called when the run ends, before the window goes.
  virtual void OnDestroy() {}

  // Fires a notification as a control would (see the file comment).
  void Notify(UINT id, UINT code, LPARAM item = 0);
  virtual void EndDialog(int result);
  bool IsEnded() const { return m_ended; }
  bool IsRunning() const { return m_running; }
  int16_t GetResult() const { return m_result; }

  // The control with the id, null when the dialog has none. Controls exist
  // only while the dialog runs.
  TXControl* GetControl(int id);
  // Binding fails (FALSE, *out null) when the control is missing or a test
  // made its binding fail.
  BOOL BindControl(int id, TXControl** out);
  BOOL SetControlText(int id, const TXString& text);
  BOOL EnableControl(int id, bool enable);
  BOOL ShowControl(int id, bool show);
  const std::vector<std::unique_ptr<TXControl>>& GetControls() const { return m_controls; }
  // Adds a control the template does not have (sheets add their buttons).
  TXControl* AddControl(int id, TXControlKind kind, const TXString& text = {});

  void SetCaption(const TXString& caption) { m_caption = caption; }
  const TXString& GetCaption() const { return m_caption; }
  void SetHelpContext(int helpId) { m_helpId = helpId; }
  int GetHelpContext() const { return m_helpId; }
  int GetTemplateId() const { return m_templateId; }
  HWND GetParentWindow() const { return m_parent; }
  HWND GetOwnerWindow() const { return m_owner; }
  // The dialog's window while it runs, else null.
  HWND GetSafeHwnd() const { return m_hwnd; }
  // The dialog's class name (demangled), by which scripts may match it.
  TXString GetClassName() const;
  // The button a default (unscripted) answer presses.
  virtual int GetDefaultAnswer() const { return 2; }

 protected:
  // The handling after OnNotify and OnCommand declined.
  virtual void DefaultNotify(UINT id, UINT code, LPARAM item);
  // Makes the controls from the template; false when there is none.
  bool CreateControls();
  void CreateWindow();
  void DestroyControlsAndWindow();
  // Runs the user agent on the live dialog; ends it when nobody did.
  void AskUserAgent(int questionKind);
  void ResetRunState();
  void SetRunning(bool running) { m_running = running; }

 private:
  HWND m_parent;
  HWND m_owner;
  int m_templateId;
  int m_helpId;
  TXString m_caption;
  HWND m_hwnd = nullptr;
  HWND m_disabledOwner = nullptr;
  std::vector<std::unique_ptr<TXControl>> m_controls;
  bool m_running = false;
  bool m_ended = false;
  int16_t m_result = 0;
};
