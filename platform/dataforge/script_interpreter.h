#pragma once
// TXScriptInterpreter: evaluation of the script language over the frames of a
// local result store (README.md gives each function's meaning).
//
// A frame's defining script is a frame function (SORT, SELECTION, ...) that
// RunFrameScript turns into a row count and engine columns. A calculated
// column's formula is a row expression that EvaluateRows evaluates over all
// rows of its frame at once: every node yields a whole column (a vector per
// node), so the cost per row is a few array operations.
//
// Frames and columns call it; other code uses TXFrame and TXColumn.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataforge/column_data.h"
#include "dataforge/frame.h"
#include "dataforge/script_parser.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXScriptInterpreter {
 public:
  struct FrameResult {
    int64_t rows = 0;
    // Engine columns in the order they are made ("Index" or "Index1"/"Index2"
    // first), each with its value type (1 row index, 8 values).
    std::vector<std::pair<std::string, TXColumnData>> columns;
    std::vector<int32_t> types;
    // A SORT's runs of equal keys, when it sorted on key codes.
    std::unique_ptr<TXSortRuns> sortRuns;
  };

  // Static reading of a frame script: the derivation, the source frame (its
  // first argument) and every frame it reads. Failure, with a message, when
  // the script is not a frame function.
  static TXSuccess Describe(const TXScriptNode& script, TXDerivation& derivation, std::string& source,
                            std::vector<std::string>& reads, TXString& error);

  // Runs the frame function of `frame` (its sources already computed).
  static TXSuccess RunFrameScript(TXFrame& frame, FrameResult& out, TXString& error);

  // Evaluates a row expression over every row of `local`; `out` gets
  // GetRowCount() rows.
  static TXSuccess EvaluateRows(TXFrame& local, const TXScriptNode& expr, TXColumnData& out, TXString& error);

  // Whether `frame` shows a column of that name through its derivation, and
  // its value at a row (empty outside).
  static bool Shows(const TXFrame& frame, const std::string& name);
  static TXTypedValue ViewValue(const TXFrame& frame, const std::string& name, int64_t row);

 private:
  class Evaluator;
};
