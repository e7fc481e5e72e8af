#pragma once
// TXApplication: the framework's application class. Its InitInstance
// drives start-up through factory and hook operations that a program
// overrides, in this order:
//
//   CreateLaunchRequest, CreateAppEngine (then the engine's InitEngine makes
//   its bus client, which takes the request), GetApplicationId,
//   CreatePreferences, CreateMainWindow (the session is ready after it),
//   InitTitle, InitDocumentTemplates, CreateAppGUI, ProbeAnalysisModule;
//
// then a file named on the command line is opened through the engine's
// OpenFile (a new document or nothing is left to the program's start
// actions). RunLaunchRequest is the program's to call, never the
// framework's. Any step answering 0 fails start-up (exit code 1).
//
// Run is the message loop. Without a display front end (win32/front_end.h)
// it ends as soon as it goes idle: no posted message, no posted bus message
// (a due timer is served, but a timer alone keeps nothing alive). With one
// it runs OnIdle when it goes idle and waits for the user until WM_QUIT
// (the main window's destruction posts it). ExitInstance then runs the
// engine's Shutdown (and with it the close step) and releases the engine
// before the modules it talked to go away.
//
//   class MyApp : public TXApplication { ... overrides ... };
//   static MyApp theApp;
//   int main(int argc, char** argv) { return AfxWinMain(argc, argv); }

#include <cstdint>
#include <functional>
#include <memory>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"
#include "mfc/frame_wnd.h"
#include "mfc/win_app.h"
#include "utilkit/launch_record.h"

class TXAppEngine;
class TXFileDescriptor;

// What the command line asked the launch to do: run a script (run flag),
// the batch script stored in a document (batch flag as well), on the file
// (the document or the script file; owned, null when none was given). The
// framework value is the base record's.
class TXLaunchRequest : public TXLaunchRecord {
 public:
  TXLaunchRequest() = default;
  ~TXLaunchRequest() override;
  TXLaunchRequest(const TXLaunchRequest&) = delete;
  TXLaunchRequest& operator=(const TXLaunchRequest&) = delete;

  int32_t m_bBatch = 0;
  int32_t m_bRun = 0;
  TXFileDescriptor* m_pFile = nullptr;
  // Replaces the file (taking ownership).
  void SetFile(TXFileDescriptor* file);
};

// The framework's application-GUI object.
class TXAppGUI : public TXFirst {
 public:
  TXAppGUI(int32_t a, int32_t b, int32_t c) : m_a(a), m_b(b), m_c(c) {}
  int32_t m_a, m_b, m_c;
};

// The framework's main-window object over the engine and the frame.
class TXMainWindow : public TXFirst {
 public:
  TXMainWindow(TXAppEngine* engine, CFrameWnd* frame) : m_pEngine(engine), m_pFrame(frame) {}
  TXAppEngine* GetEngine() const { return m_pEngine; }
  CFrameWnd* GetFrame() const { return m_pFrame; }

 private:
  TXAppEngine* m_pEngine;
  CFrameWnd* m_pFrame;
};

// The framework's status report of launch runs: the last code handed to it
// (0 for a run that succeeded; 2001 and up for a failure).
class TXStatusReport {
 public:
  static void SetLaunchCode(int code);
  static int GetLaunchCode();
  // Whether a code was handed over since the start (or the last reset).
  static bool HasLaunchCode();
  static void ResetForTests();
};

// Suite components by name: answered by whatever the program installs
// (the module configuration's component names); none without a source.
void TXSetSuiteComponentSource(std::function<bool(const TXString&)> source);
TXSuccess TXLoadSuiteComponent(const TXString& name);

class TXApplication : public CWinApp {
 public:
  static constexpr int kExitStartFailed = 1;

  explicit TXApplication(const char* name = nullptr);
  ~TXApplication() override;

  BOOL InitInstance() override;
  int Run() override;
  int ExitInstance() override;

  // Factories and hooks (1 success, 0 failure).
  virtual BOOL CreateLaunchRequest(TXLaunchRequest** out, int32_t value);
  virtual BOOL CreateAppEngine(TXAppEngine** out);
  virtual BOOL GetApplicationId(TXString& id);
  virtual BOOL CreatePreferences() { return TRUE; }
  virtual BOOL CreateMainWindow(CFrameWnd** out);
  virtual BOOL InitTitle() { return TRUE; }
  virtual BOOL InitDocumentTemplates(TXLaunchRequest* request);
  virtual BOOL CreateAppGUI(TXAppGUI** out);
  // The framework's part answers 1: the analysis module may be asked.
  virtual BOOL ProbeAnalysisModule() { return TRUE; }
  virtual BOOL RunLaunchRequest(TXLaunchRequest* request);
  virtual BOOL RebuildToolBars() { return TRUE; }

  TXAppEngine* GetAppEngine() const { return m_engine.get(); }
  TXAppGUI* GetAppGUI() const { return m_gui.get(); }
  TXMainWindow* GetMainWindowObject() const { return m_mainWindow.get(); }
  void SetMainWindowObject(std::unique_ptr<TXMainWindow> window) { m_mainWindow = std::move(window); }
  // The command line as parsed at the start of InitInstance.
  CCommandLineInfo& GetCommandLine() { return m_cmdInfo; }
  const TXString& GetApplicationIdText() const { return m_strAppId; }
  bool HasStartedUp() const { return m_bStarted; }

 private:
  BOOL StartUp();
  void OpenCommandLineFile();

  std::unique_ptr<TXAppEngine> m_engine;
  std::unique_ptr<TXAppGUI> m_gui;
  std::unique_ptr<TXMainWindow> m_mainWindow;
  CCommandLineInfo m_cmdInfo;
  TXString m_strAppId;
  bool m_bStarted = false;
  bool m_bExited = false;
};
