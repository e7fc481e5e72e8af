#include "layoutcore/charts/graph_sel_item.h"

#include <algorithm>
#include <string>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_geometry.h"
#include "layoutcore/charts/graphic_scene.h"

namespace {

TXString Num(int64_t v) { return TXString(std::to_string(v)); }

TXString SerieName(const TXGraphSerie* s) { return s ? s->GetDefaultName() : TXString(); }

// The frame's bounds after the drag, kept within (5, 5, width, height).
bool DraggedRect(TXGraphEngine* engine, TXGraphicElement* frame, int kind, POINT delta, RECT& out) {
  TXGraphBlockFmt* block = engine ? engine->GetBlockFmt() : nullptr;
  if (!frame || !block) return false;
  RECT moved;
  TXMoveRectSide(frame->GetBounds(), kind, delta, moved);
  out = RECT{std::max<LONG>(moved.left, 5), std::max<LONG>(moved.top, 5), std::min<LONG>(moved.right, block->GetWidth()),
             std::min<LONG>(moved.bottom, block->GetHeight())};
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  return true;
}

}  // namespace

void TXGraphSelItem::Release(TXGraphSelItem* part) {
  if (part && --part->m_nReferences == 0) delete part;
}

bool TXGraphSelItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                    TXDrillValueHolder&) const {
  variable = 0;
  category = dependent = -1;
  return false;
}

// ---- Value.

TXGraphValueItem::TXGraphValueItem(TXGraphSerie* serie, int32_t category, int32_t dependent)
    : TXGraphValueItem(SerieName(serie) + "ValueCat" + Num(category) + "Dep" + Num(dependent), serie, category,
                       dependent) {}

TXGraphBlockFmt* TXGraphValueItem::GetBlock() const { return m_pSerie ? m_pSerie->GetOwner() : nullptr; }

bool TXGraphValueItem::GetVariable(uint32_t& id) const {
  id = m_pSerie ? m_pSerie->GetVariable() : 0;
  return id != 0;
}

bool TXGraphValueItem::GetColumnIndex(int32_t& index) const {
  index = m_pSerie ? m_pSerie->GetColumnIndex() : 0;
  return m_pSerie != nullptr;
}

bool TXGraphValueItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                      TXDrillValueHolder& holder) const {
  variable = m_pSerie ? m_pSerie->GetVariable() : 0;
  category = m_nCategory;
  dependent = m_nDependent;
  TXGraphGroup* group = m_pSerie ? m_pSerie->GetGroup() : nullptr;
  TXGraphBlockFmt* block = GetBlock();
  if (!group || !block) {
    holder.Fill(-1, -1, variable);
    return m_pSerie != nullptr;
  }
  int index = -1;
  for (int i = 0; i < group->GetSerieCount(); ++i)
    if (group->GetSerie(i) == m_pSerie) index = i;
  holder.Fill(block->GetGroupIndex(group), index, variable);
  return true;
}

// ---- Data label.

TXGraphDataLabelItem::TXGraphDataLabelItem(TXGraphSerie* serie, int32_t category, int32_t dependent, int32_t axis,
                                           int32_t position)
    : TXGraphValueItem(SerieName(serie) + "LabelCat" + Num(category) + "Dep" + Num(dependent) + "Ax" + Num(axis) +
                           "AxP" + Num(position),
                       serie, category, dependent),
      m_nAxis(axis),
      m_nPosition(position) {}

bool TXGraphDataLabelItem::GetVariable(uint32_t& id) const {
  if (!OnAxis()) return TXGraphValueItem::GetVariable(id);
  TXGraphBlockFmt* block = GetBlock();
  id = block ? block->GetAxisVariable(m_nAxis, m_nPosition) : 0;
  return id != 0;
}

bool TXGraphDataLabelItem::GetColumnIndex(int32_t& index) const {
  if (!OnAxis()) return TXGraphValueItem::GetColumnIndex(index);
  TXGraphBlockFmt* block = GetBlock();
  index = 0;
  return block && block->GetAxisVariable(m_nAxis, m_nPosition, index) != 0;
}

bool TXGraphDataLabelItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                          TXDrillValueHolder& holder) const {
  const bool answered = TXGraphValueItem::GetDrillValues(variable, category, dependent, holder);
  if (!OnAxis()) return answered;
  (void)GetVariable(variable);
  holder.variable = variable;
  return variable != 0;
}

// ---- Group, axis, variable, grid, wall.

TXGraphGroupItem::TXGraphGroupItem(TXGraphGroup* group, uint32_t option)
    : TXGraphSelItem((group ? group->GetName() : TXString()) + "Opt" + Num(option)), m_pGroup(group),
      m_nOption(option) {}

TXGraphBlockFmt* TXGraphGroupItem::GetBlock() const { return m_pGroup ? m_pGroup->GetOwner() : nullptr; }

TXGraphAxisItem::TXGraphAxisItem(TXGraphAxisFormat* axis)
    : TXGraphAxisItem(axis ? axis->GetName() : TXString(), axis) {}

TXGraphBlockFmt* TXGraphAxisItem::GetBlock() const { return m_pAxis ? m_pAxis->GetOwner() : nullptr; }

TXGraphVariableItem::TXGraphVariableItem(TXGraphAxisFormat* axis, uint32_t variable, int32_t category,
                                         int32_t dependent, int32_t dataAxis, int32_t position)
    : TXGraphAxisItem((axis ? axis->GetName() : TXString()) + "Var" + Num(variable) + "Cat" + Num(category) + "Dep" +
                          Num(dependent),
                      axis),
      m_nVariable(variable),
      m_nCategory(category),
      m_nDependent(dependent),
      m_nDataAxis(dataAxis),
      m_nPosition(position) {}

bool TXGraphVariableItem::GetVariable(uint32_t& id) const {
  id = static_cast<int32_t>(m_nVariable) > 0 ? m_nVariable : 0;
  return id != 0;
}

bool TXGraphVariableItem::GetColumnIndex(int32_t& index) const {
  TXGraphBlockFmt* block = GetBlock();
  index = 0;
  return block && m_nDataAxis >= 0 && block->GetAxisVariable(m_nDataAxis, m_nPosition, index) != 0;
}

bool TXGraphVariableItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                         TXDrillValueHolder& holder) const {
  (void)GetVariable(variable);
  category = m_nCategory;
  dependent = m_nDependent;
  if (variable) holder.Fill(m_nDataAxis, m_nPosition, variable);
  return variable != 0;
}

TXGraphGridItem::TXGraphGridItem(TXGraphAxisFormat* axis)
    : TXGraphAxisItem((axis ? axis->GetName() : TXString()) + "Grid", axis) {}

TXGraphWallItem::TXGraphWallItem(TXGraphWallFormat* wall)
    : TXGraphSelItem(wall ? wall->GetName() : TXString()), m_pWall(wall) {}

TXGraphBlockFmt* TXGraphWallItem::GetBlock() const { return m_pWall ? m_pWall->GetOwner() : nullptr; }

// ---- Legend, its keys and entries.

TXGraphLegendItem::TXGraphLegendItem(TXGraphLegendFormat* legend) : TXGraphSelItem("Legend Box"), m_pLegend(legend) {}

TXGraphBlockFmt* TXGraphLegendItem::GetBlock() const { return m_pLegend ? m_pLegend->GetOwner() : nullptr; }

bool TXGraphLegendItem::ApplyDrag(TXGraphEngine* engine, int kind, POINT delta) {
  RECT r;
  if (!m_pLegend || !DraggedRect(engine, engine ? engine->FindLegendElement() : nullptr, kind, delta, r)) return false;
  TXGraphBlockFmt* block = engine->GetBlockFmt();
  block->ChangeAll();
  (void)m_pLegend->SetBounds(r);  // a rectangle refused keeps the legend where it was
  block->ExecuteChanges(1);
  return true;
}

TXGraphLegendKeyItem::TXGraphLegendKeyItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent,
                                           int32_t category)
    : TXGraphValueItem("LegendKeyBox" + SerieName(serie) + "Cat" + Num(category) + "Dep" + Num(dependent), serie,
                       category, dependent),
      m_pLegend(legend) {}

TXGraphBlockFmt* TXGraphLegendKeyItem::GetBlock() const { return m_pLegend ? m_pLegend->GetOwner() : nullptr; }

TXGraphLegendEntryItem::TXGraphLegendEntryItem(TXGraphLegendFormat* legend, TXGraphSerie* serie, int32_t dependent,
                                               int32_t category)
    : TXGraphValueItem(TXString(legend ? legend->GetName() : "") + SerieName(serie) + "Dep" + Num(dependent), serie,
                       category, dependent),
      m_pLegend(legend) {}

TXGraphBlockFmt* TXGraphLegendEntryItem::GetBlock() const { return m_pLegend ? m_pLegend->GetOwner() : nullptr; }

bool TXGraphLegendEntryItem::GetDrillValues(uint32_t& variable, int32_t& category, int32_t& dependent,
                                            TXDrillValueHolder&) const {
  variable = m_pSerie ? m_pSerie->GetVariable() : 0;
  category = m_nCategory;
  dependent = m_nDependent;
  return m_pSerie != nullptr;
}

// ---- Title and plot area.

TXGraphTitleItem::TXGraphTitleItem(TXGraphTitleFormat* title)
    : TXGraphSelItem(title ? title->GetName() : "Chart Title"), m_pTitle(title) {}

TXGraphBlockFmt* TXGraphTitleItem::GetBlock() const { return m_pTitle ? m_pTitle->GetOwner() : nullptr; }

bool TXGraphTitleItem::GetVariable(uint32_t& id) const {
  id = m_pTitle ? m_pTitle->GetFormulaVariable() : 0;
  return id != 0;
}

bool TXGraphTitleItem::GetColumnIndex(int32_t& index) const {
  index = m_pTitle ? m_pTitle->GetColumnIndex() : 0;
  return m_pTitle != nullptr;
}

bool TXGraphTitleItem::ApplyDrag(TXGraphEngine* engine, int kind, POINT delta) {
  RECT r;
  if (!m_pTitle || !DraggedRect(engine, engine ? engine->FindTitleElement() : nullptr, kind, delta, r)) return false;
  TXGraphBlockFmt* block = engine->GetBlockFmt();
  block->ChangeAll();
  m_pTitle->SetBounds(r);
  m_pTitle->SetAutoPosition(0);
  block->ExecuteChanges(1);
  return true;
}

TXGraphPlotAreaItem::TXGraphPlotAreaItem(TXGraphPlotAreaFormat* plotArea)
    : TXGraphSelItem("Plot Area"), m_pPlotArea(plotArea) {}

TXGraphBlockFmt* TXGraphPlotAreaItem::GetBlock() const { return m_pPlotArea ? m_pPlotArea->GetOwner() : nullptr; }

bool TXGraphPlotAreaItem::ApplyDrag(TXGraphEngine* engine, int kind, POINT delta) {
  RECT r;
  if (!m_pPlotArea || !DraggedRect(engine, engine ? engine->FindPlotAreaElement() : nullptr, kind, delta, r))
    return false;
  TXGraphBlockFmt* block = engine->GetBlockFmt();
  block->ChangeAll();
  if (kind == -1) m_pPlotArea->MoveBy(delta.x, delta.y);
  else m_pPlotArea->SetBounds(r);
  block->ExecuteChanges(1);
  return true;
}
