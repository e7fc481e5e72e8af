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
class TXBorder;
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
  TXStructureNode* GetViewEntry() override { return m_viewNode; }
  void MarkStructureChanged() override { m_structureChanged = true; }
  bool IsStructureChanged() const { return m_structureChanged; }

  int32_t GetDialogKey(TXString& key) override;

  // Every block of a format tree, nested ones after their holder (the
  // order twins are matched in); the tree's entry whose format is `format`.
  static std::vector<TXBlockFmt*> AllBlocks(TXFirst* root);
  static TXStructureNode* FindViewNode(TXStructureNode* tree, const TXFirst* format);

  // ---- shading and borders (the blocks' own colours, fill word as the
  // pattern code, border group; a changed value raises level 2)
  int32_t GetForeColor(TXRptColor& color) override;
  int32_t GetBackColor(TXRptColor& color) override;
  int32_t GetPattern(int32_t& pattern) override;
  void SetForeColor(const TXRptColor& color) override;
  void SetBackColor(const TXRptColor& color) override;
  void SetPattern(const int32_t& pattern) override;
  int32_t GetBorderColor(int32_t side, TXRptColor& color) override;
  int32_t GetBorderStyle(int32_t side, int32_t& style) override;
  void SetBorderColor(int32_t side, const TXRptColor& color) override;
  void SetBorderStyle(int32_t side, int32_t style) override;

  // ---- keep flag (the page flag word; written without a level)
  int32_t GetKeepFlag(int32_t& value, TXBool which) override;
  void SetKeepFlag(int32_t value, TXBool which) override;

  // ---- relative placement: an anchor is another block on the first line
  // of the block's zone; a position is the offset from it when attached,
  // else the coordinate. Changes raise level 4.
  int32_t GetHorizontalAnchor(TXString& anchor) override;
  int32_t GetVerticalAnchor(TXString& anchor) override;
  int32_t GetHorizontalPosition(int32_t& position) override;
  int32_t GetVerticalPosition(int32_t& position) override;
  int32_t GetHorizontalAnchorChoices(TXListTXString& choices) override;
  int32_t GetVerticalAnchorChoices(TXListTXString& choices) override;
  void SetHorizontalAnchor(const TXString& anchor) override;
  void SetVerticalAnchor(const TXString& anchor) override;
  void SetHorizontalPosition(int32_t position) override;
  void SetVerticalPosition(int32_t position) override;

  // ---- calculation variable: tables and free-form blocks computed with
  // the level-measure formula (the block's measure option and measure
  // variable, settled by ApplyChanges)
  int32_t GetCalcVariableFlag(int32_t& value) override;
  void SetCalcVariableFlag(int32_t value) override;

 private:
  int32_t OneBlock() const { return m_blocks.size() == 2 ? 1 : 0; }
  // Builds the working copy and binds the twins of the report's blocks.
  void BindTwins();
  void Raise(TXBlockFmt* block, int level);
  // Step 1 of ApplyChanges: a flagged block holds the level-measure
  // variable, an unflagged one none.
  void SettleCalcVariables();
  int32_t GetAnchor(bool horizontal, TXString& anchor);
  int32_t GetPosition(bool horizontal, int32_t& position);
  void SetAnchor(bool horizontal, const TXString& anchor);
  void SetPosition(bool horizontal, int32_t position);
  int32_t GetBorder(int32_t side, TXBorder& border);
  template <class Edit>
  void EditBorder(int32_t side, Edit edit);

  std::vector<TXBlockFmt*> m_blocks;  // the selected ones first, then their twins
  size_t m_selected = 0;
  _TXReport* m_report = nullptr;
  std::unique_ptr<TXStructureNode> m_copy;
  TXStructureNode* m_viewNode = nullptr;
  bool m_structureChanged = false;
  bool m_crosstabOptionChanged = false;
};
