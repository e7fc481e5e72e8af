// The chart engine's side of the report selection and of mouse presses.
#include <memory>
#include <vector>

#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/document/report.h"
#include "tx/drill_interfaces.h"
#include "widgetkit/draw/gui_view.h"
#include "widgetkit/popup_menu.h"

namespace {

// Gives null for a null entry or one of another kind, which the callers treat as nothing to do.
TXRefHolder* HolderOf(TXSelectionEntry* entry) { return dynamic_cast<TXRefHolder*>(entry); }

// No selection counts as serial 0, which is also the engine's starting serial, so a fresh scene
// has nothing to apply for it.
uint32_t SerialOf(const TXSelectionController* selection) {
  return selection ? static_cast<uint32_t>(selection->GetChangeCounter()) : 0;
}

// A null result is how the mouse methods recognise that drill mode is off.
TXDrillObject* DrillOf(const TXSelectionController* selection) {
  _TXReport* report = selection ? selection->GetReport() : nullptr;
  return report ? report->GetDrillObject() : nullptr;
}

bool DrillValuesOf(const TXGraphSelItem* part, TXChartDrillValues& values) {
  if (!part) return false;
  TXDrillValueHolder holder;
  // The holder's fields are copied across after success alone, so a failure leaves first, second
  // and partVariable as they were.
  if (!part->GetDrillValues(values.variable, values.category, values.dependent, holder)) return false;
  values.first = holder.first;
  values.second = holder.second;
  values.partVariable = holder.variable;
  return true;
}

// The drill values of the part with its category's variable and value,
// read into `value` (which the values then point at).
bool DrillValuesWithCategory(const TXGraphEngine& engine, const TXGraphSelItem* part, TXChartDrillValues& values,
                             TXTypedValue& value) {
  // False means the part has no drill values at all. A category that cannot be named still answers
  // true, with the category fields left unset. On success the values point into the caller's typed
  // value, which therefore has to live as long as they are used.
  if (!DrillValuesOf(part, values)) return false;
  const TXGraphBlockFmt* chart = engine.GetBlockFmt();
  const int levels = chart ? chart->GetAxisVariableCount(0) : 0;
  if (values.category < 0 || levels == 0) return true;
  // With axis variables 11, 12 and 13, a part on variable 12 picks level 1, and a part on some
  // other variable stays at level 2. If a variable occurs twice, the later level wins.
  int level = levels - 1;  // the innermost
  for (int i = 0; i < levels; ++i)
    if (chart->GetAxisVariable(0, i) == values.variable) level = i;
  int32_t column = 0;
  const uint32_t variable = chart->GetAxisVariable(0, level, column);
  // Needs a bound context. Compute and Refresh unbind when they finish, so the category is named
  // here only if a context has been bound since.
  if (engine.GetItemValue(variable, column, values.category, 0, value).Failed()) return true;  // no value to name
  values.categoryVariable = variable;
  values.categoryValue = &value;
  return true;
}

// Looks at the first entry alone: if that one holds no part, later entries are not tried. The
// pointer is borrowed.
TXGraphSelItem* FirstSelectedPart(const TXSelectionController* selection) {
  TXRefHolder* holder =
      selection && selection->GetCount() > 0 ? dynamic_cast<TXRefHolder*>(selection->GetSelectedItem(0)) : nullptr;
  return holder ? holder->GetPart() : nullptr;
}


}  // namespace

void TXGraphEngine::SelectEntry(TXSelectionController* selection, TXSelectionEntry* entry) {
  TXRefHolder* holder = HolderOf(entry);
  // An equal serial means the scene already shows this state of the selection. With the counter at
  // 8 and 7 applied, the entry is handled and 8 stored; a second call at 8 returns here.
  if (!m_scene || !holder || SerialOf(selection) == m_nSelectionSerial) return;
  std::vector<TXGraphicElement*> list;
  (void)m_scene->CollectNamedElements(list, holder->GetKeyText(), true);  // none: nothing is selected
  m_scene->DeleteOverlays();
  m_scene->SelectList(list);
  m_nSelectionSerial = SerialOf(selection);
}

void TXGraphEngine::DeselectEntry(TXSelectionController* selection, TXSelectionEntry* entry) {
  TXRefHolder* holder = HolderOf(entry);
  if (!m_scene || !holder || SerialOf(selection) == m_nSelectionSerial) return;
  m_scene->DeleteOverlays();
  std::vector<TXGraphicElement*> list;
  // Searches among the selected elements alone. The serial below is stored even if none matched,
  // since the change has been dealt with.
  if (m_scene->CollectNamedSelected(list, holder->GetKeyText(), true)) m_scene->DeselectList(list);
  m_nSelectionSerial = SerialOf(selection);
}

void TXGraphEngine::ClearSelectionFor(TXSelectionController* selection) {
  if (!m_scene || SerialOf(selection) == m_nSelectionSerial) return;
  m_scene->DeleteOverlays();
  m_scene->ClearSelection();
  m_nSelectionSerial = SerialOf(selection);
}

// Looks the entry up by key text, not by pointer, so it can be tied to the new part after
// RebuildScene has replaced the frames. If no group has that name, the entry is left untouched.
bool TXGraphEngine::ValidateEntry(TXSelectionEntry* entry) {
  TXRefHolder* holder = HolderOf(entry);
  auto* group = holder && m_scene ? dynamic_cast<TXGraphicGroup*>(m_scene->GetRoot().FindByName(holder->GetKeyText()))
                                  : nullptr;
  if (!group) return false;
  holder->SetPart(group->GetAttachedPart());
  return true;
}

bool TXGraphEngine::OnMouseDown(TXSelectionController* selection, POINT point, const RECT& limit) {
  if (!m_scene || !selection) return false;
  int kind = -1, where = 3;
  TXGraphicElement* h = m_scene->HandleAt(point, kind, where);
  bool answer = false, made = false;
  // A hit on a handle (where 1) skips the search for an element, so the press goes to the selected
  // frame even if another element lies there.
  if (!h || where != 1) {
    bool selected = false;
    TXGraphicElement* e = m_scene->ElementAt(point, selected);
    if (!e) return false;
    // A press on the frame already selected keeps the selection and can start a drag. Otherwise
    // the controller is changed first and the scene second, because the scene methods act on a
    // moved change counter.
    if (e != h) {
      selection->Clear();
      ClearSelectionFor(selection);
      auto* group = dynamic_cast<TXGraphicGroup*>(e);
      if (!selected && group && group->GetAttachedPart()) {
        auto holder = std::make_unique<TXRefHolder>(group->GetAttachedPart());
        // The raw pointer is taken before the move, which hands ownership to the selection.
        TXRefHolder* entry = holder.get();
        (void)selection->AddEntry(std::move(holder));  // always appended
        SelectEntry(selection, entry);
        made = answer = true;
      }
    }
  }
  // The press that selects a part does not also drag it; moving takes another press.
  if (made || !h || h->IsPrimitive()) return answer;
  const uint16_t flags = h->GetFlags();
  if ((where == 1 && (flags & TXGraphicElement::kResizable)) || (where == 0 && (flags & TXGraphicElement::kMovable))) {
    m_scene->SetAnchor(point);
    // The anchor above is in chart coordinates, the tracker's start in canvas coordinates: point
    // (20, 10) with the limit's corner at (100, 50) starts at (120, 60). A kind of -1 stands for a
    // move.
    selection->SetTracker(std::make_unique<TXChartPartTracker>(this, h, where == 1 ? kind : -1, limit),
                          POINT{point.x + limit.left, point.y + limit.top});
    return true;
  }
  return answer;
}

void TXGraphEngine::OnMouseMove(TXSelectionController* selection, POINT point) {
  CGUIView* surface = selection ? selection->GetSurface() : nullptr;
  if (!m_scene || !surface) return;
  if (TXDrillObject* drill = DrillOf(selection)) {
    TXGraphSelItem* part = PartAt(point);
    TXChartDrillValues values;
    TXTypedValue category;
    if (!DrillValuesWithCategory(*this, part, values, category)) {
      // Leaving also drops the held part, so coming back onto it records a new hover point.
      drill->OnChartLeave();
      SetHoverPart(nullptr);
      return;
    }
    // The same part keeps the point where the mouse came onto it.
    if (part != m_pHoverPart) m_hoverPoint = point;
    // Has to follow the comparison above, which needs the previous part. The reference held here
    // keeps that part's address from being reused by a new part, which would otherwise pass for
    // the same one.
    SetHoverPart(part);
    drill->OnChartHover(values, m_hoverPoint);
    return;
  }
  int kind = -1, where = 3;
  TXGraphicElement* h = m_scene->HandleAt(point, kind, where);
  int cursor = 0;
  if (h && !h->IsPrimitive() && where == 1 && (h->GetFlags() & TXGraphicElement::kResizable)) {
    // Kinds four apart share a cursor, such as 3 and 7; an unlisted kind keeps the default 0.
    switch (kind) {
      case 1: case 5: cursor = 6; break;
      case 2: case 6: cursor = 9; break;
      case 3: case 7: cursor = 7; break;
      case 0: case 4: cursor = 8; break;
      default: break;
    }
  }
  surface->SetCursorId(cursor);
}

// ---- Drill mode, double clicks and the selection after a paint.


TXGraphSelItem* TXGraphEngine::PartAt(POINT point) {
  bool selected = false;
  TXGraphicElement* e = m_scene ? m_scene->ElementAt(point, selected) : nullptr;
  // Climbs from the hit group to its ancestors until one carries a part. A hit that is not a group
  // gives null, and so does the bare chart area. No reference is added for the caller.
  for (auto* group = dynamic_cast<TXGraphicGroup*>(e); group; group = group->GetParent())
    if (TXGraphSelItem* part = group->GetAttachedPart()) return part;
  return nullptr;
}

void TXGraphEngine::SetHoverPart(TXGraphSelItem* part) {
  if (part == m_pHoverPart) return;
  // The new reference is taken before the old one is released, and null simply lets go of the
  // current part.
  if (part) part->AddReference();
  TXGraphSelItem::Release(m_pHoverPart);
  m_pHoverPart = part;
}

bool TXGraphEngine::OnRightClick(TXSelectionController* selection, POINT point) {
  TXDrillObject* drill = DrillOf(selection);
  if (!drill || !m_scene) return false;
  TXChartDrillValues values;
  TXTypedValue category;
  (void)DrillValuesWithCategory(*this, PartAt(point), values, category);  // over no part the drill gets no positions
  TXPopupMenu menu;
  // The menu is prepared before the drill receives it in the next call; it is a local, so it ends
  // with this method.
  if (m_pBlock->GetType() == 3) drill->PrepareChartMenu(&menu);
  return drill->OnChartContextMenu(selection->GetSurface(), values, &menu, point) != 0;
}

bool TXGraphEngine::DoubleClickSelection(TXSelectionController* selection, POINT point) {
  TXGraphSelItem* part = FirstSelectedPart(selection);
  return part && part->OnDoubleClick(selection, point);
}

bool TXGraphEngine::OnDoubleClick(TXSelectionController* selection, POINT point) {
  TXDrillObject* drill = DrillOf(selection);
  if (!drill) return DoubleClickSelection(selection, point);
  TXChartDrillValues values;
  TXTypedValue category;
  // Without drill values the drill is not called. The typed value stays in scope through the call
  // because the values may point at it.
  return DrillValuesWithCategory(*this, PartAt(point), values, category) && drill->DrillChartPart(values) != 0;
}

bool TXGraphEngine::GetSelectionValue(TXSelectionController* selection, TXChartDrillValues& values) const {
  // Fills no category name, as there is no typed value here to keep one in.
  return DrillValuesOf(FirstSelectedPart(selection), values);
}

void TXGraphEngine::PaintSelection(TXChartSurface* device, const RECT& rect) {
  DrawPendingMarks(device, rect);
  ForgetPendingMarks();
}

void TXGraphEngine::DrawPendingMarks(TXChartSurface* device, const RECT& rect) {
  // Without a device nothing is drawn, yet PaintSelection still forgets the marks afterwards.
  if (m_scene && device) m_scene->DrawOverlays(device, rect);
}

void TXGraphEngine::ForgetPendingMarks() {
  if (m_scene) m_scene->DeleteOverlays();
}

void TXGraphEngine::SyncSelection(TXSelectionController* selection, bool current, TXChartSurface* device,
                                  const RECT& rect, bool marks) {
  if (!m_scene) return;
  // The paint showed the scene's selection; what changes is shown by
  // the pending marks.
  const std::vector<TXGraphicElement*> shown = m_scene->GetSelection();
  // The list of shown elements was copied beforehand, so deselecting cannot alter it during the
  // call. A chart that is current with an unchanged serial keeps its selection as it is.
  if (current && SerialOf(selection) != m_nSelectionSerial) {
    m_scene->DeleteOverlays();
    m_scene->DeselectList(shown);
    std::vector<TXGraphicElement*> list;
    for (int i = 0; i < selection->GetCount(); ++i)
      if (TXRefHolder* holder = HolderOf(selection->GetSelectedItem(i)))
        (void)m_scene->CollectNamedElements(list, holder->GetKeyText(), true);
    // Elements of every holder entry are gathered first and selected in one call; an empty list
    // leaves nothing selected.
    m_scene->SelectList(list);
    m_nSelectionSerial = SerialOf(selection);
  } else if (!current && !shown.empty()) {
    m_scene->DeleteOverlays();
    m_scene->DeselectList(shown);
  }
  if (marks) PaintSelection(device, rect);
  // PaintSelection has already forgotten the marks; this covers the case without marks, where they
  // would otherwise wait and show up in a later paint.
  m_scene->DeleteOverlays();
}
