/*
 * Holds two sets of services behind one mutex: those in force and the defaults that a reset
 * restores. Installers merge into them, while the txprogress functions copy one service out and
 * call it, with a fallback when it is empty.
 */
#include "calcweave/progress_window_port.h"

#include <mutex>

TXProgressWindowPort::~TXProgressWindowPort() = default;

namespace {

// Keeps what it is told; nothing shows, and nobody presses Stop.
class HeadlessWindow : public TXProgressWindowPort {
 public:
  void SetTitle(const TXString&) override {}
  void SetMessage(const TXString&) override {}
  void SetRange(int32_t, int32_t) override {}
  void SetPosition(int32_t) override {}
  void SetBusyMark(bool) override {}
  int32_t Poll() const override { return 0; }
};

// Function-local, so that an installer running at library load finds them
// constructed.
std::mutex& Mutex() {
  static std::mutex mu;
  return mu;
}
TXProgressServices& Services() {
  static TXProgressServices services;
  return services;
}
TXProgressServices& Defaults() {
  static TXProgressServices defaults;
  return defaults;
}
void Merge(TXProgressServices& into, TXProgressServices services) {
  if (services.createWindow) into.createWindow = std::move(services.createWindow);
  if (services.text) into.text = std::move(services.text);
  if (services.busy) into.busy = std::move(services.busy);
}

}  // namespace

void TXSetProgressServices(TXProgressServices services) {
  std::lock_guard lock(Mutex());
  Merge(Services(), std::move(services));
}

void TXSetDefaultProgressServices(TXProgressServices services) {
  std::lock_guard lock(Mutex());
  // Passes a copy, because the next line moves the callbacks out of `services`.
  Merge(Defaults(), services);
  Merge(Services(), std::move(services));
}

void TXResetProgressServicesForTests() {
  std::lock_guard lock(Mutex());
  // Assigns the whole set instead of merging, so a service without a default becomes empty again.
  Services() = Defaults();
}

namespace txprogress {

std::unique_ptr<TXProgressWindowPort> CreateWindow() {
  std::function<std::unique_ptr<TXProgressWindowPort>()> f;
  {
    // The lock covers only the copy. The callback runs after it is released, so it may call these
    // functions itself without deadlocking on the non-recursive mutex.
    std::lock_guard lock(Mutex());
    f = Services().createWindow;
  }
  std::unique_ptr<TXProgressWindowPort> w = f ? f() : nullptr;
  // Covers both a missing factory and one that returned null, so callers get a window either way.
  return w ? std::move(w) : std::make_unique<HeadlessWindow>();
}

TXString Text(uint32_t id) {
  std::function<TXString(uint32_t)> f;
  {
    std::lock_guard lock(Mutex());
    f = Services().text;
  }
  // Without a text service, id 7 gives "#7".
  return f ? f(id) : TXString::Formatted("#%u", id);
}

void Busy(int argument) {
  std::function<void(int)> f;
  {
    std::lock_guard lock(Mutex());
    f = Services().busy;
  }
  if (f) f(argument);
}

}  // namespace txprogress
