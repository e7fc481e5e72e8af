// Installs widgetkit's progress window, texts and busy state as the
// progress services when calcweave is built with the GUI library.

#include "calcweave/progress_window_port.h"
#include "widgetkit/busy_state.h"
#include "widgetkit/progress_window.h"
#include "widgetkit/resource_texts.h"

namespace {

// Holds the window by value, so it lives exactly as long as the port object that the progress code
// owns.
class WidgetkitWindow : public TXProgressWindowPort {
 public:
  // Created without a parent and with an empty title; the caption comes later through SetTitle.
  WidgetkitWindow() { m_window.Create(nullptr, TXString()); }
  void SetTitle(const TXString& title) override { m_window.SetTitle(title); }
  void SetMessage(const TXString& message) override { m_window.SetMessage(message); }
  void SetRange(int32_t low, int32_t high) override { m_window.SetRange(low, high); }
  void SetPosition(int32_t position) override { m_window.SetPos(position); }
  void SetBusyMark(bool on) override { m_window.SetBusyMark(on); }
  int32_t Poll() const override { return m_window.Poll(); }

 private:
  TXProgressWindow m_window;
};

struct Installer {
  Installer() {
    TXProgressServices s;
    s.createWindow = [] { return std::make_unique<WidgetkitWindow>(); };
    s.text = [](uint32_t id) { return TXResourceTexts::Get(id); };
    s.busy = [](int argument) {
      // Zero begins the busy state and other values end it, so a Busy(0) needs a later Busy(1).
      if (argument == 0)
        TXBusyState::Begin();
      else
        TXBusyState::End();
    };
    TXSetDefaultProgressServices(std::move(s));
  }
};
// Its constructor runs during static initialisation, which installs the services without an
// explicit call.
const Installer g_installer;

}  // namespace
