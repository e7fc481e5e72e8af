#pragma once
// CWinApp: the application object. One exists per program; its constructor
// makes it the one AfxGetApp answers. AfxWinMain runs InitInstance and, when
// that succeeds, the message loop (Run) until WM_QUIT, then ExitInstance.
//
// Run calls OnIdle with a rising count while the queue is empty, until
// OnIdle answers FALSE, then waits for the next message.

#include "fndkit/tx_string.h"
#include "mfc/cmd_target.h"
#include "mfc/wnd.h"
#include "win32/message_queue.h"

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Answers the program's exit code (WM_QUIT's, after Run).
  virtual int ExitInstance() { return m_nExitCode; }
  virtual int Run();
  // TRUE asks for more idle time.
  virtual BOOL OnIdle(LONG count) {
    (void)count;
    return FALSE;
  }
  // TRUE when the message was consumed before dispatch.
  virtual BOOL PreTranslateMessage(MSG* msg) {
    (void)msg;
    return FALSE;
  }
  // The main window is last in every command chain.
  CCmdTarget* GetNextCommandTarget() const override { return nullptr; }

  TXString m_pszAppName;
  CWnd* m_pMainWnd = nullptr;
  int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// InitInstance, then Run or, when it failed, ExitInstance; answers the exit
// code. -1 when there is no application object.
int AfxWinMain();
