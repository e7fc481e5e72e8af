#pragma once
// _TXUserDocView: the view of one document inside one document window. It
// owns the binding of the shown sheet to the window: the sheet tabs (the
// frame's tab bar, control 9005), the controller of the shown sheet's
// report, which every canvas of the window is attached to, and the sheet's
// view state (page mode, display mode, zoom, outline flag, scroll
// position), restored when the sheet is shown and saved when another one
// is. It answers the sheet commands of the window and the tabs'
// notifications.
//
//   _TXUserDocView* view = gui->GetDocView(0);
//   view->ShowSheet(sheet->GetSheetNumber());   // binds a new controller
//   view->GetTabs()->ClickTab(1, false);        // shows the second sheet
//
// A view without a window (a document opened without a main window) has
// no tabs and no canvases; it still follows the sheets.

#include <cstdint>
#include <vector>

#include "appframe/command.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "viewhost/report_sheet.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/tab_window.h"

class CFrameWnd;
class TXUserSplitterWnd;
class TXReportCanvas;
class TXReportController;
class TXReportInterface;
class TXReportViewController;
class _TXReportSheet;
class _TXUserDocEngine;
class _TXUserDocGUI;

class _TXUserDocView : public TXFirst, public TXTabTarget {
 public:
  static constexpr UINT kTabControl = 9005;
  // Commands.
  static constexpr uint16_t kCmdPrintSetup = 32792;
  static constexpr uint16_t kCmdPrintPreview = 32793;
  static constexpr uint16_t kCmdPrint = 32794;
  static constexpr uint16_t kCmdPrintNow = 32987;
  static constexpr uint16_t kCmdDeleteSheets = 32815;
  static constexpr uint16_t kCmdInsertSheet = 32896;
  static constexpr uint16_t kCmdDuplicateSheet = 33217;
  static constexpr uint16_t kCmdRenameSheet = 35106;
  static constexpr uint16_t kCmdDrill = 32941;
  static constexpr uint16_t kCmdDrillToggle = 35143;
  static constexpr uint16_t kCmdCopyDrilled = 32948;
  // Scripting events.
  static constexpr int kEventPrinted = 5;
  static constexpr int kEventSheetDeleted = 8;
  // Texts.
  static constexpr uint32_t kTextNoReport = 8546;
  static constexpr uint32_t kTextDrillWhere = 8526;
  static constexpr uint32_t kTextDrillTitle = 8527;

  _TXUserDocView(_TXUserDocGUI* gui, CFrameWnd* frame);
  // Detaches the controller (the state is saved) and leaves the frame.
  ~_TXUserDocView() override;

  _TXUserDocGUI* GetDocGUI() const { return m_pGUI; }
  // The engine outlives the view (the GUI's own part may not: the
  // framework deletes the views last).
  _TXUserDocEngine* GetEngine() const { return m_pEngine; }
  CFrameWnd* GetFrame() const { return m_pFrame; }
  TXTabWindow* GetTabs() const { return m_pTabs; }
  // The tabs' pictures (bitmap 8701, 16 pixels each): 0 a sheet, 1 a
  // sheet in drill mode.
  static constexpr uint16_t kTabImagesId = 8701;
  const TXImageList& GetTabImages() const { return m_tabImages; }
  // The frame's window went: the view goes on without one.
  void OnFrameGone();
  bool HasWindow() const { return m_pFrame != nullptr; }

  // The canvases of the window (the panes' views register theirs).
  void RegisterCanvas(TXReportCanvas* canvas);
  void UnregisterCanvas(TXReportCanvas* canvas);
  const std::vector<TXReportCanvas*>& GetCanvases() const { return m_canvases; }

  // ---- Sheets.
  // Shows the sheet of the number (below 0: none). Failure when a call is
  // already running, the sheet does not exist, its report cannot be made
  // (message 8546 unless unattended) or it makes no controller.
  TXSuccess ShowSheet(int32_t sheetId);
  // The tabs follow the sheets; then the sheet of the saved active index.
  void ShowActiveSheet();
  int32_t GetCurrentSheetId() const { return m_nCurrentId; }
  TXReportController* GetController() const { return m_pController; }
  TXReportViewController* GetViewController() const { return m_pViewController; }
  TXReportInterface* GetReport() const { return m_pReport; }
  // The index of the sheet of the id; 0xFFFF when none.
  int IndexOfSheet(int32_t sheetId) const;
  int32_t SheetIdAt(int index) const;
  void SyncTabs();
  void SaveViewState();

  // ---- The engine's notices.
  void OnSheetAdded(int index);
  void OnSheetRemoving(int index);
  void OnSheetRemoved(int index);

  // The outline flag (the engine's view word): with it the window's
  // outline button strips show the controller's levels.
  TXSuccess SetOutlineButtons(int flag);
  // A level button (level 0-9, axis 0 rows / 1 columns, group 0 first / 1
  // second) goes to the controller, then a recompute is asked for.
  void OnOutlineButton(int level, int vertical, int group);
  int GetOutlineFlag() const { return m_nOutline; }
  // The shown sheet's scroll tip for a vertical position (twips); failure
  // without a sheet shown.
  TXSuccess GetScrollTip(TXString& text, int32_t position);

  // Drill mode on or off for the shown sheet. On asks the drill-mode
  // preference: drill in a copy (the copy takes the sheet's place and name,
  // the drilling sheet the copy's name), in the sheet itself, or ask
  // (box 8526: its first button a copy, its second the sheet itself;
  // closing it cancels). Failure without a sheet or when cancelled.
  TXSuccess SetDrill(bool on);

  // ---- Command target.
  void OnActivate();
  void OnDeactivate();
  bool OnCommand(uint16_t id);
  bool OnUpdateCommandStatus(TXCommandStatus& status);
  bool OnNotify(UINT id, int code) override;

 private:
  void DetachController();
  // The sheet's splits (a split is made again only when it is smaller than
  // the window's first row or column) and the panes' scroll positions.
  void RestoreSplits(TXUserSplitterWnd& split, const _TXReportSheet::ViewState& state);
  _TXReportSheet* SheetOfId(int32_t sheetId) const;
  std::vector<int> SelectedSheetIndexes() const;
  void SelectCurrentTab();
  bool RunCommand(uint16_t id);
  // A print or preview that failed (not cancelled) tells the user why.
  void TellPrintFailure(const char* done, const TXString& why);
  bool DeleteSelectedSheets();
  bool RunPrintSetup();
  bool CopyDrilledSheet();
  bool CanDrill() const;

  _TXUserDocGUI* m_pGUI;
  _TXUserDocEngine* m_pEngine;
  CFrameWnd* m_pFrame;
  TXTabWindow* m_pTabs = nullptr;
  TXImageList m_tabImages;
  int32_t m_nCurrentId = -1;
  TXReportController* m_pController = nullptr;
  TXReportViewController* m_pViewController = nullptr;
  TXReportInterface* m_pReport = nullptr;
  int m_nOutline = 0;
  bool m_bShowing = false;
  // Between OnActivate and OnDeactivate: the shown controller is the
  // active window's report view object (widgetkit's child object).
  bool m_bActive = false;
  std::vector<TXReportCanvas*> m_canvases;
};
