#pragma once
// Threads.
//
// TXThread runs one procedure with one argument on its own thread. It is
// made in two steps so that the owner can give up cleanly when the thread
// cannot be made: Create stores the procedure and argument, Start launches
// the thread. Deleting the object waits for the thread to end.
//
//   TXThread t;                         // kind 2, a worker thread
//   if (t.Create(&WorkerProc, &state).Succeeded() && t.Start() == 1) ...
//   if (t.HasFinished() || t.EndedWithFailure()) ...
//
// A procedure answers its exit code; 0 means it ended well.
//
// TXCurrentThread is the facility each thread reaches for itself: a thread
// announces itself with its argument, and the GUI-thread test tells the
// thread that owns the windows from the others. The GUI thread is the thread
// that loaded this library until SetGUIThread names another.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "fndkit/success.h"

using TXThreadProc = uint32_t (*)(void* argument);

class TXThread {
 public:
  // The kind of thread; the document engine's worker is kind 2.
  static constexpr int kWorkerKind = 2;
  // Priority levels (a hint; threads here all run at the same priority).
  static constexpr int kLevelLow = 1;
  static constexpr int kLevelNormal = 2;

  explicit TXThread(int kind = kWorkerKind);
  TXThread(const TXThread&) = delete;
  TXThread& operator=(const TXThread&) = delete;
  // Waits for a started thread to end.
  ~TXThread();

  int GetKind() const { return m_kind; }
  // Stores the procedure and its argument. Fails for a null procedure or
  // when the object already has a thread.
  TXSuccess Create(TXThreadProc procedure, void* argument);
  // Launches the created thread: 1 when it runs, 0 when it was not created,
  // was started before, or the system could not make a thread.
  int Start();
  // True once the procedure has returned.
  bool HasFinished() const { return m_finished.load(); }
  // Non-zero once the procedure has returned a non-zero code (or the thread
  // could not be launched by Start); 0 while it runs and after a clean end.
  int EndedWithFailure() const { return m_failed.load() ? 1 : 0; }
  // The procedure's exit code (0 until it has returned).
  uint32_t GetExitCode() const { return m_exitCode.load(); }
  // Records a priority level (kLevelLow, kLevelNormal); it does not change
  // scheduling. Other values are refused.
  TXSuccess SetLevel(int level);
  int GetLevel() const { return m_level.load(); }
  // Waits for the thread to end; answers at once when it was never started.
  void Join();

 private:
  const int m_kind;
  TXThreadProc m_procedure = nullptr;
  void* m_argument = nullptr;
  std::thread m_thread;
  std::mutex m_joinMu;
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_finished{false};
  std::atomic<bool> m_failed{false};
  std::atomic<uint32_t> m_exitCode{0};
  std::atomic<int> m_level{kLevelNormal};
};

class TXCurrentThread {
 public:
  // The calling thread announces itself with its argument (the worker passes
  // its state record).
  static void Announce(void* argument);
  // What the calling thread announced, or null.
  static void* GetAnnounced();
  // True on the GUI thread, the thread that owns the windows (also called
  // the interface thread).
  static bool IsGUIThread();
  static bool IsInterfaceThread() { return IsGUIThread(); }
  // Makes the calling thread the GUI thread.
  static void SetGUIThread();
  // The calling thread becomes the GUI thread and forgets its announcement.
  static void ResetForTests();
};
