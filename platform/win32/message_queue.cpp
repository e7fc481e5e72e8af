/*
 * Moves messages between threads through one Queue per thread, all in the shared state S() under
 * its mutex mu. Posts and sends append to the target's queue, raise its version and notify its
 * condition variable; retrieval serves sends, scans posts, then makes up WM_PAINT and WM_TIMER
 * from window and timer state. A waiter compares the version seen at its last scan with the
 * current one, so the version must be read before that scan ends. Window procedures, hooks and
 * timer procedures run with the mutex released, because they may call back into these functions.
 */
#include "win32/message_queue.h"

#include <chrono>

#include "win32/front_end.h"
#include "win32/hook.h"
#include "win32/input_state.h"
#include "win32/timer.h"
#include "win32/win_state.h"

namespace txwin32 {

namespace {

// Ends the queue of a thread that ends: sends still waiting for it are
// released with 0 (nobody will ever serve them) and its posts dropped, so a
// later thread that gets the same kernel id starts clean.
struct QueueGuard {
  // Stays 0 until the thread itself calls QueueOf, so a thread that never did leaves the map
  // untouched when it ends.
  DWORD thread = 0;
  ~QueueGuard() {
    if (!thread) return;
    std::lock_guard lk(S().mu);
    auto it = S().queues.find(thread);
    if (it == S().queues.end()) return;
    for (auto& p : it->second->sends) {
      p->done = true;
      if (p->sender) p->sender->cv.notify_all();
    }
    it->second->sends.clear();
    it->second->posted.clear();
    it->second->ended = true;
  }
};

thread_local QueueGuard t_guard;

}  // namespace

// Lock held. Creates the queue at first use, for any thread id, but arms the exit guard only when
// a thread asks for its own. The map holds pointers, so a returned reference stays good while
// other queues are added.
Queue& QueueOf(DWORD thread) {
  auto& q = S().queues[thread];
  if (!q) {
    q = std::make_unique<Queue>();
    q->thread = thread;
  }
  if (thread == GetCurrentThreadId()) {
    t_guard.thread = thread;
    q->ended = false;  // a new thread under a reused id
  }
  return *q;
}

// Lock held. The version must rise too: with the notify alone, WaitForChange would find its
// predicate still false and go back to sleep.
void WakeAll() {
  for (auto& [id, q] : S().queues) {
    ++q->version;
    q->cv.notify_all();
  }
  NotifyWake();
}

}  // namespace txwin32

using namespace txwin32;

namespace {

// A depth and not a flag, since a procedure run for a send may pump and serve another one before
// it returns.
thread_local int t_inSend = 0;

// The front end, when it serves the calling thread.
TXDisplayFrontEnd* DisplayOfThisThread() {
  TXDisplayFrontEnd* f = TXGetDisplayFrontEnd();
  return f && f->Thread() == GetCurrentThreadId() ? f : nullptr;
}

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// Lock held.
bool WindowMatches(HWND target, HWND filter) {
  if (!filter) return true;
  if (filter == kThreadOnly) return target == nullptr;
  return target && IsSelfOrDescendant(target, filter);
}

// Serves the sends other threads handed to this one; answers whether any ran.
bool ServiceSends() {
  bool any = false;
  for (;;) {
    std::shared_ptr<PendingSend> p;
    WNDPROC proc = nullptr;
    {
      // The lock covers only the taking of one send. The queue is looked at afresh each round, as
      // the procedure may itself serve or receive sends.
      std::lock_guard lk(S().mu);
      Queue& q = QueueOf(GetCurrentThreadId());
      if (q.sends.empty()) return any;
      p = q.sends.front();
      q.sends.pop_front();
      // A window destroyed since the send leaves proc null; the sender is then still released,
      // with result 0.
      if (Window* w = Find(p->hwnd)) proc = w->proc;
    }
    any = true;
    LRESULT r = 0;
    if (proc) {
      ++t_inSend;
      r = proc(p->hwnd, p->msg, p->wParam, p->lParam);
      --t_inSend;
    }
    std::lock_guard lk(S().mu);
    p->result = r;
    p->done = true;
    if (p->sender) p->sender->cv.notify_all();
  }
}

// One retrieval attempt; `version` receives the queue version seen, so that
// a waiting GetMessage misses no wake-up.
bool PeekOnce(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, uint64_t* version, bool* badFilter) {
  if (TXDisplayFrontEnd* f = DisplayOfThisThread()) f->Poll();
  ServiceSends();
  std::lock_guard lk(S().mu);
  Queue& q = QueueOf(GetCurrentThreadId());
  // Read under the same lock as the scan. If it is 7 here and a post lands before the wait begins,
  // the version is 8 and WaitForChange returns at once.
  if (version) *version = q.version;
  if (hwnd && hwnd != kThreadOnly && !Find(hwnd)) {
    if (badFilter) *badFilter = true;
    return false;
  }
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (InRange(it->message, lo, hi) && WindowMatches(it->hwnd, hwnd)) {
      *out = *it;
      if (flags & PM_REMOVE) q.posted.erase(it);
      return true;
    }
  }
  DWORD self = GetCurrentThreadId();
  if (InRange(WM_PAINT, lo, hi)) {
    for (auto& [key, w] : S().windows) {
      // WM_PAINT is never queued but made up from hasUpdate, which retrieval leaves set even with
      // PM_REMOVE. DispatchMessage validates the window afterwards, so a pump that retrieves
      // without dispatching or validating gets the same paint again.
      if (w->thread == self && w->hasUpdate && !w->destroying && WindowMatches(ToHandle(key), hwnd)) {
        *out = MSG{ToHandle(key), WM_PAINT, 0, 0, NowLocked(), {}};
        return true;
      }
    }
  }
  if (InRange(WM_TIMER, lo, hi)) {
    DWORD now = NowLocked();
    Timer* best = nullptr;
    for (auto& t : S().timers) {
      // The signed difference keeps the test right when the 32-bit tick count wraps: due
      // 0xFFFFFFFB and now 5 give 10, so the timer is 10 ms late, where a plain compare would call
      // it not yet due.
      if (t.thread != self || static_cast<int32_t>(now - t.due) < 0 || !WindowMatches(t.hwnd, hwnd)) continue;
      if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
    }
    if (best) {
      *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, {}};
      // Counted from now, so a late pump gets one message and no backlog: due 100, elapse 50, now
      // 260 gives 310. A peek without PM_REMOVE leaves the timer due.
      if (flags & PM_REMOVE) best->due = now + best->elapse;
      return true;
    }
  }
  return false;
}

// Lock held: the time until the calling thread's next timer is due.
std::chrono::milliseconds NextTimerWait() {
  DWORD self = GetCurrentThreadId();
  DWORD now = NowLocked();
  // Caps the wait at one second; a timer already overdue brings it down to 0.
  int32_t best = 1000;
  for (auto& t : S().timers)
    if (t.thread == self) best = std::min(best, std::max<int32_t>(0, static_cast<int32_t>(t.due - now)));
  return std::chrono::milliseconds(best);
}

// Waits, for at most `limit` (and never past the next due timer), until the
// calling thread's queue changes from version `seen`; a front end serving
// the thread does the waiting, so display events end it as well.
void WaitForChange(uint64_t seen, std::chrono::milliseconds limit) {
  std::unique_lock lk(S().mu);
  Queue& q = QueueOf(GetCurrentThreadId());
  auto changed = [&] { return q.version != seen || !q.sends.empty(); };
  if (changed()) return;
  if (TXDisplayFrontEnd* f = DisplayOfThisThread()) {
    auto wait = std::min(limit, NextTimerWait());
    // Other threads need the mutex to post here, so it must not be held while the front end waits.
    // Nothing is checked afterwards, as the callers peek again.
    lk.unlock();
    f->Wait(static_cast<DWORD>(wait.count()));
    return;
  }
  // On the test clock real time brings no timer due, so timers set no limit here. The unlimited
  // case needs the plain wait, as wait_for would add milliseconds::max() to the current time and
  // overflow.
  if (S().testClock && limit == std::chrono::milliseconds::max())
    q.cv.wait(lk, changed);
  else if (S().testClock)
    q.cv.wait_for(lk, limit, changed);
  else
    q.cv.wait_for(lk, std::min(limit, NextTimerWait()), changed);
}

MSG MakeMsg(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{hwnd, msg, wParam, lParam, NowLocked(), {}};
  return m;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt;
  GetCursorPos(&pt);
  std::lock_guard lk(S().mu);
  DWORD thread = GetCurrentThreadId();
  TXPostRecord rec{hwnd, msg, wParam, lParam, thread, false};
  if (hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying) {
      S().postLog.push_back(rec);
      return FALSE;
    }
    thread = w->thread;
  }
  rec.accepted = true;
  S().postLog.push_back(rec);
  Queue& q = QueueOf(thread);
  MSG m = MakeMsg(hwnd, msg, wParam, lParam);
  m.pt = pt;
  q.posted.push_back(m);
  ++q.version;
  q.cv.notify_all();
  NotifyWake();
  return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard lk(S().mu);
  // Uses find because QueueOf would create a queue for any id and so accept every post.
  auto it = S().queues.find(threadId);
  S().postLog.push_back({nullptr, msg, wParam, lParam, GetCurrentThreadId(), it != S().queues.end()});
  if (it == S().queues.end()) return FALSE;
  it->second->posted.push_back(MakeMsg(nullptr, msg, wParam, lParam));
  ++it->second->version;
  it->second->cv.notify_all();
  NotifyWake();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  DWORD owner = 0;
  DWORD self = GetCurrentThreadId();
  auto p = std::make_shared<PendingSend>();
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(hwnd);
    if (!w) return 0;
    proc = w->proc;
    owner = w->thread;
    if (owner != self) {
      if (QueueOf(owner).ended) return 0;  // its thread is gone
      p->hwnd = hwnd;
      p->msg = msg;
      p->wParam = wParam;
      p->lParam = lParam;
      p->sender = &QueueOf(self);
      Queue& target = QueueOf(owner);
      target.sends.push_back(p);
      ++target.version;
      target.cv.notify_all();
      NotifyWake();
    }
  }
  if (owner == self) {
    if (txwin32::HasHooks(WH_CALLWNDPROC)) {
      CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
      (void)txwin32::RunHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
      if (!IsWindow(hwnd)) return 0;  // the hook destroyed it
    }
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
  }
  std::unique_lock lk(S().mu);
  Queue& mine = QueueOf(self);
  // One condition variable signals both the answer and new sends to this thread, so each wake-up,
  // spurious ones too, checks both again.
  while (!p->done) {
    if (!mine.sends.empty()) {
      // Serve sends addressed to us, so two threads sending to each other
      // do not wait for ever.
      lk.unlock();
      ServiceSends();
      lk.lock();
      continue;
    }
    mine.cv.wait(lk);
  }
  return p->result;
}

BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

// The thread's retrieved-message hooks see a message being handed out.
static void RunGetMessageHooks(UINT removeFlags, MSG* msg) {
  if (txwin32::HasHooks(WH_GETMESSAGE))
    (void)txwin32::RunHooks(WH_GETMESSAGE, HC_ACTION, removeFlags, reinterpret_cast<LPARAM>(msg));
}

// A removed key message that the thread's keyboard hooks discard.
bool DiscardedByKeyboardHook(const MSG& m) {
  if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST || !txwin32::HasHooks(WH_KEYBOARD)) return false;
  return txwin32::RunHooks(WH_KEYBOARD, HC_ACTION, m.wParam, m.lParam) != 0;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (removeFlags & PM_QS_SENDMESSAGE) {
    ServiceSends();
    return FALSE;
  }
  if (!msg) return FALSE;
  for (;;) {
    if (!PeekOnce(msg, hwnd, filterMin, filterMax, removeFlags, nullptr, nullptr)) return FALSE;
    // The hook is asked only about a key that was removed. A discarded one is already out of the
    // queue, so the loop goes on to the next match.
    if (!(removeFlags & PM_REMOVE) || !DiscardedByKeyboardHook(*msg)) {
      RunGetMessageHooks(removeFlags & PM_REMOVE, msg);
      return TRUE;
    }
  }
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  for (;;) {
    uint64_t seen = 0;
    bool bad = false;
    if (PeekOnce(msg, hwnd, filterMin, filterMax, PM_REMOVE, &seen, &bad)) {
      if (DiscardedByKeyboardHook(*msg)) continue;
      RunGetMessageHooks(PM_REMOVE, msg);
      // Tested after the hooks, which get a writable message and so can change the outcome.
      return msg->message == WM_QUIT ? 0 : 1;
    }
    if (bad) return -1;
    WaitForChange(seen, std::chrono::milliseconds::max());
  }
}

BOOL TXWaitMessage(DWORD ms) {
  uint64_t seen = 0;
  {
    std::lock_guard lk(S().mu);
    seen = QueueOf(GetCurrentThreadId()).version;
  }
  MSG m;
  if (PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
  WaitForChange(seen, std::chrono::milliseconds(ms));
  return PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  std::u32string chars;
  if (TXDisplayFrontEnd* f = DisplayOfThisThread(); f && f->CharactersFor(*msg, &chars)) {
    // The characters come next, before the key's release already queued.
    const UINT kind = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    std::lock_guard lk(S().mu);
    if (Window* w = Find(msg->hwnd)) {
      Queue& q = QueueOf(w->thread);
      // Each insert goes behind the last: for a and b ahead of a queued key-up the order becomes
      // a, b, key-up.
      auto at = q.posted.begin();
      for (char32_t c : chars) {
        MSG m = MakeMsg(msg->hwnd, kind, static_cast<WPARAM>(c), msg->lParam);
        m.pt = msg->pt;
        at = std::next(q.posted.insert(at, m));
      }
      ++q.version;
    }
  }
  return msg->message == WM_KEYDOWN ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // Comes before the window check, so a timer without a window still reaches its procedure.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WNDPROC proc = nullptr;
  {
    std::lock_guard lk(S().mu);
    Window* w = Find(msg->hwnd);
    if (!w) return 0;
    proc = w->proc;
  }
  LRESULT r = proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
  return r;
}

int TXQueuedMessageCount() {
  std::lock_guard lk(S().mu);
  return static_cast<int>(QueueOf(GetCurrentThreadId()).posted.size());
}

std::vector<TXPostRecord> TXPostLog::Get() {
  std::lock_guard lk(S().mu);
  return S().postLog;
}

void TXPostLog::Clear() {
  std::lock_guard lk(S().mu);
  S().postLog.clear();
}
