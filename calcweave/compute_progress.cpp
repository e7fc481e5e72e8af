/*
 * Carries a computation's caption, range, position and phase to a progress window. On the GUI
 * thread a window indicator passes changes to its window directly. On other threads a link stores
 * the values under the status object's lock, and Refresh later copies them to its window
 * indicator. Stop requests travel the other way: a worker's cancel goes through a computer object
 * and a shared handle to the link, which raises a flag that the computation reads with Poll.
 */
#include "calcweave/compute_progress.h"

#include <memory>
#include <mutex>

#include "tx/doc_worker_state.h"
#include "utilkit/app_status.h"
#include "utilkit/thread.h"

namespace {

// Holds the status object's lock for a scope.
class StatusLock {
 public:
  // The lock has to nest on one thread: the link's SetPhase holds it while calling SetParent,
  // which takes it again.
  explicit StatusLock(TXAppStatus* status) : m_status(status) {
    if (m_status) m_status->Lock();
  }
  ~StatusLock() {
    if (m_status) (void)m_status->Unlock();
  }
  StatusLock(const StatusLock&) = delete;
  StatusLock& operator=(const StatusLock&) = delete;

 private:
  TXAppStatus* m_status;
};

bool IsRunPhase(int32_t phase) { return phase >= 0 && phase <= 2; }

}  // namespace

// Shared by the link and the worker's computer, so it lasts until both have let go, whichever goes
// first.
struct TXProgressLinkHandle {
  std::mutex mu;
  TXProgressLink* link = nullptr;
};

namespace {

// The computer a link registers with the worker's state record (which owns
// it and may keep it past the link).
class TXLinkComputer : public TXWorkerJobObject {
 public:
  explicit TXLinkComputer(std::shared_ptr<TXProgressLinkHandle> handle) : m_handle(std::move(handle)) {}
  TXSuccess Cancel() override {
    std::lock_guard lock(m_handle->mu);
    // A cancel can arrive after the link is gone and then reports failure. Holding mu during the
    // call below keeps the link's destructor waiting until the call is done.
    if (!m_handle->link) return TXSuccess::Failure();
    m_handle->link->RequestStop();
    return TXSuccess::Success();
  }
  void ShowProgress(int active) override {
    std::lock_guard lock(m_handle->mu);
    if (m_handle->link && active) m_handle->link->Refresh();
  }
  void StepProgress() override {}

 private:
  std::shared_ptr<TXProgressLinkHandle> m_handle;
};

}  // namespace

TXComputeProgress::~TXComputeProgress() = default;

TXComputeProgress* TXComputeProgress::Create() {
  if (TXCurrentThread::IsGUIThread()) {
    // A new window indicator is in phase 3, so it opens without texts; the first run phase writes
    // them.
    auto* w = new TXWindowProgress;
    w->Show(1);
    return w;
  }
  TXAppStatus& status = TXAppStatus::Get();
  status.Lock();
  // Null when nothing is registered or the indicator is of another type. The new link made then
  // registers itself, so the next Create finds it.
  auto* held = dynamic_cast<TXComputeProgress*>(status.GetCurrentIndicator());
  (void)status.Unlock();
  if (held) return held;
  return new TXProgressLink(new TXWindowProgress);
}

void TXComputeProgress::Close(TXComputeProgress* indicator) {
  if (indicator && !indicator->IsKept()) delete indicator;
}

// ---- TXWindowProgress

TXWindowProgress::TXWindowProgress() = default;
TXWindowProgress::~TXWindowProgress() = default;

void TXWindowProgress::SetCaption(const TXString& text) { m_strCaption = text; }
void TXWindowProgress::SetParent(TXFirst*) {}
void TXWindowProgress::Refresh() {}
void TXWindowProgress::RequestStop() {}

void TXWindowProgress::SetRange(int32_t low, int32_t high) {
  if (low == m_nLow && high == m_nHigh) return;
  if (m_pWindow) m_pWindow->SetRange(low, high);
  m_nLow = low;
  m_nHigh = high;
}

void TXWindowProgress::SetPosition(int32_t position) {
  if (position == m_nPosition) return;
  if (m_pWindow) m_pWindow->SetPosition(position);
  m_nPosition = position;
}

void TXWindowProgress::SetUpTexts() {
  if (!m_pWindow || !IsRunPhase(m_nPhase)) return;
  // Caption "Sales" in phase 1 gives "Sales: " followed by text 21118 + 1 = 21119. Storing a new
  // caption does not redraw the title; the next run phase does.
  m_pWindow->SetTitle(m_strCaption + ": " + txprogress::Text(kPhaseText0 + static_cast<uint32_t>(m_nPhase)));
  m_pWindow->SetMessage(txprogress::Text(kMessageText));
}

TXSuccess TXWindowProgress::SetPhase(int32_t phase) {
  if (phase == m_nPhase) return TXSuccess::Success();
  if (IsRunPhase(phase)) {
    const bool shown = m_pWindow && m_nShown;
    if (shown) m_pWindow->SetBusyMark(false);
    m_nPhase = phase;
    SetUpTexts();
    if (shown) m_pWindow->SetBusyMark(true);
  } else {
    if (phase == kEndPhase && m_pWindow) m_pWindow->SetBusyMark(false);
    m_nPhase = phase;
  }
  return TXSuccess::Success();
}

int32_t TXWindowProgress::Poll() { return m_pWindow ? m_pWindow->Poll() : 0; }

void TXWindowProgress::Show(int32_t flag) {
  if (flag == m_nShown) return;
  if (!m_pWindow) {
    // Values set before the window existed are replayed here, since the setters skip unchanged
    // values and would not send them again.
    m_pWindow = txprogress::CreateWindow();
    SetUpTexts();
    m_pWindow->SetPosition(m_nPosition);
    m_pWindow->SetRange(m_nLow, m_nHigh);
  }
  if (flag == 1) {
    m_nShown = 1;
    m_pWindow->SetBusyMark(true);
  } else {
    m_pWindow->SetBusyMark(false);
    m_nShown = 0;
  }
}

// ---- TXProgressLink

TXProgressLink::TXProgressLink(TXWindowProgress* window) : m_pWindow(window), m_pStatus(&TXAppStatus::Get()) {
  {
    StatusLock lock(m_pStatus);
    m_pStatus->SetCurrentIndicator(this);
  }
  if (TXDocWorkerStateInterface* worker = TXDocWorkerStateInterface::GetCurrent()) {
    m_pHandle = std::make_shared<TXProgressLinkHandle>();
    m_pHandle->link = this;
    worker->SetComputer(new TXLinkComputer(m_pHandle));
  }
}

TXProgressLink::~TXProgressLink() {
  if (m_pHandle) {
    // Cleared before anything else is torn down, so a late cancel finds no link. Cancel takes the
    // status lock while holding mu, so code that needs both must take mu first.
    std::lock_guard lock(m_pHandle->mu);
    m_pHandle->link = nullptr;
  }
  {
    StatusLock lock(m_pStatus);
    m_pStatus->UnregisterIndicator(this);
  }
  m_pWindow.reset();
}

void TXProgressLink::SetCaption(const TXString& text) {
  StatusLock lock(m_pStatus);
  m_strCaption = text;
}

void TXProgressLink::SetRange(int32_t low, int32_t high) {
  StatusLock lock(m_pStatus);
  m_nLow = low;
  m_nHigh = high;
}

void TXProgressLink::SetPosition(int32_t position) {
  StatusLock lock(m_pStatus);
  m_nPosition = position;
}

TXSuccess TXProgressLink::SetPhase(int32_t phase) {
  StatusLock lock(m_pStatus);
  m_nPhase = phase;
  if (phase == kEndPhase) SetParent(nullptr);
  return TXSuccess::Success();
}

void TXProgressLink::SetParent(TXFirst* object) {
  StatusLock lock(m_pStatus);
  m_pStatus->SetParentObject(object);
}

void TXProgressLink::Refresh() {
  StatusLock lock(m_pStatus);
  if (!m_pWindow) return;
  // The caption goes before the phase because the window indicator builds its title while handling
  // the phase change.
  m_pWindow->SetCaption(m_strCaption);
  m_pWindow->SetRange(m_nLow, m_nHigh);
  m_pWindow->SetPosition(m_nPosition);
  (void)m_pWindow->SetPhase(m_nPhase);
}

void TXProgressLink::Show(int32_t flag) {
  StatusLock lock(m_pStatus);
  // Either flag marks the link as kept and nothing here resets it, so from then on Close leaves
  // the deletion to the holder.
  m_nKept = 1;
  if (m_pWindow) m_pWindow->Show(flag);
}

void TXProgressLink::RequestStop() {
  StatusLock lock(m_pStatus);
  m_nStop = 1;
}

int32_t TXProgressLink::Poll() {
  StatusLock lock(m_pStatus);
  return m_nStop;
}

bool TXProgressLink::IsKept() {
  StatusLock lock(m_pStatus);
  return m_nKept != 0;
}
