#include "layoutcore/formatdlg/block_format_target.h"

#include <algorithm>
#include <functional>

#include "layoutcore/document/report.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/wob_base_block_fmt.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

namespace {

// Every block of a format tree, nested ones after their holder.
std::vector<TXBlockFmt*> AllBlocks(TXFirst* root) {
  std::vector<TXBlockFmt*> blocks;
  if (auto* format = dynamic_cast<TXReportFmt*>(root)) format->CollectBlocks(blocks, true);
  return blocks;
}

bool IsTableOrCrosstab(const TXBlockFmt* b) {
  return b->GetBlockKind() == TXBlockFmt::kTable || b->GetBlockKind() == TXBlockFmt::kCrosstab;
}

// The entry of the tree whose format is `format`, depth first.
TXStructureNode* FindNode(TXStructureNode* node, const TXFirst* format) {
  for (int i = 0; node && i < node->GetChildCount(); ++i) {
    TXStructureNode* child = node->GetChild(i);
    if (child && child->GetFormat() == format) return child;
    if (TXStructureNode* found = FindNode(child, format)) return found;
  }
  return nullptr;
}

}  // namespace

TXBlockFormatTarget::TXBlockFormatTarget() = default;
TXBlockFormatTarget::~TXBlockFormatTarget() = default;

TXSuccess TXBlockFormatTarget::AttachSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection) {
  m_blocks.clear();
  m_report = selection ? selection->GetReport() : nullptr;
  for (TXFirst* object : objects) {
    TXBlockFmt* block = dynamic_cast<TXBlockFmt*>(object);
    if (!block)
      if (auto* part = dynamic_cast<TXSectionCapItemFmt*>(object)) block = part->GetOwnerFormat();
    if (block && std::find(m_blocks.begin(), m_blocks.end(), block) == m_blocks.end()) m_blocks.push_back(block);
  }
  m_selected = m_blocks.size();
  if (m_blocks.empty()) return TXSuccess::Failure();
  if (!m_report) m_report = dynamic_cast<_TXReport*>(m_blocks.front()->GetReport());
  BindTwins();
  m_structureChanged = m_crosstabOptionChanged = false;
  return TXSuccess::Success();
}

void TXBlockFormatTarget::BindTwins() {
  m_viewNode = nullptr;
  // Numbered before copying, so each twin carries its block's id and both
  // can be found again after the structure is written back.
  for (size_t i = 0; i < m_selected && i < m_blocks.size(); ++i) (void)m_blocks[i]->GetBlockId();
  m_copy.reset(m_report ? m_report->BuildStructureTree() : nullptr);
  if (!m_copy) return;
  const std::vector<TXBlockFmt*> own = AllBlocks(m_report->GetFormatRoot());
  const std::vector<TXBlockFmt*> copied = AllBlocks(m_copy->GetFormat());
  m_blocks.resize(m_selected);
  for (size_t i = 0; i < m_selected; ++i) {
    const auto at = std::find(own.begin(), own.end(), m_blocks[i]);
    const size_t index = static_cast<size_t>(at - own.begin());
    if (at == own.end() || index >= copied.size()) continue;
    m_blocks.push_back(copied[index]);
    if (!m_viewNode) m_viewNode = FindNode(m_copy.get(), copied[index]);
  }
}

void TXBlockFormatTarget::Raise(TXBlockFmt* block, int level) { TXBlockFmt::PropagateChangeLevel(block, level); }

void TXBlockFormatTarget::ApplyChanges(TXBool refreshNow) {
  if (!m_report) return;
  bool confirmed = false;
  if (m_crosstabOptionChanged &&
      TXQuestionBox(TXResourceTexts::Get(kTextCrosstabQuestion), TXResourceTexts::Get(kTextCrosstabTitle),
                    kTXGoAhead, kTextCrosstabQuestion) == kTXGoAhead) {
    confirmed = true;
    m_structureChanged = true;
  }
  if (m_structureChanged && m_copy) {
    std::vector<int> ids;
    for (size_t i = 0; i < m_selected && i < m_blocks.size(); ++i) ids.push_back(m_blocks[i]->GetBlockId());
    // A failed write keeps the report as it was; the blocks are bound anew
    // from whatever format it holds.
    if (confirmed) {
      (void)m_report->ApplyStructure(m_copy.get(), refreshNow ? 1 : 0);
      m_copy.reset();
    } else {
      (void)m_report->ReplaceFromStructure(m_copy.get(), refreshNow ? 1 : 0);
    }
    m_blocks.clear();
    for (TXBlockFmt* b : AllBlocks(m_report->GetFormatRoot()))
      if (std::find(ids.begin(), ids.end(), b->GetBlockId()) != ids.end()) m_blocks.push_back(b);
    m_selected = m_blocks.size();
    if (confirmed) {
      BindTwins();
      m_crosstabOptionChanged = false;
    } else {
      m_viewNode = nullptr;
      for (TXBlockFmt* b : AllBlocks(m_copy->GetFormat()))
        if (std::find(ids.begin(), ids.end(), b->GetBlockId()) != ids.end()) {
          m_blocks.push_back(b);
          if (!m_viewNode) m_viewNode = FindNode(m_copy.get(), b);
        }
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
  if (blocks.size() != m_blocks.size()) return kTXValueAbsent;
  return CompareOver(blocks, value, [](TXWOBBaseBlockFmt* b) { return int32_t{b->m_nRepeatCount}; });
}

int32_t TXBlockFormatTarget::GetBlockSpacing(int32_t& value) {
  const std::vector<TXWOBBaseBlockFmt*> blocks = Repeating(m_blocks);
  if (blocks.size() != m_blocks.size()) return kTXValueAbsent;
  return CompareOver(blocks, value, [](TXWOBBaseBlockFmt* b) { return b->m_nRepeatSpacing; });
}

void TXBlockFormatTarget::SetBlockNumber(int32_t value) {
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
    if (b->GetBlockKind() != TXBlockFmt::kCrosstab) return kTXValueAbsent;
    const auto v = static_cast<int32_t>(static_cast<TXWOBBaseBlockFmt*>(b)->m_nHeaderNames);
    if (first) value = v;
    else if (v != value) state = kTXValueMixed;
    first = false;
  }
  return first ? kTXValueAbsent : state;
}

void TXBlockFormatTarget::SetCrosstabOption(int32_t value) {
  for (TXWOBBaseBlockFmt* b : Repeating(m_blocks))
    if (b->GetBlockKind() == TXBlockFmt::kCrosstab && b->m_nHeaderNames != static_cast<uint32_t>(value)) {
      b->m_nHeaderNames = static_cast<uint32_t>(value);
      m_crosstabOptionChanged = true;
    }
}

int32_t TXBlockFormatTarget::GetDialogKey(TXString& key) {
  key = OneBlock() ? "Table Format Dlg" : "Blocks Format Dlg";
  return 1;
}
