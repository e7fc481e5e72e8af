/*
 * Carries values between the option dialogs and the chart, so that the dialogs need not know the
 * block's format classes. Getters hand the value back by reference and answer whether the setting
 * applies to the chart, while setters write straight to the block, axis or group without testing
 * that. Changes belong between BeginChange and EndChange, which executes them and ends the user
 * action as kept. The view's command opened that action beforehand.
 */
#include "layoutcore/charts/graph_view_models.h"

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_serie.h"
#include "tx/report_interface.h"

namespace {

void BeginChartChange(TXGraphBlockFmt* block) {
  if (block) block->ChangeAll();
}

// The changes are executed before the action ends, so they fall inside its undo step. The flag
// reaches only ExecuteChanges; the action is kept whichever value it has.
void EndChartChange(TXGraphBlockFmt* block, int32_t redraw) {
  if (!block) return;
  block->ExecuteChanges(redraw);
  if (TXReportInterface* report = block->GetOwnerReport()) report->EndUserAction(1);
}

}  // namespace

// ---- 3-D view.

bool TXGraphView3DModel::IsType(int32_t a, int32_t b) const {
  // A missing block counts as type -1, and the range test stops that from matching a negative
  // argument. A true answer therefore also means m_block is set, which the getters rely on.
  const int32_t type = m_block ? m_block->GetType() : -1;
  return type >= 0 && (type == a || type == b);
}

// Applies to types 1 and 3. A type 1 chart at 45 gives 45 and answers 1; a type 0 chart gives 0
// and answers 0.
int32_t TXGraphView3DModel::GetElevation(int16_t& value) {
  const bool applies = IsType(1, 3);
  value = applies ? static_cast<int16_t>(m_block->GetElevation()) : 0;
  return applies ? 1 : 0;
}
void TXGraphView3DModel::SetElevation(int16_t value) {
  if (m_block) m_block->SetElevation(value);
}

int32_t TXGraphView3DModel::GetRotation(int16_t& value) {
  const bool applies = IsType(1, 3);
  value = applies ? static_cast<int16_t>(m_block->GetRotation()) : 0;
  return applies ? 1 : 0;
}
void TXGraphView3DModel::SetRotation(int16_t value) {
  // Going through the unsigned 16-bit type prevents sign extension: -1 arrives as 65535, not
  // 4294967295.
  if (m_block) m_block->SetRotation(static_cast<uint32_t>(static_cast<uint16_t>(value)));
}

int32_t TXGraphView3DModel::GetHeightPercent(int16_t& value) {
  const bool applies = IsType(1, 3);
  value = applies ? static_cast<int16_t>(m_block->GetHeightPercent()) : 0;
  return applies ? 1 : 0;
}
void TXGraphView3DModel::SetHeightPercent(int16_t value) {
  if (m_block) m_block->SetHeightPercent(static_cast<uint32_t>(static_cast<uint16_t>(value)));
}

int32_t TXGraphView3DModel::GetPerspective(int16_t& value) {
  // For other types the value is left as the caller had it, so the answer must be looked at before
  // the value is used.
  if (!IsType(1)) return 0;
  value = static_cast<int16_t>(m_block->GetPerspective());
  return 1;
}
void TXGraphView3DModel::SetPerspective(int16_t value) {
  if (m_block) m_block->SetPerspective(static_cast<uint32_t>(static_cast<uint16_t>(value)));
}

int32_t TXGraphView3DModel::GetOrthogonalAxes(int32_t& value) {
  if (!IsType(1)) return 0;
  value = m_block->GetOrthogonalAxes();
  return 1;
}
void TXGraphView3DModel::SetOrthogonalAxes(int32_t value) {
  if (m_block) m_block->SetOrthogonalAxes(value);
}

int32_t TXGraphView3DModel::GetAutoScaling(int32_t& value) {
  const bool applies = IsType(1);
  value = applies ? m_block->GetAutoScaling() : 0;
  return applies ? 1 : 0;
}
void TXGraphView3DModel::SetAutoScaling(int32_t value) {
  if (m_block) m_block->SetAutoScaling(value);
}

void TXGraphView3DModel::BeginChange() { BeginChartChange(m_block); }
void TXGraphView3DModel::EndChange(int32_t isApply) { EndChartChange(m_block, isApply); }

// ---- Axes.

int32_t TXGraphViewAxesModel::Shown(int index, int secondary, int32_t& shown) const {
  // The two results are independent: a visible axis that isn't applicable sets shown to 1 and
  // still answers 0. A missing axis gives 0 for both.
  const TXGraphAxisFormat* axis = m_block ? m_block->GetAxis(index, secondary) : nullptr;
  shown = axis && axis->IsVisible() ? 1 : 0;
  return axis && axis->IsApplicable() ? 1 : 0;
}

int32_t TXGraphViewAxesModel::Gridlines(int index, int secondary, int32_t& shown) const {
  const TXGraphAxisFormat* axis = m_block ? m_block->GetAxis(index, secondary) : nullptr;
  shown = axis && axis->HasMajorGridlines() ? 1 : 0;
  return axis && axis->IsApplicable() ? 1 : 0;
}

void TXGraphViewAxesModel::Show(int index, int secondary, int32_t shown) {
  // An axis the chart doesn't have is passed over silently.
  if (TXGraphAxisFormat* axis = m_block ? m_block->GetAxis(index, secondary) : nullptr) axis->SetVisible(shown);
}

void TXGraphViewAxesModel::ShowGridlines(int index, int secondary, int32_t shown) {
  if (TXGraphAxisFormat* axis = m_block ? m_block->GetAxis(index, secondary) : nullptr)
    axis->SetMajorGridlines(shown);
}

void TXGraphViewAxesModel::BeginChange() { BeginChartChange(m_block); }
void TXGraphViewAxesModel::EndChange(int32_t isApply) { EndChartChange(m_block, isApply); }

// ---- Data labels.

TXGraphBlockFmt* TXGraphViewDataLabelModel::Block() const { return m_group ? m_group->GetOwner() : nullptr; }

int32_t TXGraphViewDataLabelModel::GetDataLabelType() { return m_group ? m_group->GetDataLabelType() : 0; }

void TXGraphViewDataLabelModel::SetDataLabelType(int32_t type) {
  if (m_group) m_group->SetDataLabelType(type);
}

// Block() is null without a group, so m_group is set wherever the switch reads it.
int32_t TXGraphViewDataLabelModel::IsDataLabelTypeAllowed(int32_t type) {
  const TXGraphBlockFmt* block = Block();
  if (!block || type < 0) return 0;
  switch (block->GetType()) {
    case 0:
      // Label types 2 and 4 depend on the group's subtype: type 2 is allowed with subtype 2 and
      // refused with subtype 1.
      return type == 0 || type == 1 || type == 3 || ((type == 2 || type == 4) && m_group->GetSubType() == 2);
    case 1:
      return type == 0;
    case 2:
      return type == 0 || type == 1 || type == 3;
    case 3:
      // Negative types were refused above, so every other value passes here.
      return 1;
    default:
      return 0;
  }
}

// The group's labels change as part of its owner, so the change is opened and executed on the
// whole block.
void TXGraphViewDataLabelModel::BeginChange() { BeginChartChange(Block()); }
void TXGraphViewDataLabelModel::EndChange(int32_t isApply) { EndChartChange(Block(), isApply); }
