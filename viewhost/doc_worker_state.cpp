/*
 * Hands jobs from a requesting thread to one worker thread through two semaphores, and guards the
 * two job objects with a lock keyed by the calling thread. The busy semaphore starts at zero, so
 * the first Signal waits until the worker has entered its loop. The worker wakes on a request,
 * looks at the state for a stop and otherwise runs the engine's job. Cancel uses the same state to
 * choose which job object to ask.
 */
#include "viewhost/doc_worker_state.h"

#include "utilkit/thread.h"
#include "viewhost/user_doc_engine.h"

TXDocWorkerState::TXDocWorkerState(_TXUserDocEngine* engine) : m_pEngine(engine) {}

TXDocWorkerState::~TXDocWorkerState() {
  delete m_pRefresher;
  delete m_pComputer;
}

void TXDocWorkerState::Replace(TXWorkerJobObject*& slot, TXWorkerJobObject* object) {
  const void* token = ThreadToken();
  (void)m_lock.Wait(token);  // a thread token is never null
  TXWorkerJobObject* old = slot;
  slot = object;
  // Setting the object that is already held must not delete it, because the slot still points to
  // it.
  if (old != object) delete old;
  (void)m_lock.Release(token);
}

TXWorkerJobObject* TXDocWorkerState::Read(TXWorkerJobObject* const& slot) {
  const void* token = ThreadToken();
  (void)m_lock.Wait(token);
  TXWorkerJobObject* object = slot;
  (void)m_lock.Release(token);
  return object;
}

void TXDocWorkerState::SetRefresher(TXWorkerJobObject* refresher) { Replace(m_pRefresher, refresher); }
TXWorkerJobObject* TXDocWorkerState::GetRefresher() { return Read(m_pRefresher); }
void TXDocWorkerState::SetComputer(TXWorkerJobObject* computer) { Replace(m_pComputer, computer); }
TXWorkerJobObject* TXDocWorkerState::GetComputer() { return Read(m_pComputer); }

int32_t TXDocWorkerState::GetStatus() {
  // While the state is 0 the stored status word is ignored, whatever SetStatus put there.
  return m_nState.load() == kStateNotStarted ? kStatusNotStarted : m_nStatus.load();
}

void TXDocWorkerState::Signal() {
  (void)m_busy.Wait(TXSemaphore::kInfinite);  // without limit: it cannot time out
  (void)m_request.Release();                   // the count has no maximum to pass
}

void TXDocWorkerState::WaitRequest() { (void)m_request.Wait(TXSemaphore::kInfinite); }

void TXDocWorkerState::ReleaseBusy() { (void)m_busy.Release(); }

void TXDocWorkerState::WaitDone() {
  (void)m_busy.Wait(TXSemaphore::kInfinite);
  (void)m_busy.Release();
}

int TXDocWorkerState::IsIdle() {
  // A zero timeout makes this a try that does not block the caller.
  if (m_busy.Wait(0) != TXSemaphore::kAcquired) return 0;
  (void)m_busy.Release();
  return 1;
}

TXSuccess TXDocWorkerState::Cancel() {
  // Under the lock, so the object asked cannot be replaced (and deleted)
  // by the worker meanwhile.
  const void* token = ThreadToken();
  (void)m_lock.Wait(token);
  TXWorkerJobObject* object = nullptr;
  const int32_t state = m_nState.load();
  if (state == kStateRefreshing) object = m_pRefresher;
  if (state == kStateComputing) object = m_pComputer;
  TXSuccess r = object ? object->Cancel() : TXSuccess::Failure();
  (void)m_lock.Release(token);
  return r;
}

uint32_t TXDocWorkerProc(void* argument) {
  auto* state = static_cast<TXDocWorkerState*>(argument);
  TXCurrentThread::Announce(static_cast<TXFirst*>(state));
  state->SetState(TXDocWorkerState::kStateIdle);
  for (;;) {
    // On the first pass this opens the semaphore for the first Signal; on later passes it gives
    // back what the Signal of the finished job took.
    state->ReleaseBusy();
    state->WaitRequest();
    if (state->GetState() == TXDocWorkerState::kStateStop) {
      // A stop sent through Signal took the busy semaphore as well, so without this release a
      // later WaitDone would wait forever.
      state->ReleaseBusy();
      return 0;
    }
    (void)state->GetEngine()->RunJob();  // the job keeps its own result: nobody waits for it
  }
}
