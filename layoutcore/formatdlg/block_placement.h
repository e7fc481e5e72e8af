#pragma once
// TXBlockPlacementTarget: what the block target and the whole-chart targets
// share: the borders of the bound blocks (their border groups, sides 1-4)
// and their placement relative to another block of their zone (an anchor on
// each axis with an offset, or an absolute coordinate). Values are read
// over every bound block (a block and its twin read alike) and written into
// each: a changed border raises the block to level 2, a changed anchor or
// position to level 4.
//
// The option words of tables, crosstabs and charts are read and written
// through ReadOptionWord and WriteOptionWord (words 1-16).

#include <cstdint>
#include <vector>

#include "layoutcore/formatdlg/format_target.h"

class TXBlockFmt;
class TXBorder;

class TXBlockPlacementTarget : public TXFormatTarget {
 public:
  int32_t GetBorderColor(int32_t side, TXRptColor& color) override;
  int32_t GetBorderStyle(int32_t side, int32_t& style) override;
  void SetBorderColor(int32_t side, const TXRptColor& color) override;
  void SetBorderStyle(int32_t side, int32_t style) override;

  // An anchor is another block on the first line of the block's zone, named
  // by its name; a position is the offset from it when attached, else the
  // coordinate. An empty or unknown anchor name detaches.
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

 protected:
  // The bound blocks, the first one the one whose choices are offered.
  virtual std::vector<TXBlockFmt*> PlacedBlocks() const = 0;

  // Option word `word` (1-16) compared over the blocks (2 for none).
  static int32_t ReadOptionWord(const std::vector<TXBlockFmt*>& blocks, int word, int32_t& value);
  // Writes the word into each block holding another value and raises that
  // block to `level` (0: none).
  static void WriteOptionWord(const std::vector<TXBlockFmt*>& blocks, int word, int32_t value, int level);

 private:
  int32_t ReadBorder(int32_t side, TXBorder& border) const;
  template <class Edit>
  void EditBorder(int32_t side, Edit edit);
  int32_t ReadAnchor(bool horizontal, TXString& anchor) const;
  int32_t ReadPosition(bool horizontal, int32_t& position) const;
  void WriteAnchor(bool horizontal, const TXString& anchor);
  void WritePosition(bool horizontal, int32_t position);
};
