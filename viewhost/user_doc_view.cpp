/*
 * Shows one report sheet at a time in a document window and keeps the tabs, canvases, outline
 * buttons and the engine's active sheet in step with it. ShowSheet is the centre: it lets go of
 * the previous controller through DetachController, which saves that sheet's view state, then
 * makes a new controller, binds it to the registered canvases and restores the stored state. The
 * shown sheet is remembered by number in m_nCurrentId, since indexes shift when sheets come, go or
 * move. Commands enter through OnCommand, which refuses them while the engine is busy, and tab
 * events through OnNotify.
 */
#include "viewhost/user_doc_view.h"

#include <algorithm>

#include "mfc/frame_wnd.h"
#include "notetext/note_text.h"
#include "tx/report_interface.h"
#include "tx/report_view_controller.h"
#include "utilkit/app_mode.h"
#include "viewhost/gui_user_view.h"
#include "viewhost/ole_ip_frame.h"
#include "viewhost/user_mdi_child_wnd.h"
#include "viewhost/report_canvas.h"
#include "viewhost/report_sheet.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/user_doc_engine.h"
#include "viewhost/user_doc_gui.h"
#include "eventwire/bus.h"
#include "settingsreg/report_user_preferences.h"
#include "tx/page_setup_record.h"
#include "widgetkit/child_object.h"
#include "widgetkit/display_switch.h"
#include "widgetkit/message_box.h"
#include "widgetkit/print_setup_dialog.h"
#include "widgetkit/popup_menu.h"
#include "win32/input_state.h"
#include "win32/message_queue.h"
#include "win32/system.h"
#include "win32/win_messages.h"

namespace {

// The answer of IndexOfSheet for a number that is not in the list. It is positive, so a test for a
// negative index does not catch it; callers compare with this constant.
constexpr int kNoSheetIndex = 0xFFFF;

void Fill(CGUIView& v, const RECT& r, int sysColor) {
  const COLORREF c = GetSysColor(sysColor);
  v.SetPattern(2);
  v.SetColors(c, c);
  v.FillRect(r);
}

// The tabs' pictures in the system's colours: a page with a folded corner;
// the drilled sheet's page carries a downward arrow.
void PaintTabImages(CGUIView& v) {
  Fill(v, RECT{0, 0, 32, 16}, COLOR_BTNFACE);
  // Two pictures of 16 pixels lie side by side: image 0 starts at x 0, image 1 at x 16. SyncTabs
  // chooses image 1 for a sheet whose drillMode is set.
  for (int image = 0; image < 2; ++image) {
    const int x = image * 16;
    Fill(v, RECT{x + 3, 2, x + 13, 14}, COLOR_WINDOW);
    v.SetLine(GetSysColor(COLOR_WINDOWTEXT), 0, 0);
    v.FrameRect(RECT{x + 3, 2, x + 13, 14});
    v.DrawLine(POINT{x + 9, 2}, POINT{x + 12, 5});
    if (image == 1) {
      Fill(v, RECT{x + 7, 5, x + 9, 10}, COLOR_HIGHLIGHT);
      // The arrow's head narrows by one pixel on each side per row: 6 wide at y 10, 4 at y 11 and
      // 2 at y 12, the last as wide as the shaft above it.
      for (int k = 0; k < 3; ++k) Fill(v, RECT{x + 5 + k, 10 + k, x + 11 - k, 11 + k}, COLOR_HIGHLIGHT);
    }
  }
}

// The menu of a tab and the texts it shows (strings 21881, 10418, 10212,
// 21755 10222).

}  // namespace

_TXUserDocView::_TXUserDocView(_TXUserDocGUI* gui, CFrameWnd* frame)
    : m_pGUI(gui), m_pEngine(gui->GetUserEngine()), m_pFrame(frame) {
  // The tab bar comes from whichever of the two frame kinds this is. Only the MDI child frame is
  // given a pointer back to the view, which the destructor clears again.
  if (auto* child = dynamic_cast<CUserMDIChildWnd*>(frame)) {
    child->SetDocView(this);
    m_pTabs = child->GetSheetTabBar();
  } else if (auto* inPlace = dynamic_cast<CTXUserOleIPFrameWnd*>(frame)) {
    m_pTabs = inPlace->GetSheetTabBar();  // the same tabs while the document is active in place
  }
  TXBitmapResources::Register(kTabImagesId, 32, 16, PaintTabImages);  // the colours of the moment
  (void)m_tabImages.Create(kTabImagesId, 16);  // without pictures the tabs still work
  if (m_pTabs) {
    m_pTabs->SetTarget(this);
    m_pTabs->SetImageList(&m_tabImages);
  }
}

// The controller goes first, while the canvases are still registered and the frame is still known,
// because DetachController works on both. After that the pointers back to this view are cleared;
// the canvases' command handlers capture `this` and must not outlive it.
_TXUserDocView::~_TXUserDocView() {
  DetachController();
  for (TXReportCanvas* canvas : m_canvases) {
    canvas->SetDocView(nullptr);
    canvas->SetDefaultCommandHandler(nullptr);
  }
  m_canvases.clear();
  if (auto* child = dynamic_cast<CUserMDIChildWnd*>(m_pFrame)) child->SetDocView(nullptr);
  if (m_pTabs) {
    m_pTabs->SetTarget(nullptr);
    // The image list is a member and ends with the view. It is taken off only while the bar still
    // uses it, so a list set by someone else stays.
    if (m_pTabs->GetImageList() == &m_tabImages) m_pTabs->SetImageList(nullptr);
  }
}


// Detaches before clearing the pointers, because SaveViewState reads the split positions from the
// frame. With m_pFrame already null it would take its branch for frames without a splitter and
// store both splits as 0. The frame must therefore still be usable when this is called.
void _TXUserDocView::OnFrameGone() {
  DetachController();
  m_pFrame = nullptr;
  m_pTabs = nullptr;
}

// Null and already registered canvases are ignored. A canvas that arrives while a sheet is shown
// is bound to the present controller at once; otherwise the next ShowSheet binds it with the rest.
void _TXUserDocView::RegisterCanvas(TXReportCanvas* canvas) {
  if (!canvas || std::find(m_canvases.begin(), m_canvases.end(), canvas) != m_canvases.end()) return;
  m_canvases.push_back(canvas);
  canvas->SetDocView(this);
  canvas->SetDefaultCommandHandler([this](uint16_t id) { return OnCommand(id); });
  if (m_pViewController) {
    (void)m_pViewController->AttachView(&canvas->GetView());
    canvas->SetCurrentTool(m_pViewController);
    canvas->SetToolReport(m_pReport);
    canvas->Repaint(nullptr);
  }
}

void _TXUserDocView::UnregisterCanvas(TXReportCanvas* canvas) {
  auto it = std::find(m_canvases.begin(), m_canvases.end(), canvas);
  if (it == m_canvases.end()) return;
  if (m_pViewController) (void)m_pViewController->DetachView(&canvas->GetView());
  canvas->SetCurrentTool(nullptr);
  canvas->SetDocView(nullptr);
  canvas->SetDefaultCommandHandler(nullptr);
  m_canvases.erase(it);
}

_TXReportSheet* _TXUserDocView::SheetOfId(int32_t sheetId) const {
  TXReportSheetsList* list = GetEngine()->GetSheetsList();
  return list ? static_cast<_TXReportSheet*>(list->GetSheetByNumber(sheetId)) : nullptr;
}

// Linear search in the engine's order. With sheet numbers 7, 3, 9 in the list, 3 gives index 1 and
// 5 gives kNoSheetIndex.
int _TXUserDocView::IndexOfSheet(int32_t sheetId) const {
  _TXUserDocEngine* engine = GetEngine();
  for (int i = 0; i < engine->GetSheetCount(); ++i)
    if (engine->GetSheetByIndex(i)->GetSheetNumber() == sheetId) return i;
  return kNoSheetIndex;
}

// Gives -1 when the engine has no sheet at the index. ShowSheet takes a negative number as "show
// none", so passing such a result on empties the view instead of failing.
int32_t _TXUserDocView::SheetIdAt(int index) const {
  TXReportSheet* sheet = GetEngine()->GetSheetByIndex(index);
  return sheet ? sheet->GetSheetNumber() : -1;
}

// Shows the sheet with this number; a negative number shows none and succeeds. It fails on a
// nested call, an unknown number, a sheet without a report or a controller that cannot be made. In
// the last case the old controller is already gone and m_nCurrentId names the new sheet, but the
// early return below also asks for a controller, so a later call for the same sheet tries again.
TXSuccess _TXUserDocView::ShowSheet(int32_t sheetId) {
  if (m_bShowing) return TXSuccess::Failure();
  m_bShowing = true;
  // Clears the flag on every return path; an early failure would otherwise leave the view refusing
  // all later sheets.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{m_bShowing};
  _TXUserDocEngine* engine = GetEngine();
  if (sheetId < 0) {
    DetachController();
    m_nCurrentId = -1;
    if (HasWindow()) (void)engine->SetActiveSheet(-1);
    return TXSuccess::Success();
  }
  const int index = IndexOfSheet(sheetId);
  // Told even when the sheet is already shown: after an insertion or a reorder the same number can
  // stand at another index.
  if (HasWindow() && index != kNoSheetIndex) (void)engine->SetActiveSheet(index);
  _TXReportSheet* sheet = SheetOfId(sheetId);
  if (!sheet) return TXSuccess::Failure();
  if (m_pController && sheetId == m_nCurrentId) return TXSuccess::Success();

  // No window repaints a half-bound sheet: redraw is off until the end.
  TXRedrawSwitch(0);
  // Declared after the guard and so destroyed before it: painting is on again while nested calls
  // are still refused.
  struct RedrawOnAtEnd {
    ~RedrawOnAtEnd() { TXRedrawSwitch(1); }
  } redrawOn;
  TXReportInterface* report = sheet->GetReport();
  if (!report) {
    if (!TXAppMode::IsUnattended()) (void)TXMessageBoxById(kTextNoReport);
    return TXSuccess::Failure();
  }
  // Must come before m_nCurrentId changes, because SaveViewState uses that number to find the
  // sheet that receives the old controller's state.
  DetachController();
  m_nCurrentId = sheetId;
  _TXReportSheet::ViewState& state = sheet->GetViewState();
  TXReportController* made = nullptr;
  if (report->CreateController(&made, 0, state.pageMode, state.displayMode).Failed() || !made) return TXSuccess::Failure();
  TXReportViewController* controller = report->GetViewController(made);
  // The controller made above is already a child of the report, so it is removed from there before
  // the failure is returned.
  if (!controller) {
    (void)report->RemoveChild(made);
    return TXSuccess::Failure();
  }
  m_pController = made;
  m_pViewController = controller;
  m_pReport = report;
  if (m_bActive) TXChildObject::SetActiveViewObject(made);
  // Only a positive stored zoom is used; 0 or less falls back to 100.
  controller->SetZoom(static_cast<uint16_t>(state.zoom > 0 ? state.zoom : 100));
  for (TXReportCanvas* canvas : m_canvases) {
    (void)controller->AttachView(&canvas->GetView());
    canvas->SetCurrentTool(controller);
    canvas->SetToolReport(report);
    canvas->Repaint(nullptr);
  }
  auto* child = dynamic_cast<CUserMDIChildWnd*>(m_pFrame);
  if (child) child->AttachOutlinePanes(controller);
  SelectCurrentTab();
  if (HasWindow()) {
    (void)engine->SetActiveSheet(index);
    controller->SetRefreshFlag(1);
  }
  if (report->GetPendingDrill() == 1) {
    // The report drills through its views; a refusal leaves the sheet as it is.
    (void)sheet->SetDrillMode(1, nullptr, 0);
    // Cleared after a refusal too, so that the next showing does not try the same drill again.
    report->SetPendingDrill(0);
  }
  (void)report->UpdateLayout(nullptr);
  // The counterpart of SaveViewState: a frame with a splitter gets its splits and pane positions
  // back, while any other frame only has its first canvas scrolled.
  if (child)
    RestoreSplits(child->GetSplitter(), state);
  else if (!m_canvases.empty())
    m_canvases.front()->GetView().ScrollTo(POINT{state.firstPaneX, state.firstPaneY});
  (void)SetOutlineButtons(state.viewWord);
  return TXSuccess::Success();
}

// Releases the controller in a fixed order: first the canvases and outline panes let go of it,
// then the view state is saved while the controller can still be asked, and last the report
// removes it. m_nCurrentId is left alone, so the caller decides what is shown next. Without a
// controller nothing happens.
void _TXUserDocView::DetachController() {
  if (!m_pController) return;
  m_pViewController->SetRefreshFlag(0);
  for (TXReportCanvas* canvas : m_canvases) {
    (void)m_pViewController->DetachView(&canvas->GetView());
    canvas->SetCurrentTool(nullptr);
    canvas->SetToolReport(nullptr);
    canvas->Repaint(nullptr);
  }
  if (auto* child = dynamic_cast<CUserMDIChildWnd*>(m_pFrame)) child->DetachOutlinePanes(m_pViewController);
  SaveViewState();
  // Local copies carry the removal, because the members are cleared first: should the report call
  // back into the view meanwhile, it finds no controller rather than one that is going away.
  TXReportController* controller = m_pController;
  TXReportInterface* report = m_pReport;
  TXChildObject::Forget(controller);
  m_pController = nullptr;
  m_pViewController = nullptr;
  m_pReport = nullptr;
  (void)report->RemoveChild(controller);
}

// Copies modes, zoom, outline flag, splits and scroll positions into the sheet's own ViewState,
// where the next ShowSheet finds them. It needs the controller, and does nothing without one or
// when the sheet has left the list.
void _TXUserDocView::SaveViewState() {
  _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
  if (!sheet || !m_pViewController) return;
  _TXReportSheet::ViewState& state = sheet->GetViewState();
  // The inverse of the controller's continuous mode: continuous is stored as 0, anything else as
  // 1. ShowSheet hands the value back to CreateController.
  state.pageMode = m_pViewController->GetContinuousMode() ? 0 : 1;
  state.displayMode = m_pViewController->GetDisplayMode();
  state.zoom = m_pViewController->GetZoom();
  state.viewWord = m_nOutline;
  auto* child = dynamic_cast<CUserMDIChildWnd*>(m_pFrame);
  if (!child) {
    state.splitterRow = state.splitterColumn = 0;
    if (!m_canvases.empty()) {
      const POINT scroll = m_canvases.front()->GetView().GetScrollPosition();
      state.firstPaneX = scroll.x;
      state.firstPaneY = scroll.y;
    }
    return;
  }
  TXUserSplitterWnd& split = child->GetSplitter();
  int current = 0, minimum = 0;
  split.GetColumnInfo(0, current, minimum);
  // The size of the first column is a split position only when there are two columns; 0 stands for
  // "not split" and RestoreSplits skips it. Two columns with the first 240 wide store 240, a
  // single column stores 0. Rows work the same way.
  state.splitterColumn = static_cast<uint16_t>(split.GetColumnCount() == 2 ? current : 0);
  split.GetRowInfo(0, current, minimum);
  state.splitterRow = static_cast<uint16_t>(split.GetRowCount() == 2 ? current : 0);
  if (CGUIUserView* first = split.GetPaneView(0, 0)) {
    state.firstPaneX = first->GetScrollPosition().x;
    state.firstPaneY = first->GetScrollPosition().y;
  }
  // Panes in one row share their y and panes in one column their x, so the second column adds only
  // an x and the second row only a y. A missing pane leaves the earlier value in place.
  if (CGUIUserView* right = split.GetPaneView(0, 1)) state.secondColumnX = right->GetScrollPosition().x;
  if (CGUIUserView* lower = split.GetPaneView(1, 0)) state.secondRowY = lower->GetScrollPosition().y;
}

// Goes back to one row and one column, then splits again at the stored positions. Each limit is
// read after the second row or column is gone, so it belongs to the undivided pane; a position
// that does not lie below it is dropped, as 300 is when the pane is 250 high.
void _TXUserDocView::RestoreSplits(TXUserSplitterWnd& split, const _TXReportSheet::ViewState& state) {
  int current = 0, minimum = 0;
  if (split.GetRowCount() > 1) split.DeleteRow(1);
  split.GetRowInfo(0, current, minimum);
  if (state.splitterRow && state.splitterRow < current) (void)split.SplitRow(state.splitterRow);
  if (split.GetColumnCount() > 1) split.DeleteColumn(1);
  split.GetColumnInfo(0, current, minimum);
  if (state.splitterColumn && state.splitterColumn < current) (void)split.SplitColumn(state.splitterColumn);
  // Two x and two y values serve up to four panes: pane (0,1) gets secondColumnX with firstPaneY,
  // pane (1,1) gets secondColumnX with secondRowY.
  const int32_t xs[2] = {state.firstPaneX, state.secondColumnX};
  const int32_t ys[2] = {state.firstPaneY, state.secondRowY};
  for (int r = 0; r < split.GetRowCount(); ++r)
    for (int c = 0; c < split.GetColumnCount(); ++c)
      if (CGUIUserView* pane = split.GetPaneView(r, c)) pane->ScrollToPosition(POINT{xs[c], ys[r]});
}

// The tabs are filled first because ShowSheet selects one of them, and the worker has to finish
// before a sheet is bound. The engine saves an index, which is turned into a sheet number here; a
// negative one shows no sheet.
void _TXUserDocView::ShowActiveSheet() {
  _TXUserDocEngine* engine = GetEngine();
  if (!engine->GetSheetsList()) return;
  SyncTabs();
  engine->WaitForWorker();
  const int saved = engine->GetSavedActiveSheet();
  (void)ShowSheet(saved >= 0 ? SheetIdAt(saved) : -1);
}

// Also serves to undo a refused tab change: OnNotify calls it and the bar returns to the sheet
// still shown. Without a shown or known sheet the bar gets -1.
void _TXUserDocView::SelectCurrentTab() {
  if (!m_pTabs) return;
  const int index = m_nCurrentId >= 0 ? IndexOfSheet(m_nCurrentId) : -1;
  (void)m_pTabs->SetCurSel(index == kNoSheetIndex ? -1 : index);
}

// Makes the tab bar mirror the engine's list. The number of tabs is matched first, then text,
// sheet number and picture of each are written anew, so it does not matter which tabs were
// deleted. The sheet number kept as item data is what the reorder case of OnNotify reads back.
void _TXUserDocView::SyncTabs() {
  if (!m_pTabs) return;
  _TXUserDocEngine* engine = GetEngine();
  const int count = engine->GetSheetCount();
  while (m_pTabs->GetItemCount() < count) (void)m_pTabs->InsertItem(m_pTabs->GetItemCount(), TXString());
  while (m_pTabs->GetItemCount() > count) (void)m_pTabs->DeleteItem(0);
  for (int i = 0; i < count; ++i) {
    auto* sheet = static_cast<_TXReportSheet*>(engine->GetSheetByIndex(i));
    (void)m_pTabs->SetItemText(i, sheet->GetName());
    (void)m_pTabs->SetItemData(i, sheet->GetSheetNumber());
    (void)m_pTabs->SetItemImage(i, sheet->GetViewState().drillMode ? 1 : 0);
  }
  if (m_nCurrentId >= 0) {
    // Adding or deleting tabs can leave the selection on another sheet's position, so it is found
    // again by sheet number.
    const int index = IndexOfSheet(m_nCurrentId);
    if (index != kNoSheetIndex && m_pTabs->GetCurSel() != index) (void)m_pTabs->SetCurSel(index);
  }
}

// A view that shows nothing takes the new sheet. Otherwise the shown sheet stays and the engine is
// told its index again, since a sheet inserted before it moves it: from 2 to 3, for instance, when
// one is added at 0.
void _TXUserDocView::OnSheetAdded(int index) {
  SyncTabs();
  if (m_nCurrentId < 0)
    (void)ShowSheet(SheetIdAt(index));
  else if (HasWindow())
    (void)GetEngine()->SetActiveSheet(IndexOfSheet(m_nCurrentId));
}

// Relies on being called while the sheet is still in the list, so that its view state can be saved
// and its controller removed. OnSheetRemoved chooses what is shown next.
void _TXUserDocView::OnSheetRemoving(int index) {
  if (m_nCurrentId >= 0 && SheetIdAt(index) == m_nCurrentId) (void)ShowSheet(-1);
}

// Only a view left without a sheet chooses a new one: the sheet that moved into the gap, or the
// last one. After index 3 of four sheets is removed, min(3, 2) shows index 2; with no sheets left
// the view stays empty.
void _TXUserDocView::OnSheetRemoved(int index) {
  SyncTabs();
  if (m_nCurrentId >= 0) return;
  const int count = GetEngine()->GetSheetCount();
  if (count > 0) (void)ShowSheet(SheetIdAt(std::min(index, count - 1)));
}

// The flag is kept for SaveViewState, which stores it as viewWord. With flag 0 or no controller
// the levels stay 0, so the frame gets six zero counts.
TXSuccess _TXUserDocView::SetOutlineButtons(int flag) {
  m_nOutline = flag;
  int16_t levels[6] = {0, 0, 0, 0, 0, 0};
  if (flag && m_pViewController)
    m_pViewController->GetOutlineLevels(&levels[0], &levels[1], &levels[2], &levels[3], &levels[4], &levels[5]);
  if (auto* child = dynamic_cast<CUserMDIChildWnd*>(m_pFrame)) {
    uint16_t counts[6];
    // Raised to 0 before the cast, as -1 would turn into 65535 buttons.
    for (int i = 0; i < 6; ++i) counts[i] = static_cast<uint16_t>(std::max<int16_t>(levels[i], 0));
    child->SetOutlineButtons(counts);
  }
  return TXSuccess::Success();
}

void _TXUserDocView::OnOutlineButton(int level, int vertical, int group) {
  _TXUserDocEngine* engine = GetEngine();
  if (!m_pViewController || engine->IsBusy()) return;
  (void)m_pViewController->OnOutlineButton(level, vertical, group);  // a level past the last changes nothing
  (void)engine->RequestCompute(0, m_pReport);
}

TXSuccess _TXUserDocView::GetScrollTip(TXString& text, int32_t position) {
  if (!m_pViewController) return TXSuccess::Failure();
  return TXSuccess::From(m_pViewController->GetScrollTipText(text, position, 0));
}

// The flag is set even without a controller: ShowSheet reads it later to make a new controller the
// active view object.
void _TXUserDocView::OnActivate() {
  m_bActive = true;
  TXChildObject::SetActiveViewObject(m_pController);
  if (!m_pViewController) return;
  m_pViewController->SetRefreshFlag(1);
  (void)GetEngine()->SetActiveSheet(IndexOfSheet(m_nCurrentId));
}

// The sheet stays bound; only its refresh flag and its place as the active one go, so OnActivate
// can bring both back without a new controller.
void _TXUserDocView::OnDeactivate() {
  m_bActive = false;
  TXChildObject::Forget(m_pController);
  if (m_pViewController) m_pViewController->SetRefreshFlag(0);
  (void)GetEngine()->SetActiveSheet(-1);
}

// With tabs this is the bar's selection, possibly several sheets; without them it is the shown
// sheet or nothing. Printing, page setup and deleting work on this list.
std::vector<int> _TXUserDocView::SelectedSheetIndexes() const {
  if (m_pTabs) return m_pTabs->GetSelectedItems();
  const int index = m_nCurrentId >= 0 ? IndexOfSheet(m_nCurrentId) : kNoSheetIndex;
  return index == kNoSheetIndex ? std::vector<int>{} : std::vector<int>{index};
}

// The bracket makes the engine busy, so a second command that arrives while one runs, for instance
// during its dialog, is refused with false. RunCommand has to be reached through here, since
// RunPrintSetup closes and reopens this bracket.
bool _TXUserDocView::OnCommand(uint16_t id) {
  _TXUserDocEngine* engine = GetEngine();
  if (engine->IsBusy()) return false;
  engine->BeginCommand();
  const bool handled = RunCommand(id);
  engine->EndCommand();
  return handled;
}

void _TXUserDocView::TellPrintFailure(const char* done, const TXString& why) {
  if (TXAppMode::IsUnattended()) return;  // a batch run keeps it as the engine's last error
  (void)TXMessageBox(TXString::Formatted("The sheets could not be %s: %s.", done, why), TXString("Print"));
}

bool _TXUserDocView::RunCommand(uint16_t id) {
  _TXUserDocEngine* engine = GetEngine();
  switch (id) {
    case kCmdPrint:
    case kCmdPrintNow: {
      if (!m_pViewController) return false;
      const TXSuccess printed =
          engine->PrintSheets(SelectedSheetIndexes(), m_pViewController->GetDisplayMode(), id == kCmdPrint ? 1 : 0);
      // A print the user cancelled also comes back as failed, but gets no message. The script
      // event below is sent in either case.
      if (printed.Failed() && !engine->WasPrintCancelled()) TellPrintFailure("printed", engine->GetLastError());
      m_pGUI->SendScriptEvent(kEventPrinted, engine->GetDocumentName(), nullptr);
      return true;
    }
    case kCmdPrintPreview:
      if (!m_pViewController) return false;
      if (engine->PreviewSheets(SelectedSheetIndexes(), m_pViewController->GetDisplayMode()).Failed())
        TellPrintFailure("previewed", engine->GetLastError());
      return true;
    case kCmdDeleteSheets:
      (void)DeleteSelectedSheets();
      return true;
    case kCmdInsertSheet: {
      const int index = engine->NewSheet(TXString(), TXString());
      if (index >= 0) (void)ShowSheet(SheetIdAt(index));
      return true;
    }
    case kCmdPrintSetup:
      return RunPrintSetup();
    case kCmdDrill:
    case kCmdDrillToggle: {
      _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
      if (!sheet || !CanDrill()) return false;
      (void)SetDrill(sheet->GetViewState().drillMode == 0);  // a refused or cancelled drill tells the user itself
      return true;
    }
    case kCmdCopyDrilled:
      return CopyDrilledSheet();
    case kCmdDuplicateSheet: {
      _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
      if (!sheet) return false;
      // Brings the stored view state up to date before the engine copies the sheet.
      SaveViewState();
      const int index = engine->DuplicateSheet(sheet, -1);
      if (index >= 0) (void)ShowSheet(SheetIdAt(index));
      return true;
    }
    default:
      return false;
  }
}

// The dialog starts from the shown report's page, and its values then go to each selected sheet
// whose report has a page setup. True means the command was handled, which includes a dialog that
// was not confirmed.
bool _TXUserDocView::RunPrintSetup() {
  if (!m_pViewController || !m_pReport) return false;
  const TXPageSetupRecord* current = m_pReport->GetPageSetup();
  if (!current) return true;
  TXPrintSetupValues values{current->m_nPaperWidth, current->m_nPaperHeight, current->m_nOrientation,
                            {current->m_nMarginLeft, current->m_nMarginTop, current->m_nMarginRight,
                             current->m_nMarginBottom}};
  HWND owner = m_pFrame ? m_pFrame->m_hWnd : nullptr;
  if (TXRunPrintSetup(values, owner) != 1 || !m_pTabs) return true;
  _TXUserDocEngine* engine = GetEngine();
  for (int index : SelectedSheetIndexes()) {
    TXReportSheet* sheet = engine->GetSheetByIndex(index);
    TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
    const TXPageSetupRecord* had = report ? report->GetPageSetup() : nullptr;
    if (!had) continue;
    // Starts from the report's own record, so whatever is not set below keeps that report's value.
    TXPageSetupRecord record = *had;
    record.m_nPaperWidth = values.paperWidth;
    record.m_nPaperHeight = values.paperHeight;
    record.m_nOrientation = values.orientation;
    record.m_nMarginLeft = values.margins[0];
    record.m_nMarginTop = values.margins[1];
    record.m_nMarginRight = values.margins[2];
    record.m_nMarginBottom = values.margins[3];
    (void)report->SetPageSetup(record);  // a report that refuses keeps its own
  }
  // The recompute runs outside the command's bracket (a busy bracket would
  // refuse it).
  engine->EndCommand();
  (void)engine->RequestCompute(0, nullptr);
  // Opened again because OnCommand still ends with EndCommand, and the two calls have to stay
  // paired.
  engine->BeginCommand();
  return true;
}

bool _TXUserDocView::CanDrill() const {
  return TXBus::GetEngineId("DRILLDOWN") != 0 && m_nCurrentId >= 0 && m_pViewController &&
         m_pViewController->GetDisplayMode() != 2;
}

// Switching on first settles where to drill: by the user's preference, or by a question when the
// preference is to ask or there are no preferences. Leaving the question without a choice fails
// before anything has changed. Switching off goes straight to the last line.
TXSuccess _TXUserDocView::SetDrill(bool on) {
  _TXUserDocEngine* engine = GetEngine();
  _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
  if (!sheet) return TXSuccess::Failure();
  if (on) {
    TXReportUserPreferences* prefs = InitReportUserPreferences();
    int mode = prefs ? prefs->GetDrillMode() : TXReportUserPreferences::kDrillAsk;
    ReleaseReportUserPreferences(prefs);
    if (mode == TXReportUserPreferences::kDrillAsk) {
      // The button labels are this box's own (the pool's 1002 and 1004 are
      // the report's texts).
      const int answer = TXTwoButtonBox(TXNoteText::Get(kTextDrillWhere), "In a copy", "In this sheet",
                                        kTXFirstButton, kTextDrillWhere, TXNoteText::Get(kTextDrillTitle));
      if (answer == kTXFirstButton)
        mode = TXReportUserPreferences::kDrillInCopy;
      else if (answer == kTXSecondButton)
        mode = TXReportUserPreferences::kDrillInPlace;
      else
        return TXSuccess::Failure();
    }
    if (mode == TXReportUserPreferences::kDrillInCopy) {
      // The copy comes first and keeps the sheet's name: it stands for the
      // sheet as it was, while the sheet itself drills.
      const int index = IndexOfSheet(m_nCurrentId);
      SaveViewState();
      const int copied = engine->DuplicateSheet(sheet, index);
      if (copied < 0) return TXSuccess::Failure();
      TXReportSheet* copy = engine->GetSheetByIndex(copied);
      // The names change places: if "Sales" is drilled and its copy was named "Sales 2", the copy
      // becomes "Sales" and the drilled sheet "Sales 2". The tabs take their texts only in
      // SyncTabs, hence the call for all views.
      const TXString name = sheet->GetName();
      sheet->SetName(copy->GetName());
      copy->SetName(name);
      m_pGUI->SyncAllTabs();
    }
  }
  return sheet->SetDrillMode(on ? 1 : 0, nullptr, 0);  // the report drills through its own views
}

bool _TXUserDocView::CopyDrilledSheet() {
  _TXUserDocEngine* engine = GetEngine();
  _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
  if (!sheet || sheet->GetViewState().drillMode == 0) return false;
  // Painting stays off while the copy is added and converted. No return stands between the two
  // switches, so it is turned on again even when the copy fails.
  TXRedrawSwitch(0);
  SaveViewState();
  const int index = engine->DuplicateSheet(sheet, -1);
  if (index >= 0) {
    auto* copy = static_cast<_TXReportSheet*>(engine->GetSheetByIndex(index));
    // The copy keeps the drilled result as its own report, out of drill mode.
    if (copy->SetDrillMode(0, nullptr, 1).Failed()) (void)engine->RemoveSheet(copy);
  }
  TXRedrawSwitch(1);
  return true;
}

bool _TXUserDocView::DeleteSelectedSheets() {
  _TXUserDocEngine* engine = GetEngine();
  const std::vector<int> selected = SelectedSheetIndexes();
  // One sheet has to remain: of three sheets two can be deleted, but not all three.
  // OnUpdateCommandStatus enables the command by the same limits.
  if (selected.empty() || static_cast<int>(selected.size()) >= engine->GetSheetCount()) return false;
  const TXString text = selected.size() == 1
                            ? TXNoteText::Format(8522, {engine->GetSheetByIndex(selected.front())->GetName()})
                            : TXNoteText::Get(8523);
  if (TXQuestionBox(text, TXNoteText::Get(8524), kTXGoAhead, 8522) != kTXGoAhead) return false;
  // Collected as pointers before the first removal, because each removal shifts the indexes behind
  // it.
  std::vector<TXReportSheet*> sheets;
  for (int index : selected) sheets.push_back(engine->GetSheetByIndex(index));
  // Goes from the last selected sheet to the first. The event is sent while the sheet's name can
  // still be read, and the worker is waited for so that the next removal does not meet a running
  // job.
  for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
    m_pGUI->SendScriptEvent(kEventSheetDeleted, (*it)->GetName(), nullptr);
    (void)engine->RemoveSheet(*it);  // a sheet gone meanwhile is no longer there to remove
    engine->WaitForWorker();
  }
  return true;
}

// True means the command is known here; `enabled` and `checked` carry its state. While the engine
// is busy, preview and print are claimed with their state left as the caller set it, and other
// commands are not claimed.
bool _TXUserDocView::OnUpdateCommandStatus(TXCommandStatus& status) {
  _TXUserDocEngine* engine = GetEngine();
  if (engine->IsBusy()) return status.id == kCmdPrintPreview || status.id == kCmdPrint;
  const int selected = static_cast<int>(SelectedSheetIndexes().size());
  switch (status.id) {
    case kCmdPrintPreview:
    case kCmdPrint:
    case kCmdPrintNow:
      status.enabled = m_pViewController != nullptr;
      return true;
    case kCmdDeleteSheets:
      status.enabled = selected >= 1 && selected < engine->GetSheetCount();
      return true;
    case kCmdInsertSheet:
      status.enabled = true;
      return true;
    case kCmdDuplicateSheet:
      status.enabled = m_nCurrentId >= 0 && selected == 1;
      return true;
    case kCmdPrintSetup:
      status.enabled = m_pViewController != nullptr;
      return true;
    case kCmdDrill:
    case kCmdDrillToggle: {
      _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
      status.enabled = CanDrill();
      status.checked = sheet && sheet->GetViewState().drillMode != 0;
      return true;
    }
    case kCmdCopyDrilled: {
      _TXReportSheet* sheet = m_nCurrentId >= 0 ? SheetOfId(m_nCurrentId) : nullptr;
      status.enabled = sheet && sheet->GetViewState().drillMode != 0;
      return true;
    }
    default:
      return false;
  }
}

bool _TXUserDocView::OnNotify(UINT id, int code) {
  if (id != kTabControl || !m_pTabs) return false;
  _TXUserDocEngine* engine = GetEngine();
  switch (code) {
    case TXTabWindow::kSelChange: {
      // The bar has already moved to the new tab. When the worker is occupied or the sheet cannot
      // be shown, the selection is put back on the sheet still shown.
      const bool idle = !engine->HasWorker() || engine->GetWorkerStatus() == 0;
      if (!idle || ShowSheet(SheetIdAt(m_pTabs->GetCurSel())).Failed()) SelectCurrentTab();
      return true;
    }
    case TXTabWindow::kDoubleClick:
      engine->WaitForWorker();
      // Posted rather than sent, so renaming starts after this notification has returned.
      // RunCommand has no case for the command; it goes to the frame.
      if (m_pFrame && m_pFrame->m_hWnd) (void)PostMessage(m_pFrame->m_hWnd, WM_COMMAND, kCmdRenameSheet, 0);
      return true;
    case TXTabWindow::kRightClick: {
      // The selected tab's sheet is shown before the menu opens, because duplicating and drilling
      // act on the shown sheet.
      if (ShowSheet(SheetIdAt(m_pTabs->GetCurSel())).Failed()) {
        SelectCurrentTab();
        return true;
      }
      if (m_nCurrentId < 0) return true;
      TXPopupMenu menu;
      auto add = [&](uint16_t command, const TXString& text) {
        TXCommandStatus state{command};
        // Renaming is unknown to OnUpdateCommandStatus, so the fallback enables it. While the
        // engine is busy the other items added this way reach the same fallback and are disabled.
        const bool enabled = OnUpdateCommandStatus(state) ? state.enabled : (command == kCmdRenameSheet);
        menu.AppendItem(command, text, enabled ? 0 : TXPopupMenu::kDisabled);
      };
      add(kCmdRenameSheet, TXNoteText::Get(21881));
      menu.AppendSeparator();
      add(kCmdDuplicateSheet, TXNoteText::Get(10418));
      add(kCmdDeleteSheets, TXNoteText::Get(10212));
      menu.AppendSeparator();
      add(kCmdInsertSheet, TXNoteText::Get(21755) + " " + TXNoteText::Get(10222));
      menu.AppendSeparator();
      TXCommandStatus drill{kCmdDrill};
      const bool drillOffered = OnUpdateCommandStatus(drill) && drill.enabled;
      menu.AppendItem(kCmdDrill, TXNoteText::Get(10232),
                      (drillOffered ? 0 : TXPopupMenu::kDisabled) | (drill.checked ? TXPopupMenu::kChecked : 0));
      POINT cursor{0, 0};
      (void)GetCursorPos(&cursor);
      // The choice is posted to the frame and so runs after the menu and this notification are
      // done; 0 means nothing was chosen.
      const int chosen = menu.Track(m_pFrame ? m_pFrame->m_hWnd : nullptr, cursor);
      if (chosen && m_pFrame && m_pFrame->m_hWnd)
        (void)PostMessage(m_pFrame->m_hWnd, WM_COMMAND, static_cast<WPARAM>(chosen), 0);
      return true;
    }
    case TXTabWindow::kMouseLeave:
      return true;
    case TXTabWindow::kReordered: {
      // The bar has already moved its tabs, and their sheet numbers from left to right are the
      // wanted order: dragging the first of 7, 3, 9 to the end gives 3, 9, 7. Every view's tabs
      // are then rewritten from the list.
      std::vector<int32_t> ids;
      for (int i = 0; i < m_pTabs->GetItemCount(); ++i) ids.push_back(m_pTabs->GetItemData(i));
      if (TXReportSheetsList* list = engine->GetSheetsList()) (void)list->Reorder(ids);  // refused: the tabs follow the list again
      m_pGUI->SyncAllTabs();
      return true;
    }
    default:
      return false;
  }
}
