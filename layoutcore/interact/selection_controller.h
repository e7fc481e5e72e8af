#pragma once
// TXSelectionController: what the user has selected in one report view
// (areas, cells, blocks, cells of nested blocks), each entry with the hit
// path it was selected at, the current element, and the mouse events of
// the view turned into selection changes, marks on every surface that
// shows the report, trackers and double-click commands.
//
//   TXSelectionController* s = controller->GetSelection();
//   s->OnButtonDown(&view, POINT{x, y}, TXKeyState(MK_LBUTTON));          // select the cell
//   s->OnButtonDown(&view, POINT{x2, y2}, TXKeyState(MK_LBUTTON | MK_CONTROL));  // toggle another
//   s->OnButtonUp(&view, press, release, keys);
//   int kind = s->GetEntryKind(0);        // 1 area, 2 block, 3 cell, 4 part of a block, 5 chart
//
// Entries added without a hit path (Add) keep a model object and a
// rectangle; they are selected objects for the queries but show no marks.
//
// Marks invert, so drawing them a second time takes them away: showing
// and hiding draw the same thing.

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "layoutcore/interact/drag_tracker.h"
#include "layoutcore/render/cell_position.h"
#include "widgetkit/key_state.h"
#include "win32/win_types.h"

class CGUIView;
class TXBlockFmt;
class TXDataObject;
class TXEIPEdit;
class TXElementView;
class TXReportController;
class TXSelectionController;
class _TXReport;

// A selected thing; what the items receive in their selection notices.
class TXSelectionEntry : public TXFirst {};

class TXSelectionController {
 public:
  // Commands posted by a double click.
  static constexpr uint32_t kCommandFormatSelection = 34768;
  static constexpr uint32_t kCommandFormatBlock = 35104;
  static constexpr uint32_t kCommandCancel = 41216;
  static constexpr uint32_t kCommandPrimaryVerb = 57872;
  // The distance from the press under which a release keeps its point.
  static constexpr int kSnapDistance = 20;

  TXSelectionController() = default;
  ~TXSelectionController();
  TXSelectionController(const TXSelectionController&) = delete;
  TXSelectionController& operator=(const TXSelectionController&) = delete;

  // Binds the controller (owner); success.
  TXSuccess Init(TXReportController* controller);
  TXReportController* GetController() const { return m_pController; }
  _TXReport* GetReport() const;

  // ---- Queries.
  // The number of entries; 0 while the report is laid out.
  int GetCount() const { return m_bLayingOut ? 0 : static_cast<int>(m_entries.size()); }
  TXSelectionEntry* GetSelectedItem(int i) const { return m_entries[static_cast<size_t>(i)].token.get(); }
  // The entry's hit path; null past the end or for an entry without one.
  const TXCellPosition* GetEntryHit(int i) const;
  // 0 no hit path, 1 area, 2 block, 3 cell, 4 part of a block, 5 chart.
  int GetEntryKind(int i) const;
  static int GetHitKind(const TXCellPosition* hit);
  // Empties `out` and appends each entry's selected object (null for
  // areas); true when there is at least one entry.
  bool CollectSelectedObjects(std::vector<TXFirst*>& out) const;
  // The entry's cell rectangle on the page; a zero rectangle when absent.
  RECT GetEntryRect(int i) const;
  bool IsSelected(const TXFirst* object) const;
  // The first entry showing the object (a block only as a whole item);
  // -1 when none.
  int IndexOfObject(const TXFirst* object) const;
  // Whether an entry of the object lies at the row and column data
  // positions (entries without a hit path: any entry of the object).
  bool QueryEntryOfObject(const TXFirst* object, int32_t row, int32_t column) const;
  // The entry's hit path showing the model of the hit's current item;
  // null when none.
  const TXCellPosition* FindEntryForHit(const TXCellPosition& hit) const;
  const TXCellPosition& GetCurrentHit() const { return m_currentHit; }
  TXCellPosition& GetPressedHit() { return m_pressedHit; }
  TXViewItem* GetCurrentHitItem() const { return m_currentHit.GetCurrentItem(); }
  // The pressed hit becomes the current one (a view that added its own
  // entry for the press, as a chart does for its parts).
  void TakePressedHitAsCurrent() { m_currentHit = m_pressedHit; }
  int GetChangeCounter() const { return m_nChanges; }
  // True while the Alt key is held, read now.
  static bool IsAltKeyDown() { return TXIsAltKeyDown(); }

  // ---- Changes.
  // An entry without a hit path: the object and its rectangle.
  void Add(TXFirst* object, const RECT& rect);
  // Appends an entry for the pressed hit and shows its marks.
  int AddEntry(std::unique_ptr<TXSelectionEntry> token);
  void RemoveEntry(int i);
  // Removes every entry with its marks and resets the current hit.
  void Clear();
  void ClearAll() { Clear(); }
  // Selects the hit alone (its outer block as a whole item unless Ctrl
  // adds to a top-level selection). 1 on success; a failed selection
  // clears the selecting flag and shows the marks again, and answers 0.
  int SelectSingle(const TXCellPosition& hit);
  // Selects the pressed hit (the rules of the current hit's owner).
  int SelectHit();
  // Selects the object at its place in the zone of a top-level hit (the
  // hit may have located another element over it); 1 when selected.
  int SelectObjectInZone(const TXCellPosition& hit, TXFirst* object);
  // Binds the tracker to this selection and the event's surface and
  // begins it at the point with the event's keys; a tracker that does not
  // begin is deleted and none is active.
  void SetTracker(std::unique_ptr<TXDragTracker> tracker, POINT start);
  TXDragTracker* GetTracker() const { return m_pTracker.get(); }
  // Ends the active tracker without applying it (its feedback erased).
  void EndTracker();
  // Runs the in-place editor on the event's surface (not in drill mode):
  // it is the running editor until its run returns. Answers its result;
  // an editor that never made its window is deleted here, one that did
  // deletes itself.
  int RunInPlaceEdit(std::unique_ptr<TXEIPEdit> editor);
  TXEIPEdit* GetRunningEditor() const { return m_pEditor; }

  // Selects every cell of the item's block by a band over it; the root
  // item view selects every element of the body of the current page (in
  // the structure display also of its captions). 1 when something was
  // selected.
  int SelectAll(TXViewItem* item);
  // A Ctrl band over the whole area (2 header, 3 footer, 4 body) of the
  // current page: each area adds to the selection.
  int SelectAllInZone(int kind);

  int SetSelecting(int on);
  void SetMouseMode(int mode) { m_nMouseMode = mode; }
  int GetMouseMode() const { return m_nMouseMode; }
  // Set by the controller around a layout.
  void SetLayingOut(int on) { m_bLayingOut = on; }
  // After a layout: every hit path is rebound; entries that no longer
  // rebind are dropped (without notices), all of them when the current
  // hit does not rebind.
  void Refresh();

  // ---- Events (points in twips of the view).
  void OnButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys);
  void OnDragMove(CGUIView* surface, POINT press, POINT previous, POINT point, const TXKeyState& keys);
  void OnButtonUp(CGUIView* surface, POINT press, POINT point, const TXKeyState& keys);
  int OnDoubleClick(CGUIView* surface, POINT point, const TXKeyState& keys);
  // The cursor for the point (mouse-mode tools, else the item's); answers
  // whether one was set.
  int OnSetCursor(CGUIView* surface, POINT point);
  void OnRightButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys);
  // Commands and their state go first to the current item's view (the
  // root item view when there is none); then cancel (41216) is the
  // selection's own. 1 when handled or answered.
  int OnCommand(uint32_t id);
  int OnUpdateCommand(uint32_t id, void* state);
  // The point on the report's grid when its snap flag is on.
  POINT SnapToGrid(POINT point) const;
  POINT GetEventPoint() const { return m_eventPoint; }
  void SetEventPoint(POINT point) { m_eventPoint = point; }
  // The surface of the last event.
  CGUIView* GetSurface() const { return m_pSurface; }
  POINT GetLastPressPoint() const { return m_lastPress; }
  const TXKeyState& GetKeyState() const { return m_keys; }
  void SetKeyState(const TXKeyState& keys) { m_keys = keys; }
  // Draws the current hit's marks (they invert: a second call hides them).
  void ShowCurrentMarks() { UpdateCurrentMarks(); }

  // ---- Marks.
  // While raised, no entry frames are drawn (nested raises count).
  void RaiseMarkSuppression() { ++m_nMarkSuppression; }
  void LowerMarkSuppression() {
    if (m_nMarkSuppression > 0) --m_nMarkSuppression;
  }
  // The marks of a hit, inverted on every view of the controller (drawn
  // again they go away); nothing for a hit whose marks are not shown.
  void InvertMarks(const TXCellPosition& hit);
  bool AreCurrentMarksShown() const { return m_bCurrentMarksShown; }
  // The marks of the current hit after a repaint of a view; those of the
  // element under the mouse while a drag shows them instead.
  void DrawCurrentMarks(CGUIView* surface, const RECT& clip);
  // The handle frames of the selected blocks after a repaint.
  void DrawSelectedBlockMarks(CGUIView* surface, const RECT& clip);

  // ---- Cell transfer.
  // The first selected cell as a 'RPCB' record (and its variable's name
  // under 'WSTR'); false when no cell is selected.
  bool CopyCellToData(TXDataObject& data) const;
  // Copy (cut 0) or cut (1) of the first selected cell to the clipboard;
  // a cut then removes the cell from its block, in user action 40801
  // (kept when the cell went): a block left empty then leaves the block
  // holding it, a table or crosstab left with cells re-aligns them. False
  // when no cell is selected or the clipboard did not take it (nothing is
  // removed then).
  bool CopyCells(int cut);
  // A nested block leaves the block that holds it (which is raised to
  // change level 6); false for the report's own block or one not found.
  static bool RemoveNestedBlock(_TXReport* report, TXBlockFmt* block);
  // Lays a 'RPCB' record over every selected cell (0 all, 1 content, 2
  // format); false when the record does not read or nothing is selected.
  bool PasteCellFormat(const TXDataObject& data, int type);
  // Paste of outside data (command 40805, drops without a session), in
  // one user action: a 'RPCB' record, else an embedded, static or linked
  // object put into every selected cell, else a 'WSTR' text that becomes
  // the formula of every selected cell. False when nothing was pasted.
  bool PasteData(const TXDataObject& data);
  // Paste special (command 34807): the paste-special dialog asks what of
  // the clipboard's 'RPCB' record to lay over the selected cells, pasted in
  // user action 21142 (kept when a cell changed). False when cancelled or
  // nothing was pasted.
  bool PasteSpecial();
  static constexpr uint32_t kCommandPaste = 40805;

 private:
  struct Entry {
    std::unique_ptr<TXSelectionEntry> token;
    std::unique_ptr<TXCellPosition> hit;  // null for Add's entries
    TXFirst* object = nullptr;
    RECT rect{0, 0, 0, 0};
  };
  TXElementView* GetCommandView() const;
  // The chart view a hit lies in (a hit of kind 5); null for other hits.
  static TXElementView* ChartViewOf(const TXCellPosition& hit);
  // SelectHit's change of the entries and the current hit, without marks.
  int ChangeCurrentHit();
  int HandlePress(const TXKeyState& keys);
  int PressItem(const TXKeyState& keys);
  bool StartMarginTracker(CGUIView* surface, POINT point);
  // Runs the platform drag of the selected cells (kinds 0-2) or of the one
  // selected block (3) under a registered item drag session; false when no
  // drag begins.
  bool StartItemDrag(int kind);
  bool StartHandleTracker();
  void StartItemTracker();
  bool Locate(POINT point, TXCellPosition& hit) const;
  // Locates the rectangle's top-left corner and runs a band over the
  // rectangle there with the keys.
  int SelectBand(const RECT& band, const TXKeyState& keys);
  void NotifyEntryMarks(const Entry& entry);
  void UpdateCurrentMarks();
  bool ShouldDrawMarks(const TXCellPosition& hit) const;
  void DrawMarks(CGUIView* surface, const TXCellPosition& hit) const;
  void DrawSectionLabel(CGUIView* surface, const TXCellPosition& hit, bool show);
  static TXFirst* EntryObject(const Entry& e);
  void Changed() { ++m_nChanges; }

  TXReportController* m_pController = nullptr;
  std::vector<Entry> m_entries;
  TXCellPosition m_currentHit;
  TXCellPosition m_pressedHit;
  int m_nChanges = 1;
  std::unique_ptr<TXDragTracker> m_pTracker;
  TXEIPEdit* m_pEditor = nullptr;  // the running editor (it owns itself)
  int16_t m_nMarkSuppression = 0;
  int m_bSelecting = 0;
  CGUIView* m_pSurface = nullptr;
  TXKeyState m_keys;
  POINT m_eventPoint{0, 0};
  int16_t m_nMouseMode = 0;
  int m_bLayingOut = 0;
  POINT m_lastPress{0, 0};
  POINT m_lastRightPress{0, 0};
  int m_bBusy = 0;
  bool m_bCurrentMarksShown = false;
};
