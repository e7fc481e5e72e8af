#pragma once
// The aggregates dialog of a block item: six three-state boxes (SUM, COUNT,
// AVG, MIN, MAX, PERCENT: on, off, or mixed when the item's levels
// disagree) over a TXAggregateChoice, which says what is available and on
// and takes the user's choices.
//
//   TXAggregateProxy proxy;
//   proxy.Init(owner, item, flag, "Revenue");    // forwards to the owner
//   TXAggregateDlg dialog(&proxy);
//   dialog.DoModal();                            // OK sets every definite box
//
// TXAggregateProxy forwards to an owner (TXAggregateOwner) that serves the
// aggregates of its items; without an owner every request fails, so the
// dialog shows all boxes off and disabled.

#include <array>
#include <cstdint>

#include "calcweave/calc_object.h"
#include "fndkit/tx_string.h"
#include "widgetkit/dialog.h"

// States and availability always in this order.
using TXAggregateStates = std::array<int32_t, 6>;

class TXAggregateChoice : public TXCalcObject {
 public:
  enum State : int32_t { kOff = 0, kOn = 1, kMixed = 2 };

  // Binds to the block and item of a selected cell.
  virtual TXSuccess InitFromCell(TXFirst* cell) = 0;
  // Binds to an owner object.
  virtual TXSuccess Init(TXFirst* owner, int32_t item, int32_t flag, const TXString& name) = 0;
  virtual void Prepare(int32_t argument) = 0;
  // After the choices were applied.
  virtual void Apply(int32_t flag) = 0;
  // The state of each aggregate: 0, 1 or 2.
  virtual TXSuccess GetStates(int32_t flag, TXAggregateStates& states) = 0;
  // Whether each may be chosen (0: not available).
  virtual TXSuccess GetAvailability(TXAggregateStates& available) = 0;
  virtual int32_t GetFlag() = 0;
  virtual void GetName(TXString& name) = 0;
  // Switch one aggregate (on 0 or 1). MAX comes before MIN.
  virtual TXSuccess SetSum(int32_t on) = 0;
  virtual TXSuccess SetCount(int32_t on) = 0;
  virtual TXSuccess SetAverage(int32_t on) = 0;
  virtual TXSuccess SetMaximum(int32_t on) = 0;
  virtual TXSuccess SetMinimum(int32_t on) = 0;
  virtual TXSuccess SetPercent(int32_t on) = 0;
};

// What a proxy's owner serves (its operations 80 to 87). Codes of
// GetAggregateCodes: 0 present, 1 absent, anything else mixed.
class TXAggregateOwner : public TXCalcObject {
 public:
  virtual TXSuccess GetAggregateAvailability(int32_t item, TXAggregateStates& available) = 0;
  virtual TXSuccess GetAggregateCodes(int32_t item, int32_t level, int32_t flag, TXAggregateStates& codes) = 0;
  // `aggregate` 0-5 in the order SUM, COUNT, AVG, MIN, MAX, PERCENT.
  virtual TXSuccess SetAggregate(int aggregate, int32_t item, int32_t level, int32_t flag, int32_t on,
                                 int32_t reserved) = 0;
};

class TXAggregateProxy : public TXAggregateChoice {
 public:
  // Always failure: a proxy is bound with Init only.
  TXSuccess InitFromCell(TXFirst*) override { return TXSuccess::Failure(); }
  // Stores the four; success. An owner that serves no aggregates counts as none.
  TXSuccess Init(TXFirst* owner, int32_t item, int32_t flag, const TXString& name) override;
  void Prepare(int32_t) override {}
  void Apply(int32_t) override {}
  // Owner codes 0 -> on, 1 -> off, any other -> mixed.
  TXSuccess GetStates(int32_t flag, TXAggregateStates& states) override;
  TXSuccess GetAvailability(TXAggregateStates& available) override;
  int32_t GetFlag() override { return m_flag; }
  void GetName(TXString& name) override { name = m_name; }
  TXSuccess SetSum(int32_t on) override { return Forward(0, on); }
  TXSuccess SetCount(int32_t on) override { return Forward(1, on); }
  TXSuccess SetAverage(int32_t on) override { return Forward(2, on); }
  TXSuccess SetMaximum(int32_t on) override { return Forward(4, on); }
  TXSuccess SetMinimum(int32_t on) override { return Forward(3, on); }
  TXSuccess SetPercent(int32_t on) override { return Forward(5, on); }

 private:
  TXSuccess Forward(int aggregate, int32_t on);

  TXAggregateOwner* m_owner = nullptr;  // not owned
  int32_t m_item = 0;
  int32_t m_flag = 0;
  TXString m_name;
};

class TXAggregateDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20540;
  static constexpr int kHelpContext = 5730;
  static constexpr int kLabel = 1050;
  static constexpr int kGroup = 1051;
  static constexpr int kFirstBox = 1000;  // SUM; then COUNT, AVG, MIN, MAX, PERCENT
  static constexpr UINT kClicked = 300;

  // The choice object is not owned; it outlives the dialog.
  explicit TXAggregateDlg(TXAggregateChoice* choice);

  // Binds every control (FALSE when one is missing), sets the texts, reads
  // the states and availability: a box is three-state exactly when mixed.
  BOOL OnInitDialog() override;
  // OK: each definite box is set (SUM, AVG, COUNT, MIN, MAX, PERCENT), then
  // Apply(0), and the dialog ends; Cancel ends it; a box becomes definite
  // when clicked.
  BOOL OnCommand(WPARAM command) override;

  const TXAggregateStates& GetStates() const { return m_states; }

 private:
  TXAggregateChoice* m_choice;
  TXAggregateStates m_states{};
};

// Registers template 20540 (once per process).
void TXRegisterAggregateDialog();
