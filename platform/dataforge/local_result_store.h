#pragma once
// TXLocalResultStore: the local result store ("LDB") of a document, a set of
// named frames (frame.h) in memory.
//
// Frames are found by name (names compare as bytes), created from a
// TXFrameRequest and deleted. The store counts frame creations, so that a
// test can see that an unchanged plan creates no frame.
//
//   TXLocalResultStore store;
//   TXFrame* dp = store.CreateFrame(TXFrameRequest("DP1"));
//   store.FindFrame("DP1") == dp;       // true
//   store.DeleteFrame(dp);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dataforge/frame.h"
#include "dataforge/requests.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// The largest row count a frame may have.
inline constexpr int64_t kTXMaxFrameRows = 200'000'000;
// The deepest chain of frames computed one from another.
inline constexpr int kTXMaxComputeDepth = 256;

class TXLocalResultStore {
 public:
  TXLocalResultStore();
  ~TXLocalResultStore();
  TXLocalResultStore(const TXLocalResultStore&) = delete;
  TXLocalResultStore& operator=(const TXLocalResultStore&) = delete;

  // A process-unique identity (1, 2, ...).
  int64_t GetId() const { return m_id; }

  TXFrame* FindFrame(std::string_view name) const;
  // A new empty frame (0 rows, no columns, up to date). Null, with
  // GetLastError(), when the name is empty or a frame of that name exists.
  TXFrame* CreateFrame(const TXFrameRequest& request);
  // Deletes the frame and its columns; frames derived from it become out of
  // date. Failure for a frame that is not in this store (null included).
  TXSuccess DeleteFrame(TXFrame* frame);
  TXSuccess DeleteFrame(std::string_view name);

  int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
  // Frames in creation order.
  TXFrame* GetFrame(int index) const;
  // Number of successful CreateFrame calls since construction.
  int64_t GetFrameCreationCount() const { return m_creations; }

  const TXString& GetLastError() const { return m_lastError; }

  // The stamp of the latest change of a frame's rows or columns, or of a
  // frame made or deleted, in any store: what a reader learnt about frames
  // holds while it stands.
  static uint64_t LastChange();

  // Restarts the identity counter.
  static void ResetForTests();

 private:
  friend class TXFrame;
  friend class TXColumn;
  friend class TXColumnFormula;
  friend class TXScriptInterpreter;
  // Marks out of date every frame whose script reads `name` (transitively).
  void InvalidateDerived(const std::string& name);
  bool IsColumnInUse(const TXFrame* frame, const std::string& column) const;
  // Frames whose script is SORT(frame, frame/column, ...).
  TXFrame* FindSortUsingReverse(const TXFrame* frame, const std::string& column) const;

  // A stamp for every change of a frame's rows or columns, unique in the
  // process: a frame made again at the address of a deleted one, in any
  // store, never carries a stamp that was seen before.
  static uint64_t Tick();

  int64_t m_id;
  std::vector<std::unique_ptr<TXFrame>> m_frames;
  std::unordered_map<std::string, TXFrame*> m_byName;
  int64_t m_creations = 0;
  int m_depth = 0;
  TXString m_lastError;
};
