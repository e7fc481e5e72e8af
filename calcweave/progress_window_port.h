#pragma once
// The outside services a computation's progress reaches through calcweave:
// the GUI library's progress window, its status texts by id, and its busy
// switch. calcweave does not link the GUI library; the program installs
// these services at start-up (TXSetProgressServices), and until it does a
// headless window keeps what it is told and the busy switch does nothing.
//
//   TXProgressServices s;
//   s.createWindow = [] { return std::make_unique<MyWindowPort>(); };
//   s.text = [](uint32_t id) { return LookUpText(id); };
//   s.busy = [](int argument) { argument == 0 ? BusyOn() : BusyOff(); };
//   TXSetProgressServices(std::move(s));

#include <cstdint>
#include <functional>
#include <memory>

#include "fndkit/tx_string.h"

// One progress window: title, message text, a bar over a range, a busy
// mark, and the user's stop request read by Poll.
class TXProgressWindowPort {
 public:
  virtual ~TXProgressWindowPort();
  virtual void SetTitle(const TXString& title) = 0;
  virtual void SetMessage(const TXString& message) = 0;
  virtual void SetRange(int32_t low, int32_t high) = 0;
  virtual void SetPosition(int32_t position) = 0;
  virtual void SetBusyMark(bool on) = 0;
  // Non-zero once the user asked to stop.
  virtual int32_t Poll() const = 0;
};

struct TXProgressServices {
  // A new window (created hidden state: the indicator sets it up).
  std::function<std::unique_ptr<TXProgressWindowPort>()> createWindow;
  // The text of a resource id.
  std::function<TXString(uint32_t)> text;
  // The busy switch: 0 switches the busy state on, 1 off.
  std::function<void(int)> busy;
};

// Replaces the services; a member left empty keeps what was there.
void TXSetProgressServices(TXProgressServices services);
// The same, and the services become the defaults that a reset returns to
// (the GUI library's adapter installs itself so at load).
void TXSetDefaultProgressServices(TXProgressServices services);
// Back to the defaults (headless unless the GUI library's are installed).
void TXResetProgressServicesForTests();

namespace txprogress {
// Through the installed services (or the defaults: a headless window, the
// text "#<id>", a busy switch that does nothing).
std::unique_ptr<TXProgressWindowPort> CreateWindow();
TXString Text(uint32_t id);
void Busy(int argument);
}  // namespace txprogress
