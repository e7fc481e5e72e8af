/*
 * Each setting of one chart is held by two blocks: the chart in the report's own format and its
 * twin in a private copy of the structure tree. Attach has to succeed first; it pairs the two by
 * their place in the flattened block lists. Getters read the report's chart, while the setters for
 * single values write both, so the copy stays fit to replace the report's format. The
 * structure-changed flag then steers the rest: ApplyChanges either replaces the format from the
 * copy or runs the chart's own changes, and the data model is read from and built into the
 * matching block.
 */
#include "layoutcore/formatdlg/graph_edit_target.h"

#include <algorithm>

#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/block_format_target.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/graph_model.h"

TXGraphEditTarget::TXGraphEditTarget() = default;
TXGraphEditTarget::~TXGraphEditTarget() = default;

// The twin and the view node point into the old copy, so they are cleared before it is released. A
// failed call still leaves m_block set, so the result has to be checked rather than GetGraphBlock.
TXSuccess TXGraphEditTarget::Attach(TXGraphBlockFmt* chart) {
  m_block = chart;
  m_twin = nullptr;
  m_viewNode = nullptr;
  m_copy.reset();
  m_report = chart ? dynamic_cast<_TXReport*>(chart->GetOwnerReport()) : nullptr;
  if (!m_report) return TXSuccess::Failure();
  m_copy.reset(m_report->BuildStructureTree());
  if (!m_copy) return TXSuccess::Failure();
  // The pairing relies on both lists giving the blocks in the same order. If the chart is the
  // fourth block of the report, m_twinIndex is 3 and the twin is copied[3].
  const std::vector<TXBlockFmt*> own = TXBlockFormatTarget::AllBlocks(m_report->GetFormatRoot());
  const std::vector<TXBlockFmt*> copied = TXBlockFormatTarget::AllBlocks(m_copy->GetFormat());
  const auto at = std::find(own.begin(), own.end(), chart);
  m_twinIndex = static_cast<size_t>(at - own.begin());
  // A chart that is not found gives an index equal to own.size(). This test and the one against
  // the copy's length come before the index is used on the copied list.
  if (at == own.end() || m_twinIndex >= copied.size()) return TXSuccess::Failure();
  // The cast gives null when the block at that place is not a chart; the view node is then not
  // searched for and the attach fails.
  m_twin = dynamic_cast<TXGraphBlockFmt*>(copied[m_twinIndex]);
  m_viewNode = m_twin ? TXBlockFormatTarget::FindViewNode(m_copy.get(), m_twin) : nullptr;
  // A new binding starts afresh: applies take the chart's own path, and the next GetGraphModel
  // fills the caller's model again.
  m_structureChanged = false;
  m_firstModel = true;
  return m_twin && m_viewNode ? TXSuccess::Success() : TXSuccess::Failure();
}

int32_t TXGraphEditTarget::GetCommonBlockKind(long& kind) {
  kind = 5;
  return 0;
}

int32_t TXGraphEditTarget::GetDialogKey(TXString& key) {
  key = "Graph Edit Dlg";
  return 1;
}

int32_t TXGraphFormatTarget::GetDialogKey(TXString& key) {
  key = "Graph Format Dlg";
  return 1;
}

template <class F>
void TXGraphEditTarget::ForBoth(F f) {
  // The report's chart comes first, then the twin. Null entries are skipped here, so setters built
  // on this need no null test of their own.
  for (TXGraphBlockFmt* b : {m_block, m_twin})
    if (b) f(*b);
}

void TXGraphEditTarget::BeginApply() {
  // With a changed structure the marks would be pointless, because ApplyChanges then replaces the
  // format instead of running this block's changes.
  if (!m_structureChanged && m_block) m_block->ChangeAll();
}

void TXGraphEditTarget::ApplyChanges(TXBool refreshNow) {
  if (!m_block || !m_report) return;
  if (m_structureChanged && m_copy) {
    // A failed replacement keeps the report's format; the chart is found again either way.
    (void)m_report->ReplaceFromStructure(m_copy.get(), refreshNow ? 1 : 0);
    // After the replacement the report may hold other block objects, so the chart is looked up
    // again by the index noted in Attach. The index works because the new format comes from the
    // copy, where the twin has that place.
    const std::vector<TXBlockFmt*> now = TXBlockFormatTarget::AllBlocks(m_report->GetFormatRoot());
    if (auto* chart = m_twinIndex < now.size() ? dynamic_cast<TXGraphBlockFmt*>(now[m_twinIndex]) : nullptr)
      m_block = chart;
    // From here on, model reads, model builds and applies use the report's chart again, until
    // MarkStructureChanged is called once more.
    m_structureChanged = false;
  } else {
    m_block->ExecuteChanges(refreshNow ? 1 : 0);
  }
  // Both paths end the user action, including a replacement that failed.
  m_report->EndUserAction(1);
}

std::vector<TXBlockFmt*> TXGraphEditTarget::PlacedBlocks() const {
  std::vector<TXBlockFmt*> out;
  for (TXGraphBlockFmt* b : {m_block, m_twin})
    if (b) out.push_back(b);
  return out;
}

int32_t TXGraphEditTarget::GetOption(int word, int32_t& value) {
  if (!m_block) return kTXValueAbsent;
  // Only the report's chart is in the list, so the twin cannot influence the answer.
  return ReadOptionWord({m_block}, word, value);
}

void TXGraphEditTarget::SetOption(int word, int32_t value) {
  if (!m_block) return;
  // Option words are counted from 1: word 11 is m_optionWords[10], and word 0 is not valid. The
  // old value must be taken before WriteOptionWord overwrites it.
  const int32_t before = static_cast<int32_t>(m_block->m_optionWords[static_cast<size_t>(word - 1)]);
  WriteOptionWord(PlacedBlocks(), word, value, 0);
  // An unchanged value raises no level here, which avoids needless geometry work on the report's
  // chart.
  if (before != value) TXBlockFmt::PropagateChangeLevel(m_block, TXBlockFmt::kLevelGeometry);
}

// ---- shading, keep flag, name

int32_t TXGraphEditTarget::GetForeColor(TXRptColor& color) {
  if (!m_block) return kTXValueAbsent;
  color = m_block->m_foreColor;
  return kTXValueOne;
}
int32_t TXGraphEditTarget::GetBackColor(TXRptColor& color) {
  if (!m_block) return kTXValueAbsent;
  color = m_block->m_backColor;
  return kTXValueOne;
}
int32_t TXGraphEditTarget::GetPattern(int32_t& pattern) {
  if (!m_block) return kTXValueAbsent;
  pattern = static_cast<int32_t>(m_block->m_nFillWord);
  return kTXValueOne;
}
void TXGraphEditTarget::SetForeColor(const TXRptColor& color) {
  // The level is raised on both blocks and without comparing colours, so setting the same colour
  // again still counts as an appearance change.
  ForBoth([&](TXGraphBlockFmt& b) {
    b.m_foreColor = color;
    TXBlockFmt::PropagateChangeLevel(&b, TXBlockFmt::kLevelAppearance);
  });
}
void TXGraphEditTarget::SetBackColor(const TXRptColor& color) {
  ForBoth([&](TXGraphBlockFmt& b) {
    b.m_backColor = color;
    TXBlockFmt::PropagateChangeLevel(&b, TXBlockFmt::kLevelAppearance);
  });
}
void TXGraphEditTarget::SetPattern(const int32_t& pattern) {
  ForBoth([&](TXGraphBlockFmt& b) {
    b.m_nFillWord = static_cast<uint32_t>(pattern);
    TXBlockFmt::PropagateChangeLevel(&b, TXBlockFmt::kLevelAppearance);
  });
}

int32_t TXGraphEditTarget::GetKeepFlag(int32_t& value, TXBool) {
  if (!m_block) return kTXValueAbsent;
  value = static_cast<int32_t>(m_block->m_nPageFlag);
  return kTXValueOne;
}
void TXGraphEditTarget::SetKeepFlag(int32_t value, TXBool) {
  ForBoth([&](TXGraphBlockFmt& b) { b.m_nPageFlag = static_cast<uint32_t>(value); });
  // Unlike colours and pattern, this flag counts as a geometry change, and only the report's chart
  // is raised.
  if (m_block) TXBlockFmt::PropagateChangeLevel(m_block, TXBlockFmt::kLevelGeometry);
}

int32_t TXGraphEditTarget::GetBlockName(TXString& name) {
  if (!m_block) return kTXValueAbsent;
  name = m_block->GetName();
  return kTXValueOne;
}
void TXGraphEditTarget::SetBlockName(const TXString& name) {
  ForBoth([&](TXGraphBlockFmt& b) { b.SetName(name); });
}

// ---- chart options

int32_t TXGraphEditTarget::GetGraphType() { return m_block ? m_block->GetType() : 0; }
void TXGraphEditTarget::SetGraphType(int32_t type) {
  ForBoth([&](TXGraphBlockFmt& b) { b.SetType(type); });
}
int32_t TXGraphEditTarget::HasLegend() { return m_block && m_block->HasLegend() == 1 ? 1 : 0; }
void TXGraphEditTarget::ShowLegend(TXBool show) {
  ForBoth([&](TXGraphBlockFmt& b) { (void)b.ShowLegend(show ? 1 : 0); });
}
int32_t TXGraphEditTarget::HasTitle() { return m_block && m_block->HasTitle() == 1 ? 1 : 0; }
void TXGraphEditTarget::ShowTitle(TXBool show) {
  ForBoth([&](TXGraphBlockFmt& b) { (void)b.ShowTitle(show ? 1 : 0); });
}
int32_t TXGraphEditTarget::GetTitleFormula(TXString& formula) {
  formula.Empty();
  return kTXValueOne;
}
void TXGraphEditTarget::SetTitleFormula(TXString formula) {
  ForBoth([&](TXGraphBlockFmt& b) {
    // Each block has its own title object. Where GetTitle gives null the formula is dropped for
    // that block, since no title is created here.
    if (TXGraphTitleFormat* title = b.GetTitle()) title->SetFormula(formula);
  });
}

int32_t TXGraphEditTarget::AxisVisible(int index, int secondary) {
  // The secondary axis is index 0 with secondary set to 1. An axis that does not exist is reported
  // as hidden, the same as one that is switched off.
  const TXGraphAxisFormat* axis = m_block ? m_block->GetAxis(index, secondary) : nullptr;
  return axis && axis->IsVisible() ? 1 : 0;
}
void TXGraphEditTarget::ShowAxis(int index, int secondary, TXBool show) {
  ForBoth([&](TXGraphBlockFmt& b) {
    if (TXGraphAxisFormat* axis = b.GetAxis(index, secondary)) axis->SetVisible(show ? 1 : 0);
  });
}
int32_t TXGraphEditTarget::WallShown(int index) { return m_block && m_block->HasWall(index) == 1 ? 1 : 0; }
void TXGraphEditTarget::ShowWall(int index, TXBool show) {
  ForBoth([&](TXGraphBlockFmt& b) { (void)b.ShowWall(show ? 1 : 0, index); });
}

// ---- 3-D

bool TXGraphEditTarget::Is3D() const { return m_block && m_block->GetType() == 1; }

int32_t TXGraphEditTarget::GetElevation(int16_t& value) {
  value = m_block ? static_cast<int16_t>(m_block->GetElevation()) : 0;
  return 1;
}
void TXGraphEditTarget::SetElevation(int16_t value) {
  ForBoth([&](TXGraphBlockFmt& b) { b.SetElevation(value); });
}
int32_t TXGraphEditTarget::GetRotation(int16_t& value) {
  value = m_block ? static_cast<int16_t>(m_block->GetRotation()) : 0;
  return 1;
}
void TXGraphEditTarget::SetRotation(int16_t value) {
  // The value is sign-extended before it becomes unsigned, so -1 is passed on as 4294967295.
  ForBoth([&](TXGraphBlockFmt& b) { b.SetRotation(static_cast<uint32_t>(value)); });
}
int32_t TXGraphEditTarget::GetHeightPercent(int16_t& value) {
  value = m_block ? static_cast<int16_t>(m_block->GetHeightPercent()) : 0;
  return 1;
}
void TXGraphEditTarget::SetHeightPercent(int16_t value) {
  ForBoth([&](TXGraphBlockFmt& b) { b.SetHeightPercent(static_cast<uint32_t>(value)); });
}
int32_t TXGraphEditTarget::GetPerspective(int16_t& value) {
  // Is3D also tests m_block for null, which is what guards the call on it. For other chart types
  // the caller gets 0 with the answer 0.
  value = Is3D() ? static_cast<int16_t>(m_block->GetPerspective()) : 0;
  return Is3D() ? 1 : 0;
}
void TXGraphEditTarget::SetPerspective(int16_t value) {
  // There is no chart type test here, so the value reaches both blocks even while the getter would
  // answer 0.
  ForBoth([&](TXGraphBlockFmt& b) { b.SetPerspective(static_cast<uint32_t>(value)); });
}
int32_t TXGraphEditTarget::GetOrthogonalAxes(int32_t& value) {
  value = Is3D() ? m_block->GetOrthogonalAxes() : 0;
  return Is3D() ? 1 : 0;
}
void TXGraphEditTarget::SetOrthogonalAxes(int32_t value) {
  ForBoth([&](TXGraphBlockFmt& b) { b.SetOrthogonalAxes(value); });
}
int32_t TXGraphEditTarget::GetAutoScaling(int32_t& value) {
  value = Is3D() ? m_block->GetAutoScaling() : 0;
  return Is3D() ? 1 : 0;
}
void TXGraphEditTarget::SetAutoScaling(int32_t value) {
  ForBoth([&](TXGraphBlockFmt& b) { b.SetAutoScaling(value); });
}

// ---- data

void TXGraphEditTarget::GetGraphModel(TXGraphModel& model) {
  // The twin's model is read on every call in this state; the first-time flag neither limits this
  // path nor is changed by it.
  if (m_structureChanged) {
    if (m_twin) m_twin->GetGraphModel(model);
    return;
  }
  if (!m_firstModel || !m_block) return;
  // The flag is cleared only when a chart is there to fill the model, so a call without one does
  // not use up the single read.
  m_firstModel = false;
  m_block->GetGraphModel(model);
}

TXSuccess TXGraphEditTarget::BuildFromModel(TXGraphModel& model, int32_t mode) {
  // The choice matches GetGraphModel. After a structure change the apply takes the format from the
  // copy, so a model built into the report's chart would be lost.
  TXGraphBlockFmt* into = m_structureChanged ? m_twin : m_block;
  if (!into) return TXSuccess::Failure();
  into->BuildFromModel(model, mode);
  return TXSuccess::Success();
}

TXSuccess TXGraphEditTarget::BuildFromModelCopy(TXGraphModel& model) {
  if (!m_twin) return TXSuccess::Failure();
  // The report's chart stays untouched, whatever the structure flag says, and the mode is fixed at
  // 0.
  m_twin->BuildFromModel(model, 0);
  return TXSuccess::Success();
}

TXVariableDictionnary* TXGraphEditTarget::GetGraphDictionary() { return m_block ? m_block->GetDictionary() : nullptr; }
