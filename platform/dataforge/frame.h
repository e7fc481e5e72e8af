#pragma once
// TXFrame: a named frame of the local result store, and TXScriptColumn, the
// column that holds a frame's defining script.
//
// A frame has a row count, data columns (by name and by position, in
// creation order), calculated columns among them, and script columns. The
// text of its first script column with a text defines the frame (README.md
// lists the frame functions); a frame without a script (a provider frame, a
// value frame, the constant frame) holds what is written into it.
//
// Recompute rules:
//  - Compute() of an up-to-date frame does nothing. Adding or removing
//    columns and writing values or the row count do not make a frame out of
//    date; setting the text of a script column does.
//  - Invalidate() marks the frame and every frame derived from it out of date.
//    Computing an out-of-date frame computes its sources first, then runs its
//    script, then evaluates its calculated columns in creation order; frames
//    derived from it become out of date.
//  - Setting the row count of a frame without a script (new provider rows)
//    makes the frames derived from it out of date.
//  - A failed script leaves the frame with 0 rows and out of date.
//
// Derived frames show their source's columns: a SORT or SELECTION frame
// through "Index", a JOIN or JOIN_FULL frame through "Index1"; a PROJECTION
// shows only its keys. The frame's own columns come first.
//
//   TXFrame* f = store.CreateFrame(TXFrameRequest("S"));
//   f->CreateScriptColumn("sort")->SetText("SORT(P,P/R,'A',P/V1)");
//   if (f->Compute().Succeeded()) f->FindColumn("Index")->GetInteger(0);

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataforge/column.h"
#include "dataforge/requests.h"
#include "dataforge/script_parser.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXFrame;
class TXLocalResultStore;

class TXScriptColumn {
 public:
  const TXString& GetName() const { return m_name; }
  const TXString& GetText() const { return m_text; }
  // Sets the script and makes the frame (and every frame derived from it)
  // out of date. The text is parsed at once: a malformed script is kept but
  // answers failure (the frame's GetLastError() says why).
  TXSuccess SetText(std::string_view text);

 private:
  friend class TXFrame;
  TXScriptColumn(TXFrame* frame, const TXString& name) : m_frame(frame), m_name(name) {}
  TXFrame* m_frame;
  TXString m_name;
  TXString m_text;
};

// How a frame derives from its source, as its script says.
enum class TXDerivation {
  kNone,              // no script
  kSort,              // SORT: "Index" = source row
  kSelection,         // SELECTION, SELECTION_EQUALS, SELECTION_NOT_EMPTY
  kProjectionRuns,    // PROJECTION with 'D': "Index" = last source row of a run
  kProjectionValues,  // PROJECTION without 'D': "Index" = first source row of a value
  kJoin,              // JOIN: "Index1" = row of the first argument
  kJoinFull,          // JOIN_FULL: "Index1" = row of the first argument
};

// What a SORT on key codes knows of its runs of rows with equal keys, valid
// while the rows of its index and of its keys are those it sorted (their
// column stamps): each key's column name in the sort's source, the stamps
// of its column and of the links from the source's rows to its rows, each
// key's digit in a run's code (code / div % bound), and each run's last
// sorted row and code. A projection of runs on some of those keys reads its
// groups from here, and AGG over a projection whose groups are the runs
// reads the source in row order (a run's rows keep their source order, so
// the sums are the same).
struct TXSortRuns {
  struct Key {
    std::string name;
    uint64_t data = 0;
    std::vector<uint64_t> links;
  };
  std::vector<Key> keys;
  std::vector<uint64_t> div, bound;
  std::vector<int32_t> ends;
  std::vector<uint64_t> codes;
  // When the codes were few enough to count: each source row's code, below
  // `span`, so that sums over the runs can read the source in row order.
  std::vector<uint32_t> rowCodes;
  uint64_t span = 0;
  uint64_t index = 0;  // the stamp of the sort's index
};

class TXFrame {
 public:
  TXFrame(const TXFrame&) = delete;
  TXFrame& operator=(const TXFrame&) = delete;
  ~TXFrame();

  const TXString& GetName() const { return m_name; }
  TXLocalResultStore* GetStore() const { return m_store; }

  int64_t GetRowCount() const { return m_rows; }
  // Changes with every change of the frame's rows or columns (never back to
  // an earlier value, in any frame of the process).
  uint64_t GetVersion() const { return m_version; }
  // Truncates or extends every column (new rows empty). Fails above the row
  // cap. The count holds until the frame is computed again.
  TXSuccess SetRowCount(int64_t rows);

  // A column by name: the frame's own columns first, then those its
  // derivation shows (as views). Null when none.
  TXColumn* FindColumn(std::string_view name);
  // A new data column. Null (and GetLastError()) when the name is empty or
  // an own column of that name exists.
  TXColumn* CreateColumn(const TXColumnRequest& request);
  // Removes an own column (or forgets a view). Failure when not found.
  TXSuccess RemoveColumn(TXColumn* column);
  TXSuccess RemoveColumn(std::string_view name);
  // Removes the frame's own columns of these names in one pass (one by one,
  // each removal would shift the rest); answers how many went.
  size_t RemoveColumns(std::span<const TXString> names);
  // Own columns in creation order (views not included).
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  TXColumn* GetColumn(int index) const;

  TXScriptColumn* FindScriptColumn(std::string_view name);
  // Finds or creates the script column of that name.
  TXScriptColumn* CreateScriptColumn(std::string_view name);

  // Computes the frame when it is out of date (see the file comment).
  TXSuccess Compute();
  bool UpToDate() const { return m_upToDate; }
  // Marks this frame and every frame derived from it out of date.
  void Invalidate();
  // Re-evaluates every calculated column in creation order; a reverse index
  // of a SORT is re-derived from that sort's current "Index".
  TXSuccess RefreshCalculatedColumns();

  // The message of the last failure of an operation on this frame.
  const TXString& GetLastError() const { return m_lastError; }

  TXDerivation GetDerivation() const { return m_derivation; }
  // The frame this one is derived from (its script's first argument).
  const std::string& GetSourceName() const { return m_source; }
  // The script that defines the frame, empty when none.
  const TXString& GetScript() const;

 private:
  friend class TXLocalResultStore;
  friend class TXScriptColumn;
  friend class TXColumn;
  friend class TXColumnFormula;
  friend class TXScriptInterpreter;
  TXFrame(TXLocalResultStore* store, const TXString& name);
  // Records a change of the frame's rows or columns.
  void Touch();

  TXColumn* FindOwn(std::string_view name) const;
  // Every change to m_columns goes through these, which keep m_ownByName.
  TXColumn* AddOwn(std::unique_ptr<TXColumn> column);
  void EraseOwn(size_t i);
  bool ScriptChanged();
  TXSuccess RunScript();
  // Parses the defining script into m_tree and the derivation fields.
  bool ParseScript();
  TXSuccess Fail(const TXString& why);
  TXSuccess EvaluateColumn(TXColumn* column);

  TXLocalResultStore* m_store;
  TXString m_name;
  int64_t m_rows = 0;
  bool m_upToDate = true;
  bool m_computing = false;
  std::vector<std::unique_ptr<TXColumn>> m_columns;
  std::unordered_map<std::string, TXColumn*> m_ownByName;
  std::unordered_map<std::string, std::unique_ptr<TXColumn>> m_views;
  std::vector<std::unique_ptr<TXScriptColumn>> m_scripts;
  TXString m_lastError;
  uint64_t m_version = 0;
  // Columns shown through the derivation, gathered once and kept while no
  // frame they are read through changes (the frames' names and versions).
  struct ViewCache {
    std::shared_ptr<const TXColumnData> data;
    std::vector<std::pair<std::string, uint64_t>> stamps;
  };
  mutable std::unordered_map<std::string, ViewCache> m_viewCache;
  std::unique_ptr<TXSortRuns> m_sortRuns;
  // The parsed defining script.
  bool m_parsed = false;
  TXScriptNode m_tree;
  TXDerivation m_derivation = TXDerivation::kNone;
  std::string m_source;
  // Every frame the script reads (sources first).
  std::vector<std::string> m_reads;
};
