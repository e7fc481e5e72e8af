#pragma once
// The calculator's access to the frames of the local result store: how a
// script is installed and a calculated column made on the fly, how frames
// are deleted and cleaned for reuse, the row links between a derived frame
// and its source ("Index", "ReverseIndex" + name, "P_" + name), and the
// value of a variable at a row of a frame.
//
//   int64_t source = txframes::GetSourceRow(sortFrame, row);
//   TXTypedValue v;
//   txframes::GetValueAtRow(dict, detail, city, row, v, /*joined=*/0, true, true);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXColumn;
class TXColumnRequest;
class TXFrame;
class TXLocalResultStore;
class TXVariableDictionnary;

namespace txframes {

// Remembers which column of a frame holds a variable or a row link, so that
// reading many rows does not look the column up by name for each one. An
// entry holds while its frame's version stands (a new or changed frame never
// matches); a missing column is looked up again next time.
class TXColumnLookup {
 public:
  TXColumn* Find(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int32_t joined);
  // The row links: kIndex (no key), kProjector (the projected frame's name),
  // kReverse (the derived frame's name).
  enum Link : char { kVariable = 'V', kIndex = 'I', kProjector = 'P', kReverse = 'R' };
  TXColumn* FindLink(TXFrame* frame, Link link, std::string_view key);
  void Clear() { m_entries.clear(); }

 private:
  struct Entry {
    TXFrame* frame;
    uint64_t version;
    Link link;
    TXVariable variable;
    int32_t joined;
    std::string key;
    TXColumn* column;
  };
  TXColumn* Remember(TXFrame* frame, Entry entry);
  std::vector<Entry> m_entries;
};

// ---- Store operations.
// Finds or creates the frame's script column `column`, sets its text and
// computes the frame; success only when every step succeeds.
TXSuccess InstallScript(TXFrame* frame, const TXString& column, const TXString& script);
// Makes (or reuses, when calculated) the request's column in the frame as
// a calculated column with `script`. Fails without frame or script, at once
// when a data column of that name is in use; removes the column on any
// other failure. Traced.
TXSuccess CreateOnTheFlyColumn(TXFrame* frame, const TXColumnRequest& request, const TXString& script);
// Removes every calculated column of the frame (last first), then deletes
// the frame. A null frame is ignored.
void DeleteFrame(TXLocalResultStore* store, TXFrame* frame);
// Removes the calculated columns whose names begin with "Measure" or
// "ResDesc" (last first).
void ResetFrame(TXLocalResultStore* store, TXFrame* frame);
// Deletes a frame of that name, then creates a fresh one (null on failure).
TXFrame* RecreateFrame(TXLocalResultStore* store, const TXString& name);

// ---- Row links.
// Each finds its column through `lookup` when one is given.
// The frame's "Index" column, or null.
TXColumn* GetIndexColumn(TXFrame* frame, TXColumnLookup* lookup = nullptr);
// Row r of F's column "P_" + N; -1 when absent.
int64_t GetProjectorRow(TXFrame* frame, const TXString& projectionName, int64_t row, TXColumnLookup* lookup = nullptr);
// Row r of F's column "ReverseIndex" + G's name; -1 when absent.
int64_t GetReverseRow(TXFrame* frame, const TXFrame* derived, int64_t row, TXColumnLookup* lookup = nullptr);
TXColumn* GetReverseColumn(TXFrame* frame, const TXFrame* derived, TXColumnLookup* lookup = nullptr);
// Row r of the frame's "Index" column; -1 when absent.
int64_t GetSourceRow(TXFrame* frame, int64_t row, TXColumnLookup* lookup = nullptr);

// ---- Variables in frames.
// The frame's column for the variable under the joined flag.
TXSuccess GetVariableColumn(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int32_t joined,
                            TXColumn*& out);
// The variable's value at a row. Missing frame or column: special value 16
// and success when tolerant, else 18 and failure. No dictionary, or a row
// past the end with `checkRange`: failure (18 unless tolerant). The column
// is found through `lookup` when one is given.
TXSuccess GetValueAtRow(const TXVariableDictionnary* dict, TXFrame* frame, TXVariable v, int64_t row,
                        TXTypedValue& out, int32_t joined, bool checkRange, bool tolerant,
                        TXColumnLookup* lookup = nullptr);

}  // namespace txframes
