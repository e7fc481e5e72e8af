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

#include "layoutcore/formatdlg/block_placement.h"

class TXBlockFmt;
class TXBorder;
class TXStructureNode;
class _TXReport;

class TXBlockFormatTarget : public TXBlockPlacementTarget {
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
  TXStructureNode* GetViewEntry() override { return m_viewNode; }
  // A page changed the copy's structure; a block it replaced there (a
  // change of kind) is bound again by its id.
  void MarkStructureChanged() override;
  bool IsStructureChanged() const { return m_structureChanged; }

  int32_t GetDialogKey(TXString& key) override;

  // Every block of a format tree, nested ones after their holder (the
  // order twins are matched in); the tree's entry whose format is `format`.
  static std::vector<TXBlockFmt*> AllBlocks(TXFirst* root);
  static TXStructureNode* FindViewNode(TXStructureNode* tree, const TXFirst* format);

  // ---- shading (the blocks' own colours and fill word as the pattern
  // code; a changed value raises level 2); borders and relative placement
  // are TXBlockPlacementTarget's
  int32_t GetForeColor(TXRptColor& color) override;
  int32_t GetBackColor(TXRptColor& color) override;
  int32_t GetPattern(int32_t& pattern) override;
  void SetForeColor(const TXRptColor& color) override;
  void SetBackColor(const TXRptColor& color) override;
  void SetPattern(const int32_t& pattern) override;

  // ---- keep flag (the page flag word; written without a level)
  int32_t GetKeepFlag(int32_t& value, TXBool which) override;
  void SetKeepFlag(int32_t value, TXBool which) override;

  // ---- the row options A-D of tables and crosstabs (option words 3, 11,
  // 15, 16) and the column options A-D of crosstabs (words 2, 12, 13, 14);
  // not applicable (2) without such a block; a change raises level 5
  int32_t GetRowOptionA(int32_t& value) override { return GetOption(false, 0, value); }
  int32_t GetRowOptionB(int32_t& value) override { return GetOption(false, 1, value); }
  int32_t GetRowOptionC(int32_t& value) override { return GetOption(false, 2, value); }
  int32_t GetRowOptionD(int32_t& value) override { return GetOption(false, 3, value); }
  int32_t GetColumnOptionA(int32_t& value) override { return GetOption(true, 0, value); }
  int32_t GetColumnOptionB(int32_t& value) override { return GetOption(true, 1, value); }
  int32_t GetColumnOptionC(int32_t& value) override { return GetOption(true, 2, value); }
  int32_t GetColumnOptionD(int32_t& value) override { return GetOption(true, 3, value); }
  void SetRowOptionA(int32_t value) override { SetOption(false, 0, value); }
  void SetRowOptionB(int32_t value) override { SetOption(false, 1, value); }
  void SetRowOptionC(int32_t value) override { SetOption(false, 2, value); }
  void SetRowOptionD(int32_t value) override { SetOption(false, 3, value); }
  void SetColumnOptionA(int32_t value) override { SetOption(true, 0, value); }
  void SetColumnOptionB(int32_t value) override { SetOption(true, 1, value); }
  void SetColumnOptionC(int32_t value) override { SetOption(true, 2, value); }
  void SetColumnOptionD(int32_t value) override { SetOption(true, 3, value); }

  // ---- calculation variable: tables and free-form blocks computed with
  // the level-measure formula (the block's measure option and measure
  // variable, settled by ApplyChanges)
  int32_t GetCalcVariableFlag(int32_t& value) override;
  void SetCalcVariableFlag(int32_t value) override;

 private:
  int32_t OneBlock() const { return m_blocks.size() == 2 ? 1 : 0; }
  // Builds the working copy and binds the twins of the report's blocks.
  void BindTwins();
  // The twins: the blocks of the kept copy with the ids of the selected ones.
  void RebindCopyTwins(const std::vector<int>& ids);
  std::vector<int> SelectedIds();
  void Raise(TXBlockFmt* block, int level);
  // Step 1 of ApplyChanges: a flagged block holds the level-measure
  // variable, an unflagged one none.
  void SettleCalcVariables();
  std::vector<TXBlockFmt*> PlacedBlocks() const override { return m_blocks; }
  // The tables and crosstabs (column options: the crosstabs) among the
  // bound blocks, and one of their option words.
  std::vector<TXBlockFmt*> OptionBlocks(bool columns) const;
  int32_t GetOption(bool columns, int index, int32_t& value);
  void SetOption(bool columns, int index, int32_t value);

  std::vector<TXBlockFmt*> m_blocks;  // the selected ones first, then their twins
  size_t m_selected = 0;
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXStructureNode> m_copy;
  TXStructureNode* m_viewNode = nullptr;
  bool m_structureChanged = false;
  bool m_crosstabOptionChanged = false;
};
