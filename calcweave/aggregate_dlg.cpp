/*
 * Shows six aggregate check boxes and carries the user's choices back to the object that serves
 * them. Opening the dialog reads states and availability through the choice into m_states, clicks
 * change that array, and OK hands its definite entries to the setters. The proxy stands between
 * dialog and owner: it turns owner codes into box states and the setters into numbered
 * SetAggregate calls. One index from 0 to 5 ties together box id, state, availability, text and
 * aggregate number, so these orders must stay in step.
 */
#include "calcweave/aggregate_dlg.h"

#include <string>

#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"

namespace {
// Texts of the boxes in box order (SUM, COUNT, AVG, MIN, MAX, PERCENT).
constexpr uint32_t kBoxTexts[6] = {20907, 20908, 20909, 20911, 20910, 20912};
constexpr uint32_t kTextCaption = 20905, kTextOk = 20811, kTextCancel = 20812, kTextHelp = 20813;
constexpr uint32_t kTextLabel = 20906, kTextGroup = 20913;
constexpr int kHelpButton = 57670;
}  // namespace

void TXRegisterAggregateDialog() {
  // The static is initialised on the first call only, so every dialog constructor may call this
  // function and the template is still registered once.
  static const bool registered = [] {
    TXDialogTemplates::Register({TXAggregateDlg::kTemplateId, "Aggregates", {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {kHelpButton, TXControlKind::Button, "Help"},
        {TXAggregateDlg::kLabel, TXControlKind::Static},
        {1000, TXControlKind::Check, "Sum"},
        {1001, TXControlKind::Check, "Count"},
        {1002, TXControlKind::Check, "Average"},
        {1003, TXControlKind::Check, "Minimum"},
        {1004, TXControlKind::Check, "Maximum"},
        {1005, TXControlKind::Check, "Percentage"},
        {TXAggregateDlg::kGroup, TXControlKind::Group},
    }});
    return true;
  }();
  (void)registered;
}

// ---------------------------------------------------------------------------
// The proxy

TXSuccess TXAggregateProxy::Init(TXFirst* owner, int32_t item, int32_t flag, const TXString& name) {
  // The cast gives null for a null owner and for one of another type. Init succeeds even then, and
  // the failure shows up in the later requests. The pointer is kept as it is, so the owner must
  // live as long as the proxy is used.
  m_owner = dynamic_cast<TXAggregateOwner*>(owner);
  m_item = item;
  m_flag = flag;
  m_name = name;
  return TXSuccess::Success();
}

TXSuccess TXAggregateProxy::GetAvailability(TXAggregateStates& available) {
  if (!m_owner) return TXSuccess::Failure();
  return m_owner->GetAggregateAvailability(m_item, available);
}

// Uses the flag passed in, while Forward uses the stored one. The dialog passes GetFlag(), so both
// agree there.
TXSuccess TXAggregateProxy::GetStates(int32_t flag, TXAggregateStates& states) {
  if (!m_owner) return TXSuccess::Failure();
  // The codes go into a local array first, so a failing owner leaves the caller's states
  // untouched.
  TXAggregateStates codes{};
  if (m_owner->GetAggregateCodes(m_item, -1, flag, codes).Failed()) return TXSuccess::Failure();
  // Codes and states run in opposite senses: owner codes 0, 1, 5 become states 1, 0, 2.
  for (size_t i = 0; i < codes.size(); ++i) states[i] = codes[i] == 0 ? kOn : codes[i] == 1 ? kOff : kMixed;
  return TXSuccess::Success();
}

TXSuccess TXAggregateProxy::Forward(int aggregate, int32_t on) {
  if (!m_owner) return TXSuccess::Failure();
  return m_owner->SetAggregate(aggregate, m_item, -1, m_flag, on, 0);
}

// ---------------------------------------------------------------------------
// The dialog

TXAggregateDlg::TXAggregateDlg(TXAggregateChoice* choice)
    : TXDialog(nullptr, kTemplateId), m_choice(choice) {
  TXRegisterAggregateDialog();
}

BOOL TXAggregateDlg::OnInitDialog() {
  TXControl* boxes[6] = {};
  TXControl* other = nullptr;
  // Only the success of these binds matters, so one pointer is reused for all five. Both loops run
  // before any text or state is set.
  for (int id : {1, 2, kHelpButton, kLabel, kGroup})
    if (!BindControl(id, &other)) return FALSE;
  for (int i = 0; i < 6; ++i)
    if (!BindControl(kFirstBox + i, &boxes[i])) return FALSE;
  SetCaption(TXTextPool::Get(kTextCaption));
  (void)SetControlText(1, TXTextPool::Get(kTextOk));
  (void)SetControlText(2, TXTextPool::Get(kTextCancel));
  (void)SetControlText(kHelpButton, TXTextPool::Get(kTextHelp));
  // Stays empty without a choice, and the label is then shown with nothing in place of the name.
  TXString name;
  if (m_choice) m_choice->GetName(name);
  // The first "%s" takes the name, taken as it is.
  std::string label = TXTextPool::Get(kTextLabel).str();
  // A plain replacement, not a format call, so a percent sign in the name has no effect. A text
  // without "%s" is shown unchanged.
  if (const size_t at = label.find("%s"); at != std::string::npos) label.replace(at, 2, name.str());
  (void)SetControlText(kLabel, TXString(label.c_str()));
  // The ids go through the table because they do not rise with the box index: MIN has 20911 and
  // MAX 20910.
  for (int i = 0; i < 6; ++i) (void)SetControlText(kFirstBox + i, TXTextPool::Get(kBoxTexts[i]));
  (void)SetControlText(kGroup, TXTextPool::Get(kTextGroup));
  SetHelpContext(kHelpContext);

  // Starts at zero, so without a choice every box ends up disabled.
  TXAggregateStates available{};
  if (m_choice) {
    const int32_t flag = m_choice->GetFlag();
    // A choice that cannot answer leaves everything off and unavailable.
    if (m_choice->GetStates(flag, m_states).Failed()) m_states.fill(0);
    if (m_choice->GetAvailability(available).Failed()) available.fill(0);
  }
  for (int i = 0; i < 6; ++i) {
    // Three-state mode is chosen before the check value, so a mixed 2 goes to a box that is
    // already three-state.
    boxes[i]->SetThreeState(m_states[static_cast<size_t>(i)] == TXAggregateChoice::kMixed);
    (void)boxes[i]->SetCheck(m_states[static_cast<size_t>(i)]);
    boxes[i]->Enable(available[static_cast<size_t>(i)] != 0);
  }
  return TRUE;
}

BOOL TXAggregateDlg::OnCommand(WPARAM command) {
  // The low word names the control and the high word says what happened to it.
  const int id = LOWORD(command);
  const UINT code = HIWORD(command);
  if (id == 1 || id == 2) {
    // Other notifications from OK and Cancel count as handled but do nothing.
    if (code != kClicked) return TRUE;
    if (id == 1 && m_choice) {
      using Setter = TXSuccess (TXAggregateChoice::*)(int32_t);
      // Mixed boxes were never made definite: they are left as they are.
      const std::pair<int, Setter> order[] = {
          {0, &TXAggregateChoice::SetSum},     {2, &TXAggregateChoice::SetAverage},
          {1, &TXAggregateChoice::SetCount},   {3, &TXAggregateChoice::SetMinimum},
          {4, &TXAggregateChoice::SetMaximum}, {5, &TXAggregateChoice::SetPercent}};
      // The number in each pair is the index into m_states, not the position in the sequence: AVG,
      // index 2, is set before COUNT, index 1.
      for (const auto& [index, setter] : order) {
        const int32_t state = m_states[static_cast<size_t>(index)];
        // One aggregate that cannot be set does not keep the others from it.
        if (state != TXAggregateChoice::kMixed) (void)(m_choice->*setter)(state == 1 ? 1 : 0);
      }
      // Runs once after all setters, even when some of them failed.
      m_choice->Apply(0);
    }
    // The id, 1 or 2, becomes the result of DoModal.
    EndDialog(id);
    return TRUE;
  }
  if (id >= kFirstBox && id < kFirstBox + 6) {
    TXControl* box = GetControl(id);
    // Stores 0 or 1 and never kMixed, so a box that was clicked once takes part in OK from then
    // on.
    m_states[static_cast<size_t>(id - kFirstBox)] = box && box->GetCheck() == 1 ? 1 : 0;
    return TRUE;
  }
  return FALSE;
}
