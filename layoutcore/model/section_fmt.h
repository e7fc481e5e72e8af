#pragma once
// TXSectionFmt: one break level of a block's axis. Sections form a chain,
// outermost first, each owning the next; a section has an optional header
// band before its inner content and an optional footer band after it, its
// break variables and options copied from its break.
//
//   auto* s = new TXSectionFmt();
//   s->Init(block, 1, block->GetZoneList(), 1, 1);   // row axis, both bands
//   head->InsertAfter(s);                            // zones created by the block
//   s->GetHeaderBand()->SetLineSize(0, 400);         // extents recomputed
//
// Band order along an axis: header 0, header 1, ..., header n-1, footer
// n-1, ..., footer 0.
//
// Stored form: back and fore colour (32 each), display word (16), flags
// (32), extent (32), rectangle (4 x 32), sorting formula, two values (32
// each), position (2 x 32), break variables, then as objects: background,
// header band, footer band, next section, page-throw list, note list, block,
// state map; then the data condition as an object, read only above version
// 1.004 (older archives clear flag bit 13; a stored null, as in archives
// written before sections carried a condition, reads as an empty one and
// clears bit 13 too).
//
// Computed values: with flag bit 13 set, TestBreakValue hides the instances
// whose first break value the data condition does not list; fold states are
// kept per instance key, built from the values of the collected break
// variables at a data position of the section's axis (the inner position
// of a nested block; a root block's cell is the computed block's own
// position, which the calculator reads there):
//
//   TXComputedBlock cells(&calc, structure);
//   bool hidden = s->TestBreakValue(cells, row) != 0;
//   s->SetKeyState(cells, row);                  // fold or unfold that instance
//   bool folded = s->IsCollapsed(cells, row);

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/condition.h"
#include "fndkit/first.h"
#include "layoutcore/model/section_generator_list.h"
#include "layoutcore/model/sorting_formula.h"

class TXSectionCapFmt;
class TXReportZoneFmtList;
class TXReportBlockFmt;
class TXSectionBkgdFmt;
class TXSectionPageThrowList;
class TXSectionNoteList;
class TXBreakDescriptor;
class TXMapStringToDWord;
class TXComputedBlock;
class TXAxisPosition;

class TXSectionFmt : public TXFirst {
  TX_DECLARE_DYNCREATE(TXSectionFmt)
 public:
  static constexpr uint32_t kAxisBit = 1u << 0;
  static constexpr uint32_t kCollapsedBit = 1u << 1;
  static constexpr uint32_t kConditionBit = 1u << 13;
  static constexpr uint32_t kAutomaticColor = 0xFFFFFFFFu;

  TXSectionFmt();
  // Deletes the bands, the rest of the chain and the owned objects.
  ~TXSectionFmt() override;

  // Binds to `block` (axis bit 1 = row chain) and creates the background
  // and the requested bands attached to `zones`.
  TXSuccess Init(TXReportBlockFmt* block, int axisBit, TXReportZoneFmtList* zones, int header, int footer);
  // A copy of this section and the rest of its chain for `block`.
  virtual TXSectionFmt* MakeCopy(TXReportZoneFmtList* zones, TXReportBlockFmt* block) const;

  // Chain operations.
  TXSuccess InsertAfter(TXSectionFmt* other);
  // Deletes the next section; flag 0 keeps the ones after it in the chain.
  TXSuccess RemoveNext(int flag);
  // Removes the zones of the next section's bands, then RemoveNext(0).
  TXSuccess RemoveNextWithZones();
  TXSectionFmt* GetPrevious() const;
  TXSectionFmt* GetNext() const { return m_pNext; }
  static int IndexOf(const TXSectionFmt* head, const TXSectionFmt* section);
  static TXSectionFmt* GetNth(TXSectionFmt* head, int n);
  static int CountChain(const TXSectionFmt* head);
  bool IsOwnerTableKind() const;

  // Bands.
  TXSectionCapFmt* CreateHeaderCaption();
  TXSectionCapFmt* CreateFooterCaption();
  void SetHeaderCaption(TXSectionCapFmt* band);
  void SetFooterCaption(TXSectionCapFmt* band) { ReplaceFooterCaption(band, 0); }
  void ReplaceFooterCaption(TXSectionCapFmt* band, int moveFlag);
  TXSectionCapFmt* GetHeaderBand() const { return m_pHeader; }
  TXSectionCapFmt* GetFooterBand() const { return m_pFooter; }

  // Break variables from a list and/or bands and options from a break.
  TXSuccess ApplyBreak(const TXBreakDescriptor* brk, const TXDWordArray* variables);
  void CopyFlags(const TXBreakDescriptor& brk);
  bool HasBreakVar(TXVariable variable) const { return m_generators.Contains(variable); }
  static void ReplaceBreakVar(TXSectionFmt* head, TXVariable oldVariable, TXVariable newVariable);
  TXSectionGeneratorList& GetGenerators() { return m_generators; }
  // Appends the break variables of this section and those before it, then
  // of the section holding the block in its parent block and those before it.
  void CollectBreakVars(TXDWordArray& out) const;
  // The instance key from the values of the collected variables, taken from
  // the last collected to the first (nullopt: a value that could not be read).
  static TXString MakeInstanceKey(const std::vector<std::optional<TXString>>& values);
  // The instance key at `position` of this section's axis: the values of
  // the collected break variables read through `cells`, from the last
  // collected to the first.
  TXString GetInstanceKey(const TXComputedBlock& cells, int32_t position) const;
  // Reads `variable` at `position` of this section's axis (the other axis at
  // 0, the item found by variable).
  TXSuccess ReadValueAt(const TXComputedBlock& cells, TXVariable variable, int32_t position,
                        TXTypedValue& value) const;

  // Data condition. 1 (the instance is hidden) when flag bit 13 is set, the
  // first break variable's value at `position` can be read and the
  // condition's test of it answers 0; else 0.
  int32_t TestBreakValue(const TXComputedBlock& cells, int32_t position) const;
  // The condition's own state query (1 when it lists a value, else 0).
  int32_t GetDataConditionState() const { return m_dataCondition.GetState(); }
  TXCondition& GetDataCondition() { return m_dataCondition; }
  const TXCondition& GetDataCondition() const { return m_dataCondition; }

  // Fold state.
  void SetCollapsedFlag(int value);
  // Toggles the instance of `key` (an instance key); the map goes when empty.
  void ToggleKeyState(const TXString& key);
  // Bit 1, or its opposite for a toggled non-empty key.
  bool IsKeyCollapsed(const TXString& key) const;
  // The same for the instance at `position` (its key from GetInstanceKey).
  void SetKeyState(const TXComputedBlock& cells, int32_t position);
  // Without toggled instances bit 1, else IsKeyCollapsed of the instance's key.
  bool IsCollapsed(const TXComputedBlock& cells, int32_t position) const;
  void ClearKeyStates(bool recursive);
  // The calculator reads a root block's values at the computed block's own
  // position (a nested block's at the position asked): moves root-block
  // cells to the instance at `at` so its key can be read.
  static void PlaceAtInstance(TXComputedBlock& cells, const TXAxisPosition& at);
  bool HasStateMap() const { return m_pStateMap != nullptr; }

  // Extent of this section and each before it, then the block's size.
  void RecomputeExtent();
  int32_t GetExtent() const { return m_nExtent; }
  TXSectionPageThrowList* GetPageThrowList() const { return m_pPageThrows; }
  _TXSortingFormula& GetSortingFormula() { return m_sortingFormula; }

  TXReportBlockFmt* GetBlock() const { return m_pBlock; }
  uint32_t GetFlags() const { return m_nFlags; }
  void SetFlags(uint32_t flags) { m_nFlags = flags; }
  bool IsRowAxis() const { return (m_nFlags & kAxisBit) != 0; }

  // After a failed read of the tree this object belongs to: forgets every
  // link to another object of the tree (without deleting), so the objects
  // the archive made can then be deleted one by one in any order.
  void ForgetLinksAfterFailedRead() {
    m_pHeader = m_pFooter = nullptr;
    m_pNext = nullptr;
    m_pBlock = nullptr;
  }
  TXSuccess SerializeIn(TXArchiveIn& ar) override;
  TXSuccess SerializeOut(TXArchiveOut& ar) override;

  // Stored, copied, not interpreted here.
  uint32_t m_nBackColor = kAutomaticColor;
  uint32_t m_nForeColor = kAutomaticColor;
  uint32_t m_nDisplay = 0;
  int32_t m_position[2] = {0, 0};
  int32_t m_rect[4] = {0, 0, 0, 0};
  int32_t m_nValue1 = 0;
  int32_t m_nValue2 = 0;

 private:
  TXMapStringToDWord* m_pStateMap = nullptr;  // owned
  TXReportBlockFmt* m_pBlock = nullptr;
  TXSectionGeneratorList m_generators;
  int32_t m_nExtent = 0;
  TXSectionCapFmt* m_pHeader = nullptr;  // owned
  TXSectionFmt* m_pNext = nullptr;       // owned
  TXSectionCapFmt* m_pFooter = nullptr;  // owned
  uint32_t m_nFlags = 0;
  TXSectionBkgdFmt* m_pBackground = nullptr;       // owned
  TXSectionPageThrowList* m_pPageThrows = nullptr;  // owned
  TXSectionNoteList* m_pNotes = nullptr;            // owned
  _TXSortingFormula m_sortingFormula;
  TXCondition m_dataCondition;
};
