// The chart engine's side of the report selection and of mouse presses.
#include <memory>
#include <vector>

#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_part_tracker.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "widgetkit/draw/gui_view.h"

namespace {

TXRefHolder* HolderOf(TXSelectionEntry* entry) { return dynamic_cast<TXRefHolder*>(entry); }

uint32_t SerialOf(const TXSelectionController* selection) {
  return selection ? static_cast<uint32_t>(selection->GetChangeCounter()) : 0;
}

}  // namespace

void TXGraphEngine::SelectEntry(TXSelectionController* selection, TXSelectionEntry* entry) {
  TXRefHolder* holder = HolderOf(entry);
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
  if (m_scene->CollectNamedSelected(list, holder->GetKeyText(), true)) m_scene->DeselectList(list);
  m_nSelectionSerial = SerialOf(selection);
}

void TXGraphEngine::ClearSelectionFor(TXSelectionController* selection) {
  if (!m_scene || SerialOf(selection) == m_nSelectionSerial) return;
  m_scene->DeleteOverlays();
  m_scene->ClearSelection();
  m_nSelectionSerial = SerialOf(selection);
}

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
  if (!h || where != 1) {
    bool selected = false;
    TXGraphicElement* e = m_scene->ElementAt(point, selected);
    if (!e) return false;
    if (e != h) {
      selection->Clear();
      ClearSelectionFor(selection);
      auto* group = dynamic_cast<TXGraphicGroup*>(e);
      if (!selected && group && group->GetAttachedPart()) {
        auto holder = std::make_unique<TXRefHolder>(group->GetAttachedPart());
        TXRefHolder* entry = holder.get();
        (void)selection->AddEntry(std::move(holder));  // always appended
        SelectEntry(selection, entry);
        made = answer = true;
      }
    }
  }
  if (made || !h || h->IsPrimitive()) return answer;
  const uint16_t flags = h->GetFlags();
  if ((where == 1 && (flags & TXGraphicElement::kResizable)) || (where == 0 && (flags & TXGraphicElement::kMovable))) {
    m_scene->SetAnchor(point);
    selection->SetTracker(std::make_unique<TXChartPartTracker>(this, h, where == 1 ? kind : -1, limit),
                          POINT{point.x + limit.left, point.y + limit.top});
    return true;
  }
  return answer;
}

void TXGraphEngine::OnMouseMove(TXSelectionController* selection, POINT point) {
  CGUIView* surface = selection ? selection->GetSurface() : nullptr;
  if (!m_scene || !surface) return;
  int kind = -1, where = 3;
  TXGraphicElement* h = m_scene->HandleAt(point, kind, where);
  int cursor = 0;
  if (h && !h->IsPrimitive() && where == 1 && (h->GetFlags() & TXGraphicElement::kResizable)) {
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
