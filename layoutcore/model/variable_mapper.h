#pragma once
// TXVariableMapper: what a report block asks while it rebinds its cells to
// other variables (TXReportBlockFmt::RemapVariables). The template manager
// is one: it maps the variables of a template onto those of a report.
//
//   class Identity : public TXVariableMapper { ... };
//   block->RemapVariables(&identity);
//
// The mapper owns the cell lists it is handed.

#include <cstdint>

#include "fndkit/success.h"
#include "utilkit/ptr_array.h"

class TXCellFmt;

class TXVariableMapper {
 public:
  virtual ~TXVariableMapper() = default;
  // Takes over a list of cells (the block hands a new, empty list).
  virtual void SetUnboundCells(TXPtrArrayOf<TXCellFmt>* cells) = 0;
  // True when the variable maps, with the new variable (which may be 0).
  virtual bool GetMappedVariable(uint32_t& mapped, uint32_t variable) = 0;
  // True when cells whose variable maps to nothing leave the layout.
  virtual bool RemovesUnboundCells() = 0;
};
