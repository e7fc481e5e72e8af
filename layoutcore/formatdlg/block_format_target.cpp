/*
 * Holds the selected blocks and their twins from a working copy of the report's structure in one
 * list, so a setting is read from and written to both sides together. AttachSelection comes first:
 * it fills the list, notes where the selected half ends and adds the twins. The getters then
 * compare values over that list, and the setters write straight into the blocks. ApplyChanges
 * settles the measure variables, writes the copy back when the structure changed, and finds the
 * blocks again by id because pointers may not outlive that write.
 */
#include "layoutcore/formatdlg/block_format_target.h"

#include <algorithm>
#include <functional>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/wob_base_block_fmt.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

namespace {

bool IsTableOrCrosstab(const TXBlockFmt* b) {
  return b->GetBlockKind() == TXBlockFmt::kTable || b->GetBlockKind() == TXBlockFmt::kCrosstab;
}

}  // namespace

std::vector<TXBlockFmt*> TXBlockFormatTarget::AllBlocks(TXFirst* root) {
  std::vector<TXBlockFmt*> blocks;
  // A null root, or one that is no report format, gives an empty list.
  if (auto* format = dynamic_cast<TXReportFmt*>(root)) format->CollectBlocks(blocks, true);
  return blocks;
}

// Depth first.
TXStructureNode* TXBlockFormatTarget::FindViewNode(TXStructureNode* node, const TXFirst* format) {
  // The null test belongs to the loop condition because the recursion below also passes null
  // children. The starting node itself is not compared, only what lies under it.
  for (int i = 0; node && i < node->GetChildCount(); ++i) {
    TXStructureNode* child = node->GetChild(i);
    if (child && child->GetFormat() == format) return child;
    if (TXStructureNode* found = FindViewNode(child, format)) return found;
  }
  return nullptr;
}

TXBlockFormatTarget::TXBlockFormatTarget() = default;
TXBlockFormatTarget::~TXBlockFormatTarget() = default;

TXSuccess TXBlockFormatTarget::AttachSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection) {
  m_blocks.clear();
  m_report = selection ? selection->GetReport() : nullptr;
  for (TXFirst* object : objects) {
    TXBlockFmt* block = dynamic_cast<TXBlockFmt*>(object);
    if (!block)
      if (auto* part = dynamic_cast<TXSectionCapItemFmt*>(object)) block = part->GetOwnerFormat();
    // Selecting a table and one of its cells resolves to the same block twice; it is kept once, so
    // m_selected becomes 1 and the list grows to 2 with its twin.
    if (block && std::find(m_blocks.begin(), m_blocks.end(), block) == m_blocks.end()) m_blocks.push_back(block);
  }
  // Must be set before BindTwins: it is the border in m_blocks between the report's blocks and the
  // twins appended after them.
  m_selected = m_blocks.size();
  if (m_blocks.empty()) return TXSuccess::Failure();
  // Without a selection controller, or with one that has no report, the first block tells which
  // report is being edited.
  if (!m_report) m_report = dynamic_cast<_TXReport*>(m_blocks.front()->GetReport());
  BindTwins();
  m_structureChanged = m_crosstabOptionChanged = false;
  return TXSuccess::Success();
}

void TXBlockFormatTarget::BindTwins() {
  // Cleared first, since it points into the old copy, which the reset below destroys.
  m_viewNode = nullptr;
  // Numbered before copying, so each twin carries its block's id and both
  // can be found again after the structure is written back.
  for (size_t i = 0; i < m_selected && i < m_blocks.size(); ++i) (void)m_blocks[i]->GetBlockId();
  m_copy.reset(m_report ? m_report->BuildStructureTree() : nullptr);
  // Both callers arrive with only selected blocks in the list, so without a copy they stay bound
  // alone.
  if (!m_copy) return;
  // Twins are matched by position: a selected block at own[3] gets copied[3]. This holds only
  // while both trees list their blocks in the same order.
  const std::vector<TXBlockFmt*> own = AllBlocks(m_report->GetFormatRoot());
  const std::vector<TXBlockFmt*> copied = AllBlocks(m_copy->GetFormat());
  m_blocks.resize(m_selected);
  // Loops by index up to m_selected because the body appends to the same vector, which may move
  // its storage and would otherwise run on into the twins.
  for (size_t i = 0; i < m_selected; ++i) {
    const auto at = std::find(own.begin(), own.end(), m_blocks[i]);
    const size_t index = static_cast<size_t>(at - own.begin());
    // A block that is not in the report's format, or has no counterpart in the copy, gets no twin,
    // so the list can be shorter than twice m_selected.
    if (at == own.end() || index >= copied.size()) continue;
    m_blocks.push_back(copied[index]);
    if (!m_viewNode) m_viewNode = FindViewNode(m_copy.get(), copied[index]);
  }
}

std::vector<int> TXBlockFormatTarget::SelectedIds() {
  std::vector<int> ids;
  for (size_t i = 0; i < m_selected && i < m_blocks.size(); ++i) ids.push_back(m_blocks[i]->GetBlockId());
  return ids;
}

void TXBlockFormatTarget::RebindCopyTwins(const std::vector<int>& ids) {
  // The minimum lets resize only shrink the list; growing it would add null blocks that the
  // setters dereference.
  m_blocks.resize(std::min(m_blocks.size(), m_selected));
  m_viewNode = nullptr;
  if (!m_copy) return;
  // Twins come back in the order of the copy's tree, which may differ from the order of the
  // selection.
  for (TXBlockFmt* b : AllBlocks(m_copy->GetFormat()))
    if (std::find(ids.begin(), ids.end(), b->GetBlockId()) != ids.end()) {
      m_blocks.push_back(b);
      if (!m_viewNode) m_viewNode = FindViewNode(m_copy.get(), b);
    }
}

void TXBlockFormatTarget::MarkStructureChanged() {
  m_structureChanged = true;
  // Ids are read from the report's half only. The old twin pointers are dropped unread, as the
  // page may have replaced those blocks in the copy.
  RebindCopyTwins(SelectedIds());
}

void TXBlockFormatTarget::Raise(TXBlockFmt* block, int level) { TXBlockFmt::PropagateChangeLevel(block, level); }

void TXBlockFormatTarget::ApplyChanges(TXBool refreshNow) {
  if (!m_report) return;
  // Has to precede the write: it also sets the variables on the twins, and the copy carries them
  // into the report.
  SettleCalcVariables();
  bool confirmed = false;
  // The question appears only while an option change is pending. Any answer but kTXGoAhead leaves
  // the flag set, so the next apply asks again.
  if (m_crosstabOptionChanged &&
      TXQuestionBox(TXResourceTexts::Get(kTextCrosstabQuestion), TXResourceTexts::Get(kTextCrosstabTitle),
                    kTXGoAhead, kTextCrosstabQuestion) == kTXGoAhead) {
    confirmed = true;
    // Sends a confirmed option through the structure branch even if no page changed the structure.
    m_structureChanged = true;
  }
  if (m_structureChanged && m_copy) {
    // Taken before the write, while the selected blocks can still be read.
    const std::vector<int> ids = SelectedIds();
    // A failed write keeps the report as it was; the blocks are bound anew
    // from whatever format it holds.
    if (confirmed) {
      (void)m_report->ApplyStructure(m_copy.get(), refreshNow ? 1 : 0);
      // The applied copy is finished with; BindTwins builds a new one below. The twins in m_blocks
      // dangle from here until the clear.
      m_copy.reset();
    } else {
      (void)m_report->ReplaceFromStructure(m_copy.get(), refreshNow ? 1 : 0);
    }
    m_blocks.clear();
    for (TXBlockFmt* b : AllBlocks(m_report->GetFormatRoot()))
      if (std::find(ids.begin(), ids.end(), b->GetBlockId()) != ids.end()) m_blocks.push_back(b);
    // Counted anew, since a block whose id is no longer in the format drops out. BindTwins and
    // RebindCopyTwins both depend on this border.
    m_selected = m_blocks.size();
    if (confirmed) {
      BindTwins();
      m_crosstabOptionChanged = false;
    } else {
      // Here the copy was kept, so its blocks are paired again by id instead of being built anew.
      RebindCopyTwins(ids);
    }
    m_structureChanged = false;
  } else if (refreshNow) {
    // A compute that fails keeps the old layout and its level for the next pass.
    (void)m_report->UpdateLayout(nullptr);
  }
  m_report->EndUserAction(1);
}

// ---- name, kind

int32_t TXBlockFormatTarget::GetBlockName(TXString& name) {
  // Twins take part in the comparison, so a value changed on one side only reads as mixed.
  return CompareOver(m_blocks, name, [](TXBlockFmt* b) { return b->GetName(); });
}

void TXBlockFormatTarget::SetBlockName(const TXString& name) {
  for (TXBlockFmt* b : m_blocks) b->SetName(name);
}

int32_t TXBlockFormatTarget::GetBlockKind() {
  long kind = 0;
  return GetCommonBlockKind(kind) == 0 ? static_cast<int32_t>(kind) : 1;
}

int32_t TXBlockFormatTarget::GetCommonBlockKind(long& kind) {
  long common = 0;
  // An empty list counts as having no common kind. For a table with a chart, kind becomes 0 and
  // the result 1, which GetBlockKind also passes on as 1.
  if (m_blocks.empty() || CompareOver(m_blocks, common, [](TXBlockFmt* b) { return long{b->GetBlockKind()}; }) != kTXValueOne) {
    kind = 0;
    return 1;
  }
  kind = common;
  return 0;
}

// ---- copies across the page

namespace {

// The table and crosstab blocks among the bound ones.
std::vector<TXWOBBaseBlockFmt*> Repeating(const std::vector<TXBlockFmt*>& blocks) {
  std::vector<TXWOBBaseBlockFmt*> out;
  for (TXBlockFmt* b : blocks)
    if (auto* w = dynamic_cast<TXWOBBaseBlockFmt*>(b); w && IsTableOrCrosstab(b)) out.push_back(w);
  return out;
}

}  // namespace

int32_t TXBlockFormatTarget::GetBlockNumber(int32_t& value) {
  const std::vector<TXWOBBaseBlockFmt*> blocks = Repeating(m_blocks);
  // One block that cannot repeat rules out the value for all: a table and a chart with their twins
  // make 4 bound blocks but 2 repeating ones.
  if (blocks.size() != m_blocks.size()) return kTXValueAbsent;
  return CompareOver(blocks, value, [](TXWOBBaseBlockFmt* b) { return int32_t{b->m_nRepeatCount}; });
}

int32_t TXBlockFormatTarget::GetBlockSpacing(int32_t& value) {
  const std::vector<TXWOBBaseBlockFmt*> blocks = Repeating(m_blocks);
  if (blocks.size() != m_blocks.size()) return kTXValueAbsent;
  return CompareOver(blocks, value, [](TXWOBBaseBlockFmt* b) { return b->m_nRepeatSpacing; });
}

void TXBlockFormatTarget::SetBlockNumber(int32_t value) {
  // Unlike the getter, this does not give up on a mixed selection; it writes the tables and
  // crosstabs and passes over the rest.
  for (TXWOBBaseBlockFmt* b : Repeating(m_blocks))
    if (b->m_nRepeatCount != value) {
      b->m_nRepeatCount = static_cast<int16_t>(value);
      Raise(b, TXBlockFmt::kLevelContent);
    }
}

void TXBlockFormatTarget::SetBlockSpacing(int32_t value) {
  for (TXWOBBaseBlockFmt* b : Repeating(m_blocks))
    if (b->m_nRepeatSpacing != value) {
      b->m_nRepeatSpacing = value;
      Raise(b, TXBlockFmt::kLevelLayoutOption);
    }
}

int32_t TXBlockFormatTarget::GetCrosstabOption(int32_t& value) {
  value = 0;
  int32_t state = kTXValueOne;
  bool first = true;
  for (TXBlockFmt* b : m_blocks) {
    if (!IsTableOrCrosstab(b)) continue;
    // A single table makes the option absent, even after a crosstab has already filled value, so
    // callers must look at the state first.
    if (b->GetBlockKind() != TXBlockFmt::kCrosstab) return kTXValueAbsent;
    // The static cast relies on the kind test above it.
    const auto v = static_cast<int32_t>(static_cast<TXWOBBaseBlockFmt*>(b)->m_nHeaderNames);
    if (first) value = v;
    else if (v != value) state = kTXValueMixed;
    first = false;
  }
  // If first is still true, no crosstab was met. Options 1 and then 0 give value 1 and the mixed
  // state.
  return first ? kTXValueAbsent : state;
}

void TXBlockFormatTarget::SetCrosstabOption(int32_t value) {
  for (TXWOBBaseBlockFmt* b : Repeating(m_blocks))
    if (b->GetBlockKind() == TXBlockFmt::kCrosstab && b->m_nHeaderNames != static_cast<uint32_t>(value)) {
      b->m_nHeaderNames = static_cast<uint32_t>(value);
      // No level is raised here; the flag makes ApplyChanges ask. The option is already in the
      // report's block by then, so declining does not take it back.
      m_crosstabOptionChanged = true;
    }
}

int32_t TXBlockFormatTarget::GetDialogKey(TXString& key) {
  key = OneBlock() ? "Table Format Dlg" : "Blocks Format Dlg";
  return 1;
}

// ---- shading and borders

int32_t TXBlockFormatTarget::GetForeColor(TXRptColor& color) {
  return CompareOver(m_blocks, color, [](TXBlockFmt* b) { return b->m_foreColor; });
}
int32_t TXBlockFormatTarget::GetBackColor(TXRptColor& color) {
  return CompareOver(m_blocks, color, [](TXBlockFmt* b) { return b->m_backColor; });
}
int32_t TXBlockFormatTarget::GetPattern(int32_t& pattern) {
  return CompareOver(m_blocks, pattern, [](TXBlockFmt* b) { return static_cast<int32_t>(b->m_nFillWord); });
}

namespace {

// Writes `value` into each block's `field` where it differs, raising that
// block to level 2.
template <class T, class Field>
void WriteEach(const std::vector<TXBlockFmt*>& blocks, const T& value, Field field) {
  // The field function returns a reference, so one lambda serves for the comparison and the write.
  // Blocks that already hold the value keep their level.
  for (TXBlockFmt* b : blocks)
    if (!(field(b) == value)) {
      field(b) = value;
      TXBlockFmt::PropagateChangeLevel(b, TXBlockFmt::kLevelAppearance);
    }
}

}  // namespace

void TXBlockFormatTarget::SetForeColor(const TXRptColor& color) {
  WriteEach(m_blocks, color, [](TXBlockFmt* b) -> TXRptColor& { return b->m_foreColor; });
}
void TXBlockFormatTarget::SetBackColor(const TXRptColor& color) {
  WriteEach(m_blocks, color, [](TXBlockFmt* b) -> TXRptColor& { return b->m_backColor; });
}
void TXBlockFormatTarget::SetPattern(const int32_t& pattern) {
  // Cast to the word's own unsigned type so that value and field compare alike.
  WriteEach(m_blocks, static_cast<uint32_t>(pattern), [](TXBlockFmt* b) -> uint32_t& { return b->m_nFillWord; });
}

// ---- keep flag

int32_t TXBlockFormatTarget::GetKeepFlag(int32_t& value, TXBool) {
  return CompareOver(m_blocks, value, [](TXBlockFmt* b) { return static_cast<int32_t>(b->m_nPageFlag); });
}
void TXBlockFormatTarget::SetKeepFlag(int32_t value, TXBool) {
  for (TXBlockFmt* b : m_blocks) b->m_nPageFlag = static_cast<uint32_t>(value);
}

// ---- row and column options

namespace {

// The option words of row options A-D and column options A-D.
constexpr int kRowWords[4] = {3, 11, 15, 16};
constexpr int kColumnWords[4] = {2, 12, 13, 14};

// Wider than IsTableOrCrosstab: kCrosstabAlt has row and column options, yet the repeat settings
// and the crosstab option pass it by.
bool IsCrosstab(const TXBlockFmt* b) {
  return b->GetBlockKind() == TXBlockFmt::kCrosstab || b->GetBlockKind() == TXBlockFmt::kCrosstabAlt;
}

}  // namespace

std::vector<TXBlockFmt*> TXBlockFormatTarget::OptionBlocks(bool columns) const {
  std::vector<TXBlockFmt*> out;
  for (TXBlockFmt* b : m_blocks)
    if (columns ? IsCrosstab(b) : IsTableOrCrosstab(b) || IsCrosstab(b)) out.push_back(b);
  return out;
}

int32_t TXBlockFormatTarget::GetOption(bool columns, int index, int32_t& value) {
  // The index runs from 0 to 3 for options A to D; columns with index 2 read word 13, rows word
  // 15. Words count from 1, so word 3 is m_optionWords[2].
  return ReadOptionWord(OptionBlocks(columns), (columns ? kColumnWords : kRowWords)[index], value);
}

void TXBlockFormatTarget::SetOption(bool columns, int index, int32_t value) {
  WriteOptionWord(OptionBlocks(columns), (columns ? kColumnWords : kRowWords)[index], value,
                  TXBlockFmt::kLevelLayoutOption);
}

// ---- calculation variable

namespace {

bool ComputesWithCalcVariable(const TXBlockFmt* b) {
  return b->GetBlockKind() == TXBlockFmt::kTable || b->GetBlockKind() == TXBlockFmt::kFreeForm;
}

}  // namespace

int32_t TXBlockFormatTarget::GetCalcVariableFlag(int32_t& value) {
  value = 0;
  for (TXBlockFmt* b : m_blocks)
    if (!ComputesWithCalcVariable(b)) return kTXValueAbsent;
  if (m_blocks.empty()) return kTXValueAbsent;
  // A level measure computes the block with it anyway: on, not to be changed.
  if (m_blocks.front()->HasLevelMeasure(nullptr)) {
    value = 1;
    return kTXValueAbsent;
  }
  // Any nonzero option reads as 1, so blocks holding different nonzero words still agree.
  return CompareOver(m_blocks, value, [](TXBlockFmt* b) { return b->m_nMeasureOption != 0 ? 1 : 0; });
}

void TXBlockFormatTarget::SetCalcVariableFlag(int32_t value) {
  (void)SetWhenChanged(
      value != 0 ? 1 : 0, [&](int32_t& current) { return GetCalcVariableFlag(current); },
      [&] {
        for (TXBlockFmt* b : m_blocks) Raise(b, TXBlockFmt::kLevelContent);
      },
      [&] {
        // Only the option word is written. The measure variable follows in SettleCalcVariables at
        // the next ApplyChanges.
        for (TXBlockFmt* b : m_blocks) b->m_nMeasureOption = value != 0 ? 1 : 0;
      });
}

void TXBlockFormatTarget::SettleCalcVariables() {
  const std::string formula = TXBlockFmt::LevelMeasureFormula();
  for (TXBlockFmt* b : m_blocks) {
    TXVariableDictionnary* dict = b->GetDictionary();
    const uint32_t held = b->GetMeasureVariable();
    if (b->m_nMeasureOption == 0) {
      // The block forgets the variable the flag gave it (or one the
      // dictionary lost); a measure variable of another origin (a
      // template's) stays. The dictionary drops formulas nobody uses.
      if (held && (!dict || !dict->Contains(held) || dict->FindByFormula(formula) == held)) b->SetMeasureVariable(0);
      continue;
    }
    // A variable the dictionary still knows is kept whatever its formula, and a block without a
    // dictionary is left alone.
    if (!dict || (held && dict->Contains(held))) continue;
    // Searching before creating lets blocks with a common dictionary share one variable: the first
    // creates it, its twin finds it.
    TXVariable v = dict->FindByFormula(formula);
    if (!v) {
      TXFormulaError err;
      v = dict->CreateFormulaVariable(formula, "", err);
    }
    // If creation fails the block keeps what it held, and with its option still set the next apply
    // tries again.
    if (v) b->SetMeasureVariable(v);
  }
}
