#pragma once
// TXComputeProgress: how a report computation (and a long layout run)
// reports its progress, and its two indicators:
//  - TXWindowProgress shows its own progress window (GUI thread only);
//  - TXProgressLink, for work on another thread, registers itself with the
//    application's status object (utilkit) and only stores the values under
//    the status object's lock; the GUI side reaches it there and calls
//    Refresh, Show, Poll and RequestStop under the same lock. On a
//    document's worker it also registers as the worker's computer, through
//    which the document's cancel asks it to stop (the calculator then stops
//    between plan steps).
//
//   TXComputeProgress* p = TXComputeProgress::Create();
//   if (p) { p->SetRange(0, 100); p->SetPosition(0); p->SetCaption(name); p->SetPhase(0); }
//   ...
//   if (p) { p->SetPhase(3); TXComputeProgress::Close(p); }
//
// Phases 0, 1 and 2 are the steps of a run (status texts 21118, 21119,
// 21120, message text 21121); phase 3 ends the indicator, and a new
// indicator is in phase 3.

#include <cstdint>
#include <memory>

#include "calcweave/calc_object.h"
#include "calcweave/progress_window_port.h"
#include "fndkit/tx_string.h"

class TXAppStatus;

class TXComputeProgress : public TXCalcObject {
 public:
  static constexpr int32_t kEndPhase = 3;
  static constexpr uint32_t kPhaseText0 = 21118;
  static constexpr uint32_t kMessageText = 21121;

  ~TXComputeProgress() override;

  virtual void SetCaption(const TXString& text) = 0;
  virtual void SetParent(TXFirst* object) = 0;
  virtual void SetRange(int32_t low, int32_t high) = 0;
  virtual TXSuccess SetPhase(int32_t phase) = 0;
  virtual void SetPosition(int32_t position) = 0;
  // Non-zero once a stop was asked for.
  virtual int32_t Poll() = 0;
  virtual void Refresh() = 0;
  virtual void Show(int32_t flag) = 0;
  virtual void RequestStop() = 0;
  // True when the GUI side holds the indicator, so Close must leave it.
  virtual bool IsKept() = 0;

  // On the GUI thread a new window indicator, shown at once; elsewhere the
  // indicator the status object holds, or a new link around a new window
  // indicator.
  static TXComputeProgress* Create();
  // Deletes the indicator unless it is null or kept.
  static void Close(TXComputeProgress* indicator);
};

class TXWindowProgress : public TXComputeProgress {
 public:
  TXWindowProgress();
  ~TXWindowProgress() override;

  // Stores the caption.
  void SetCaption(const TXString& text) override;
  // Nothing.
  void SetParent(TXFirst* object) override;
  // Passes changed values to the window (when it exists) and stores them.
  void SetRange(int32_t low, int32_t high) override;
  void SetPosition(int32_t position) override;
  // Nothing for an unchanged phase. 0-2: title "<caption>: <phase text>",
  // message text 21121, busy mark moved to the new phase while shown. 3:
  // busy mark off. Always success.
  TXSuccess SetPhase(int32_t phase) override;
  // The window's answer; 0 before it exists.
  int32_t Poll() override;
  void Refresh() override;
  // Creates the window from the stored state when first needed; 1 shows
  // and switches the busy mark on, 0 switches it off and hides.
  void Show(int32_t flag) override;
  void RequestStop() override;
  bool IsKept() override { return false; }

  int32_t GetPhase() const { return m_nPhase; }
  const TXString& GetCaption() const { return m_strCaption; }
  bool IsShown() const { return m_nShown != 0; }
  // The window; null until first shown.
  TXProgressWindowPort* GetWindow() const { return m_pWindow.get(); }

 private:
  void SetUpTexts();

  std::unique_ptr<TXProgressWindowPort> m_pWindow;
  int32_t m_nPhase = kEndPhase;
  TXString m_strCaption;
  int32_t m_nLow = 0;
  int32_t m_nHigh = 0;
  int32_t m_nPosition = 0;
  int32_t m_nShown = 0;
};

class TXProgressLink : public TXComputeProgress {
 public:
  // Takes ownership of `window` and registers with the status object as
  // its current indicator.
  explicit TXProgressLink(TXWindowProgress* window);
  // Unregisters (under the lock) and deletes the window indicator.
  ~TXProgressLink() override;

  // Each stores under the status object's lock.
  void SetCaption(const TXString& text) override;
  void SetRange(int32_t low, int32_t high) override;
  void SetPosition(int32_t position) override;
  // Stores the phase; phase 3 also clears the status object's parent.
  TXSuccess SetPhase(int32_t phase) override;
  // Hands the object to the status object.
  void SetParent(TXFirst* object) override;
  // GUI side: copies caption, range, position and phase to the window
  // indicator.
  void Refresh() override;
  // GUI side: marks the link kept and shows or hides the window indicator.
  void Show(int32_t flag) override;
  void RequestStop() override;
  int32_t Poll() override;
  bool IsKept() override;

  TXWindowProgress* GetWindowProgress() const { return m_pWindow.get(); }

 private:
  int32_t m_nLow = 0;
  int32_t m_nHigh = 0;
  int32_t m_nPosition = 0;
  TXString m_strCaption;
  int32_t m_nPhase = kEndPhase;
  std::unique_ptr<TXWindowProgress> m_pWindow;
  TXAppStatus* m_pStatus = nullptr;
  // What the worker's computer reaches; cleared when the link goes.
  std::shared_ptr<struct TXProgressLinkHandle> m_pHandle;
  int32_t m_nStop = 0;
  int32_t m_nKept = 0;
};
