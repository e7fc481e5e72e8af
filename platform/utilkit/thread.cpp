/*
 * Runs one procedure on a std::thread and publishes its outcome through atomics that other threads
 * may poll. Create must precede Start, which launches at most once; the destructor joins. The GUI
 * thread's id is shared by the process, while announcements are kept per thread.
 */
#include "utilkit/thread.h"

#include <system_error>

namespace {
thread_local void* t_announced = nullptr;

std::atomic<std::thread::id>& GuiThread() {
  // A local static is built on first use, even if another static initialiser asks first.
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}
// Fixes the GUI thread as the one that loads the library.
const bool kGuiThreadFixed = (GuiThread(), true);
}  // namespace

TXThread::TXThread(int kind) : m_kind(kind) {}

TXThread::~TXThread() { Join(); }

TXSuccess TXThread::Create(TXThreadProc procedure, void* argument) {
  if (!procedure || m_procedure || m_started.load()) return TXSuccess::Failure();
  m_procedure = procedure;
  m_argument = argument;
  return TXSuccess::Success();
}

int TXThread::Start() {
  // The exchange lets just one of several simultaneous callers launch the thread.
  if (!m_procedure || m_started.exchange(true)) return 0;
  try {
    m_thread = std::thread([this] {
      uint32_t code = m_procedure(m_argument);
      m_exitCode.store(code);
      if (code != 0) m_failed.store(true);
      // Stored last, so whoever sees the thread finished also sees its exit code and failure flag.
      m_finished.store(true);
    });
  } catch (const std::system_error&) {
    m_failed.store(true);
    return 0;
  }
  return 1;
}

TXSuccess TXThread::SetLevel(int level) {
  if (level != kLevelLow && level != kLevelNormal) return TXSuccess::Failure();
  m_level.store(level);
  return TXSuccess::Success();
}

void TXThread::Join() {
  // Callers take turns; a later one finds nothing left to join.
  std::lock_guard lock(m_joinMu);
  // A procedure that deletes its own thread object would join itself.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
  if (m_thread.joinable()) m_thread.detach();
}

void TXCurrentThread::Announce(void* argument) { t_announced = argument; }

void* TXCurrentThread::GetAnnounced() { return t_announced; }

bool TXCurrentThread::IsGUIThread() {
  (void)kGuiThreadFixed;
  return GuiThread().load() == std::this_thread::get_id();
}

void TXCurrentThread::SetGUIThread() { GuiThread().store(std::this_thread::get_id()); }

void TXCurrentThread::ResetForTests() {
  SetGUIThread();
  t_announced = nullptr;
}
