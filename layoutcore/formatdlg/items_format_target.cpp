/*
 * Reads and changes the row and column sections behind the first usable selected object. Attach
 * has to come first, as it finds the two sections and the report that the other methods work on.
 * The setters change the model and raise change levels but lay nothing out; ApplyChanges then
 * marks the blocks of the whole selection, updates the layout if asked, and ends the user action.
 */
#include "layoutcore/formatdlg/items_format_target.h"

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/zone_iterators.h"

namespace {

// The block of a selected object: a cell's owner, a section's block.
TXReportBlockFmt* BlockOf(TXFirst* object) {
  if (auto* item = dynamic_cast<TXSectionCapItemFmt*>(object)) return item->GetOwnerFormat();
  if (auto* section = dynamic_cast<TXSectionFmt*>(object)) return section->GetBlock();
  return nullptr;
}

}  // namespace

TXSuccess TXItemsFormatTarget::Attach(const std::vector<TXFirst*>& objects, TXSelectionController* selection) {
  m_objects = objects;
  m_selection = selection;
  m_report = selection ? selection->GetReport() : nullptr;
  m_row = m_column = nullptr;
  for (TXFirst* object : objects) {
    if (auto* item = dynamic_cast<TXSectionCapItemFmt*>(object)) {
      // Axis 1 gives the row section and axis 0 the column section.
      m_row = item->GetAxisSection(1);
      m_column = item->GetAxisSection(0);
    } else if (auto* section = dynamic_cast<TXSectionFmt*>(object)) {
      TXReportBlockFmt* block = section->GetBlock();
      // A section knows just its own axis, so the other one is the head section of its block, or
      // null when it has no block.
      m_row = section->IsRowAxis() ? section : (block ? block->GetRowHead() : nullptr);
      m_column = section->IsRowAxis() ? (block ? block->GetColumnHead() : nullptr) : section;
    } else {
      // Skips an object that is neither a cell nor a section, without reaching the break below.
      continue;
    }
    break;  // the first selected position only
  }
  // Without a selection controller the report is found through the row's block. If that fails too,
  // ApplyChanges still marks the blocks but stops there.
  if (!m_report && m_row && m_row->GetBlock())
    m_report = dynamic_cast<_TXReport*>(m_row->GetBlock()->GetOwnerReport());
  return m_row && m_column ? TXSuccess::Success() : TXSuccess::Failure();
}

TXReportBlockFmt* TXItemsFormatTarget::Block() const { return m_row ? m_row->GetBlock() : nullptr; }

int32_t TXItemsFormatTarget::HasItemsPage() { return m_row && m_row->GetGenerators().GetSize() > 0 ? 1 : 0; }

void TXItemsFormatTarget::ApplyChanges(TXBool refreshNow) {
  for (TXFirst* object : m_objects)
    if (TXReportBlockFmt* block = BlockOf(object)) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelLayoutOption);
  if (!m_report) return;
  // A compute that fails keeps the old layout and its level for the next pass.
  if (refreshNow) (void)m_report->UpdateLayout(nullptr);
  // Reached with or without a refresh, and after a failed one.
  m_report->EndUserAction(1);
}

// ---- options

int32_t TXItemsFormatTarget::ReadFlag(const TXSectionFmt* section, uint32_t flag, int32_t& value) {
  // A missing section answers mixed and leaves value as the caller had it.
  if (!section) return kTXValueMixed;
  value = (section->GetFlags() & flag) != 0 ? 1 : 0;
  return kTXValueOne;
}

void TXItemsFormatTarget::WriteFlag(TXSectionFmt* section, uint32_t flag, int32_t value) {
  if (!section) return;
  const uint32_t flags = value ? section->GetFlags() | flag : section->GetFlags() & ~flag;
  // Writing the state a flag already has raises no change level. With flags 5 and flag 4, value 0
  // gives 1 and is stored, while value 1 gives 5 again and returns here.
  if (flags == section->GetFlags()) return;
  section->SetFlags(flags);
  if (m_report) m_report->PropagateChangeLevel(TXBlockFmt::kLevelLayoutOption);
}

int32_t TXItemsFormatTarget::GetRowOptionB(int32_t& value) { return ReadFlag(m_row, kRowOptionB, value); }
int32_t TXItemsFormatTarget::GetRowOptionA(int32_t& value) { return ReadFlag(m_row, kRowOptionA, value); }
int32_t TXItemsFormatTarget::GetColumnOptionB(int32_t& value) { return ReadFlag(m_column, kColumnOptionB, value); }
int32_t TXItemsFormatTarget::GetColumnOptionA(int32_t& value) { return ReadFlag(m_column, kColumnOptionA, value); }
void TXItemsFormatTarget::SetRowOptionB(int32_t value) { WriteFlag(m_row, kRowOptionB, value); }
void TXItemsFormatTarget::SetRowOptionA(int32_t value) { WriteFlag(m_row, kRowOptionA, value); }
void TXItemsFormatTarget::SetColumnOptionB(int32_t value) { WriteFlag(m_column, kColumnOptionB, value); }
void TXItemsFormatTarget::SetColumnOptionA(int32_t value) { WriteFlag(m_column, kColumnOptionA, value); }

// ---- break variable

int32_t TXItemsFormatTarget::GetSectionVariable(TXVariable& variable, TXVariableDictionnary*& dictionary) {
  TXReportBlockFmt* block = Block();
  if (!block || !m_row || m_row->GetGenerators().GetSize() == 0) return kTXValueAbsent;
  // Only the first generator counts. It is handed out even when the dictionary does not know it
  // and the answer is absent.
  variable = m_row->GetGenerators().GetAt(0);
  dictionary = block->GetDictionary();
  return dictionary && dictionary->GetEntry(variable) ? kTXValueOne : kTXValueAbsent;
}

void TXItemsFormatTarget::SetSectionVariable(TXVariable variable) {
  TXVariable old = kTXNoVariable;
  TXVariableDictionnary* dictionary = nullptr;
  // Getting past this also guarantees a row section, a block and a dictionary, which the code
  // below uses without asking again.
  if (GetSectionVariable(old, dictionary) == kTXValueAbsent || old == variable) return;
  const TXVariableEntry* entry = dictionary->GetEntry(variable);
  // Checked before anything is changed, so an unknown variable or one of another type leaves the
  // block as it was.
  if (!entry || (entry->GetType() != 0 && entry->GetType() != 2)) return;
  TXReportBlockFmt* block = Block();
  if (TXSortDescrList* sorts = block->GetSortList(0))
    for (int i = 0; i < sorts->GetSize(); ++i)
      if (TXSortDescr* sort = sorts->GetAt(i); sort && sort->GetVariable() == old) sort->SetVariable(variable);
  TXBreakDescrList* breaks = block->GetBreakList(0);
  // Breaks belong to row sections by position: the section after the head has level 1 and uses the
  // break at 1.
  const int level = TXSectionFmt::IndexOf(block->GetRowHead(), m_row);
  if (TXBreakDescriptor* brk = breaks && level >= 0 ? breaks->GetAt(level) : nullptr) {
    // The new variable is added, not put in the old one's place: a break on A and B, with A
    // replaced by C, ends as B and C. release() hands the entry over to the break's list.
    if (const int at = brk->IndexOf(old); at >= 0) (void)brk->RemoveAt(at);
    auto added = std::make_unique<TXBreakVarDescr>();
    if (added->Init(dictionary, variable).Succeeded()) brk->GetEntries().Add(added.release());
  }
  // The section's own list follows its break, or its instances would still
  // be told apart by the old variable.
  m_row->GetGenerators().Replace(old, variable);
  TXReportZoneFmtList* zones = block->GetZoneList();
  // Cells lie where a row band crosses a column band, so both bands of the row are paired with
  // both bands of every column: three columns make up to 12 zones.
  for (TXSectionCapFmt* band : {m_row->GetHeaderBand(), m_row->GetFooterBand()})
    for (TXSectionFmt* column = block->GetColumnHead(); band && zones && column; column = column->GetNext())
      for (TXSectionCapFmt* columnBand : {column->GetHeaderBand(), column->GetFooterBand()}) {
        TXReportZoneFmt* zone = columnBand ? zones->Find(band, columnBand) : nullptr;
        for (int a = 0; zone && a < zone->GetAlternativeCount(); ++a) {
          TXZoneCellIterator it(zone->GetAlternative(a));
          // Only cells showing the old variable are switched; other items and variables in the
          // zone stay.
          while (TXSectionCapItemFmt* item = it.Next())
            if (auto* cell = dynamic_cast<TXCellFmt*>(item);
                cell && cell->m_nKind == TXSectionCapItemFmt::kCellItem && cell->GetVariable() == old)
              (void)cell->SetFormulaVariable(variable);
        }
      }
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
}
