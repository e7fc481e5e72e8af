/*
 * Builds the tree of sections along one axis and turns measured band extents into positions.
 * ComputeOffsets needs the extents already set in the bands and the root's own offset in place,
 * then walks down the tree. Each node owns its two bands and its child list, while section, view
 * and parent are only referenced. Break values are read through the view's page map.
 */
#include "layoutcore/interact/outline_node.h"

#include "calcweave/computed_block.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/render/span_list.h"

TXOutlineNode::TXOutlineNode() = default;

TXOutlineNode::~TXOutlineNode() {
  delete m_pLeading;
  m_pChildren.reset();
  delete m_pTrailing;
}

TXSuccess TXOutlineNode::Init(int axis, TXSectionFmt* ownerSection, TXItemView* view, TXOutlineNode* parent) {
  m_pChildren = std::make_unique<TXSpanList>();
  m_pOwnerSection = ownerSection;
  m_pParent = parent;
  m_pView = view;
  return m_pChildren->Init(this, axis);
}

TXSuccess TXOutlineNode::SetLeadingPart(TXOutlineBand* band) {
  // Setting the band already held must not delete it, or the node would keep a dangling pointer.
  if (band != m_pLeading) delete m_pLeading;
  m_pLeading = band;
  return TXSuccess::Success();
}

TXSuccess TXOutlineNode::SetTrailingPart(TXOutlineBand* band) {
  if (band != m_pTrailing) delete m_pTrailing;
  m_pTrailing = band;
  return TXSuccess::Success();
}

namespace {
void ResetBand(TXOutlineBand* band) {
  if (!band) return;
  band->SetFirstValue(0);
  band->SetSecondValue(0);
}
}  // namespace

void TXOutlineNode::ResetSizes() {
  m_nTotal = 0;
  m_nOffset = 0;
  ResetBand(m_pLeading);
  for (int i = 0; m_pChildren && i < m_pChildren->GetCount(); ++i) m_pChildren->GetAt(i)->ResetSizes();
  ResetBand(m_pTrailing);
}

// With offset 100, leading extent 20, child totals 50 and 30 and trailing extent 10, the children
// land at 120 and 170 and the total is 110.
void TXOutlineNode::ComputeOffsets() {
  int64_t position = m_pLeading ? m_pLeading->GetFirstValue() : 0;
  for (int i = 0; m_pChildren && i < m_pChildren->GetCount(); ++i) {
    TXOutlineNode* child = m_pChildren->GetAt(i);
    child->SetOffset(static_cast<int32_t>(m_nOffset + position));
    // The child must be computed before its total is added, since this call sets that total.
    child->ComputeOffsets();
    position += child->GetTotalSize();
  }
  if (m_pTrailing) position += m_pTrailing->GetFirstValue();
  m_nTotal = static_cast<int32_t>(position);
}

int TXOutlineNode::GetItemCount() const {
  return m_pOwnerSection ? m_pOwnerSection->GetGenerators().GetSize() : 0;
}

TXSuccess TXOutlineNode::GetItemValue(int index, uint32_t* variable, TXTypedValue* value) const {
  // A node without a section has count 0, so every index fails here and the section is not
  // dereferenced below.
  if (index < 0 || index >= GetItemCount()) return TXSuccess::Failure();
  const TXVariable v = m_pOwnerSection->GetGenerators().GetAt(index);
  if (variable) *variable = v;
  TXReportPageMap* helper = m_pView ? m_pView->GetOutlineHelper() : nullptr;
  // The zone cell of this row band with the column tree's root band (the
  // row tree's root band is no column band: no zone cell would be found).
  TXOutlineNode* columns = m_pView ? m_pView->GetColumnOutline() : nullptr;
  TXReportPage* page = helper && columns ? helper->FindPage(m_pLeading, columns->GetLeadingPart()) : nullptr;
  // Without a page this still succeeds: the variable is filled in but the value is left as it was.
  if (!page || !value) return TXSuccess::Success();
  TXComputedBlock cells;
  if (!page->GetAccessor(cells).Succeeded()) return TXSuccess::Failure();
  return m_pOwnerSection->ReadValueAt(cells, v, 0, *value);
}
