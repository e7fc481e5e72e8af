#pragma once
// TXDocWorkerState: the record that a document engine shares with its
// worker thread (the worker's argument), and the worker procedure.
//
// Two semaphores pace the worker. The requester takes the busy one before
// it releases the request one (Signal); the worker gives the busy one back
// only when it returns to its wait, so IsIdle (a try of the busy semaphore)
// tells from any thread whether a job is queued or running, and WaitDone
// waits for the running pass to end:
//
//   state.SetStatus(1);
//   state.Signal();                 // the worker runs the engine's job
//   while (!state.IsIdle()) ...     // the engine's WaitForWorker pumps meanwhile
//
// Thread states: 0 not started, 1 idle, 2 refreshing data, 3 computing, 4
// stop requested. Status words: 1 requested, 3 running, 0 finished.

#include <atomic>
#include <cstdint>

#include "tx/doc_worker_state.h"
#include "utilkit/semaphore.h"
#include "utilkit/token_lock.h"

class TXGeneralDataManager;
class _TXUserDocEngine;

class TXDocWorkerState : public TXDocWorkerStateInterface {
 public:
  static constexpr int32_t kStateNotStarted = 0;
  static constexpr int32_t kStateIdle = 1;
  static constexpr int32_t kStateRefreshing = 2;
  static constexpr int32_t kStateComputing = 3;
  static constexpr int32_t kStateStop = 4;

  explicit TXDocWorkerState(_TXUserDocEngine* engine);
  // Deletes the refresher and the computer still registered.
  ~TXDocWorkerState() override;
  TXDocWorkerState(const TXDocWorkerState&) = delete;
  TXDocWorkerState& operator=(const TXDocWorkerState&) = delete;

  void SetRefresher(TXWorkerJobObject* refresher) override;
  TXWorkerJobObject* GetRefresher() override;
  void SetStatus(int32_t status) override { m_nStatus.store(status); }
  int32_t GetStatus() override;
  void SetComputer(TXWorkerJobObject* computer) override;
  TXWorkerJobObject* GetComputer() override;
  void SetCallerWord(uint32_t word) override { m_nCallerWord.store(word); }
  uint32_t GetCallerWord() const { return m_nCallerWord.load(); }
  TXSuccess WaitLock(const void* token) override { return m_lock.Wait(token); }
  TXSuccess ReleaseLock(const void* token) override { return m_lock.Release(token); }

  _TXUserDocEngine* GetEngine() const { return m_pEngine; }
  int32_t GetState() const { return m_nState.load(); }
  void SetState(int32_t state) { m_nState.store(state); }
  TXGeneralDataManager* GetDataManager() const { return m_pDataManager.load(); }
  void SetDataManager(TXGeneralDataManager* manager) { m_pDataManager.store(manager); }

  // Takes the busy semaphore (waiting without limit), then releases the
  // request semaphore.
  void Signal();
  // The worker's wait for the next request.
  void WaitRequest();
  void ReleaseBusy();
  // Waits for the busy semaphore and gives it back at once.
  void WaitDone();
  // 1 when the busy semaphore was free (given back at once), 0 while taken.
  int IsIdle();
  // In state 2 asks the refresher to cancel, in state 3 the computer;
  // failure in other states or without that object.
  TXSuccess Cancel();

 private:
  // Replaces `slot` under the lock, deleting what it held before.
  void Replace(TXWorkerJobObject*& slot, TXWorkerJobObject* object);
  TXWorkerJobObject* Read(TXWorkerJobObject* const& slot);

  _TXUserDocEngine* m_pEngine;
  TXWorkerJobObject* m_pRefresher = nullptr;
  TXWorkerJobObject* m_pComputer = nullptr;
  std::atomic<int32_t> m_nStatus{0};
  std::atomic<int32_t> m_nState{kStateIdle};
  std::atomic<TXGeneralDataManager*> m_pDataManager{nullptr};
  TXSemaphore m_request{0};
  TXSemaphore m_busy{0};
  TXTokenLock m_lock;
  std::atomic<uint32_t> m_nCallerWord{0};
};

// The worker thread's procedure; `argument` is the engine's state record.
uint32_t TXDocWorkerProc(void* argument);
