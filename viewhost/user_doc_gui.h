#pragma once
// _TXUserDocGUI: the GUI side of one open user document, made by the
// engine's CreateDocGUI and driven by the framework as its TXDocGUI.
//
// It answers the document commands (properties 32786, another window
// 32982, the data manager's commands 38901-38937 with the refresh 38932,
// the scripting event 36771 and, while the engine is busy, only the cancel
// 41216), the Save As dialog with its export types, and keeps three timers
// (unit 100 ms): the worker poll (1, 1) while a job runs, the scheduled
// refresh check (600, 600) from construction and the data indicator (5, 5)
// while the document is active.
//
//   auto* gui = dynamic_cast<_TXUserDocGUI*>(engine->GetDocGUI());
//   gui->OnCommand(38932);             // refresh on the worker
//   gui->SaveAs();                     // the file dialog (scripted in tests)
//
// Scripting events go to "SCRIPTER" when the bus knows it (probe 4, shared
// object 5, the event only in the object's state 3, release 2).

#include <cstdint>
#include <memory>

#include "appframe/doc_gui.h"
#include "utilkit/timer.h"
#include "viewhost/root_summary_info.h"
#include "widgetkit/modifier.h"

class _TXUserDocEngine;
class _TXUserDocGUI;
class TXDocWorkerState;
class _TXUserDocView;
class CFrameWnd;

class TXWorkerPollTimer : public TXTimer {
 public:
  TXWorkerPollTimer(TXDocWorkerState* state, _TXUserDocGUI* gui) : TXTimer(1, 1), m_pState(state), m_pGUI(gui) {}
  void OnTick() override;

 private:
  TXDocWorkerState* m_pState;
  _TXUserDocGUI* m_pGUI;
};

class TXRefreshCheckTimer : public TXTimer {
 public:
  explicit TXRefreshCheckTimer(_TXUserDocGUI* gui) : TXTimer(600, 600), m_pGUI(gui) {}
  void OnTick() override;

 private:
  _TXUserDocGUI* m_pGUI;
};

class TXIndicatorTimer : public TXTimer {
 public:
  explicit TXIndicatorTimer(_TXUserDocGUI* gui) : TXTimer(5, 5), m_pGUI(gui) {}
  void OnTick() override;

 private:
  _TXUserDocGUI* m_pGUI;
};

// The undoable change of the document properties (command 32786): runs the
// Summary Info page on the summary itself; undo and redo swap the summary
// with the copy taken before.
class TXSummarySheet : public TXModifier {
 public:
  static constexpr int kPageTemplate = 17500;
  TXSummarySheet(_TXRootSummaryInfo* summary, _TXUserDocGUI* gui);
  bool IsModified() override;
  void SetModified(int modified) override;
  // Success when the page ended with OK.
  TXSuccess Run() override;
  void ExchangeForUndo() override { Exchange(); }
  void ExchangeForRedo() override { Exchange(); }

 private:
  void Exchange();
  _TXRootSummaryInfo* m_pSummary;
  _TXSummaryInfo m_backup;
  _TXUserDocGUI* m_pGUI;
};

class _TXUserDocGUI : public TXDocGUI {
 public:
  // Commands.
  static constexpr uint16_t kCmdProperties = 32786;
  static constexpr uint16_t kCmdViewOwn = 32792;
  static constexpr uint16_t kCmdNewWindow = 32982;
  static constexpr uint16_t kCmdScriptEvent = 36771;
  static constexpr uint16_t kCmdDrillSettings = 38901;
  static constexpr uint16_t kCmdEditProviders = 38928;
  static constexpr uint16_t kCmdAddProvider = 38930;
  static constexpr uint16_t kCmdRefresh = 38932;
  static constexpr uint16_t kCmdProviderList = 38935;
  static constexpr uint16_t kCmdProviderProperties = 38937;
  static constexpr uint16_t kCmdKeptWhileBusy = 40797;
  static constexpr uint16_t kCmdCancel = 41216;
  // Scripting events.
  static constexpr int kEventClosed = 1;
  static constexpr int kEventSaving = 2;
  static constexpr int kEventScript = 3;
  static constexpr int kEventRefresh = 4;

  _TXUserDocGUI(_TXUserDocEngine* engine, int value);
  // Scripting event 1 for a document with a file; the timers go.
  ~_TXUserDocGUI() override;

  _TXUserDocEngine* GetUserEngine() const { return m_pUserEngine; }

  TXSuccess SaveToCurrentFile() override;
  TXSuccess SaveIfModified() override;
  // An opened document's MFC document reads its OLE item record; a record
  // that does not read fails the open.
  TXSuccess AttachDocument(int isNew) override;
  void OnMFCDocumentMade() override;
  // The MFC document when it is the user document's.
  class CGUIUserDoc* GetUserDoc() const;
  TXSuccess SaveAs() override;
  bool IsModified() override;

  void OnActivate() override;
  void OnDeactivate() override;
  bool OnCommand(uint16_t id) override;
  bool OnUpdateCommandStatus(TXCommandStatus& status) override;

  // The engine handed a job to its worker: the poll timer runs.
  void StartWorkerPoll();
  // After a data-manager command: the loaded reports get change level 6
  // (when `flag` is 0) and a recompute is asked for.
  void RecomputeReports(int flag);
  // The data indicator of the status bar (image 6 while the data manager's
  // state flag is set).
  void UpdateIndicator();
  int GetIndicatorFlag() const { return m_nIndicator; }
  // Every view's frame applies the window preferences.
  void ApplyWindowPreferences();

  // ---- The document views (the framework keeps them, in its order).
  // The view of the first document window; none when the document has
  // no window (opened without a main window) or the windows made theirs.
  TXFirst* CreateDocView() override;
  int GetDocViewCount() const;
  _TXUserDocView* GetDocView(int index) const;
  // 0-based; -1 for a view that is not this GUI's.
  int IndexOfDocView(const _TXUserDocView* view) const;
  // The view of a document window (made at the window's first update when
  // it has none); a window made after the document was attached shows the
  // saved active sheet at once.
  _TXUserDocView* ViewForFrame(CFrameWnd* frame);
  // The engine's notices, passed to every view.
  void NotifySheetAdded(int index, int flag);
  void NotifySheetRemoving(int index);
  void NotifySheetRemoved(int index);
  void SyncAllTabs();
  // Repaints the canvases that deferred painting while a job ran.
  void RepaintDeferredCanvases();
  // Tells a running script about the document.
  void SendScriptEvent(int code, const TXString& first, const void* second);

  TXWorkerPollTimer& GetWorkerPollTimer() { return m_pollTimer; }
  TXRefreshCheckTimer& GetRefreshCheckTimer() { return m_refreshTimer; }
  TXIndicatorTimer& GetIndicatorTimer() { return m_indicatorTimer; }

 private:
  TXSuccess OpenNewWindow();
  TXSuccess SaveAsFrom(int depth);
  bool RunIdleCommand(uint16_t id);

  _TXUserDocEngine* m_pUserEngine;
  TXWorkerPollTimer m_pollTimer;
  TXRefreshCheckTimer m_refreshTimer;
  TXIndicatorTimer m_indicatorTimer;
  int m_nIndicator = 0;
  bool m_bAttached = false;
};

// Appends one line of the allocator's counters to the file "dumpmem" of
// the logs folder ("<1>,<2>,<1-2>,<3>\n"); nothing when it cannot be opened.
void TXDumpMemoryCounters();
