#include "layoutcore/interact/selection_controller.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/archive.h"
#include "fndkit/stream.h"
#include "layoutcore/dialogs/arrange_dlgs.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/drag_session.h"
#include "layoutcore/interact/drop_target.h"
#include "layoutcore/interact/eip_edit.h"
#include "layoutcore/interact/insert_tracker.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/page_grid.h"
#include "layoutcore/interact/picture_editor.h"
#include "layoutcore/model/value_creator.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/render/border_joints.h"
#include "layoutcore/render/element_view.h"
#include "tx/archive_versions.h"
#include "utilkit/dword_list.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/data_object.h"
#include "widgetkit/drag_drop.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/message_queue.h"
#include "win32/win_messages.h"

TXSelectionController::~TXSelectionController() = default;

TXSuccess TXSelectionController::Init(TXReportController* controller) {
  m_pController = controller;
  m_currentHit.SetController(controller);
  m_pressedHit.SetController(controller);
  return TXSuccess::Success();
}

_TXReport* TXSelectionController::GetReport() const { return m_pController ? m_pController->GetReport() : nullptr; }

// ---- Queries.

TXFirst* TXSelectionController::EntryObject(const Entry& e) {
  return e.hit ? e.hit->GetLastLevelModel() : e.object;
}

const TXCellPosition* TXSelectionController::GetEntryHit(int i) const {
  return i >= 0 && i < static_cast<int>(m_entries.size()) ? m_entries[static_cast<size_t>(i)].hit.get() : nullptr;
}

int TXSelectionController::GetHitKind(const TXCellPosition* hit) {
  if (!hit || hit->GetDepth() == 0) return 0;
  if (!hit->IsNested()) return hit->GetLastLevelModel() ? 3 : 1;
  if (hit->GetDepth() >= 2) return 4;
  const auto* block = dynamic_cast<const TXBlockFmt*>(hit->GetLevel0().m_pModel);
  return block && block->GetBlockKind() == TXBlockFmt::kChart ? 5 : 2;
}

int TXSelectionController::GetEntryKind(int i) const { return GetHitKind(GetEntryHit(i)); }

bool TXSelectionController::CollectSelectedObjects(std::vector<TXFirst*>& out) const {
  out.clear();
  for (const Entry& e : m_entries) out.push_back(EntryObject(e));
  return !out.empty();
}

RECT TXSelectionController::GetEntryRect(int i) const {
  if (i < 0 || i >= static_cast<int>(m_entries.size())) return RECT{};
  const Entry& e = m_entries[static_cast<size_t>(i)];
  return e.hit ? e.hit->GetCellRectOnPage() : e.rect;
}

int TXSelectionController::IndexOfObject(const TXFirst* object) const {
  if (!object) return -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    if (EntryObject(e) != object) continue;
    // A block matches only an entry that selects it as a whole.
    const auto* item = dynamic_cast<const TXSectionCapItemFmt*>(object);
    if (e.hit && item && item->m_nKind == TXSectionCapItemFmt::kBlockItem && !e.hit->IsWholeItem()) continue;
    return static_cast<int>(i);
  }
  return -1;
}

const TXCellPosition* TXSelectionController::FindEntryForHit(const TXCellPosition& hit) const {
  const TXViewItem* item = hit.GetCurrentItem();
  const TXFirst* model = item ? item->GetModelObject() : hit.GetLastLevelModel();
  if (!model) return nullptr;
  for (const Entry& e : m_entries)
    if (e.hit && EntryObject(e) == model) return e.hit.get();
  return nullptr;
}

bool TXSelectionController::IsSelected(const TXFirst* object) const {
  return !m_entries.empty() && object && IndexOfObject(object) >= 0;
}

bool TXSelectionController::QueryEntryOfObject(const TXFirst* object, int32_t row, int32_t column) const {
  for (const Entry& e : m_entries) {
    if (EntryObject(e) != object) continue;
    if (!e.hit || e.hit->GetDepth() < 2) return true;
    const TXInnerCellLocator& inner = e.hit->GetLevel1();
    if (inner.m_rowPath.m_entry.dataPosition == row && inner.m_columnPath.m_entry.dataPosition == column) return true;
  }
  return false;
}

// ---- Changes.

void TXSelectionController::Add(TXFirst* object, const RECT& rect) {
  Entry e;
  e.token = std::make_unique<TXSelectionEntry>();
  e.object = object;
  e.rect = rect;
  m_entries.push_back(std::move(e));
  Changed();
}

int TXSelectionController::AddEntry(std::unique_ptr<TXSelectionEntry> token) {
  Entry e;
  e.token = token ? std::move(token) : std::make_unique<TXSelectionEntry>();
  e.hit = std::make_unique<TXCellPosition>(m_pressedHit);
  m_entries.push_back(std::move(e));
  Changed();
  NotifyEntryMarks(m_entries.back());
  return 1;
}

void TXSelectionController::RemoveEntry(int i) {
  if (i < 0 || i >= static_cast<int>(m_entries.size())) return;
  Changed();
  NotifyEntryMarks(m_entries[static_cast<size_t>(i)]);  // inverting again takes the marks away
  m_entries.erase(m_entries.begin() + i);
}

void TXSelectionController::Clear() {
  while (!m_entries.empty()) RemoveEntry(static_cast<int>(m_entries.size()) - 1);
  UpdateCurrentMarks();
  m_currentHit.Reset();
  m_currentHit.SetController(m_pController);
  Changed();
}

int TXSelectionController::SetSelecting(int on) {
  const int previous = m_bSelecting;
  m_bSelecting = on;
  return previous;
}

void TXSelectionController::SetTracker(std::unique_ptr<TXDragTracker> tracker, POINT start) {
  EndTracker();
  if (!tracker) return;
  tracker->Attach(this, m_pSurface);
  tracker->SetStartItem(GetCurrentHitItem());
  if (tracker->Begin(start, m_keys)) m_pTracker = std::move(tracker);
}

int TXSelectionController::RunInPlaceEdit(std::unique_ptr<TXEIPEdit> editor) {
  EndTracker();
  _TXReport* report = GetReport();
  if (!editor || !m_pSurface || (report && report->GetDrillObject())) return 0;
  bool made = false;
  TXEIPEdit* running = editor.release();
  running->SetWindowMadeFlag(&made);
  m_pEditor = running;
  const int result = running->Run(m_pSurface);
  // Whatever happened meanwhile, the editor is not touched again.
  m_pEditor = nullptr;
  if (!made) delete running;
  return result;
}

void TXSelectionController::EndTracker() {
  if (!m_pTracker) return;
  std::unique_ptr<TXDragTracker> tracker = std::move(m_pTracker);
  tracker->TrackTo(tracker->GetLastPoint(), m_keys);
}

// Selecting the pressed hit: a first entry becomes current; with the
// current element's owner, Ctrl toggles an entry already selected; another
// owner merges the current hit up to the common header.
int TXSelectionController::SelectHit() {
  // The current marks go while the current hit changes, and come back.
  UpdateCurrentMarks();
  const int result = ChangeCurrentHit();
  UpdateCurrentMarks();
  return result;
}

int TXSelectionController::ChangeCurrentHit() {
  if (m_currentHit.GetDepth() == 0) {
    if (!AddEntry(nullptr)) return 0;
    m_currentHit = m_pressedHit;
    return 1;
  }
  const int existing = IndexOfObject(m_pressedHit.GetLastLevelModel());
  if (m_keys.IsCtrl() && existing >= 0 && m_pressedHit.GetLastLevelModel()) {
    RemoveEntry(existing);
    if (m_entries.empty()) {
      m_currentHit.Reset();
      m_currentHit.SetController(m_pController);
    } else {
      TXCellPosition merged = *m_entries.front().hit;
      for (const Entry& e : m_entries)
        if (e.hit) TXCellPosition::MergeToHeader(merged, merged, *e.hit);
      m_currentHit = merged;
    }
    return 1;
  }
  if (m_currentHit.GetOwnerItem() == m_pressedHit.GetOwnerItem()) {
    const TXCellLocator& a = m_currentHit.GetLevel0();
    const TXCellLocator& b = m_pressedHit.GetLevel0();
    if (a.m_rowPath.m_indices != b.m_rowPath.m_indices || a.m_columnPath.m_indices != b.m_columnPath.m_indices) {
      TXCellPosition merged;
      TXCellPosition::MergeToHeader(merged, m_pressedHit, m_currentHit);
      m_currentHit = merged;
    }
  } else {
    TXCellPosition merged;
    TXCellPosition::MergeToHeader(merged, m_pressedHit, m_currentHit);
    m_currentHit = merged;
  }
  return AddEntry(nullptr);
}

int TXSelectionController::SelectObjectInZone(const TXCellPosition& hit, TXFirst* object) {
  if (!object || hit.GetDepth() == 0) return 0;
  TXCellPosition at = hit;
  TXCellLocator& level0 = at.GetLevel0();
  if (at.GetDepth() == 1 && level0.m_pModel != object && level0.m_pZoneCell) {
    for (int i = level0.m_pZoneCell->GetItemCount() - 1; i >= 0; --i) {
      TXViewItem* item = level0.m_pZoneCell->GetItem(i);
      if (!item || item->GetModelObject() != object) continue;
      level0.m_pHitItem = item;
      level0.m_pModel = object;
      level0.m_nItemIndex = i;
      level0.m_nItemKind = item->GetItemKind();
      level0.m_hitRect = RECT{item->GetX(), item->GetY(), item->GetX() + item->GetWidth() + 1,
                              item->GetY() + item->GetHeight() + 1};
      break;
    }
  }
  if (at.GetLastLevelModel() != object) return 0;
  m_pressedHit = at;
  return SelectHit();
}

int TXSelectionController::SelectSingle(const TXCellPosition& hit) {
  if (m_currentHit.IsNested() || !m_keys.IsCtrl()) Clear();
  UpdateCurrentMarks();  // off
  m_bSelecting = 1;
  TXCellPosition whole = hit;
  whole.SetOnBlockItem();
  m_pressedHit = whole;
  const TXKeyState saved = m_keys;
  m_keys = TXKeyState();
  const int selected = SelectHit();
  m_keys = saved;
  // After a failed selection the view is left as before it: selecting off
  // and the current marks shown again.
  if (selected) {
    m_currentHit = whole;
    m_pressedHit = whole;
  }
  m_bSelecting = 0;
  UpdateCurrentMarks();  // on
  return selected ? 1 : 0;
}

void TXSelectionController::Refresh() {
  Changed();
  if (!m_pressedHit.BindBlockView(m_pController, 1)) {
    m_pressedHit.Reset();
    m_pressedHit.SetController(m_pController);
  }
  if (m_currentHit.GetDepth() > 0 && m_currentHit.BindBlockView(m_pController, 1)) {
    for (size_t i = m_entries.size(); i-- > 0;) {
      Entry& e = m_entries[i];
      if (e.hit && !e.hit->BindBlockView(m_pController, 0)) m_entries.erase(m_entries.begin() + static_cast<long>(i));
    }
    if (!m_entries.empty()) return;
  }
  m_entries.clear();
  m_currentHit.Reset();
  m_currentHit.SetController(m_pController);
}

// ---- Events.

bool TXSelectionController::Locate(POINT point, TXCellPosition& hit) const {
  hit.Reset();
  TXPositionFinder finder;
  finder.SetBlockView(m_pController);
  return finder.Locate(point, hit, 0);
}

int TXSelectionController::SelectBand(const RECT& band, const TXKeyState& keys) {
  TXCellPosition at;
  at.SetController(m_pController);
  if (!Locate(POINT{band.left, band.top}, at)) return 0;
  TXBandSelectTracker tracker(this, nullptr, RECT{0, 0, 0, 0}, at);
  (void)tracker.Begin(POINT{band.left, band.top}, keys);
  tracker.TrackTo(POINT{band.right, band.bottom}, keys);
  return tracker.Apply();
}

int TXSelectionController::SelectAllInZone(int kind) {
  TXPageGrid* grid = m_pController ? m_pController->GetPageGrid() : nullptr;
  if (!grid) return 0;
  int row = 0, column = 0;
  grid->GetCurrentCell(&row, &column);
  RECT own;
  POINT offset;
  if (!grid->MapRectToPage(column, row, RECT{0, 0, 0, 0}, &own, &offset, kind)) return 0;
  // The endless page of the continuous display ends with the report.
  if (m_pController->IsContinuous())
    if (const TXItemView* root = m_pController->GetRootItemView())
      own = RECT{0, 0, root->GetWidth(), root->GetHeight()};
  const RECT band{own.left + offset.x, own.top + offset.y, own.right + offset.x, own.bottom + offset.y};
  return SelectBand(band, TXKeyState(MK_LBUTTON | MK_CONTROL));
}

int TXSelectionController::SelectAll(TXViewItem* item) {
  if (!m_pController || !item) return 0;
  if (item == m_pController->GetRootItemView()) {
    Clear();
    int result = SelectAllInZone(TXPageGrid::kAreaBody);
    if (m_pController->GetDisplayMode() == 2 && !m_pController->IsContinuous()) {
      result |= SelectAllInZone(TXPageGrid::kAreaHeader);
      result |= SelectAllInZone(TXPageGrid::kAreaFooter);
    }
    return result;
  }
  // A block: the band over its piece on the page of the current hit.
  if (m_currentHit.GetCurrentItem() != item && m_currentHit.GetHitItem() != item) return 0;
  const TXViewItem* piece = m_currentHit.GetHitItem();
  if (!piece) return 0;
  const POINT origin = m_currentHit.GetPageOrigin();
  const RECT r = piece->GetRect();
  return SelectBand(RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y},
                    TXKeyState(MK_LBUTTON));
}

void TXSelectionController::OnButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) {
  const int changes = m_nChanges;
  m_pSurface = surface;
  m_eventPoint = point;
  m_keys = keys;
  TXViewItem* item = GetCurrentHitItem();
  TXFirst* model = item ? item->GetModelObject() : nullptr;
  // A running editor applies a changed text and goes; a drag whose
  // release never came ends here, its feedback erased.
  if (TXEIPEdit* editor = m_pEditor) {
    m_pEditor = nullptr;
    editor->CommitIfModified();
    (void)editor->DestroyWindow();
  }
  EndTracker();
  if (StartMarginTracker(surface, point)) {
    m_lastPress = point;
    return;
  }
  if (!Locate(point, m_pressedHit)) {
    ClearAll();
  } else if (!HandlePress(keys)) {
    m_pressedHit.Reset();
    m_pressedHit.SetController(m_pController);
  }
  (void)changes;
  // The outline panes follow the current item.
  if (TXViewItem* now = GetCurrentHitItem(); now != item && m_pController)
    m_pController->OnCurrentItemChanged((now ? now->GetModelObject() : nullptr) != model ? 1 : 0);
  m_lastPress = point;
}

int TXSelectionController::HandlePress(const TXKeyState& keys) {
  if (keys.IsCtrl() || keys.IsShift()) {
    if (keys.IsCtrl() && !m_entries.empty() && !m_currentHit.IsNested() && m_pressedHit.IsNested())
      return SelectSingle(m_pressedHit);
    if (m_currentHit.IsNested() != m_pressedHit.IsNested() ||
        (m_currentHit.IsNested() && m_currentHit.GetOwnerItem() && m_pressedHit.GetOwnerItem() &&
         m_currentHit.GetOwnerItem()->GetModelObject() != m_pressedHit.GetOwnerItem()->GetModelObject()))
      Clear();
  }
  const auto* item = dynamic_cast<const TXElementView*>(m_pressedHit.GetCurrentItem());
  if (item && item->IsPlaceholder()) return SelectSingle(m_pressedHit);
  const int pressed = PressItem(keys);
  // The block-pick mode waits for the release over the picked block.
  if (pressed == 1 && m_nMouseMode == 6)
    SetTracker(std::make_unique<TXBlockPickTracker>(this, m_pSurface, RECT{0, 0, 0, 0}, m_pressedHit), m_eventPoint);
  return pressed;
}

// The item views' press: Alt takes the enclosing block; a press on an
// edge of a selected cell or on a handle of a selected block starts its
// resize tracker; Shift selects the band from the last entry to the
// pressed element, Ctrl toggles it, a plain press replaces the selection.
// A press that selected starts the band (or insertion) tracker.
int TXSelectionController::PressItem(const TXKeyState& keys) {
  if (IsAltKeyDown() && m_pressedHit.IsNested()) return SelectSingle(m_pressedHit);
  // A chart selects its own parts; only the handles of the selected chart
  // block resize it.
  if (TXElementView* chart = ChartViewOf(m_pressedHit)) {
    int code = 0, index = -1;
    if (IndexOfObject(m_pressedHit.GetLevel0().m_pModel) >= 0)
      chart->HitTestHandles(this, m_pressedHit, m_eventPoint, &code, &index);
    if (code < 6 || code > 9) return chart->OnButtonDown(this, &m_pressedHit, keys.flags);
  }
  if (StartHandleTracker()) return 0;
  // A press on a selected cell drags it (when the mouse goes on to move).
  if (TXFirst* header = m_pressedHit.GetLastLevelModel(); header && IsSelected(header)) {
    _TXReport* report = GetReport();
    int kind = 0;
    if (!(report && report->GetDrillObject()) && TXItemView::CanDragSelection(*this, &kind) && StartItemDrag(kind))
      return 0;
  }
  int result = 0;
  if (keys.IsShift() && !m_entries.empty()) {
    const TXCellPosition& last = *m_entries.back().hit;
    TXBandSelectTracker band(this, m_pSurface, RECT{0, 0, 0, 0}, last);
    const POINT from = last.GetProbePoint();
    (void)band.Begin(from, keys);
    band.TrackMove(m_eventPoint, keys);
    band.TrackTo(m_eventPoint, keys);
    result = band.Apply();
  } else if (keys.IsCtrl()) {
    result = m_pressedHit.GetLastLevelModel() || m_entries.empty() ? SelectHit() : 1;
  } else {
    Clear();
    result = SelectHit();
  }
  _TXReport* report = GetReport();
  if (result == 1 && !(report && report->GetDrillObject())) StartItemTracker();
  return result;
}

bool TXSelectionController::StartItemDrag(int kind) {
  // The drag runs through the drag-and-drop part of the pressed element.
  const TXElementView* element = m_pressedHit.GetBoundView();
  if (auto* owner = dynamic_cast<const TXElementView*>(m_pressedHit.GetOwnerItem())) element = owner;
  TXDragDropPart* part = m_pController ? m_pController->GetDragDropPart(element) : nullptr;
  if (!part || Get_GblDropTarget()) return false;
  TXItemDragSession session;
  session.Init(this);
  session.m_nDragKind = kind;
  if (kind == 3) {
    // A block is held where it was grabbed inside its item.
    session.m_grabOffset = m_pressedHit.GetLevel0().m_hitOffset;
  } else {
    const RECT cell = m_pressedHit.GetCellRectOnPage();
    session.m_grabOffset = POINT{m_eventPoint.x - cell.left, m_eventPoint.y - cell.top};
  }
  Set_GblDropTarget(&session);
  TXDataSource source(part);
  (void)source.SetData(kTXReportItemsTag, {});  // a marker: the session carries the rest
  const auto address = reinterpret_cast<uintptr_t>(&session);
  TXDataObject::Bytes self(sizeof address);
  std::memcpy(self.data(), &address, sizeof address);
  (void)source.SetData(kTXDragSessionTag, std::move(self));
  DWORD effect = DROPEFFECT_NONE;
  const bool ran = source.DoDragDrop(m_eventPoint, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
  TXItemView::EndHoverMarks(session);  // a drag that ended outside every view
  Set_GblDropTarget(nullptr);
  return ran;
}

bool TXSelectionController::StartMarginTracker(CGUIView* surface, POINT point) {
  RECT limit{0, 0, 0, 0};
  int32_t offset = 0;
  const int margin = TXHitTestPageMargin(*this, point, &limit, &offset);
  if (margin < 0) return false;
  auto tracker = std::make_unique<TXMarginTracker>(this, surface, limit, margin);
  tracker->SetOffset(margin < 2 ? POINT{0, offset} : POINT{offset, 0});
  SetTracker(std::move(tracker), point);
  return m_pTracker != nullptr;
}

namespace {

// The item view whose cell edges a hit's cell has: its own block layout,
// or the controller's root view for a top-level cell.
TXItemView* EdgeView(const TXCellPosition& hit, TXReportController* controller) {
  if (auto* view = dynamic_cast<TXItemView*>(hit.GetCurrentItem())) return view;
  return controller ? controller->GetRootItemView() : nullptr;
}

}  // namespace

bool TXSelectionController::StartHandleTracker() {
  const POINT point = m_eventPoint;
  // The pressed element first, then the current one (a press just beside
  // a selected cell's edge lands in its neighbour).
  for (const TXCellPosition* hit : {&m_pressedHit, &m_currentHit}) {
    if (hit->GetDepth() == 0) continue;
    TXFirst* model = hit->GetLastLevelModel();
    int code = 0, index = -1, leadingX = 0, leadingY = 0;
    const bool wholeBlock = hit->IsNested() && hit->GetDepth() < 2;
    if (wholeBlock) {
      auto* owner = dynamic_cast<TXElementView*>(hit->GetOwnerItem());
      if (!owner || IndexOfObject(hit->GetLevel0().m_pModel) < 0) continue;
      owner->HitTestHandles(this, *hit, point, &code, &index);
      if (code == 15) {
        // On the frame of the one selected block: it is dragged.
        _TXReport* report = GetReport();
        if (m_entries.size() == 1 && !(report && report->GetDrillObject())) (void)StartItemDrag(3);
        return true;
      }
      if (code < 6 || code > 9) continue;
      leadingX = index == 0 || index == 1 || index == 4;
      leadingY = index == 0 || index == 2 || index == 6;
    } else {
      TXItemView* view = EdgeView(*hit, m_pController);
      if (!model || !view || !IsSelected(model)) continue;
      code = view->HitTestResizeHandle(m_pSurface, *hit, point, &leadingX, &leadingY);
      if (!code) continue;
    }
    TXCellPosition at = *hit;
    if (wholeBlock) at.SetWholeItem(true);
    const RECT cell = wholeBlock ? [&] {
      TXCellPosition outer = at;
      outer.SetDepth(1);
      return outer.GetCellRectOnPage();
    }()
                                 : at.GetCellRectOnPage();
    // The feedback sits on the grabbed edge: the offset from the press.
    const POINT offset{(leadingX ? cell.left : cell.right) - point.x, (leadingY ? cell.top : cell.bottom) - point.y};
    std::unique_ptr<TXDragTracker> tracker;
    switch (code) {
      case 8:
      case 9: {
        auto t = std::make_unique<TXCornerResizeTracker>(this, m_pSurface, cell, at);
        t->SetHandle(index);
        tracker = std::move(t);
        break;
      }
      case 6:
      case 10:
      case 7:
      case 11: {
        const bool width = code == 7 || code == 11;
        auto t = std::make_unique<TXResizeTracker>(this, m_pSurface, cell, at,
                                                   width ? TXResizeTracker::kWidth : TXResizeTracker::kHeight);
        if (wholeBlock) t->SetHandle(index);
        t->SetOffset(width ? POINT{offset.x, 0} : POINT{0, offset.y});
        tracker = std::move(t);
        break;
      }
      case 12:
      case 13:
        tracker = std::make_unique<TXLineSelectTracker>(this, m_pSurface, cell, at, code);
        break;
      default:
        continue;
    }
    // Pressing a handle of something deeper than the current element
    // starts from an empty selection.
    if (m_currentHit.GetDepth() < hit->GetDepth() && hit == &m_pressedHit && code >= 12) Clear();
    SetTracker(std::move(tracker), point);
    return m_pTracker != nullptr;
  }
  return false;
}

void TXSelectionController::StartItemTracker() {
  const RECT cell = m_pressedHit.GetCellRectOnPage();
  const int mode = m_nMouseMode;
  const bool body = m_pressedHit.GetZoneKind() == TXCellPosition::kBody;
  if (mode == 0) {
    SetTracker(std::make_unique<TXBandSelectTracker>(this, m_pSurface, cell, m_pressedHit), m_eventPoint);
  } else if (body || mode == 4 || mode == 5 || mode == 7) {
    SetTracker(std::make_unique<TXInsertTracker>(this, m_pSurface, cell, m_pressedHit), m_eventPoint);
  }
}

POINT TXSelectionController::SnapToGrid(POINT point) const {
  _TXReport* report = GetReport();
  if (!report || !report->GetSnapToGrid()) return point;
  POINT origin{0, 0};
  TXPageGrid* grid = m_pController ? m_pController->GetPageGrid() : nullptr;
  if (grid && !grid->IsContinuous()) {
    POINT offset{0, 0};
    (void)grid->PageAtPoint(point, &offset);
    origin = POINT{point.x - offset.x, point.y - offset.y};
  }
  auto snap = [](LONG v, LONG o, int32_t step) {
    if (step <= 0) return v;
    const LONG d = (v - o) % step;
    v -= d;
    if (d > step / 2) v += step;
    return v;
  };
  return POINT{snap(point.x, origin.x, report->GetGridWidth()), snap(point.y, origin.y, report->GetGridHeight())};
}

void TXSelectionController::OnDragMove(CGUIView* surface, POINT, POINT, POINT point, const TXKeyState& keys) {
  m_pSurface = surface;
  m_keys = keys;
  m_eventPoint = SnapToGrid(point);
  if (m_pTracker) m_pTracker->TrackMove(m_eventPoint, keys);
}

void TXSelectionController::OnButtonUp(CGUIView* surface, POINT press, POINT point, const TXKeyState& keys) {
  m_pSurface = surface;
  m_keys = keys;
  // Within the snap distance of the press the release keeps its point.
  const bool far = std::abs(point.x - press.x) >= kSnapDistance || std::abs(point.y - press.y) >= kSnapDistance;
  m_eventPoint = far ? SnapToGrid(point) : point;
  if (!m_pTracker) return;
  std::unique_ptr<TXDragTracker> tracker = std::move(m_pTracker);
  tracker->TrackTo(m_eventPoint, keys);
  if (GetCurrentHitItem() == tracker->GetStartItem()) (void)tracker->Apply();  // a change not made leaves things as they are
}

int TXSelectionController::OnDoubleClick(CGUIView* surface, POINT point, const TXKeyState& keys) {
  m_pSurface = surface;
  m_eventPoint = point;
  m_keys = keys;
  if (TXCellPosition hit; Locate(point, hit))
    if (TXElementView* chart = ChartViewOf(hit)) return chart->OnDoubleClick(this, hit.GetPoint(), keys.flags);
  // An area's owner is the view of its zone.
  const bool owned = m_currentHit.GetOwnerItem() || m_currentHit.GetBoundView();
  if (m_currentHit.GetDepth() == 0 || !owned) return 0;
  // An embedded object runs its primary verb; a picture cell opens its
  // file in the user's picture editor.
  if (const auto* cell = dynamic_cast<const TXCellFmt*>(m_currentHit.GetLastLevelModel())) {
    if (cell->GetContentKind() == TXCellFmt::kContentOle) {
      HWND window = surface ? surface->GetWindow() : nullptr;
      return window && PostMessage(window, WM_COMMAND, kCommandPrimaryVerb, 0) ? 1 : 0;
    }
    const TXValueCreator* source = cell->GetValueCreator();
    const int kind = source ? source->GetType() : 0;
    if (kind == TXValueCreator::kPicture || kind == TXValueCreator::kPicture2) {
      TXString file = source->GetPictureFile();
      if (file.IsEmpty()) (void)cell->GetVariableText(cell->GetVariableDictionary(), file);
      if (TXStartPictureEditor(TXPictureEditorPath(), file) > 0) return 1;
    }
    // Any other cell, and a picture without an editor, is edited in place.
    if (int edited = RunInPlaceEdit(std::make_unique<TXCellEIPEdit>(this))) return edited;
  }
  if (m_entries.size() != 1) return 0;
  const int kind = GetEntryKind(0);
  const bool block = (kind == 2 || kind == 5) && m_entries.front().hit->IsWholeItem();
  const uint32_t command = block ? kCommandFormatBlock : kind == 1 ? kCommandFormatSelection : 0;
  if (!command) return 0;
  HWND window = surface ? surface->GetWindow() : nullptr;
  return window && PostMessage(window, WM_COMMAND, command, 0) ? 1 : 0;
}

int TXSelectionController::OnSetCursor(CGUIView* surface, POINT point) {
  if (m_bBusy || !surface) return 1;
  if (m_nMouseMode) {
    TXCellPosition hit;
    if (!Locate(point, hit)) return 0;
    static const int body[8] = {0, 132, 131, 133, 134, 135, 136, 137};
    static const int captions[8] = {0, 0, 0, 0, 134, 135, 0, 137};
    const int mode = std::clamp<int>(m_nMouseMode, 0, 7);
    const int id = hit.GetZoneKind() == TXCellPosition::kBody ? body[mode] : captions[mode];
    if (id) surface->SetCursorId(id);
    return id != 0;
  }
  m_pSurface = surface;
  if (TXCellPosition hit; !m_pTracker && Locate(point, hit))
    if (TXElementView* chart = ChartViewOf(hit)) return chart->OnMouseMove(this, hit.GetPoint());
  return 0;
}

void TXSelectionController::OnRightButtonDown(CGUIView* surface, POINT point, const TXKeyState& keys) {
  m_pSurface = surface;
  m_keys = keys;
  m_lastRightPress = point;
  if (m_pTracker || !Locate(point, m_pressedHit)) return;
  if (TXElementView* chart = ChartViewOf(m_pressedHit)) {
    (void)chart->OnRightButtonDown(this, &m_pressedHit, point);
    return;
  }
  if (!IsSelected(m_pressedHit.GetLastLevelModel())) {
    Clear();
    (void)SelectHit();
  }
  // The item under the press shows its context menu (the selection may
  // have made another item current).
  if (auto* view = dynamic_cast<TXElementView*>(m_pressedHit.GetCurrentItem()))
    (void)view->OnRightButtonDown(this, &m_pressedHit, m_pressedHit.GetPoint());
}

TXElementView* TXSelectionController::ChartViewOf(const TXCellPosition& hit) {
  return GetHitKind(&hit) == 5 && !hit.IsWholeItem() ? dynamic_cast<TXElementView*>(hit.GetCurrentItem()) : nullptr;
}

TXElementView* TXSelectionController::GetCommandView() const {
  if (auto* view = dynamic_cast<TXElementView*>(GetCurrentHitItem())) return view;
  return m_pController ? m_pController->GetRootItemView() : nullptr;
}

int TXSelectionController::OnUpdateCommand(uint32_t id, void* state) {
  TXElementView* view = GetCommandView();
  return view ? view->OnUpdateCommand(id, state) : 0;
}

int TXSelectionController::OnCommand(uint32_t id) {
  if (TXElementView* view = GetCommandView())
    if (view->OnCommand(id)) return 1;
  if (id != kCommandCancel) return 0;
  if (m_pTracker) {
    m_pTracker->TrackTo(m_eventPoint, m_keys);
    m_pTracker.reset();
  }
  m_nMouseMode = 0;
  if (m_pSurface) m_pSurface->SetCursorId(0);
  if (TXEIPEdit* editor = m_pEditor) {
    m_pEditor = nullptr;
    (void)editor->Cancel();
    (void)editor->DestroyWindow();
  }
  return 1;
}

// ---- Marks.

bool TXSelectionController::ShouldDrawMarks(const TXCellPosition& hit) const {
  if (hit.GetDepth() == 0) return false;
  if (hit.IsNested()) return true;
  // A top-level area (no object of its own): its merged rectangles.
  _TXReport* report = GetReport();
  return !m_bSelecting && !(report && report->GetDrillObject()) && !hit.GetLastLevelModel();
}

namespace {

// The rectangle a top-level hit marks: its element's, or for an area (no
// element) the crossing of its row and column bands; on the view.
RECT MainRect(const TXCellPosition& hit) {
  if (hit.IsNested() || hit.GetLastLevelModel()) return hit.GetCellRectOnPage();
  const RECT zone = hit.GetLevel0().m_zoneRect;
  const POINT origin = hit.GetPageOrigin();
  return RECT{zone.left + origin.x, zone.top + origin.y, zone.right + origin.x, zone.bottom + origin.y};
}

}  // namespace

void TXSelectionController::DrawMarks(CGUIView* surface, const TXCellPosition& hit) const {
  const RECT r = MainRect(hit);
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (hit.IsNested()) {
    // The handle frame of the block, without its squares; drawn by
    // inversion, so hiding draws it again.
    const int px = std::max(1, surface->PixelsX(1));
    for (int i = 0; i < 4; ++i) {
      const int w = 4 * px;
      const RECT bands[4] = {{r.left, r.top, r.left + w, r.bottom},
                             {r.right - w, r.top, r.right, r.bottom},
                             {r.left + w, r.top, r.right - w, r.top + w},
                             {r.left + w, r.bottom - w, r.right - w, r.bottom}};
      surface->InvertRect(bands[i]);
    }
    return;
  }
  const int previous = surface->SetRasterMode(4);
  if (hit.GetLastLevelModel()) {
    surface->InvertRect(r);
  } else {
    // An area: each instance of its section, to the page's edge.
    for (const TXMergedRectEntry& shown : hit.BuildCellRects(surface, surface->GetVisibleRect()))
      surface->InvertRect(shown.clipped);
  }
  surface->SetRasterMode(previous);
}

namespace {
// " Section: " before the section's break variables.
constexpr UINT kSectionLabelText = 21062;
}  // namespace

void TXSelectionController::UpdateCurrentMarks() {
  if (!m_pController || !ShouldDrawMarks(m_currentHit)) return;
  // Showing and hiding draw the same inverted marks; the label knows which.
  m_bCurrentMarksShown = !m_bCurrentMarksShown;
  for (CGUIView* view : m_pController->GetViews()) {
    if (!view->BeginDrawing()) continue;
    DrawMarks(view, m_currentHit);
    if (!m_currentHit.IsNested()) DrawSectionLabel(view, m_currentHit, m_bCurrentMarksShown);
    view->EndDrawing();
  }
}

// The label of a section area of a free-form block: " Section: " and the
// section's break variables by name, 200 twips right of the area's corner,
// on a line across the view at the corner's height. The line is inverted
// (hiding draws it again); the text is taken away by repainting its box
// while no marks are drawn.
void TXSelectionController::DrawSectionLabel(CGUIView* surface, const TXCellPosition& hit, bool show) {
  _TXReport* report = GetReport();
  TXVariableDictionnary* dictionary = report ? report->GetVariableDictionary() : nullptr;
  const TXReportPage* slice = hit.GetLevel0().m_pZoneCell;
  TXSectionCapFmt* band = slice && slice->GetVerticalPos() ? slice->GetVerticalPos()->GetBand() : nullptr;
  TXSectionFmt* section = band ? band->GetSection() : nullptr;
  TXViewItem* current = hit.GetCurrentItem() ? hit.GetCurrentItem() : hit.GetBoundView();
  const auto* block = current ? dynamic_cast<const TXBlockFmt*>(current->GetModelObject()) : nullptr;
  if (!surface || !dictionary || !section || !block || (block->GetBlockKind() != 3 && block->GetBlockKind() != 4))
    return;
  TXDWordArray breaks;
  section->CollectBreakVars(breaks);
  std::string text = " " + TXResourceTexts::Get(kSectionLabelText).str() + " ";
  int named = 0;
  for (int i = 0; i < breaks.GetCount(); ++i)
    if (const TXVariableEntry* entry = dictionary->GetEntry(breaks.GetAt(i))) {
      text += entry->m_name.str() + " ";
      ++named;
    }
  if (named == 0) return;  // a section without a named break has nothing to say
  surface->Save();
  surface->SetFont("Times New Roman", 8, false, true);
  int metrics[3] = {0, 0, 0};
  surface->GetFontMetrics(metrics);
  const int height = metrics[0] + metrics[1] + metrics[2];
  const RECT area = MainRect(hit);
  const POINT corner{area.left, area.top};
  RECT box{corner.x + 200, corner.y - height / 2, corner.x + 200 + surface->GetTextWidth(text),
           corner.y - height / 2 + height};
  const RECT text_box = box;
  box = RECT{box.left - metrics[1], box.top - metrics[1], box.right + metrics[1], box.bottom + metrics[1]};
  const RECT visible = surface->GetVisibleRect();
  const RECT part{std::max(box.left, visible.left), std::max(box.top, visible.top), std::min(box.right, visible.right),
                  std::min(box.bottom, visible.bottom)};
  if (part.right > part.left && part.bottom > part.top) {
    const int previous = surface->SetRasterMode(4);
    surface->InvertRect(RECT{visible.left, corner.y, visible.right, corner.y + std::max(1, surface->PixelsY(1))});
    surface->SetRasterMode(previous);
    if (show) {
      surface->SetTextColor(RGB(0, 0, 0));
      surface->DrawText(text, text_box, TXTextBox::kLeft, TXTextBox::kMiddle, false);
    } else {
      // Repainted at once while selecting, so that the repaint draws no marks.
      const int selecting = m_bSelecting;
      m_bSelecting = 1;
      surface->InvalidateNow(part);
      m_bSelecting = selecting;
    }
  }
  (void)surface->Restore();  // the font and colours of before
}

// An entry's frame on every view: the cell's own rectangle marked by the
// surface (inverted), as the painters mark selected cells, so that a
// repaint and a later hide agree.
void TXSelectionController::NotifyEntryMarks(const Entry& entry) {
  // The parts of a chart are marked by the chart.
  if (!m_pController || m_nMarkSuppression || !entry.hit || ChartViewOf(*entry.hit)) return;
  const TXCellPosition& hit = *entry.hit;
  RECT r = hit.GetCellRectOnPage();
  if (!hit.IsNested() || hit.GetDepth() >= 2) {
    r.right -= 1;
    r.bottom -= 1;
  }
  if (r.right <= r.left || r.bottom <= r.top) return;
  _TXReport* report = GetReport();
  const int drill = report && report->GetDrillObject() ? 1 : 0;
  // The painters mark a selected cell wherever it is shown (in drill mode
  // only the entry's own data line): so do the marks of a change, or the
  // other instances would show them only after a repaint.
  const bool everyInstance =
      !drill && (!hit.IsNested() || hit.GetDepth() >= 2) && dynamic_cast<const TXCellFmt*>(EntryObject(entry));
  for (CGUIView* view : m_pController->GetViews()) {
    if (!view->BeginDrawing()) continue;
    if (hit.IsNested() && hit.GetDepth() < 2) {
      DrawMarks(view, hit);
    } else if (everyInstance) {
      for (const TXMergedRectEntry& shown : hit.BuildInstanceRects(view->GetVisibleRect())) {
        const RECT& c = shown.clipped;
        const RECT& u = shown.unclipped;
        const RECT mark{c.left, c.top, std::min(c.right, u.right - 1), std::min(c.bottom, u.bottom - 1)};
        if (mark.right > mark.left && mark.bottom > mark.top) TXDrawCellSelectionFrame(view, mark, drill, 0);
      }
    } else {
      TXDrawCellSelectionFrame(view, r, drill, 0);
    }
    view->EndDrawing();
  }
}

void TXSelectionController::InvertMarks(const TXCellPosition& hit) {
  if (!m_pController || !ShouldDrawMarks(hit)) return;
  for (CGUIView* view : m_pController->GetViews()) {
    if (!view->BeginDrawing()) continue;
    DrawMarks(view, hit);
    view->EndDrawing();
  }
}

void TXSelectionController::DrawCurrentMarks(CGUIView* surface, const RECT&) {
  if (!surface || !ShouldDrawMarks(m_currentHit)) return;
  if (const TXDragSession* session = Get_GblDropTarget();
      session && session->m_bHoverMarksShown && session->m_hoverHit.GetController() == m_pController) {
    if (ShouldDrawMarks(session->m_hoverHit)) DrawMarks(surface, session->m_hoverHit);
    return;
  }
  DrawMarks(surface, m_currentHit);
  if (m_bCurrentMarksShown && !m_currentHit.IsNested()) DrawSectionLabel(surface, m_currentHit, true);
}

void TXSelectionController::DrawSelectedBlockMarks(CGUIView* surface, const RECT&) {
  if (!surface) return;
  for (size_t i = m_entries.size(); i-- > 0;) {
    const Entry& e = m_entries[i];
    const int kind = GetHitKind(e.hit.get());
    if ((kind == 2 || kind == 5) && e.hit->IsWholeItem()) DrawMarks(surface, *e.hit);
  }
}

// ---- Cell transfer.

namespace {
constexpr const char* kCellTag = kTXCellRecordTag;
constexpr const char* kTextTag = kTXTextTag;
constexpr uint32_t kActionPasteSpecial = 21142;
}  // namespace

bool TXSelectionController::CopyCells(int cut) {
  std::vector<TXFirst*> objects;
  CollectSelectedObjects(objects);
  auto* cell = objects.empty() ? nullptr : dynamic_cast<TXCellFmt*>(objects[0]);
  _TXReport* report = GetReport();
  if (!cell) return false;
  if (cut && report) report->RunUserAction(40801);
  TXDataObject data;
  bool done = CopyCellToData(data) && data.SetClipboard(nullptr);
  if (done && cut) {
    TXReportZoneAltFmt* place = cell->m_pZoneAlt;
    TXReportBlockFmt* owner = cell->GetOwnerFormat();
    Clear();
    if (owner) (void)owner->RemoveCell(cell);  // the block forgets a variable shown nowhere else; never fails
    done = place && place->RemoveCellObject(cell, 1, 1).Succeeded();
    if (done && owner) {
      // A block left empty goes from the block holding it; a grid that
      // stays closes the gap.
      if (!owner->IsEmpty() || !RemoveNestedBlock(report, owner)) {
        if (TXItemView::IsTableOrCrosstab(owner)) (void)owner->Relayout();  // a failed alignment shows at the next layout
        TXBlockFmt::PropagateChangeLevel(owner, TXBlockFmt::kLevelContent);
      }
    }
  }
  if (cut && report) report->EndUserAction(done ? 1 : 0);
  if (done && cut && report) (void)report->UpdateLayout(nullptr);  // a failed layout shows at the next paint
  return done;
}

namespace {

// The node of `block` leaves its parent's node in the tree under `node`;
// the parent block is raised to change level 6.
bool RemoveChildOf(TXStructureNode* node, const TXBlockFmt* block) {
  for (int i = 0; node && i < node->GetChildCount(); ++i) {
    TXStructureNode* child = node->GetChild(i);
    if (child && child->GetFormat() == block) {
      if (node->RemoveChild(i, 0).Failed()) return false;
      if (auto* parent = dynamic_cast<TXBlockFmt*>(node->GetFormat()))
        TXBlockFmt::PropagateChangeLevel(parent, TXBlockFmt::kLevelContent);
      return true;
    }
    if (RemoveChildOf(child, block)) return true;
  }
  return false;
}

}  // namespace

bool TXSelectionController::RemoveNestedBlock(_TXReport* report, TXBlockFmt* block) {
  if (!report || !block) return false;
  std::unique_ptr<TXStructureNode> tree(report->CreateStructureNode(report->GetFormatRoot()));
  return tree && RemoveChildOf(tree.get(), block);
}

bool TXSelectionController::CopyCellToData(TXDataObject& data) const {
  for (const Entry& e : m_entries)
    if (const auto* cell = dynamic_cast<const TXCellFmt*>(EntryObject(e))) return TXWriteCellRecord(*cell, data);
  return false;
}

bool TXSelectionController::PasteCellFormat(const TXDataObject& data, int type) {
  // The record is read once to know it is sound before any cell changes.
  TXCellFmt probe;
  _TXReport* report = GetReport();
  if (!data.HasData(kTXCellRecordTag) || probe.Init(report ? report->GetVariableDictionary() : nullptr).Failed() ||
      !TXReadCellRecordInto(data, probe, type))
    return false;
  std::vector<TXFirst*> objects;
  if (!CollectSelectedObjects(objects)) return false;
  bool any = false;
  for (TXFirst* object : objects)
    if (auto* cell = dynamic_cast<TXCellFmt*>(object)) any = TXReadCellRecordInto(data, *cell, type) || any;
  return any;
}

bool TXSelectionController::PasteSpecial() {
  TXPasteSpecialDlg dialog;
  if (dialog.DoModal() != 1) return false;
  std::vector<uint8_t> bytes;
  TXDataObject data;
  if (!TXDataObject::GetFromClipboard(kCellTag, &bytes) || !data.SetData(kCellTag, std::move(bytes))) return false;
  _TXReport* report = GetReport();
  if (report) report->RunUserAction(kActionPasteSpecial);
  const bool pasted = PasteCellFormat(data, dialog.GetChoice());
  if (report) report->EndUserAction(pasted ? 1 : 0);
  return pasted;
}

bool TXSelectionController::PasteData(const TXDataObject& data) {
  _TXReport* report = GetReport();
  if (report) report->RunUserAction(kCommandPaste);
  bool pasted = data.HasData(kCellTag) && PasteCellFormat(data, 0);
  // Then an object, into every selected cell as a drop would put it.
  if (!pasted) {
    TXObjectDropSession objects;
    std::vector<TXFirst*> selected;
    if (objects.Init(this, m_pSurface, &data) && CollectSelectedObjects(selected))
      for (TXFirst* object : selected)
        if (auto* cell = dynamic_cast<TXCellFmt*>(object)) pasted = objects.DropOnCell(&data, cell, false) || pasted;
  }
  std::vector<uint8_t> bytes;
  if (!pasted && data.GetData(kTextTag, &bytes)) {
    // The text ends at its terminator.
    std::string text(bytes.begin(), bytes.end());
    text = text.substr(0, text.find('\0'));
    std::vector<TXFirst*> objects;
    if (!text.empty() && CollectSelectedObjects(objects))
      for (TXFirst* object : objects)
        if (auto* cell = dynamic_cast<TXCellFmt*>(object); cell && cell->SetFormula(TXString(text)).Succeeded()) {
          pasted = true;
          if (TXReportBlockFmt* owner = cell->GetOwnerFormat()) TXBlockFmt::PropagateChangeLevel(owner, 6);
        }
  }
  if (report) report->EndUserAction(pasted ? 1 : 0);
  return pasted;
}
