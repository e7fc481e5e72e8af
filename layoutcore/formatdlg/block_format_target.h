#pragma once
// TXBlockFormatTarget: the format target of the selected blocks (tables,
// crosstabs, free-form blocks, charts as blocks). Each selected block is
// bound together with its twin in a working copy of the report's block
// structure, which the contents pages edit; so one selected block gives two
// bound blocks. ApplyChanges writes a changed structure back (applied after
// a confirmed crosstab option change, else the report's format replaced by
// the copy) and rebinds the blocks by their ids.
//
//   TXBlockFormatTarget target;
//   if (target.AttachSelection(objects, selection).Succeeded() && target.HasBlockPage()) ...
//   target.SetBlockNumber(2);       // two copies across the page
//   target.SetBlockSpacing(567);
//   target.ApplyChanges(TXTrue);

#include <memory>
#include <vector>

#include "layoutcore/formatdlg/format_target.h"

class TXBlockFmt;
class TXStructureNode;
class _TXReport;

class TXBlockFormatTarget : public TXFormatTarget {
 public:
  // Question asked after a crosstab option changed, and its title.
  static constexpr uint32_t kTextCrosstabQuestion = 20684;
  static constexpr uint32_t kTextCrosstabTitle = 20685;

  TXBlockFormatTarget();
  ~TXBlockFormatTarget() override;

  // Binds each selected block once (a selected part: the block owning it),
  // then builds the working copy and binds the twins. Failure when no block
  // is selected.
  TXSuccess AttachSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection) override;
  const std::vector<TXBlockFmt*>& GetBlocks() const { return m_blocks; }
  TXStructureNode* GetWorkingCopy() const { return m_copy.get(); }

  int32_t HasBorderPage() override { return 1; }
  int32_t HasShadingPage() override { return 1; }
  int32_t HasSizePage() override { return OneBlock(); }
  int32_t HasBlockPage() override { return OneBlock(); }
  int32_t HasBlockContentsPage() override { return OneBlock(); }

  void BeginApply() override {}
  void ApplyChanges(TXBool refreshNow) override;

  int32_t GetBlockName(TXString& name) override;
  void SetBlockName(const TXString& name) override;
  int32_t GetBlockKind() override;
  // The common kind word and 0; 0 and 1 when the kinds differ.
  int32_t GetCommonBlockKind(long& kind);
  // Copies across the page and their spacing: tables and crosstabs only.
  int32_t GetBlockNumber(int32_t& value) override;
  int32_t GetBlockSpacing(int32_t& value) override;
  void SetBlockNumber(int32_t value) override;
  void SetBlockSpacing(int32_t value) override;
  // The crosstab's option (its header cells name the axis variables).
  int32_t GetCrosstabOption(int32_t& value) override;
  void SetCrosstabOption(int32_t value) override;

  // The copy's entry that shows the first selected block.
  TXStructureNode* GetViewNode() const { return m_viewNode; }
  void MarkStructureChanged() override { m_structureChanged = true; }
  bool IsStructureChanged() const { return m_structureChanged; }

  int32_t GetDialogKey(TXString& key) override;

 private:
  int32_t OneBlock() const { return m_blocks.size() == 2 ? 1 : 0; }
  // Builds the working copy and binds the twins of the report's blocks.
  void BindTwins();
  void Raise(TXBlockFmt* block, int level);

  std::vector<TXBlockFmt*> m_blocks;  // the selected ones first, then their twins
  size_t m_selected = 0;
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXStructureNode> m_copy;
  TXStructureNode* m_viewNode = nullptr;
  bool m_structureChanged = false;
  bool m_crosstabOptionChanged = false;
};
