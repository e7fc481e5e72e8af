#pragma once
// The worker of an open document as the parts that run on it reach it.
//
// Each document engine owns one worker thread and a state record
// (TXDocWorkerStateInterface) that the engine, the GUI's poll timer and the
// worker share. A job on the worker finds the record through the thread's
// announcement; a part of the job that runs long (the data refresh, a
// report computation) registers an object that can cancel it and show its
// progress, as the record's refresher or computer:
//
//   if (TXDocWorkerStateInterface* state = TXDocWorkerStateInterface::GetCurrent())
//     state->SetRefresher(new MyRefresher(cancelFlag));   // the record owns it now
//
// The record owns what is registered: an object replaced or dropped (set to
// none) is deleted by the record, and so are those left when the record
// goes. A registered object must therefore not be the part itself but a
// small handle onto what the part polls (a cancel flag both share).
//
// Every operation takes the record's lock under the calling thread's token
// (ThreadToken), so a thread that holds the lock through WaitLock (the poll
// tick) may still register and read on the same thread.

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/success.h"

// What a long part of a worker job registers: its cancel and progress.
class TXWorkerJobObject {
 public:
  virtual ~TXWorkerJobObject();
  // Asks the part to stop at its next step (from the GUI thread). Failure
  // when the part has already ended.
  virtual TXSuccess Cancel() = 0;
  // The progress display; `active` tells whether the document is the one
  // the user works in.
  virtual void ShowProgress(int active) = 0;
  // Moves the progress display on (called while the document is active).
  virtual void StepProgress() = 0;
};

class TXDocWorkerStateInterface : public TXFirst {
 public:
  // Job status words.
  static constexpr int32_t kStatusFinished = 0;
  static constexpr int32_t kStatusRequested = 1;
  static constexpr int32_t kStatusNotStarted = 2;  // GetStatus before the worker ran
  static constexpr int32_t kStatusRunning = 3;

  ~TXDocWorkerStateInterface() override;

  virtual void SetRefresher(TXWorkerJobObject* refresher) = 0;
  virtual TXWorkerJobObject* GetRefresher() = 0;
  virtual void SetStatus(int32_t status) = 0;
  // 2 while the worker has not started, otherwise the status word.
  virtual int32_t GetStatus() = 0;
  virtual void SetComputer(TXWorkerJobObject* computer) = 0;
  virtual TXWorkerJobObject* GetComputer() = 0;
  // A word stored for the caller; nothing reads it.
  virtual void SetCallerWord(uint32_t word) = 0;
  // Takes and gives back the record's lock under `token` (holds nest per
  // token). Use ThreadToken() when the holder also registers or reads.
  virtual TXSuccess WaitLock(const void* token) = 0;
  virtual TXSuccess ReleaseLock(const void* token) = 0;

  // The calling thread's own token.
  static const void* ThreadToken();
  // The record the calling thread announced (a document's worker), or none.
  static TXDocWorkerStateInterface* GetCurrent();
};
