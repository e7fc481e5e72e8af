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

#include <array>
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

// How one value read reaches its value once the inner positions are known:
// the row is `start` plus the inner position of `innerAxis` (the row is
// `start` itself when innerAxis is -1), passed through each link column in
// turn (a missing link gives row -1), then read from `column`. No column, a
// row past the frame's end or a failed read: the "no value" error and
// failure.
struct TXValueRoute {
  int innerAxis = -1;
  int64_t start = 0;
  std::array<const TXColumn*, 4> links{};
  int linkCount = 0;
  TXFrame* frame = nullptr;
  const TXColumn* column = nullptr;

  void AddLink(const TXColumn* link) { links[static_cast<size_t>(linkCount++)] = link; }
  TXSuccess Read(int32_t inner0, int32_t inner1, TXTypedValue& value) const;
};

// The routes of the latest reads, by block, variable, item position and
// outer positions, so that reading every row of a table works its way
// through the block's frames once per column. The routes hold while no
// frame of any store changed since they were made: any change drops them.
class TXValueRoutes {
 public:
  struct Key {
    const void* block;
    TXVariable variable;
    int32_t itemPosition, outer0, outer1;
    bool operator==(const Key&) const = default;
  };
  // Null when no route is kept for the key, or the kept ones are out of date.
  const TXValueRoute* Find(const Key& key);
  const TXValueRoute& Keep(const Key& key, const TXValueRoute& route);
  void Clear() { m_entries.clear(); }

 private:
  uint64_t m_stamp = 0;  // the store clock the routes were made at
  std::vector<std::pair<Key, TXValueRoute>> m_entries;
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
