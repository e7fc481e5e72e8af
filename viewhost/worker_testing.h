#pragma once
// Test support for the worker and the document GUI: a data source the test
// holds, a settings folder and data root of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "fndkit/file_descriptor.h"
#include "fndkit/file_kinds.h"
#include "gdm/general_data_manager.h"
#include "settingsreg/registery_section.h"
#include "settingsreg/settings_store.h"
#include "win32/message_queue.h"
#include "win32/win32.h"
#include "win32/win_messages.h"

namespace vhtest {

namespace fs = std::filesystem;

inline constexpr UINT kWorkerCall = WM_USER + 7;

// What the held source does: it says when it was entered, may send to a
// GUI window, and answers its value once let go; a cancel ends it at once.
struct Gate {
  std::mutex mu;
  std::condition_variable cv;
  bool entered = false;
  bool released = false;
  bool cancelled = false;
  int value = 1;
  HWND notify = nullptr;

  void Release() {
    std::lock_guard lock(mu);
    released = true;
    cv.notify_all();
  }
  void WaitEntered() {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return entered; });
  }
};

class HeldProvider : public TXDataProvider {
 public:
  explicit HeldProvider(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
  // Read as a text file is: in the background.
  const char* GetTypeCode() const override { return "DPASCC"; }

 protected:
  TXSuccess DoFetch(TXProviderResult& out, TXString& error, const TXFetchLimits& limits) const override {
    std::unique_lock lock(m_gate->mu);
    m_gate->entered = true;
    m_gate->cv.notify_all();
    if (HWND w = m_gate->notify) {
      lock.unlock();
      (void)SendMessage(w, kWorkerCall, 0, 0);  // blocks until the GUI thread serves it
      lock.lock();
    }
    while (!m_gate->released) {
      if (limits.m_cancel && limits.m_cancel->load()) {
        m_gate->cancelled = true;
        error = "the refresh was cancelled";
        return TXSuccess::Failure();
      }
      m_gate->cv.wait_for(lock, std::chrono::milliseconds(1));
    }
    out.m_columnNames = {"Value"};
    out.m_columnTypes = {kTXDataNumber};
    out.m_rows = {{TXTypedValue::FromDouble(m_gate->value)}};
    return TXSuccess::Success();
  }

 private:
  std::shared_ptr<Gate> m_gate;
};

// Ends the test program with a message when the step it guards does not end
// within the limit: a hang would otherwise show only as the runner's time-out.
class HangGuard {
 public:
  explicit HangGuard(const char* what, std::chrono::seconds limit = std::chrono::seconds(120))
      : m_thread([this, what, limit] {
          std::unique_lock lock(m_mu);
          if (!m_cv.wait_for(lock, limit, [&] { return m_done; })) {
            std::fprintf(stderr, "%s did not end\n", what);
            std::abort();
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(m_mu);
      m_done = true;
    }
    m_cv.notify_all();
    m_thread.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

 private:
  std::mutex m_mu;
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;  // last: it starts once the rest is made
};

inline double FirstValue(TXGeneralDataManager* data) {
  const TXProviderResult& r = data->GetProvider(0)->GetResult();
  return r.m_rows.empty() ? -1 : r.m_rows[0][0].GetDouble();
}

// A settings folder and a data root of the test's own, with or without
// "NoThreads".
struct TempHome {
  fs::path dir = fs::temp_directory_path() / ("vh_worker_" + std::to_string(::getpid()));
  TempHome() {
    fs::remove_all(dir);
    fs::create_directories(dir / "cfg");
    setenv("TX_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    TXSettingsStore::ResetForTests();
    TXWin32::ResetForTests();
  }
  ~TempHome() {
    TXResetFileKindsForTests();
    unsetenv("TX_CONFIG_HOME");
    TXSettingsStore::ResetForTests();
    TXWin32::ResetForTests();
    fs::remove_all(dir);
  }
  static void SetNoThreads(bool on) {
    if (on)
      ASSERT_TRUE(GetApplicationSection().SetStringValue(kTXRegNoThreads, "").Succeeded());
    else
      (void)GetApplicationSection().RemoveValue(kTXRegNoThreads);
  }
};

}  // namespace vhtest
