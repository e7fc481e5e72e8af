#pragma once
// Test support: progress services that record every call of the windows
// they create, their texts and the busy switch, as lines of text.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "calcweave/progress_window_port.h"

namespace progresstest {

struct Log {
  std::mutex mu;
  std::vector<std::string> lines;
  void Add(std::string s) {
    std::lock_guard lock(mu);
    lines.push_back(std::move(s));
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mu);
    return std::exchange(lines, {});
  }
};

class RecordingWindow : public TXProgressWindowPort {
 public:
  explicit RecordingWindow(Log& log) : m_log(log) { m_log.Add("create"); }
  ~RecordingWindow() override { m_log.Add("destroy"); }
  void SetTitle(const TXString& t) override { m_log.Add("title " + t.str()); }
  void SetMessage(const TXString& m) override { m_log.Add("message " + m.str()); }
  void SetRange(int32_t l, int32_t h) override { m_log.Add("range " + std::to_string(l) + " " + std::to_string(h)); }
  void SetPosition(int32_t p) override { m_log.Add("pos " + std::to_string(p)); }
  void SetBusyMark(bool on) override { m_log.Add(on ? "busy on" : "busy off"); }
  int32_t Poll() const override { return stop; }
  int32_t stop = 0;

 private:
  Log& m_log;
};

// Installs the recording services; the destructor puts the defaults back.
class RecordingServices {
 public:
  RecordingServices() {
    TXProgressServices s;
    s.createWindow = [this] { return std::make_unique<RecordingWindow>(log); };
    s.text = [](uint32_t id) { return TXString("T") + TXString::FromULong(id); };
    s.busy = [this](int argument) { log.Add("app busy " + std::to_string(argument)); };
    TXSetProgressServices(std::move(s));
  }
  ~RecordingServices() { TXResetProgressServicesForTests(); }
  Log log;
};

}  // namespace progresstest
