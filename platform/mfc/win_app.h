#pragma once
// CWinApp: the application object. One exists per program; its constructor
// makes it the one AfxGetApp answers. AfxWinMain runs InitInstance and, when
// that succeeds, the message loop (Run) until WM_QUIT, then ExitInstance.
//
// Run calls OnIdle with a rising count while the queue is empty, until
// OnIdle answers FALSE, then waits for the next message.
//
// The application owns the document templates added to it (deleted with
// it) and opens documents through the first one. The command line (the
// arguments AfxWinMain was given, without the program name) is parsed into
// a CCommandLineInfo by ParseCommandLine.

#include <vector>

#include "fndkit/tx_string.h"
#include "mfc/cmd_target.h"
#include "mfc/command_line_info.h"
#include "mfc/wnd.h"
#include "win32/message_queue.h"

class CDocTemplate;
class CDocument;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  // Answers the program's exit code (WM_QUIT's, after Run).
  virtual int ExitInstance() { return m_nExitCode; }
  virtual int Run();
  // TRUE asks for more idle time. The first call of an idle spell has the
  // shown main window update its bars' command states
  // (WM_IDLEUPDATECMDUI), as the framework does.
  virtual BOOL OnIdle(LONG count);
  // TRUE when the message was consumed before dispatch. The base offers it
  // to the frames above the message's window, innermost first.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // The main window is last in every command chain.
  CCmdTarget* GetNextCommandTarget() const override { return nullptr; }

  // Templates: owned, in the order added; null is ignored.
  void AddDocTemplate(CDocTemplate* docTemplate);
  // Hands a template back to its maker (a module that goes before the
  // application does); false when the application does not have it.
  bool RemoveDocTemplate(CDocTemplate* docTemplate);
  int GetDocTemplateCount() const { return static_cast<int>(m_templates.size()); }
  CDocTemplate* GetDocTemplate(int index) const;
  // A new document of the first template; null without template or when
  // the template fails.
  virtual CDocument* OnFileNew();
  virtual CDocument* OpenDocumentFile(LPCSTR pathName);
  // Whether every document may be left (CDocument::SaveModified).
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);

  // Each argument to `info` (CCommandLineInfo::ParseParam); '-' or '/'
  // marks a flag.
  void ParseCommandLine(CCommandLineInfo& info) const;
  // Carries out the shell command: nothing, a new document or opening the
  // file; FALSE when that failed. Other commands answer FALSE. Keeps
  // `info` as m_pCmdInfo.
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  TXString m_pszAppName;
  CWnd* m_pMainWnd = nullptr;
  int m_nExitCode = 0;
  // The arguments after the program name.
  std::vector<TXString> m_arguments;
  // The parsed command line (not owned); null when none was parsed.
  CCommandLineInfo* m_pCmdInfo = nullptr;

 private:
  std::vector<CDocTemplate*> m_templates;
};

CWinApp* AfxGetApp();
// The accelerators of the active document's template, then the main
// frame's own (m_hAccelTable), turn a key into the main window's command;
// TRUE when one did. The main frame asks in its PreTranslateMessage, before
// the loop dispatches.
BOOL AfxTranslateFrameAccelerators(MSG* msg);
CWnd* AfxGetMainWnd();
// InitInstance, then Run or, when it failed, ExitInstance; answers the exit
// code. -1 when there is no application object.
int AfxWinMain();
// The same, after giving the application its arguments (argv[0], the
// program, is left out).
int AfxWinMain(int argc, const char* const* argv);
