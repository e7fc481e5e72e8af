/*
 * Runs the alignment page of the format sheet: horizontal and vertical alignment, text wrap, the
 * keep flag and text orientation. OnInitDialog loads the target's values into the controls and
 * remembers them in members. OnNotify keeps the orientation controls consistent and enables Apply,
 * and OnApply writes back only what differs from the remembered values. Undetermined values show
 * as no radio on or a check state of 2, and are left alone unless the user picks something.
 */
#include "layoutcore/formatdlg/alignment_page.h"

#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// The variable is never read; its initialiser registers the page while static objects are being
// set up.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXAlignmentPage>(TXFormatPageKind::Alignment);

// Radios of the alignments 1-5 and 1-3, in code order.
constexpr int kHorizontal[5] = {1008, 1053, 1057, 1060, 1063};
constexpr int kVertical[3] = {1032, 1070, 1073};
constexpr int kHiddenRadio = 1066;
constexpr int kWrap = 1035, kKeep = 1074, kAutomatic = 1005, kFrame = 1006;
// Picture buttons and the orientation each stands for.
constexpr int kButtons[4] = {1001, 1002, 1003, 1004};
// Runs parallel to kButtons, so both must keep the same order: button 1001 stands for orientation
// 3 and 1003 for 0. Orientation 4 has no button and means automatic.
constexpr int kOrientationOf[4] = {3, 2, 0, 1};

// The code of the first radio that is on (1-based), 0 when none.
template <size_t N>
int FirstOn(TXDialog& page, const int (&radios)[N]) {
  // With only radio 1053 on, i is 1 and the horizontal code is 2.
  for (size_t i = 0; i < N; ++i)
    if (CheckOf(page, radios[i]) == 1) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

TXAlignmentPage::TXAlignmentPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::Alignment) {
  TXRegisterFormatPageResources();
}

TXAlignmentPage::~TXAlignmentPage() = default;

BOOL TXAlignmentPage::OnInitDialog() {
  SetTitle(TXResourceTexts::Get(20595));
  SetHelpContext(5666);
  // On failure m_initialised is not set here, and OnNotify and OnApply do nothing until it is.
  if (!BindAll(*this, {1029, 1068, kFrame, 1008, 1053, 1057, 1060, 1063, kHiddenRadio, 1032, 1070, 1073, kWrap, kKeep,
                       kAutomatic, 1001, 1002, 1003, 1004}))
    return FALSE;
  for (size_t i = 0; i < m_pictures.size(); ++i) m_pictures[i] = TXLoadPicture(static_cast<uint16_t>(20560 + i));
  m_initialised = 1;
  TXFormatTarget* target = GetTarget();
  if (!target) return TRUE;

  int32_t h = 0;
  const int32_t hState = target->GetHAlignment(h);
  if (hState != kTXValueOne) h = 0;
  // With no cell alignment the page falls back to the text's own, which has no use for the first
  // radio. A text alignment of 3 turns on radio 1057 and disables 1008; if the text has none
  // either, all five are disabled.
  if (hState == kTXValueAbsent) {
    int32_t text = 0;
    const int32_t textState = target->GetTextHAlignment(text);
    if (textState == kTXValueOne) h = text;
    if (textState == kTXValueAbsent)
      for (int i = 1; i < 5; ++i) EnableControl(kHorizontal[i], false);
    EnableControl(kHorizontal[0], false);
  }
  ShowControl(kHiddenRadio, false);

  int32_t v = 0;
  const int32_t vState = target->GetVAlignment(v);
  if (vState != kTXValueOne) v = 0;
  if (vState == kTXValueAbsent)
    for (int id : kVertical) EnableControl(id, false);

  struct Box {
    int id;
    int* stored;
    bool clearWhenAbsent;
  };
  for (Box box : {Box{kWrap, &m_wrap, false}, Box{kKeep, &m_keep, true}}) {
    int32_t value = 0;
    const int32_t state = box.id == kWrap ? target->GetTextWrap(value) : target->GetKeepFlag(value, TXTrue);
    *box.stored = state == kTXValueOne ? (value != 0) : 2;
    // An absent keep flag shows as cleared, while an absent wrap stays at the undetermined state.
    if (state == kTXValueAbsent) {
      EnableControl(box.id, false);
      if (box.clearWhenAbsent) *box.stored = 0;
    }
    SetCheckOf(*this, box.id, *box.stored);
  }

  // Codes outside the radios' range become 0, which also keeps the array indexes below in bounds.
  m_hAlignment = h >= 1 && h <= 5 ? h : 0;
  m_vAlignment = v >= 1 && v <= 3 ? v : 0;
  if (m_hAlignment) SetCheckOf(*this, kHorizontal[m_hAlignment - 1], 1);
  if (m_vAlignment) SetCheckOf(*this, kVertical[m_vAlignment - 1], 1);

  int32_t o = 4;
  const int32_t oState = target->GetTextOrientation(o);
  m_orientation = o;
  if (oState == kTXValueAbsent) {
    for (int id : {kFrame, kAutomatic, 1001, 1002, 1003, 1004}) ShowControl(id, false);
  }
  // An absent orientation passes through here too. The check state of 2 on the hidden control is
  // what stops OnApply from writing an orientation.
  if (oState != kTXValueOne) {
    SetCheckOf(*this, kAutomatic, 2);
    return TRUE;
  }
  bool pressed = false;
  for (int i = 0; i < 4; ++i)
    if (kOrientationOf[i] == o) {
      SetCheckOf(*this, kButtons[i], 1);
      pressed = true;
    }
  if (!pressed) SetCheckOf(*this, kAutomatic, 1);
  return TRUE;
}

BOOL TXAlignmentPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  auto enableApply = [this] {
    if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
  };
  for (int button : kButtons) {
    if (button != cid) continue;
    // Going down releases the other three buttons and automatic, so one orientation is chosen at a
    // time. Code 1700 only clears the button; with nothing pressed, ReadOrientation answers 4.
    if (code == 1701) {
      for (int other : kButtons) SetCheckOf(*this, other, other == cid);
      SetCheckOf(*this, kAutomatic, 0);
      enableApply();
    } else if (code == 1700) {
      SetCheckOf(*this, cid, 0);
    }
    return TRUE;
  }
  if (cid == kAutomatic && code == 500) {
    enableApply();
    for (int button : kButtons) SetCheckOf(*this, button, 0);
    return TRUE;
  }
  if ((cid == kWrap || cid == kKeep) && code == 500) {
    enableApply();
    return TRUE;
  }
  // The radios only enable Apply here; which one is on is read in OnApply.
  if (code == 400) {
    for (int radio : {1008, 1032, 1053, 1057, 1060, 1063, kHiddenRadio, 1070, 1073})
      if (radio == cid) {
        enableApply();
        return TRUE;
      }
  }
  return FALSE;
}

int TXAlignmentPage::ReadOrientation() {
  if (CheckOf(*this, kAutomatic) == 1) return 4;
  for (int i = 0; i < 4; ++i)
    if (CheckOf(*this, kButtons[i]) == 1) return kOrientationOf[i];
  return 4;
}

void TXAlignmentPage::OnApply(UINT commandId) {
  if (!m_initialised || (commandId != 1 && commandId != 12321)) return;
  TXFormatTarget* target = GetTarget();
  if (!target) return;
  // 0 means that no radio is on, as with a mixed selection, and the target is left alone. Updating
  // the member keeps a second Apply from writing the same value again.
  const int h = FirstOn(*this, kHorizontal);
  if (h != 0 && h != m_hAlignment) {
    m_hAlignment = h;
    target->SetHAlignment(h);
  }
  const int v = FirstOn(*this, kVertical);
  if (v != 0 && v != m_vAlignment) {
    m_vAlignment = v;
    target->SetVAlignment(v);
  }
  const int wrap = CheckOf(*this, kWrap);
  // A box still at 2 was not decided by the user. If m_wrap is 2 and the box is now 1, the two
  // differ and the wrap is written.
  if (wrap != 2 && wrap != m_wrap) {
    m_wrap = wrap;
    target->SetTextWrap(wrap == 1 ? TXTrue : TXFalse);
  }
  const int keep = CheckOf(*this, kKeep);
  if (keep != 2 && keep != m_keep) {
    m_keep = keep;
    target->SetKeepFlag(keep == 1, TXTrue);
  }
  // Still undetermined, so neither automatic nor a button was chosen. This leaves the method, so a
  // step that does not concern orientation has to go above it.
  if (CheckOf(*this, kAutomatic) == 2) return;
  const int o = ReadOrientation();
  if (o != m_orientation) {
    m_orientation = o;
    target->SetTextOrientation(o);
  }
}
