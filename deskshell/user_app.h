#pragma once
// CGUIUserApp: the program's application object. The framework's
// start-up (TXApplication) calls its factories; it makes the application
// engine, the preferences holder, the main frame and the launch request,
// asks "USERDOCENG" for the document template (command 5) and the suite
// components "unvman" and "lov", and then runs the start actions:
//
//   import the domains        when AutoImportDomains is on
//   check received documents  when NotifyDocumentReception is on
//   and, only for a plain start (no file, not embedded, not automated):
//   the welcome wizard        when ShowWelcomeWizard is on and right 3 held
//   else reopen the last open documents  when ReopenLastOpenDoc is on
//
// After start-up the portal bridge library is loaded from the program's
// own library folder only ($ORIGIN/../lib/libportalbridge.so), never by
// a name the loader would search for.

#include "appframe/application.h"
#include "deskshell/main_frame.h"

class TXUserAppEngine;

// True once the program's texts are in the text pool (at load).
bool TXShellTextsRegistered();

class TXUserMainWindow : public TXMainWindow {
 public:
  using TXMainWindow::TXMainWindow;
};

class CGUIUserApp : public TXApplication {
 public:
  static constexpr uint32_t kRightWelcomeWizard = 3;
  static constexpr int kLaunchCodeScriptFailed = 2017;

  CGUIUserApp();

  BOOL InitInstance() override;
  BOOL ProbeAnalysisModule() override;
  BOOL CreateAppEngine(TXAppEngine** out) override;
  BOOL CreatePreferences() override;
  BOOL CreateMainWindow(CFrameWnd** out) override;
  BOOL InitTitle() override;
  BOOL InitDocumentTemplates(TXLaunchRequest* request) override;
  BOOL CreateLaunchRequest(TXLaunchRequest** out, int32_t value) override;
  BOOL GetApplicationId(TXString& id) override;
  BOOL RunLaunchRequest(TXLaunchRequest* request) override;
  BOOL RebuildToolBars() override;

  TXUserAppEngine* GetUserEngine() const;
  // 0 for a plain start, 1 otherwise (as the start actions take it).
  int GetStartFlag();
};

// The start actions (see the file comment); `flag` 0 for a plain start.
void TXRunStartActions(TXUserAppEngine* engine, int flag);
void TXImportDomains(TXUserAppEngine* engine);
void TXReopenLastDocuments(TXUserAppEngine* engine);

// The portal bridge's file: libportalbridge.so in the lib folder beside the
// program's bin folder.
TXString TXPortalBridgePath(const TXString& programPath);
// Loads that file (an absolute path) and calls its PORTALBRIDGE_Initialize
// when it has one; a missing file or entry is ignored. True when loaded.
bool TXLoadPortalBridge(const TXString& libraryPath);
