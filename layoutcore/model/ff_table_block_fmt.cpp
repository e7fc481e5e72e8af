/*
 * Implements a report block whose rows form a chain of sections: the head, then one section for
 * each grouping level. Cells and nested blocks sit in the zone where a section's header band meets
 * the head column's band. AddLevel and RemoveEntry change the chain and keep break cells, sorts,
 * footers and the variable use of nested blocks in step with it, while the cell removal methods
 * start from an item and may end in RemoveEntry. Because the head is no level, level n lives in
 * section n + 1, and much of the code converts between the two counts. Items change place by
 * leaving one zone alternative and entering another.
 */
#include "layoutcore/model/ff_table_block_fmt.h"

#include <memory>
#include <set>
#include <vector>

#include "calcweave/sort_descr.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "tx/report_interface.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/item_collector.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_cap_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/block_layout.h"
#include "textpool/text_pool.h"
#include "widgetkit/message_box.h"

TX_IMPLEMENT_DYNCREATE(TXFFTableBlockFmt, TXReportBlockFmt)

namespace {
constexpr int32_t kLevelCellWidth = 3200;
constexpr int32_t kLevelCellHeight = 300;
constexpr int32_t kTitleWidth = 6000;
constexpr int32_t kTitleHeight = 600;

// Returns 0 for "no variable", both for a null section and for one without generators, so the
// result of a GetNth lookup can be passed in unchecked.
uint32_t FirstVariable(TXSectionFmt* section) {
  if (!section) return 0;
  TXSectionGeneratorList& list = section->GetGenerators();
  return list.GetSize() > 0 ? list.GetAt(0) : 0;
}

// The items of a zone's alternatives that are nested blocks.
std::vector<TXSectionCapItemFmt*> ZoneBlocks(const TXReportZoneFmt* zone) {
  std::vector<TXSectionCapItemFmt*> out;
  if (!zone) return out;
  // Looks through all alternatives, not just the active one, so blocks in alternatives not on show
  // are found too.
  for (int a = 0; a < zone->GetAlternativeCount(); ++a) {
    TXReportZoneAltFmt* alt = zone->GetAlternative(a);
    for (int l = 0; l < alt->GetLineCount(); ++l)
      for (int p = 0; p < alt->GetCellCount(l); ++p)
        if (TXSectionCapItemFmt* item = alt->GetCell(p, l); item && item->m_nKind == TXSectionCapItemFmt::kBlockItem)
          out.push_back(item);
  }
  return out;
}
}  // namespace

TXFFTableBlockFmt::TXFFTableBlockFmt() = default;
TXFFTableBlockFmt::~TXFFTableBlockFmt() = default;

TXSuccess TXFFTableBlockFmt::InitStructure(TXReportInterface* report) {
  if (!Init(report).Succeeded()) return TXSuccess::Failure();
  // The head row starts with double spacing. It drops to a single kSpacing when ResetLevelSpacing
  // runs or when MoveSectionContent moves content into the head.
  GetRowHead()->GetHeaderBand()->SetSecondSpacing(2 * kSpacing);
  GetColumnHead()->GetHeaderBand()->SetSecondSpacing(kSpacing);
  return TXSuccess::Success();
}

// Builds the name from the kind's text, a space and the lowest number from 1 that no collected
// block uses. If the text is "Table" and "Table 1" and "Table 3" are taken, the result is "Table
// 2". An unknown kind gives an empty name.
TXString TXFFTableBlockFmt::MakeUniqueBlockName(int kind) const {
  uint32_t textId = 0;
  switch (kind) {
    case kTable: textId = kTextTableName; break;
    case kCrosstab: textId = kTextCrosstabName; break;
    case kChart: textId = kTextChartName; break;
    default: return TXString();
  }
  const std::string prefix = TXTextPool::Get(textId).str() + " ";
  std::set<std::string> taken;
  TXBlockCollector blocks;
  (void)blocks.CollectFromBlock(const_cast<TXFFTableBlockFmt*>(this), true);  // a partial walk still names
  for (int i = 0; i < blocks.GetSize(); ++i)
    if (auto* b = dynamic_cast<TXBlockFmt*>(blocks.GetAt(i))) taken.insert(b->GetName().c_str());
  for (int n = 1;; ++n) {
    std::string name = prefix + std::to_string(n);
    if (!taken.count(name)) return TXString(name.c_str());
  }
}

// Nested blocks are passed over. Callers must expect null, which stands for a null zone as well as
// for one where no cell qualifies, and they then start from y = 0.
TXSectionCapItemFmt* TXFFTableBlockFmt::FindBottomCell(const TXReportZoneFmt* zone) {
  TXSectionCapItemFmt* bottom = nullptr;
  if (!zone) return nullptr;
  for (int a = 0; a < zone->GetAlternativeCount(); ++a) {
    TXReportZoneAltFmt* alt = zone->GetAlternative(a);
    for (int l = 0; l < alt->GetLineCount(); ++l)
      for (int p = 0; p < alt->GetCellCount(l); ++p) {
        TXSectionCapItemFmt* item = alt->GetCell(p, l);
        if (item && item->m_nKind == TXSectionCapItemFmt::kCellItem && item->m_position.y + item->m_nHeight > 0)
          bottom = item;
      }
  }
  return bottom;
}

// A missing report, format root or page format ends in the default width, so content can be placed
// before the block is tied to a full report.
int32_t TXFFTableBlockFmt::GetPageWidth() const {
  TXReportInterface* report = GetOwnerReport();
  TXReportFmt* root = report ? report->GetFormatRoot() : nullptr;
  TXReportPageFmt* page = root ? root->GetPageFormat() : nullptr;
  return page ? page->GetPageWidth() : kDefaultPageWidth;
}

// Starts at the head, so the head's double spacing from InitStructure is lowered as well.
void TXFFTableBlockFmt::ResetLevelSpacing() {
  for (TXSectionFmt* s = GetRowHead(); s; s = s->GetNext())
    if (s->GetHeaderBand()) s->GetHeaderBand()->SetSecondSpacing(kSpacing);
}

// Zones are found by a pair of bands, and here the column band is the head column's. A null
// section gives null, so callers may pass a failed GetNth lookup straight in.
TXReportZoneFmt* TXFFTableBlockFmt::GetLevelZone(TXSectionFmt* section) const {
  if (!section || !GetZoneList() || !GetColumnHead()) return nullptr;
  return GetZoneList()->Find(section->GetHeaderBand(), GetColumnHead()->GetHeaderBand());
}

// n and m count sections, not levels: n = 0 is the head row and n = 1 is the section of level 0.
// An index without a section fails before the item is touched.
TXSuccess TXFFTableBlockFmt::AddItemToZone(TXSectionCapItemFmt* item, int n, int m, int line) {
  TXSectionFmt* row = TXSectionFmt::GetNth(GetRowHead(), n);
  TXSectionFmt* column = TXSectionFmt::GetNth(GetColumnHead(), m);
  if (!row || !column) return TXSuccess::Failure();
  return AddCellToZone(item, row->GetHeaderBand(), column->GetHeaderBand(), line);
}

// ---- Block operations.

TXBlockFmt* TXFFTableBlockFmt::Clone(TXReportInterface* report) const {
  auto copy = std::make_unique<TXFFTableBlockFmt>();
  if (!report) report = GetOwnerReport();
  // The structure has to exist before CopyFrom fills it. If either step fails, the unique_ptr
  // destroys the half-built copy and the caller gets null; otherwise the caller owns the result.
  if (!copy->InitStructure(report).Succeeded() || !copy->CopyFrom(*this, report).Succeeded()) return nullptr;
  copy->m_nNextBlockNumber = m_nNextBlockNumber;
  return copy.release();
}

TXBlockFmt* TXFFTableBlockFmt::CreateEmptyLike() const {
  auto copy = std::make_unique<TXFFTableBlockFmt>();
  // Only Init runs, not InitStructure, so the band spacings set there are not applied here.
  return copy->Init(GetOwnerReport()).Succeeded() ? copy.release() : nullptr;
}

// Does no work on this block's own sections; it passes the call on to the nested blocks among its
// zone items. Their results are ignored, so this succeeds even if one of them fails.
TXSuccess TXFFTableBlockFmt::RefreshSectionVariables() {
  TXPtrArrayOf<TXSectionCapItemFmt> items;
  CollectZoneItems(items);
  for (int i = 0; i < items.GetSize(); ++i)
    if (auto* b = dynamic_cast<TXBlockFmt*>(items.GetAt(i))) (void)b->RefreshSectionVariables();
  return TXSuccess::Success();
}

// Returns the index in the row chain, where the head is 0 and level 0 is 1, so it is one more than
// the level GetLevelVariable takes. A null item or one outside the chain also gives 0 and cannot
// be told from an item in the head.
int TXFFTableBlockFmt::GetSectionLevel(const TXSectionCapItemFmt* item) const {
  const int i = item ? TXSectionFmt::IndexOf(GetRowHead(), item->GetAxisSection(1)) : -1;
  return i < 0 ? 0 : i;
}

// Restores the same spacings as InitStructure after the frame is reset; a change to one of the two
// belongs in the other.
TXSuccess TXFFTableBlockFmt::ResetStructure() {
  if (!ResetFrame().Succeeded()) return TXSuccess::Failure();
  GetRowHead()->GetHeaderBand()->SetSecondSpacing(2 * kSpacing);
  GetColumnHead()->GetHeaderBand()->SetSecondSpacing(kSpacing);
  return TXSuccess::Success();
}

// The style description is reached through _TXReport, not the interface, hence the cast. A null
// owner or another kind of report makes the cast null and leads to the default style, so the block
// can still be styled. SectionTitleStyle falls back the same way.
const TXCellStyle* TXFFTableBlockFmt::TitleStyle() const {
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  return styles ? styles->GetTitleStyle() : TXReportStyleDescription::DefaultStyle();
}

const TXCellStyle* TXFFTableBlockFmt::SectionTitleStyle(int index) const {
  auto* report = dynamic_cast<_TXReport*>(GetOwnerReport());
  TXReportStyleDescription* styles = report ? report->GetStyleDescription() : nullptr;
  return styles ? styles->NextSectionTitleStyle(index) : TXReportStyleDescription::DefaultStyle();
}

TXSuccess TXFFTableBlockFmt::CreateDefaultContent(TXCellFmt** result) {
  auto cell = std::make_unique<TXCellFmt>();
  if (!cell->Init(GetDictionary()).Succeeded()) return TXSuccess::Failure();
  // Half the page less half the title centres the cell: on a page 20000 wide, x is 10000 - 3000 =
  // 7000.
  cell->SetPosition({GetPageWidth() / 2 - kTitleWidth / 2, kSpacing});
  if (!cell->InitWithFormula(TXTextPool::Get(kTextTitleFormula), kTitleWidth, kTitleHeight, TitleStyle()).Succeeded())
    return TXSuccess::Failure();
  TXCellFmt* placed = cell.get();
  if (!AddCellToZone(cell.get(), GetRowHead()->GetHeaderBand(), GetColumnHead()->GetHeaderBand(), 0).Succeeded())
    return TXSuccess::Failure();
  // Released only once the zone has accepted the cell. On the failure paths above, the unique_ptr
  // still owns the cell and deletes it.
  cell.release();
  if (result) *result = placed;
  return TXSuccess::Success();
}

bool TXFFTableBlockFmt::MatchSelection(TXAxisEntry*& entry, const TXSelectionController& selection) const {
  entry = nullptr;
  std::vector<TXFirst*> selected;
  if (!selection.CollectSelectedObjects(selected)) return false;
  // Levels form the outer loop, so when several selected cells match, the outermost level wins
  // whatever the order of the selection. A level without a variable (0) is skipped, as it would
  // otherwise match cells that show none.
  for (int level = 0; level < GetLevelCount(0); ++level) {
    const uint32_t v = GetLevelVariable(0, level);
    for (TXFirst* o : selected)
      if (auto* cell = dynamic_cast<const TXCellFmt*>(o); cell && v && cell->GetVariable() == v) {
        entry = MakeLevelEntry(0, level);
        return true;
      }
  }
  return false;
}

TXSuccess TXFFTableBlockFmt::PlaceItemAtEnd(TXSectionCapItemFmt* item, TXSectionCapItemFmt* reference) {
  TXReportZoneFmt* zone = GetBodyZone();
  if (!item || !zone) return TXSuccess::Failure();
  TXSectionCapItemFmt* bottom = FindBottomCell(zone);
  // A block with only the head row uses a gap of 300, one with levels uses kSpacing. With one
  // section, a found cell at y 900 and height 300 puts the item at 900 + 300 + 300 = 1500; with no
  // cell found, y is 0 and the gap is not added.
  const int32_t gap = GetSectionCount(0) < 2 ? 300 : kSpacing;
  item->m_position = {kLeftMargin + kSpacing, bottom ? bottom->m_position.y + bottom->m_nHeight + gap : 0};
  // The reference adds a vertical tie with its own offset; the position set above stays in place
  // beside it.
  if (reference) {
    item->m_pVerticalRef = reference;
    item->m_nVerticalOffset = kSpacing;
  }
  return AddCellToZone(item, zone->GetRowBand(), zone->GetColumnBand(), 0);
}

TXSuccess TXFFTableBlockFmt::ReorderItems(const TXPtrArrayOf<TXSectionCapItemFmt>& items, int toFront) {
  // MoveCellInLine stands to the left of the ||, so it runs for each placed item even after one
  // has moved. One moved item is enough for success and for the layout change to be passed on.
  bool moved = false;
  for (int i = 0; i < items.GetSize(); ++i)
    if (TXSectionCapItemFmt* item = items.GetAt(i); item && item->m_pZoneAlt)
      moved = item->m_pZoneAlt->MoveCellInLine(item, toFront).Succeeded() || moved;
  if (moved) PropagateChangeLevel(this, kLevelLayoutOption);
  return TXSuccess::From(moved);
}

// The head is not counted, so a block with only the head has 0 levels. Axis 1 has no levels here
// and gives -1, as does a block without a row head; a loop from 0 up to the count then does not
// run.
int TXFFTableBlockFmt::GetLevelCount(int axis) const {
  if (axis == 1 || !GetRowHead()) return -1;
  return GetSectionCount(0) - 1;
}

uint32_t TXFFTableBlockFmt::GetLevelVariable(int axis, int level) const {
  if (axis == 1 || level < 0) return 0;
  // The + 1 steps over the head: level 0 reads section 1.
  return FirstVariable(TXSectionFmt::GetNth(GetRowHead(), level + 1));
}

// Level -1 is allowed and means "append as the innermost level" in AddLevel. An entry that claims
// to be a level must still match the variable at its position, so an entry left over from before a
// change is refused.
bool TXFFTableBlockFmt::CanAddLevel(int axis, int level, const TXAxisEntry* entry) const {
  if (axis != 0 || !entry || level < -1 || level > GetSectionCount(0)) return false;
  if (entry->IsLevel() && entry->GetVariable() != GetLevelVariable(0, entry->GetPosition())) return false;
  TXVariableDictionnary* dict = GetDictionary();
  return dict && dict->GetEntry(entry->GetVariable()) && dict->MayBeLevel(entry->GetVariable());
}

// Puts the variable in as a new level, or moves it if the entry is already one. Once the section
// is in the chain, the break cell, content, sort, nested blocks, footers and colours follow it.
// CanAddLevel is not called here, so checking the variable is up to the caller.
TXSuccess TXFFTableBlockFmt::AddLevel(int axis, int level, const TXAxisEntry* entry) {
  (void)axis;
  if (!entry || !GetRowHead()) return TXSuccess::Failure();
  const uint32_t v = entry->GetVariable();
  // An existing level moves: it is taken out first.
  if (entry->IsLevel() && entry->GetVariable() == GetLevelVariable(0, entry->GetPosition())) {
    (void)RemoveEntry(entry, 1);
    // Taking out a level that stood before the target moves the later ones up by one. With levels
    // A, B, C, moving A from 0 to 2 turns the target into 1, and inserting after B gives B, A, C.
    if (entry->GetPosition() < level && level > 0) --level;
  }
  auto section = std::make_unique<TXSectionFmt>();
  if (!section->Init(this, 1, GetZoneList(), 1, 0).Succeeded()) return TXSuccess::Failure();
  TXSectionFmt* anchor = nullptr;
  // The real index replaces -1 because the title style and the sort position below need it. It is
  // counted before the insertion: with two levels there are three sections, so the new level gets
  // index 2.
  if (level == -1) {
    anchor = GetInnermostRowSection();
    level = GetSectionCount(0) - 1;
  } else {
    // The new section goes after the section with this index, which holds the level before it.
    // With levels A and B, adding C at 1 inserts after section 1 (A) and gives A, C, B.
    anchor = TXSectionFmt::GetNth(GetRowHead(), level);
  }
  if (!anchor) anchor = GetRowHead();
  // Failures below are gathered in ok instead of ending the method, so a failing result does not
  // mean that the block is unchanged.
  bool ok = true;
  (void)section->GetGenerators().Add(v);
  TXSectionFmt* added = section.release();
  ok = anchor->InsertAfter(added).Succeeded() && ok;
  added->GetHeaderBand()->SetSecondSpacing(kSpacing);

  // The level's break cell.
  auto cell = std::make_unique<TXCellFmt>();
  bool cellOk = cell->Init(GetDictionary()).Succeeded() &&
                cell->InitWithVariable(v, kLevelCellWidth, kLevelCellHeight, SectionTitleStyle(level)).Succeeded();
  TXReportZoneFmt* zone = GetLevelZone(added);
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (cellOk && alt) {
    // If the first line already holds items, the break cell takes the position of the last of them
    // instead of its initial one.
    const int n = alt->GetCellCount(0);
    if (n > 0) {
      cell->SetPosition(alt->GetCell(n - 1, 0)->m_position);
    }
    TXCellFmt* placed = cell.get();
    cellOk = AddCellToZone(cell.get(), added->GetHeaderBand(), GetColumnHead()->GetHeaderBand(), 0).Succeeded();
    if (cellOk) cell.release();
    (void)placed;
  } else {
    cellOk = false;
  }
  ok = ok && cellOk;

  // A new innermost level takes over the anchor's nested blocks, and its free cells too unless the
  // anchor is the head. A level put in between moves no content; only the spacings are made equal.
  if (!added->GetNext())
    (void)MoveSectionContent(anchor, added, 0);
  else
    ResetLevelSpacing();

  // The sort is inserted at the level's own index, so that sort order follows level order. A
  // missing sort list counts as a failure.
  TXSortDescrList* sorts = GetSortList(0);
  const bool sortOk = sorts && sorts->InsertSort(level, GetDictionary(), v, 0).Succeeded();
  ok = ok && sortOk;

  // Nested blocks are told that the variable is now in use as a level; RemoveEntry sends them the
  // opposite call.
  TXBlockCollector blocks;
  if (blocks.CollectFromBlock(this, true).Succeeded())
    for (int i = 0; i < blocks.GetSize(); ++i)
      if (auto* b = dynamic_cast<TXBlockFmt*>(blocks.GetAt(i))) b->UpdateVariableUse(v, true, -1);

  // Every section except the innermost ends up with a footer, so the section that was last before
  // an append receives one here.
  for (TXSectionFmt* s = GetRowHead(); s && s->GetNext(); s = s->GetNext())
    if (!s->GetFooterBand()) {
      TXSectionCapFmt* footer = s->CreateFooterCaption();
      if (footer) footer->SetFirstSpacing(kSpacing);
    }
  // A level put in between takes its colours and display from the section that now follows it; an
  // innermost one keeps its own.
  if (TXSectionFmt* after = added->GetNext()) {
    added->m_nBackColor = after->m_nBackColor;
    added->m_nForeColor = after->m_nForeColor;
    added->m_nDisplay = after->m_nDisplay;
  }
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::From(ok);
}

// Position and variable must both agree, because an entry keeps its old position when levels are
// added, moved or removed.
bool TXFFTableBlockFmt::IsEntryPlaced(const TXAxisEntry* entry) const {
  return entry && entry->IsLevel() && entry->GetVariable() == GetLevelVariable(0, entry->GetPosition());
}

// Leaves style untouched when the entry is no row level or no cell shows its variable, so the
// caller should fill in defaults first. The loop does not stop at a match: with several matching
// cells in the first line, the last one decides.
void TXFFTableBlockFmt::GetEntryStyle(const TXAxisEntry* entry, TXEntryStyle& style) const {
  if (!entry || entry->GetLevelAxis() != 0 || entry->GetPosition() < 0) return;
  TXReportZoneFmt* zone = GetLevelZone(TXSectionFmt::GetNth(GetRowHead(), entry->GetPosition() + 1));
  TXReportZoneAltFmt* alt = zone ? zone->GetActiveAlternative() : nullptr;
  if (!alt || alt->GetLineCount() == 0) return;
  for (int i = 0; i < alt->GetCellCount(0); ++i) {
    TXSectionCapItemFmt* item = alt->GetCell(i, 0);
    // static_cast checks nothing at run time, so this rests on kind 1 being used for TXCellFmt
    // items only.
    auto* cell = item && item->m_nKind == 1 ? static_cast<TXCellFmt*>(item) : nullptr;
    const TXCellStyle* cellStyle = cell ? cell->GetCellStyle() : nullptr;
    if (!cellStyle || cell->GetVariable() != entry->GetVariable()) continue;
    style.textColor = cellStyle->GetTextColor();
    style.foreColor = cellStyle->GetForeColor();
    style.backColor = cellStyle->GetBackColor();
    style.styleByte = cellStyle->GetOptions();
  }
}

// Takes out the cells of a level's section, whatever variable they show. The result steers
// RemoveEntry: true makes it leave the variable's sort and drill filter in place.
bool TXFFTableBlockFmt::RemoveLevelItems(TXSectionFmt* section) {
  const uint32_t v = FirstVariable(section);
  TXVariableDictionnary* dict = GetDictionary();
  const TXVariableEntry* e = dict && v ? dict->GetEntry(v) : nullptr;
  // A variable whose dictionary entry has a kind other than 1 keeps its cells here. RemoveEntry
  // then moves the free ones outwards and removes the break cells itself.
  if (e && e->GetKind() != 1) return false;
  TXCellCollector cells;
  if (!cells.CollectFromSection(section, false).Succeeded()) return false;
  bool removed = false;
  for (int i = 0; i < cells.GetSize(); ++i) {
    TXSectionCapItemFmt* c = cells.GetAt(i);
    // The collector may also return cells that belong to another section or sit in no alternative;
    // those are not this level's to remove.
    if (c->GetAxisSection(1) != section || !c->m_pZoneAlt) continue;
    removed = c->m_pZoneAlt->RemoveCellObject(c, 1, 1).Succeeded();
  }
  return removed;
}

// Takes a level out in a fixed order: its own cells, then the move of remaining content to the
// section before it, then the variable, leftover break cells, sort and filter, and the section
// last. The content has to move first, since the section is removed together with its zones.
TXSuccess TXFFTableBlockFmt::RemoveEntry(const TXAxisEntry* entry, int flag) {
  if (!entry || !entry->IsLevel()) return TXSuccess::Failure();
  const int p = entry->GetPosition();
  TXSectionFmt* s = TXSectionFmt::GetNth(GetRowHead(), p + 1);
  // For level 0 this is the head, so there is a section to receive the content whenever a level
  // goes.
  TXSectionFmt* previous = TXSectionFmt::GetNth(GetRowHead(), p);
  if (!s || !previous) return TXSuccess::Failure();
  const bool itemsRemoved = RemoveLevelItems(s);
  (void)MoveSectionContent(s, previous, 1);
  const uint32_t v = entry->GetVariable();
  TXSuccess result = s->GetGenerators().RemoveVariable(v);
  if (!result.Succeeded()) return result;
  // The level's break cells go with it.
  TXCellCollector cells;
  (void)cells.CollectFromSection(s, false);
  for (int i = 0; i < cells.GetSize(); ++i) {
    auto* c = dynamic_cast<TXCellFmt*>(cells.GetAt(i));
    if (c && c->GetVariable() == v && c->m_pZoneAlt) (void)c->m_pZoneAlt->RemoveCellObject(c, 1, 1);
  }
  // flag decides whether the sort and drill filter may go at all; with 0 they stay even when no
  // cells were removed above.
  if (!itemsRemoved && flag) {
    if (TXSortDescrList* sorts = GetSortList(0)) {
      TXSortDescr* sort = sorts->FindByVariable(v, nullptr);
      if (sort) sorts->Remove(&sort);
    }
    (void)RemoveDrillFilter(v);
  }
  result = RemoveSection(s);
  if (result.Succeeded()) {
    // The innermost section carries no footer, so the section that has become last loses its own.
    // AddLevel creates one again when another section follows.
    if (TXSectionFmt* last = GetInnermostRowSection()) last->ReplaceFooterCaption(nullptr, 0);
    TXBlockCollector blocks;
    if (blocks.CollectFromBlock(this, true).Succeeded())
      for (int i = 0; i < blocks.GetSize(); ++i)
        if (auto* b = dynamic_cast<TXBlockFmt*>(blocks.GetAt(i))) b->UpdateVariableUse(v, false, -1);
    PropagateChangeLevel(this, kLevelContent);
  }
  return result;
}

namespace {
constexpr uint32_t kTextBreakCell = 21054;
constexpr uint32_t kTextLastItem = 21055;
constexpr uint32_t kTextRemoveSection = 1002;
constexpr uint32_t kTextKeep = 1004;

// Whether the level of the section goes too (answer 2); nothing goes without a display.
bool LevelGoesToo(const TXBlockFmt& block, TXSectionFmt* section) {
  return TXQuestionBox(block.TextWithVariableName(kTextLastItem, FirstVariable(section)), TXString(), kTXStay,
                       kTextLastItem) == kTXGoAhead;
}

// An item outside any zone counts as 0, so it fails the callers' test for being the last one,
// which compares with 1.
int ItemsInZone(const TXSectionCapItemFmt* item) {
  TXReportZoneAltFmt* alt = item ? item->m_pZoneAlt : nullptr;
  TXReportZoneFmt* zone = alt ? alt->GetZone() : nullptr;
  return zone ? zone->GetCellTotal() : 0;
}
}  // namespace

// The cell goes whatever the answer; the question only settles whether a level losing its last
// item goes with it. The head is no level, so nothing is asked there. The result reports on the
// cell alone, not on the removal of the level.
TXSuccess TXFFTableBlockFmt::RemoveItemConfirmed(TXSectionCapItemFmt* cell) {
  if (!cell || !cell->m_pZoneAlt) return TXSuccess::Failure();
  TXSectionFmt* section = cell->GetAxisSection(1);
  if (ItemsInZone(cell) == 1 && section && section != GetRowHead() && LevelGoesToo(*this, section)) {
    // The cell leaves the level's zone first, so the level's removal does not take it.
    TXSuccess taken = RemoveCellFromZones(cell);
    // The chain index less one is the level: section 1 gives level 0.
    const int level = TXSectionFmt::IndexOf(GetRowHead(), section) - 1;
    TXAxisEntry entry(0, -1, level, FirstVariable(section));
    (void)RemoveEntry(&entry, 1);
    return taken;
  }
  return RemoveCellFromZones(cell);
}

// Handles three cases. A break cell that is the only one showing its variable may take its level
// along; the last item of a level's zone may do so too; any other cell just goes. With confirm the
// user decides, without it apply does.
TXSuccess TXFFTableBlockFmt::RemoveCellFromLayout(TXCellFmt* cell, int confirm, int apply) {
  if (!cell || !cell->m_pZoneAlt) return TXSuccess::Failure();
  // Variable, section and level are read up front, because the cell may no longer exist once the
  // removals below have run.
  const uint32_t v = cell->GetVariable();
  TXSectionFmt* section = cell->GetAxisSection(1);
  const int level = TXSectionFmt::IndexOf(GetRowHead(), section) - 1;
  TXSuccess result;
  bool done = false;
  if (v && cell->IsSectionVariable() && section && level >= 0) {
    // Another cell of the zone showing the variable keeps the level.
    TXCellCollector cells;
    (void)cells.CollectFromZone(cell->m_pZoneAlt->GetZone(), false);
    bool shownElsewhere = false;
    for (int i = 0; i < cells.GetSize(); ++i)
      if (auto* other = dynamic_cast<TXCellFmt*>(cells.GetAt(i)); other && other != cell && other->GetVariable() == v)
        shownElsewhere = true;
    if (!shownElsewhere) {
      int answer = apply ? kTXSecondButton : 0;
      // When asking, the answer replaces what apply had set. An answer that is neither button
      // leaves done false, so the cell alone is removed further down.
      if (confirm)
        answer = TXTwoButtonBox(TextWithVariableName(kTextBreakCell, v), TXTextPool::Get(kTextKeep),
                                TXTextPool::Get(kTextRemoveSection), kTXFirstButton, kTextBreakCell);
      if (answer == kTXFirstButton) return TXSuccess::Success();  // everything stays
      if (answer == kTXSecondButton) {
        TXAxisEntry entry(0, -1, level, FirstVariable(section));
        result = RemoveEntry(&entry, 1);
        // Keeps the plain removal below from touching the cell again after RemoveEntry has dealt
        // with the level.
        done = true;
      }
    }
  } else if (ItemsInZone(cell) == 1 && section && level >= 0 && section->GetGenerators().GetSize() > 0) {
    if (confirm ? LevelGoesToo(*this, section) : apply != 0) {
      // The cell goes before the level. Otherwise RemoveEntry could move it, as a free cell, to
      // the section before instead of removing it.
      result = cell->m_pZoneAlt->RemoveCellObject(cell, 1, 1);
      TXAxisEntry entry(0, -1, level, FirstVariable(section));
      (void)RemoveEntry(&entry, 1);
      done = true;
    }
  }
  if (!done) result = cell->m_pZoneAlt->RemoveCellObject(cell, 1, 1);
  // This reports to the block itself, whereas RemoveEntry reports to the blocks collected from it.
  // Cells without a variable have nothing to report.
  if (result.Succeeded() && v) UpdateVariableUse(v, false, -1);
  return result;
}

TXSuccess TXFFTableBlockFmt::RemoveSection(TXSectionFmt* section) {
  // A section is unlinked through the one before it. The head has none, so it can't be removed
  // this way.
  TXSectionFmt* previous = section ? section->GetPrevious() : nullptr;
  if (!previous) return TXSuccess::Failure();
  return previous->RemoveNextWithZones();
}

bool TXFFTableBlockFmt::ContainsItem(const TXSectionCapItemFmt* item) const {
  TXBlockCollector blocks;
  (void)blocks.CollectFromBlock(const_cast<TXFFTableBlockFmt*>(this), true);
  return item && blocks.Contains(item);
}

TXSuccess TXFFTableBlockFmt::MoveItem(TXSectionCapItemFmt* item, TXReportZoneFmt* target) {
  TXReportZoneAltFmt* from = item ? item->m_pZoneAlt : nullptr;
  TXReportZoneAltFmt* to = target && target->GetBlock() == this ? target->GetActiveAlternative() : nullptr;
  if (!from || !to || !from->GetZone() || from->GetZone()->GetBlock() != this) return TXSuccess::Failure();
  // The last argument is 0 here and wherever the item is put in again afterwards; the removals
  // meant to be final pass 1.
  if (!from->RemoveCellObject(item, 1, 0).Succeeded()) return TXSuccess::Failure();
  if (!to->PutCell(item, to->GetCellCount(0), 0).Succeeded()) {
    // Put back rather than lose it.
    (void)from->PutCell(item, from->GetCellCount(0), 0);
    return TXSuccess::Failure();
  }
  PropagateChangeLevel(this, kLevelContent);
  return TXSuccess::Success();
}

TXSuccess TXFFTableBlockFmt::CreateZonesForBand(TXSectionCapFmt* band) { return CreateRowBandZone(band); }

// Searches the alternatives of all zones instead of relying on the cell's own m_pZoneAlt, and
// stops at the first that contains it. A cell found in none is a failure.
TXSuccess TXFFTableBlockFmt::RemoveCellFromZones(TXSectionCapItemFmt* cell) {
  TXReportZoneFmtList* zones = GetZoneList();
  if (!cell || !zones) return TXSuccess::Failure();
  for (int i = 0; i < zones->GetCount(); ++i)
    for (int a = 0; a < zones->GetAt(i)->GetAlternativeCount(); ++a) {
      TXReportZoneAltFmt* alt = zones->GetAt(i)->GetAlternative(a);
      if (alt->ContainsCell(cell).Succeeded()) return alt->RemoveCellObject(cell, 1, 0);
    }
  return TXSuccess::Failure();
}

TXSuccess TXFFTableBlockFmt::ResetCell(TXCellFmt* cell) {
  if (!cell) return TXSuccess::Failure();
  return TXSuccess::From(cell->Reset());
}

TXSuccess TXFFTableBlockFmt::CreateLayout(std::unique_ptr<TXElementView>& layout, TXElementView* parent) {
  auto made = std::make_unique<TXFFTableLayout>();
  if (made->Init(this, parent).Failed()) return TXSuccess::Failure();
  // The caller's layout is replaced only after Init has succeeded, so on failure it keeps what it
  // held.
  layout = std::move(made);
  return TXSuccess::Success();
}

// Moves the nested blocks and free cells of one level to another; a null target means the head.
// The last parameter is unnamed and has no effect, whichever value callers pass.
TXSuccess TXFFTableBlockFmt::MoveSectionContent(TXSectionFmt* from, TXSectionFmt* to, int) {
  if (!to) to = GetRowHead();
  if (!from || TXSectionFmt::IndexOf(GetRowHead(), to) < 0) return TXSuccess::Failure();
  TXReportZoneFmt* za = GetLevelZone(from);
  TXReportZoneFmt* zb = GetLevelZone(to);
  TXReportZoneAltFmt* target = zb ? zb->GetActiveAlternative() : nullptr;
  // A missing zone means there is nothing to move or nowhere to put it, and that counts as
  // success.
  if (!za || !target) return TXSuccess::Success();
  TXSectionCapItemFmt* bottom = FindBottomCell(zb);
  // Worked out once, before anything is added to the target: a found cell at y 900 and height 300
  // gives 900 + 300 + 300 = 1500.
  const int32_t y = bottom ? bottom->m_position.y + bottom->m_nHeight + 300 : 0;
  // Nested blocks go below the target's content, free cells as they are.
  std::vector<TXSectionCapItemFmt*> moving = ZoneBlocks(za);
  // Cells in the head stay where they are; only its blocks move. For a level, the cell showing its
  // single break variable stays behind too, but with several variables in the section all its
  // cells move.
  if (from != GetRowHead()) {
    TXCellCollector cells;
    (void)cells.CollectFromZone(za, false);
    const uint32_t breakVariable = FirstVariable(from);
    const bool severalVariables = from->GetGenerators().GetSize() > 1;
    for (int i = 0; i < cells.GetSize(); ++i) {
      auto* c = dynamic_cast<TXCellFmt*>(cells.GetAt(i));
      if (c && (severalVariables || c->GetVariable() != breakVariable)) moving.push_back(c);
    }
  }
  // The items were gathered beforehand, because taking one out of its line shifts the positions of
  // those after it.
  for (TXSectionCapItemFmt* item : moving) {
    TXReportZoneAltFmt* source = item->m_pZoneAlt;
    if (!source || !source->RemoveCellObject(item, 1, 0).Succeeded()) continue;
    if (item->m_nKind == TXSectionCapItemFmt::kBlockItem && bottom) item->SetPosition({item->m_position.x, y});
    // The references tied the item to neighbours in the zone it has left, so they are cleared
    // before it enters the new one.
    item->m_pVerticalRef = item->m_pHorizontalRef = nullptr;
    if (!target->PutCell(item, target->GetCellCount(0), 0).Succeeded()) (void)source->PutCell(item, -1, 0);
  }
  if (to->GetHeaderBand()) to->GetHeaderBand()->SetSecondSpacing(kSpacing);
  return TXSuccess::Success();
}

// Moves one nested block, or all those collected when item is null, into the section's zone; a
// null section means the head. A block that can't be moved is skipped and the method still
// succeeds, so callers can't read the outcome from the result.
TXSuccess TXFFTableBlockFmt::MoveBlocksToSectionEnd(TXSectionCapItemFmt* item, TXSectionFmt* section, int flag) {
  if (!section) section = GetRowHead();
  if (TXSectionFmt::IndexOf(GetRowHead(), section) < 0) return TXSuccess::Failure();
  TXReportZoneFmt* zone = GetLevelZone(section);
  TXReportZoneAltFmt* target = zone ? zone->GetActiveAlternative() : nullptr;
  if (!target) return TXSuccess::Failure();
  const TXSectionCapItemFmt* bottom = FindBottomCell(zone);
  // With flag 1 one section is left out of the count: two sections then count as one, and the gap
  // is 300 instead of kSpacing.
  const int sections = GetSectionCount(0) - (flag == 1 ? 1 : 0);
  const int32_t y = (bottom ? bottom->m_position.y + bottom->m_nHeight : 0) + (sections < 2 ? 300 : kSpacing);
  std::vector<TXBlockFmt*> blocks;
  CollectBlocks(blocks, false);
  for (TXBlockFmt* nested : blocks) {
    if (item && nested != item) continue;
    TXReportZoneAltFmt* source = nested->m_pZoneAlt;
    // Position and line are noted before the removal, since they are needed to put the block back
    // exactly. The line also picks the line it enters in the new zone.
    int position = -1, line = 0;
    if (!source || source->FindCell(nested, position, line).Failed() ||
        source->RemoveCellObject(nested, 1, 0).Failed())
      continue;
    nested->SetPosition({nested->m_position.x, y});
    if (AddCellToZone(nested, section->GetHeaderBand(), GetColumnHead()->GetHeaderBand(), line).Failed())
      (void)source->PutCell(nested, position, line);  // back where it was
  }
  if (section->GetHeaderBand()) section->GetHeaderBand()->SetSecondSpacing(kSpacing);
  return TXSuccess::Success();
}

// ---- Stored form.

TXSuccess TXFFTableBlockFmt::SerializeOut(TXArchiveOut& ar) {
  // The base class's data comes first and the number after it; SerializeIn reads in this same
  // order.
  if (!TXReportBlockFmt::SerializeOut(ar).Succeeded()) return TXSuccess::Failure();
  ar << static_cast<int32_t>(m_nNextBlockNumber);
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXFFTableBlockFmt::SerializeIn(TXArchiveIn& ar) {
  if (!TXReportBlockFmt::SerializeIn(ar).Succeeded()) return TXSuccess::Failure();
  int32_t stored = 0;
  // The value isn't used, but it must be read so that the archive stands at whatever was stored
  // after this block.
  ar >> stored;
  // Blocks are numbered afresh after every read.
  m_nNextBlockNumber = 1;
  return TXSuccess::From(ar.IsValid());
}
