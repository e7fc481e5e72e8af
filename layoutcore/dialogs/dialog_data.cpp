/*
 * Carries the selected objects between the report and its dialogs: it gathers them, answers what
 * they have in common, writes the chosen values and closes the user action. TXDlgData::Fill stores
 * each object beside its kind and takes the block and report from the selection or the first
 * object. The derived classes change the model through their setters, or in Apply itself when
 * inserting cells. Applying marks the block with a change level, recomputes the layout in most
 * cases only for flag 1, and then ends the action, so the setters have to run first.
 */
#include "layoutcore/dialogs/dialog_data.h"

#include <algorithm>
#include <set>
#include <utility>

#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "layoutcore/document/report.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "tx/report_sheet_interface.h"

namespace {

// The kind of an entry the selection holds without a hit path.
int KindOfObject(const TXFirst* object) {
  // The block test has to come first: a block is also a TXSectionCapItemFmt and would otherwise be
  // classed by its owner, as a part or a cell.
  if (const auto* block = dynamic_cast<const TXBlockFmt*>(object))
    return block->GetBlockKind() == TXBlockFmt::kChart ? TXDlgData::kKindChart : TXDlgData::kKindBlock;
  if (const auto* item = dynamic_cast<const TXSectionCapItemFmt*>(object)) {
    // An item counts as a part when its owner is a table or crosstab; without an owner the kind is
    // 0 and it counts as a cell.
    const TXReportBlockFmt* owner = item->GetOwnerFormat();
    const int kind = owner ? owner->GetBlockKind() : 0;
    return kind == TXBlockFmt::kTable || kind == TXBlockFmt::kCrosstab ? TXDlgData::kKindPart : TXDlgData::kKindCell;
  }
  return TXDlgData::kKindArea;
}

// The block a selected object belongs to: itself, or its owner.
TXBlockFmt* BlockOf(TXFirst* object) {
  // The order matters here too: as a block is also an item, testing for items first would answer
  // the block's owner instead of the block.
  if (auto* block = dynamic_cast<TXBlockFmt*>(object)) return block;
  if (auto* item = dynamic_cast<TXSectionCapItemFmt*>(object)) return item->GetOwnerFormat();
  return nullptr;
}

bool IsBlockKind(int kind) { return kind == TXDlgData::kKindBlock || kind == TXDlgData::kKindChart; }

bool IsGrid(const TXBlockFmt* block) {
  return block && (block->GetBlockKind() == TXBlockFmt::kTable || block->GetBlockKind() == TXBlockFmt::kCrosstab);
}

}  // namespace

TXPtrArrayOf<TXFirst> TXDlgData::Items(const std::vector<TXFirst*>& objects) {
  TXPtrArrayOf<TXFirst> items;
  items.SetElementClass(nullptr);
  for (TXFirst* object : objects) items.Add(object);
  return items;
}

// Items and kinds are parallel lists read with one index, so they are emptied together.
void TXDlgData::Clear() {
  m_items.clear();
  m_kinds.clear();
  m_block = nullptr;
  m_controller = nullptr;
  m_report = nullptr;
}

TXSuccess TXDlgData::Fill(const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection) {
  Clear();
  // Without a selection the controller stays null and every kind is worked out from the object
  // itself.
  if (selection) {
    m_controller = selection->GetController();
    m_report = selection->GetReport();
  }
  for (int i = 0; i < items.GetSize(); ++i) {
    TXFirst* object = items.GetAt(i);
    // Kinds are matched by position, so the items must come in the order of the selection's
    // entries. Items beyond its count, and entries of kind 0, fall back to KindOfObject.
    int kind = selection && i < selection->GetCount() ? selection->GetEntryKind(i) : 0;
    if (kind == 0) kind = KindOfObject(object);
    m_kinds.push_back(kind);
    m_items.push_back(object);
  }
  // The first object alone decides the block. Later objects from other blocks stay in the list,
  // but the change level goes to this block.
  if (!m_items.empty()) m_block = BlockOf(m_items.front());
  if (!m_report && m_block) m_report = dynamic_cast<_TXReport*>(m_block->GetReport());
  return TXSuccess::Success();
}

void TXDlgData::Finish(TXBlockFmt* block, int level, int flag) {
  // The level is set before the layout pass so that the pass can see it, and even when there is no
  // report to recompute.
  if (block) TXBlockFmt::PropagateChangeLevel(block, level);
  if (!m_report) return;
  // A failed recomputation keeps the old layout; the level stays for the next pass.
  if (flag == 1) (void)m_report->UpdateLayout(nullptr);
  // Ending the action comes last so that the recomputation still falls inside it.
  m_report->EndUserAction(1);
}

// Replaces each selected block by the items collected from it and passes other items through, so
// that a size set on a block reaches its cells. Objects that are neither are dropped. Duplicates
// are not removed: a cell selected along with its block can come out twice.
std::vector<TXSectionCapItemFmt*> TXDlgData::ExpandedItems() const {
  std::vector<TXSectionCapItemFmt*> out;
  for (size_t i = 0; i < m_items.size(); ++i) {
    auto* report = dynamic_cast<TXReportBlockFmt*>(m_items[i]);
    if (IsBlockKind(m_kinds[i]) && report) {
      TXItemCollector items;
      (void)items.CollectFromBlock(report, true);  // what was collected counts
      for (int k = 0; k < items.GetSize(); ++k) out.push_back(items.GetAt(k));
    } else if (auto* item = dynamic_cast<TXSectionCapItemFmt*>(m_items[i])) {
      out.push_back(item);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Heights and widths

bool TXDialogData20842::Common(bool height, int& out) const {
  // 0 stands for no size seen yet, so an empty selection succeeds with 0. Heights of 300 and 300
  // give 300; 300 and 600 give false with out set to 0.
  int held = 0;
  for (TXSectionCapItemFmt* item : ExpandedItems()) {
    const int value = height ? item->GetHeight() : item->GetWidth();
    if (held == 0) held = value;
    else if (value != held) {
      out = 0;
      return false;
    }
  }
  out = held;
  return true;
}

bool TXDialogData20842::CommonFlag(uint32_t bit, int& out) const {
  // Unlike a size, a flag can validly be 0, so a separate marker tells the first item apart. Items
  // that are not cells count as having the flag clear.
  bool first = true;
  int reference = 0;
  for (TXSectionCapItemFmt* item : ExpandedItems()) {
    const auto* cell = dynamic_cast<const TXCellFmt*>(item);
    const int value = cell && (cell->m_nFlags & bit) != 0 ? 1 : 0;
    if (first) reference = value;
    else if (value != reference) {
      out = 0;
      return false;
    }
    first = false;
  }
  out = reference;
  return true;
}

bool TXDialogData20842::GetCommonHeight(int& out) const { return Common(true, out); }
bool TXDialogData20842::GetCommonWidth(int& out) const { return Common(false, out); }
bool TXDialogData20842::GetCommonHeightFlag(int& out) const { return CommonFlag(kHeightFlag, out); }
bool TXDialogData20842::GetCommonWidthFlag(int& out) const { return CommonFlag(kWidthFlag, out); }

void TXDialogData20842::SetHeight(int twips) {
  // 0 is what an empty number field sends, and it leaves every item at the height it has.
  if (twips == 0) return;
  for (TXSectionCapItemFmt* item : ExpandedItems()) item->SetHeight(twips);
}

void TXDialogData20842::SetWidth(int twips) {
  if (twips == 0) return;
  for (TXSectionCapItemFmt* item : ExpandedItems()) item->SetWidth(twips);
}

void TXDialogData20842::SetHeightFlag(bool on) {
  // The flag exists on cells alone, so other items are passed over. The other bits of the cell's
  // flags are kept.
  for (TXSectionCapItemFmt* item : ExpandedItems())
    if (auto* cell = dynamic_cast<TXCellFmt*>(item)) cell->m_nFlags = on ? cell->m_nFlags | kHeightFlag : cell->m_nFlags & ~kHeightFlag;
}

void TXDialogData20842::SetWidthFlag(bool on) {
  for (TXSectionCapItemFmt* item : ExpandedItems())
    if (auto* cell = dynamic_cast<TXCellFmt*>(item)) cell->m_nFlags = on ? cell->m_nFlags | kWidthFlag : cell->m_nFlags & ~kWidthFlag;
}

void TXDialogData20842::Apply(int flag) {
  auto* block = dynamic_cast<TXReportBlockFmt*>(GetBlock());
  // Spreading applies to tables and crosstabs; for other blocks the sizes written by the setters
  // stand as they are and only Finish follows.
  if (IsGrid(block)) {
    for (int i = 0; i < GetCount(); ++i) {
      auto* item = dynamic_cast<TXSectionCapItemFmt*>(GetItem(i));
      if (!item || IsBlockKind(GetKind(i))) continue;
      // A cell the block does not hold keeps its own size only.
      (void)block->SetLineHeight(item, item->GetHeight());
      if (block->GetBlockKind() == TXBlockFmt::kCrosstab) (void)block->SetColumnWidth(item, item->GetWidth());
    }
    (void)block->Relayout();  // the sizes stay set when the cells cannot be placed again
  }
  // Runs for every kind of block, since it is also what ends the user action. A block that is not
  // a TXReportBlockFmt became null in the cast and gets no change level.
  Finish(block, TXBlockFmt::kLevelGeometry, flag);
}

// ---------------------------------------------------------------------------
// Alignment

namespace {

bool SizesItself(const TXSectionCapItemFmt* item) {
  // A null item gives false, because a dynamic_cast of null is null and the option is then not
  // read.
  return dynamic_cast<const TXBlockFmt*>(item) && item->m_nOption1 == 0;
}

// Width and height: the stored ones, or a block's content extent.
std::pair<int32_t, int32_t> Extent(const TXSectionCapItemFmt* item) {
  // For a block that sizes itself the stored width and height are not used; its extent is summed
  // up from its columns and its break heights.
  if (SizesItself(item))
    if (const auto* block = dynamic_cast<const TXReportBlockFmt*>(item))
      return {block->GetColumnCapsTotal(), block->GetTotalBreakHeight()};
  return {item->GetWidth(), item->GetHeight()};
}

}  // namespace

TXSuccess TXDialogData20527::Fill(const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection) {
  (void)TXDlgData::Fill(items, selection);
  // Aligning needs a reference and at least one other object. On failure the items are still
  // stored, and Align checks the count again.
  return GetCount() > 1 ? TXSuccess::Success() : TXSuccess::Failure();
}

bool TXDialogData20527::HasBlockHeights() const {
  for (int i = 0; i < GetCount(); ++i)
    if (IsBlockKind(GetKind(i)) && SizesItself(dynamic_cast<TXSectionCapItemFmt*>(GetItem(i)))) return false;
  return true;
}

bool TXDialogData20527::HasItemWidths() const {
  for (int i = 0; i < GetCount(); ++i) {
    const auto* block = dynamic_cast<const TXBlockFmt*>(GetItem(i));
    // Here only crosstabs that size themselves matter; other blocks and plain items do not change
    // the answer.
    if (block && block->GetBlockKind() == TXBlockFmt::kCrosstab && SizesItself(block)) return false;
  }
  return true;
}

void TXDialogData20527::Align(int kind) {
  // The range check relies on kTop and kCentre being the first and last kinds, and the choice
  // between SetTop and SetLeft below relies on the vertical kinds ending at kMiddle.
  if (kind < kTop || kind > kCentre || GetCount() < 2) return;
  auto* reference = dynamic_cast<TXSectionCapItemFmt*>(GetItem(0));
  if (!reference) return;
  // The first object is the reference and is not aligned itself. Its position is copied up front,
  // and every other item is placed against that copy.
  const TXModelPoint origin = reference->m_position;
  const auto [w0, h0] = Extent(reference);
  // Starting from 0 means only negative positions are recorded, so a layout that already fits is
  // not shifted.
  int32_t leastLeft = 0, leastTop = 0;
  std::vector<TXSectionCapItemFmt*> items{reference};
  for (int i = 1; i < GetCount(); ++i) {
    auto* item = dynamic_cast<TXSectionCapItemFmt*>(GetItem(i));
    if (!item) continue;
    items.push_back(item);
    const auto [w, h] = Extent(item);
    TXModelPoint p = item->m_position;
    switch (kind) {
      case kTop: p.y = origin.y; break;
      // With the reference at y 1000 and 400 high, an item 100 high goes to 1000 + 400 - 100 =
      // 1300; kMiddle puts it at 1000 + 200 - 50 = 1150.
      case kBottom: p.y = origin.y + h0 - h; break;
      case kMiddle: p.y = origin.y + h0 / 2 - h / 2; break;
      case kLeft: p.x = origin.x; break;
      case kRight: p.x = origin.x + w0 - w; break;
      default: p.x = origin.x + w0 / 2 - w / 2; break;
    }
    if (kind <= kMiddle) item->SetTop(p);
    else item->SetLeft(p);
    leastLeft = std::min(leastLeft, p.x);
    leastTop = std::min(leastTop, p.y);
  }
  // Nothing may leave its section: every item moves back in together.
  for (TXSectionCapItemFmt* item : items) {
    // The reference moves too, which keeps the alignment. Bottom-aligning an item 400 high with a
    // reference at y 0 and 100 high gives -300, so both move down by 300, to 0 and 300.
    if (leastLeft < 0) item->SetLeft({item->m_position.x - leastLeft, item->m_position.y});
    if (leastTop < 0) item->SetTop({item->m_position.x, item->m_position.y - leastTop});
  }
}

// Align has already moved the items, so all that is left is to mark the geometry as changed and
// close the action.
void TXDialogData20527::Apply(int flag) { Finish(GetBlock(), TXBlockFmt::kLevelGeometry, flag); }

// ---------------------------------------------------------------------------
// Spacing settings

TXSuccess TXDialogData20529::Fill(const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection) {
  // Kinds are not needed here, so the base Fill is not used. The items are kept even when the
  // selection or report is missing and the call fails.
  m_items.clear();
  for (int i = 0; i < items.GetSize(); ++i) m_items.push_back(items.GetAt(i));
  m_selection = selection;
  m_report = selection ? selection->GetReport() : nullptr;
  return m_selection && m_report ? TXSuccess::Success() : TXSuccess::Failure();
}

bool TXDialogData20529::GetValue(int query, int& out) const {
  static constexpr int kAnswers[8] = {0, 0, 0, 0, 0, 1, 12, 13};
  // Queries count from 1: query 6 reads index 5 and gives 1, query 8 gives 13. A query outside 1
  // to 8 gives 0, and the call still returns true.
  out = query >= 1 && query <= 8 ? kAnswers[query - 1] : 0;
  return true;
}

void TXDialogData20529::Apply(int flag) {
  // The block is looked up from the first item at this point, as Fill stored none; an empty list
  // simply skips the marking.
  if (TXBlockFmt* block = m_items.empty() ? nullptr : BlockOf(m_items.front()))
    TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelLayoutOption);
  if (!m_report) return;
  if (flag == 1) (void)m_report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
  m_report->EndUserAction(1);
}

// ---------------------------------------------------------------------------
// The data provider's name

namespace {

// Follows report, sheet and document to the manager and gives null as soon as one link is missing,
// a null report included.
TXGeneralDataManager* ProvidersOf(_TXReport* report) {
  TXReportSheetInterface* sheet = report ? report->GetReportSheet() : nullptr;
  TXDocEngineInterface* document = sheet ? sheet->GetDocEngine() : nullptr;
  return document ? document->GetDataManager() : nullptr;
}

// The report's own provider: the one whose frame holds the report's
// variables, else the document's first.
TXDataProvider* ProviderOf(_TXReport* report) {
  TXGeneralDataManager* providers = ProvidersOf(report);
  // This also covers a null report, for which ProvidersOf gives null, so the report can be used
  // unchecked below.
  if (!providers || providers->GetProviderCount() == 0) return nullptr;
  TXString frame;
  // The returned answer is ignored; what counts is whether a frame name was filled in. An empty
  // one skips the search and leads to the first provider.
  if (TXBlockFmt* root = report->GetFormatRoot()) (void)root->HasOtherDataProvider(frame);
  for (int i = 0; !frame.IsEmpty() && i < providers->GetProviderCount(); ++i)
    if (TXDataProvider* p = providers->GetProvider(i); p && (p->GetFrameName() == frame || p->GetName() == frame)) return p;
  return providers->GetProvider(0);
}

}  // namespace

TXSuccess TXDialogData20536::SetReport(_TXReport* report) {
  m_report = report;
  return TXSuccess::Success();
}

bool TXDialogData20536::GetProviderName(TXString& out) const {
  const TXDataProvider* provider = ProviderOf(m_report);
  // The output is overwritten in either case, so a missing provider leaves it empty; a provider
  // with an empty name also answers false.
  out = provider ? provider->GetName() : TXString();
  return !out.IsEmpty();
}

// Neither empty nor duplicate names are refused here; that question is answered separately by
// IsNameUnique, which a caller has to ask before renaming.
bool TXDialogData20536::SetProviderName(const TXString& name) {
  TXDataProvider* provider = ProviderOf(m_report);
  if (!provider) return false;
  provider->SetName(name);
  return true;
}

void TXDialogData20536::Apply(int flag) {
  if (!m_report) return;
  if (flag == 1) {
    (void)m_report->UpdateLayout(nullptr);  // a failed pass keeps the old layout
    // The report is marked as modified only along with the recomputation; any other flag just ends
    // the action.
    m_report->SetModified(1);
  }
  m_report->EndUserAction(1);
}

bool TXDialogData20536::IsNameUnique(const TXString& name) const {
  if (name.IsEmpty()) return false;
  TXGeneralDataManager* providers = ProvidersOf(m_report);
  const TXDataProvider* own = ProviderOf(m_report);
  for (int i = 0; providers && i < providers->GetProviderCount(); ++i) {
    const TXDataProvider* p = providers->GetProvider(i);
    // The report's own provider is skipped by pointer, so keeping the current name counts as
    // unique. With no providers at all, any name that is not empty is unique.
    if (p && p != own && p->GetName() == name) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Empty cells

TXSuccess TXDialogData20528::Fill(int mode, const TXPtrArrayOf<TXFirst>& items, TXSelectionController* selection) {
  m_accepted = 0;
  m_mode = mode;
  // The question mode works without a selection: it drops what an earlier Fill stored and resets
  // the choice. The other modes leave the choice as it was.
  if (mode == kModeQuestion) {
    Clear();
    m_choice = 0;
    return TXSuccess::Success();
  }
  return TXDlgData::Fill(items, selection);
}

TXSuccess TXDialogData20528::Apply(int flag) {
  // Set before any work is done, so it records that the dialog was accepted, not that the
  // insertion succeeded.
  m_accepted = 1;
  if (m_mode == kModeQuestion) return TXSuccess::Success();  // the asker reads the choice
  TXBlockFmt* block = GetBlock();
  TXSuccess result = TXSuccess::Success();
  // A block that is neither a grid nor free-form gets nothing inserted, yet the action still ends
  // as a success.
  if (IsGrid(block)) result = InsertInGrid(block, flag);
  else if (block && block->GetBlockKind() == TXBlockFmt::kFreeForm) result = InsertFreeForm(block);
  if (result.Failed()) return result;  // the command discards the open action
  if (GetReport()) GetReport()->EndUserAction(1);
  return TXSuccess::Success();
}

TXSuccess TXDialogData20528::InsertInGrid(TXBlockFmt* block, int flag) {
  auto* grid = dynamic_cast<TXReportBlockFmt*>(block);
  if (!grid) return TXSuccess::Failure();
  // Choice 1 inserts before the selected cell and any other choice after it.
  const int after = m_choice != 1 ? 1 : 0;
  if (m_mode == kModeCells) {
    // In a crosstab the parts of one column of a row section count once.
    std::set<std::pair<const void*, int32_t>> columns;
    for (int i = 0; i < GetCount(); ++i) {
      auto* part = dynamic_cast<TXSectionCapItemFmt*>(GetItem(i));
      if (!part || GetKind(i) != kKindPart) continue;
      // The pair of axis part and x position names a column. Three selected parts under one axis
      // part at x 500 lead to one insertion, as the second and third are already in the set.
      if (block->GetBlockKind() == TXBlockFmt::kCrosstab &&
          !columns.insert({part->GetAxisPart(1), part->m_position.x}).second)
        continue;
      if (grid->InsertNextToCell(part, kModeCells, after).Failed()) return TXSuccess::Failure();
    }
  } else {
    // The other modes insert once, next to the first selected item, however many are selected.
    auto* first = GetCount() > 0 ? dynamic_cast<TXSectionCapItemFmt*>(GetItem(0)) : nullptr;
    if (!first || grid->InsertNextToCell(first, m_mode, after).Failed()) return TXSuccess::Failure();
  }
  // As in Finish, the level is set before the layout pass. The user action is left open for Apply
  // to end.
  TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelLayoutOption);
  if (flag == 1 && GetReport()) (void)GetReport()->UpdateLayout(nullptr);  // a failed pass keeps the old layout
  return TXSuccess::Success();
}

// Puts an emptied copy next to each selected cell, to the side in kModeCells and above or below
// otherwise. The zone supplies the cell's position and line, which PutCell needs to order the copy
// relative to the cell.
TXSuccess TXDialogData20528::InsertFreeForm(TXBlockFmt* block) {
  constexpr int32_t kLeastExtent = 60;
  const bool horizontal = m_mode == kModeCells;
  const bool before = m_choice != 0;
  for (int i = 0; i < GetCount(); ++i) {
    auto* cell = dynamic_cast<TXCellFmt*>(GetItem(i));
    if (!cell || (GetKind(i) != kKindCell && GetKind(i) != kKindPart)) continue;
    TXReportZoneAltFmt* zone = cell->m_pZoneAlt;
    int position = -1, line = -1;
    if (!zone || zone->FindCell(cell, position, line).Failed()) return TXSuccess::Failure();
    std::unique_ptr<TXCellFmt> copy(cell->Clone(false));
    if (!copy || copy->ClearContent().Failed()) return TXSuccess::Failure();
    const int32_t origin = horizontal ? cell->m_position.x : cell->m_position.y;
    int32_t extent = horizontal ? copy->GetWidth() : copy->GetHeight();
    // A copy placed before its cell may not start below 0. A cell at 100 and 300 wide would put it
    // at -200, so it starts at 0.
    int32_t at = before ? std::max(0, origin - extent) : origin + extent;
    // A copy pushed up against 0 is cut to the space left: for a cell at 100 it becomes 100 wide
    // instead of 300. For a cell at 40 the minimum wins, so it is 60 wide and overlaps the cell by
    // 20.
    if (before && at + extent > origin) extent = std::max(origin - at, kLeastExtent);
    if (horizontal) {
      copy->SetWidth(extent);
      copy->SetLeft({at, copy->m_position.y});
    } else {
      copy->SetHeight(extent);
      copy->SetTop({copy->m_position.x, at});
    }
    // Position + 0 takes the cell's own place in the order and + 1 the place behind it. If this
    // fails, the unique_ptr still owns the copy and deletes it.
    if (zone->PutCell(copy.get(), position + (before ? 0 : 1), line).Failed()) return TXSuccess::Failure();
    (void)copy.release();  // the zone owns it
    TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelLayoutOption);
  }
  return TXSuccess::Success();
}
