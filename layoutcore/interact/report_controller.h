#pragma once
// TXReportController: the controller of one view of a report.
//
// The report creates one per view (CreateController), hands it its settings
// and keeps it in its controller list:
//
//   auto* c = new TXReportController();
//   if (c->Init(report).Succeeded()) { c->SetOutputMode(value); c->SetPageGridMode(!flag); }
//
// The layout half (report_controller_layout.cpp) owns the page grid, the
// root item view and the two page-caption views, keeps the update level owed
// to the views, the zoom and the display and continuous modes, and lays the
// report out in pages:
//
//   c->RaiseUpdateLevel(6);
//   c->Refresh();                  // builds, measures and paginates
//   int pages = c->GetPageCount(); // rows x columns of the page grid
//
// The input half (mouse, drag and drop, commands) comes with the interaction
// work; the selection calls the layout makes are its business.

#include <map>
#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/report_view_controller.h"
#include "widgetkit/drag_drop.h"
#include "widgetkit/key_state.h"
#include "win32/win_types.h"

class _TXReport;
class CGUIView;
class TXCellPosition;
class TXCommandState;
class TXComputeProgress;
class TXElementView;
class TXItemView;
class TXDataObject;
class TXPageCell;
class TXPageGrid;
class TXSelectionController;
class TXReportFmt;
class TXReportPageFmt;
class TXUndoList;
class TXUserActionUndo;
class TXVariableDictionnary;

class TXReportController : public TXFirst, public TXReportViewController {
 public:
  TXReportController();
  ~TXReportController() override;

  // Binds the controller to its report; failure without one.
  TXSuccess Init(_TXReport* report);
  _TXReport* GetReport() const { return m_pReport; }

  // The output mode (the value given to CreateController; also known as the
  // option word).
  void SetOutputMode(int mode) { m_nOutputMode = mode; }
  int GetOutputMode() const { return m_nOutputMode; }
  int GetOptionWord() const { return m_nOutputMode; }
  // The page-grid mode: the continuous flag (also known as the paged
  // flag's negation, which CreateController hands over).
  void SetPageGridMode(int mode) { (void)ChangeContinuous(mode); }
  int GetPageGridMode() const { return IsContinuous(); }
  // The display mode: 0 results, 2 structure; a change asks level 5.
  void SetDisplayMode(int mode);
  int GetDisplayMode() const { return m_nDisplayMode; }

  // Whether the view is the active one, and its first word.
  void SetActive(bool active) { m_bActive = active; }
  bool IsActive() const { return m_bActive; }
  void SetFirstWord(int word) { m_nFirstWord = word; }
  int GetFirstWord() const { return m_nFirstWord; }

  // Whether a window shows the controller.
  void SetHasWindow(bool has) { m_bHasWindow = has; }
  bool HasWindow() const { return m_bHasWindow; }
  // The view window that shows the controller (null while none does);
  // setting one also marks the controller shown.
  void SetWindow(HWND window) {
    m_hWindow = window;
    m_bHasWindow = window != nullptr;
  }
  HWND GetWindow() const { return m_hWindow; }

  // The items the view shows.
  void AddShownItem(TXFirst* item) { m_items.push_back(item); }
  bool ShowsItem(const TXFirst* item) const;

  TXSelectionController* GetSelection() const { return m_pSelection.get(); }
  // The pages of the view (owned; continuous until the layout pages it).
  TXPageGrid* GetPageGrid() const { return m_pPageGrid.get(); }

  // ---- Layout half.
  // Update levels: 0 nothing, 1 update the views, 2 repaint, 3 paginate,
  // 4-6 rebuild and measure. Raising keeps the larger; answers `level`.
  int RaiseUpdateLevel(int level);
  int GetUpdateLevel() const { return m_nUpdateLevel; }
  void ClearUpdateLevel() { m_nUpdateLevel = 0; }
  // Carries out the owed level (nothing without an attached view); a failed
  // refresh keeps the level for the next attempt.
  TXSuccess Refresh();
  // Paginates the body and lays the captions out (the views must exist).
  TXSuccess LayoutReport();
  // The laid-out extent: the root view's size in continuous mode, else the
  // pages with their 200-twip gaps; false before the first layout.
  bool GetExtent(SIZE* out) const;
  // Rows x columns of the page grid, -1 in continuous mode.
  int GetPageCount() const;
  // The continuous (pageless) flag: SetContinuous asks level 3,
  // ChangeContinuous level 4, each only when the flag changes.
  TXSuccess SetContinuous(int flag);
  TXSuccess ChangeContinuous(int flag);
  int GetContinuousMode() const;
  int IsContinuous() const { return GetContinuousMode(); }
  // A change of zoom asks level 2.
  void SetZoom(uint16_t percent);
  uint16_t GetZoom() const { return m_nZoom; }
  void SetRefreshFlag(int flag);
  int GetRefreshFlag() const { return m_nRefreshFlag; }
  CGUIView* GetSurface() const { return m_pSurface; }
  void SetSurface(CGUIView* surface) { m_pSurface = surface; }
  int GetCurrentPage() const { return m_nCurrentPage; }
  // The window layout runs are bracketed with: the report's when set, else
  // the first attached view, else none.
  CGUIView* GetParentWindow() const;
  void SetReportWindow(CGUIView* window) { m_pReportWindow = window; }
  // The root item view (owned) and the two caption views (owned, null when
  // the page format has no such caption).
  TXItemView* GetRootItemView() const { return m_pRootView.get(); }
  void SetRootItemView(TXItemView* view);
  TXElementView* GetCaptionView(int footer) const { return footer ? m_pFooterView.get() : m_pHeaderView.get(); }
  // The drag-and-drop part the element views of this controller start
  // their drags with; null for no element.
  TXDragDropPart* GetDragDropPart(const TXElementView* element) { return element ? &m_dragDropPart : nullptr; }
  void SetCaptionView(int footer, TXElementView* view);
  // Deletes the root item view (the next refresh rebuilds it).
  static void TXReleaseOwned(TXReportController* controller);
  // Repaints every attached window at the controller's zoom.
  void RepaintWindows();
  // After a layout: every window but the main one takes the extent as its
  // scroll size (scrolled to its centre) when it differs.
  void ArrangeAuxWindows();
  // The layout progress: begun by the measurement, advanced by shares of
  // the report's rows, redrawn only when the whole percentage changes.
  void BeginProgress();
  void AdvanceProgress(double share);
  void EndProgress();
  TXComputeProgress* GetProgress() const { return m_pProgress; }

  // ---- Painting (report_controller_paint.cpp).
  // Paints the report into the clip: nothing while the report format owes
  // a layout; the grid, the pages (or the continuous strip), then the
  // current marks.
  TXSuccess Draw(CGUIView* surface, const RECT& clip);
  // Paints page `pageNumber` (from 1) at the surface's origin, as printed:
  // captions, body slice and background; failure for a page that does not
  // exist.
  TXSuccess PrintPage(CGUIView* surface, int pageNumber);
  TXSuccess DrawContent(CGUIView* surface, const RECT& clip);
  TXSuccess DrawPages(CGUIView* surface, const RECT& clip);
  // One page: its background object, header caption, body slice and footer
  // caption, each clipped to its part. `body` is the page's body rectangle
  // where it is drawn; at the origin the page is drawn from (0, 0).
  TXSuccess PaintPage(CGUIView* surface, const RECT& clip, TXPageCell* cell, const RECT& body, int row, int column,
                      int atOrigin, int deviceFlag);
  // The desk strips around a page, the sheet and its shadow.
  void DrawPageBackground(const RECT& clip, CGUIView* surface, const RECT& pageBounds, int gap, int row, int column,
                          bool firstColumn, bool lastColumn, bool firstRow, bool lastRow);
  TXSuccess DrawPageContent(CGUIView* surface, const RECT& clip, int row, int column);
  void DrawBackgroundObject(CGUIView* surface, const RECT& clip, const RECT& body, const TXReportFmt& root,
                            const TXReportPageFmt& pageFmt);
  // The report grid, its step doubled until lines lie 5 pixels apart; none
  // for a spacing of 0.
  void DrawGrid(CGUIView* surface);
  void GetVisibleBodyRect(CGUIView* view, RECT* out) const;
  // 1 while Draw or PrintPage runs.
  int IsPainting() const { return m_nPainting; }

  // ---- Input (report_controller_input.cpp): forwarded to the selection
  // unless the formula bar (control 33096) is being edited. A drag goes on
  // only with its press point set and the left button; a release with no
  // press point is dropped.
  static constexpr int kFormulaBarControl = 33096;
  int OnButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys);
  int OnDrag(CGUIView* surface, POINT press, POINT previous, POINT point, const TXKeyState& keys, int buttons);
  int OnButtonUp(CGUIView* surface, POINT press, POINT point, const TXKeyState& keys);
  int OnDoubleClick(CGUIView* surface, POINT point, const TXKeyState& keys);
  int OnMouseMove(CGUIView* surface, POINT point);
  // Without the formula-bar test.
  int OnRightButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys);
  // Forgets the surface when it is the current one.
  void OnSurfaceRemoved(CGUIView* surface);
  // Drop-target entries over the process's drop session
  // (Get_GblDropTarget). Outside text entering a view without a session
  // gets a text drop session (the view's: it goes when the mouse leaves
  // or the drop ends). Over a point, the element there takes the drag
  // (drop effects 1 move, 2 copy, 3 exchange, 4 link; 0 refused) and the
  // drop. Without a session a drop is pasted into the selection (OnDrop
  // answers 1 when something was pasted).
  int OnDragEnter(CGUIView* view, const TXDataObject* data);
  int OnDragOver(CGUIView* view, const TXDataObject* data);
  int OnDragOver(CGUIView* view, const TXDataObject* data, POINT point, int effect);
  int OnDragLeave(CGUIView* view, const TXDataObject* data);
  int OnDrop(CGUIView* view, const TXDataObject* data, int effect);
  int OnDrop(CGUIView* view, const TXDataObject* data, POINT point, int effect);
  int OnDragScroll() { return 0; }
  TXDropTarget* GetDropTarget(CGUIView* surface) override;

  // The display windows (drawing surfaces, not owned) that show the
  // controller, in the order they were attached. Attaching one twice keeps
  // one entry; Detach answers whether it was there.
  TXSuccess AttachView(CGUIView* view);
  bool DetachView(CGUIView* view);
  const std::vector<CGUIView*>& GetViews() const { return m_views; }

  // The view's writers: RTF (rtf 1) or text (rtf 0), and HTML with the
  // caller's options. They answer failure until the writers exist.
  TXSuccess ExportRtfOrText(const TXString& file, int rtf);
  TXSuccess ExportHtml(const TXString& file, TXFirst* options);

  // ---- Commands (report_controller_commands.cpp), each under the wait
  // cursor. OnCommand answers 1 when the command was carried out; what
  // neither the selection nor the controller's table takes goes to the
  // report's drill object in drill mode. OnUpdateCommand fills the state
  // record and answers 1 when the controller answered for the command
  // (the ids 34768-35273 it does not name stay disabled), else the drill
  // object's answer.
  int OnCommand(uint32_t command);
  int OnUpdateCommand(TXCommandState* state);
  // Whether the block commands have a target: a selected block, part of a
  // block or chart, or a report of one section holding one block; never in
  // drill mode.
  bool HasBlockTarget() const;
  // The commands the controller carries out itself; each answers the
  // command's result (1 done, 0 not done or cancelled).
  int OpenFormatSheet(uint16_t command);
  int ZoomDialog();
  int PageBackgroundDialog();
  // Prompts for a new name of the report's sheet (unique, not empty).
  int RenameSheet();
  // Makes the selected block a table, crosstab or chart; a failure shows
  // message 20500 and leaves the report as it was.
  int ConvertBlock(uint16_t command);
  // Runs the template wizard ("DOCWIZ_TEMPLATE"); 1 when it applied one.
  int ApplyTemplate();
  // The report as RTF and text on the clipboard.
  void CopyToClipboard();
  // Checks the formula bar's text against the report's dictionary.
  void CheckFormulaBar();

  // ---- Drill mode (report_controller_drill.cpp).
  // Asks "DRILLDOWN" for a drill object and reshapes the report around the
  // drilled block; success 1. Nothing happens when the report is already in
  // drill mode; a failed set-up releases the object and changes nothing.
  TXSuccess EnterDrill();
  // The reshaping (EnterDrill's); nothing reaches the report before the one
  // apply at its end.
  TXSuccess SetupDrill(TXVariableDictionnary* dictionary);

  // ---- Outline panes (outline_pane.cpp): strips above (horizontal, the
  // column axis 1) and beside (vertical, the row axis 0) the report with a
  // column of buttons per break level. Panes are drawing surfaces in twips
  // (not owned); their points come along the axis at the zoom.
  static constexpr int32_t kPaneThickness = 3520;
  static constexpr uint32_t kActionOutlineButton = 20768;
  // Appends the pane to its list and, once the report is laid out, gives
  // it its extent (the report's length at the zoom by 3520); success.
  TXSuccess AttachOutlinePane(CGUIView* pane, int horizontal);
  // Removes the pane from whichever list holds it; true when found.
  bool DetachOutlinePane(CGUIView* pane);
  int GetAxisListCount(int horizontal) const;
  // The caller keeps the index below the count.
  CGUIView* GetAxisListItem(int index, int horizontal) const;
  // Pane input: the level column under the point decides where it goes:
  // section levels to the root view's outline buttons, block levels to the
  // selected block whose range holds the point, item levels nowhere.
  // Answers 1 when a button took it.
  int OnPaneButtonDown(CGUIView* pane, POINT point);
  int OnPaneDrag(CGUIView* pane, POINT point, POINT start, POINT previous);
  int OnPaneButtonUp(CGUIView* pane, POINT point, POINT start);
  // Only finds the pane's list (1 horizontal, 0 vertical, -1 none).
  int OnPaneDoubleClick(CGUIView* pane) const;
  int OnPaneMouseMove(CGUIView*, POINT) const { return 0; }
  // A level button of a pane: kind 1 the current block's breaks (folded
  // from the break, or its level chosen in the level dialog in the
  // structure display), any other kind the report's sections (folded
  // outside the structure display). Inside user action 20768, kept only
  // when something changed; a level past the last break changes nothing.
  TXSuccess OnOutlineButton(int levelIndex, int axis, int kind);
  // Per axis (0 rows, 1 columns): the report's own levels, the levels of
  // the items below them, and the current block's levels.
  void GetOutlineLevels(int16_t* reportLevels0, int16_t* itemLevels0, int16_t* blockLevels0, int16_t* reportLevels1,
                        int16_t* itemLevels1, int16_t* blockLevels1) const;
  // Paints the pane's buttons inside the clip (pane units); answers
  // whether a block's outline was drawn.
  bool DrawOutlinePane(CGUIView* pane, const RECT& clip);
  // The scroll tip: "<variable>: " and the value of the outermost section
  // at the vertical scroll position; with `templateRequest` as many "X" as
  // the longest of the first 500 values instead. False without a section
  // break or when the dictionary does not know its variable.
  bool GetScrollTipText(TXString& text, int32_t position, int templateRequest);
  // The selection's notice that the current item changed: every
  // horizontal pane is redrawn, and the vertical ones when the model
  // object changed too.
  void OnCurrentItemChanged(int objectChanged);
  // The selected block's outline inside a pane, at the block's place
  // (`origin`, report units); `across` moves it across the pane.
  bool DrawBlockOutline(CGUIView* pane, TXElementView* block, int axis, POINT origin, int32_t across,
                        const RECT& clip);
  bool IsInOutlineRange(TXElementView* block, int axis, POINT origin, POINT point) const;
  // After a layout: each pane whose extent changed takes the new one, is
  // scrolled to the middle of its long side and redrawn.
  void ArrangeOutlinePanes();

  // The view keeps the record of a finished user action (takes ownership);
  // answers false, without taking it, when the controller has no view.
  bool HasView() const { return m_bHasWindow; }
  bool AdoptUserAction(TXUserActionUndo* action);
  // The view's undo list: the adopted records, undone and redone in turn.
  TXUndoList& GetUndoList() { return *m_pUndo; }

 private:
  _TXReport* m_pReport = nullptr;
  int m_nOutputMode = 0;
  int m_nDisplayMode = 0;
  int m_nRefreshFlag = 0;
  int m_nUpdateLevel = 5;
  uint16_t m_nZoom = 100;
  int m_nCurrentPage = -1;
  int m_nPainting = 0;
  CGUIView* m_pSurface = nullptr;
  CGUIView* m_pReportWindow = nullptr;
  std::unique_ptr<TXItemView> m_pRootView;
  std::unique_ptr<TXElementView> m_pHeaderView;
  std::unique_ptr<TXElementView> m_pFooterView;
  TXComputeProgress* m_pProgress = nullptr;  // closed by EndProgress
  double m_progressTotal = 0;
  int m_nProgressPercent = -1;
  bool m_bActive = false;
  int m_nFirstWord = 0;
  bool m_bHasWindow = false;
  HWND m_hWindow = nullptr;
  std::vector<TXFirst*> m_items;
  std::unique_ptr<TXSelectionController> m_pSelection;
  TXDragDropPart m_dragDropPart;
  std::unique_ptr<TXPageGrid> m_pPageGrid;
  std::vector<CGUIView*> m_views;
  std::map<CGUIView*, std::unique_ptr<TXDropTarget>> m_dropTargets;  // of attached views
  std::unique_ptr<TXUndoList> m_pUndo;
  std::vector<CGUIView*> m_horizontalPanes;  // not owned
  std::vector<CGUIView*> m_verticalPanes;    // not owned

  // Pane helpers (outline_pane.cpp).
  struct PaneBlock;
  int PaneEvent(CGUIView* pane, POINT point, POINT start, POINT previous, int event);
  TXItemView* DropTargetAt(POINT point, TXCellPosition& hit);
  bool MapPanePoint(int axis, POINT point, POINT* mapped) const;
  bool FindPaneBlock(int axis, int horizontal, PaneBlock* out) const;
  void SetPaneExtent(CGUIView* pane, int horizontal) const;
};
