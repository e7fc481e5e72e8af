// The styles a template carries: gathered from the cells and blocks of a
// report when it is saved, given back to another report's cells and blocks
// when only its styles are applied.

#include <memory>
#include <vector>

#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/template_manager.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"

namespace {
// The items of line 0 of every zone of the root, in zone order.
std::vector<TXSectionCapItemFmt*> FirstLineItems(TXReportFmt& root) {
  std::vector<TXSectionCapItemFmt*> out;
  TXReportZoneFmtList* zones = root.GetZoneList();
  // A root without a zone list gives an empty vector. Null cells are dropped here, so callers can
  // cast an item without testing it first.
  for (int z = 0; zones && z < zones->GetCount(); ++z)
    for (int p = 0; p < zones->GetAt(z)->GetCellCount(0, 0, 0); ++p)
      if (TXSectionCapItemFmt* item = zones->GetAt(z)->GetCell(0, 0, p, 0)) out.push_back(item);
  return out;
}

// A null caption gives an empty vector, so callers pass a missing header or footer straight in.
// Items that are not cells are left out and take no place in the numbering the callers build.
std::vector<TXCellFmt*> CaptionCells(TXPageCapFmt* caption) {
  std::vector<TXCellFmt*> out;
  for (int i = 0; caption && i < caption->GetZoneItemCount(); ++i)
    if (auto* cell = dynamic_cast<TXCellFmt*>(caption->GetZoneItem(i))) out.push_back(cell);
  return out;
}
}  // namespace

// Walks the first-line items once to collect titles and pick one block, then adds the caption
// styles and writes the lot in a single call. Every style put in is a fresh copy, so the
// description never shares one with a live cell.
TXSuccess _TXTemplateManager::WriteStyles(TXStorage* container) {
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  if (!root) return TXSuccess::Failure();
  TXReportStyleDescription gathered;
  TXReportBlockFmt* source = nullptr;
  TXReportBlockFmt* fallback = nullptr;
  bool title = false;
  for (TXSectionCapItemFmt* item : FirstLineItems(*root)) {
    if (auto* block = dynamic_cast<TXReportBlockFmt*>(item)) {
      // The first crosstab-like block wins and ends the search. Until one turns up, each
      // table-like block replaces the last: table A, table B, crosstab C gives C, and without C it
      // gives B.
      if (!source && block->IsCrosstabLike()) source = block;
      else if (!source && block->IsTableLike()) fallback = block;
    } else if (auto* cell = dynamic_cast<TXCellFmt*>(item); cell && cell->GetCellStyle()) {
      TXSectionFmt* section = cell->GetAxisSection(1);
      // A cell outside the row head counts as a section title only when it shows the variable of
      // its section's first generator. The size is tested before GetAt(0), as a section may have
      // no generators.
      if (section && section != root->GetRowHead()) {
        if (section->GetGenerators().GetSize() > 0 && section->GetGenerators().GetAt(0) == cell->GetVariable())
          gathered.AddSectionTitleStyle(new TXCellStyle(*cell->GetCellStyle()));
      } else if (section && !title) {
        // Only the first styled cell of the row head supplies the title style; later ones are
        // passed over.
        gathered.SetTitleStyle(new TXCellStyle(*cell->GetCellStyle()));
        title = true;
      }
    }
  }
  if (TXReportBlockFmt* from = source ? source : fallback) {
    auto block = std::make_unique<TXReportBlockStyleDescription>();
    // Direction 1 fills the description from the block; ApplyStyles uses 0 for the other way. If
    // the exchange fails, the unique_ptr frees the description and the remaining styles are still
    // written.
    if (from->ExchangeStyles(1, block.get()).Succeeded()) {
      block->SetBackColor(from->m_backColor);
      block->SetForeColor(from->m_foreColor);
      gathered.AddBlockStyle(block.release());
    }
  }
  int position = 0;
  for (TXCellFmt* cell : CaptionCells(root->GetPageHeader()))
    if (cell->GetCellStyle()) gathered.SetPageHeaderStyle(new TXCellStyle(*cell->GetCellStyle()), position++);
  // Header and footer positions are numbered separately, each from 0.
  position = 0;
  for (TXCellFmt* cell : CaptionCells(root->GetPageFooter()))
    if (cell->GetCellStyle()) gathered.SetPageFooterStyle(new TXCellStyle(*cell->GetCellStyle()), position++);
  return gathered.WriteStyles(container);
}

// Reads the whole description before touching the report, then restyles the first-line items,
// takes over the report object and deals with the captions. The description goes to the report
// only when all of that has succeeded.
TXSuccess _TXTemplateManager::ApplyStyles(TXStorage* container) {
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  if (!root) return TXSuccess::Failure();
  auto styles = std::make_unique<TXReportStyleDescription>();
  // A damaged "Styles" stream changes no style.
  if (styles->ReadStyles(container).Failed()) return TXSuccess::Failure();
  // Blocks and section titles have a cursor each, so a block standing between two title cells does
  // not shift the titles.
  uint16_t blockIndex = 0, titleIndex = 0;
  for (TXSectionCapItemFmt* item : FirstLineItems(*root)) {
    if (auto* block = dynamic_cast<TXReportBlockFmt*>(item)) {
      const TXReportBlockStyleDescription* description = styles->NextBlockStyle(blockIndex);
      if (!description) continue;
      // A chart skips the exchange but still takes the two colours below. The cast is needed
      // because the same call fills the description when run in direction 1.
      if (block->GetBlockKind() != TXBlockFmt::kChart)
        (void)block->ExchangeStyles(0, const_cast<TXReportBlockStyleDescription*>(description));  // a block that takes none keeps its own
      block->m_backColor = description->GetBackColor();
      block->m_foreColor = description->GetForeColor();
    } else if (auto* cell = dynamic_cast<TXCellFmt*>(item)) {
      // Row head cells all share the one title style and do not use up a section title. A missing
      // style leaves the cell with its own.
      const TXCellStyle* style = cell->GetAxisSection(1) == root->GetRowHead() ? styles->GetTitleStyle()
                                                                                : styles->NextSectionTitleStyle(titleIndex);
      if (style) cell->SetCellStyle(new TXCellStyle(*style));
    }
  }
  // Must come before the captions: MapCaptionVariables deletes the template format that the object
  // is taken from.
  if (TakeReportObjectOnStylesRoad().Failed()) return TXSuccess::Failure();
  // Without kPageCaptions the report keeps its own captions and only their styles change. With it,
  // the template's captions replace them.
  if (!(m_nFlags & kPageCaptions)) {
    int position = 0;
    for (TXCellFmt* cell : CaptionCells(root->GetPageHeader()))
      if (const TXCellStyle* style = styles->GetPageHeaderStyle(position++)) cell->SetCellStyle(new TXCellStyle(*style));
    position = 0;
    for (TXCellFmt* cell : CaptionCells(root->GetPageFooter()))
      if (const TXCellStyle* style = styles->GetPageFooterStyle(position++)) cell->SetCellStyle(new TXCellStyle(*style));
  } else if (m_pTemplateFormat && m_pTemplateDictionary) {
    if (MapCaptionVariables().Failed()) return TXSuccess::Failure();
  }
  // The pointer is given up here, so nothing after this line may use styles.
  m_pReport->SetStyleDescription(styles.release());
  return TXSuccess::Success();
}

// Having nothing to take (flag not set, no template format, no root) counts as success, so
// ApplyStyles carries on.
TXSuccess _TXTemplateManager::TakeReportObjectOnStylesRoad() {
  TXReportFmt* root = m_pReport ? m_pReport->GetFormatRoot() : nullptr;
  if (!(m_nFlags & kReportObject) || !m_pTemplateFormat || !root) return TXSuccess::Success();
  // The item is read from the template format before that format lets go of it; the other order
  // would lose it.
  root->SetOleItem(m_pTemplateFormat->GetOleItem());
  m_pTemplateFormat->ReleaseOleItem();
  return TXSuccess::Success();
}

// Lists the variables used on the template side and on the report side, matches them, points the
// template's captions at the report's dictionary, and then moves those captions into the report's
// page. The caller has already checked the template format and its dictionary.
TXSuccess _TXTemplateManager::MapCaptionVariables() {
  TXReportFmt* root = m_pReport->GetFormatRoot();
  TXReportPageFmt* templatePage = m_pTemplateFormat->GetPageFormat();
  TXReportPageFmt* reportPage = root->GetPageFormat();
  if (!templatePage || !reportPage || !m_pReportDictionary) return TXSuccess::Failure();
  m_templateUsages.clear();
  for (TXPageCapFmt* caption : {templatePage->GetPageHeader(), templatePage->GetPageFooter()})
    for (TXCellFmt* cell : CaptionCells(caption))
      if (cell->GetVariable()) m_templateUsages.push_back({cell->GetVariable(), -1, 5});
  AddFormulaReferences(m_pTemplateDictionary.get(), m_templateUsages);
  // The report side: its zones' and captions' variables (the format itself
  // is not collected as a block here).
  std::vector<TXVariableUsage> reportSide;
  // Collected into a local first, so a failure leaves m_reportUsages as it was. MatchFull takes no
  // arguments, so both usage lists have to be in their members before it runs.
  if (CollectUsages(root, false, reportSide).Failed()) return TXSuccess::Failure();
  m_reportUsages = std::move(reportSide);
  if (MatchFull().Failed()) return TXSuccess::Failure();
  for (TXPageCapFmt* caption : {templatePage->GetPageHeader(), templatePage->GetPageFooter()}) {
    if (!caption) continue;
    caption->SetDictionary(m_pReportDictionary);
    for (TXCellFmt* cell : CaptionCells(caption))
      if (RemapFreeCell(cell).Failed()) return TXSuccess::Failure();
    if (RemapParts(caption).Failed()) return TXSuccess::Failure();
  }
  // The captions are detached from the template page before the format is deleted below.
  reportPage->SetPageHeader(templatePage->RemoveHeader(0));
  reportPage->SetPageFooter(templatePage->RemoveFooter(0));
  delete m_pTemplateFormat;
  // Cleared so that later tests of the pointer, such as the one in TakeReportObjectOnStylesRoad,
  // see that the format is gone.
  m_pTemplateFormat = nullptr;
  return TXSuccess::Success();
}
