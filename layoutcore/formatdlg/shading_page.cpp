/*
 * Edits a fill through radios, a pattern list and two colour swatches, and writes the result to
 * the sheet's target. OnInitDialog binds the controls, reads the target and sets m_initialised
 * last; until then OnNotify and OnApply do nothing. While the dialog runs, the swatches hold the
 * colours and the list the pattern, and OnNotify keeps radios, list and preview in step with them.
 * OnApply compares these with the stored values and their written flags to decide which calls the
 * target gets.
 */
#include "layoutcore/formatdlg/shading_page.h"

#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/page_colors.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "layoutcore/render/draw_colors.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;
using txformatdlg::ToColor;

namespace {

// Registration is a side effect of initialising this constant. Nothing reads it, hence
// maybe_unused, but removing it would leave the sheet without a registered shading page.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXShadingPage>(TXFormatPageKind::Shading);

enum : int {
  kNoPattern = 1109,
  kPattern = 1110,
  kList = 1021,
  kForeAutomatic = 1005,
  kForeCustom = 1006,
  kBackAutomatic = 1008,
  kBackCustom = 1009,
  kForeSwatch = 1131,
  kBackSwatch = 1001,
  kPreviewId = 1000,
};

}  // namespace

// ---------------------------------------------------------------------------

TXShadingPreview::TXShadingPreview(TXDialog* parent, int id) {
  (void)Attach(parent, id);  // a failed bind shows as a null host
}

void TXShadingPreview::SetPattern(int pattern) {
  m_pattern = pattern;
  Redraw();
}

void TXShadingPreview::SetColors(const TXRptColor& back, const TXRptColor& fore) {
  m_back = back;
  m_fore = fore;
  Redraw();
}

// A client area of 120 by 60 leaves a block from (10,10) to (110,50). Pattern 0 is drawn as a
// solid white block, so it stands out from the dialog background instead of vanishing into it.
void TXShadingPreview::OnPaint(CGUIView& view) {
  EraseBackground(view);
  RECT r = GetClientRect();
  r = RECT{r.left + 10, r.top + 10, r.right - 10, r.bottom - 10};
  if (m_pattern > 0) {
    view.SetPattern(m_pattern);
    view.SetColors(TXToColorRef(m_fore), TXToColorRef(m_back));
  } else {
    view.SetPattern(2);
    view.SetColors(RGB(255, 255, 255), RGB(255, 255, 255));
  }
  view.FillRect(r);
}

// ---------------------------------------------------------------------------

TXShadingPage::TXShadingPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::Shading) {
  TXRegisterFormatPageResources();
  // Read once here, so a later change of the sheet's flag does not reach this page. Without a
  // sheet, colours cannot be left unset.
  m_unsetAllowed = sheet ? sheet->GetUnsetAllowed() : 0;
}

// Defined here because the header only forward-declares TXPatternSwatch, and unique_ptr needs the
// complete type to delete it.
TXShadingPage::~TXShadingPage() = default;

BOOL TXShadingPage::OnInitDialog() {
  SetTitle(TXResourceTexts::Get(20629));
  SetHelpContext(5669);
  if (!BindAll(*this, {1112, 1108, 1118, 1004, 1007, kNoPattern, kPattern, kForeAutomatic, kForeCustom,
                       kBackAutomatic, kBackCustom}))
    return FALSE;
  m_fore = std::make_unique<TXPatternSwatch>(this, TXRptColor(), kForeSwatch);
  m_back = std::make_unique<TXPatternSwatch>(this, TXRptColor(), kBackSwatch);
  m_preview = std::make_unique<TXShadingPreview>(this, kPreviewId);
  if (!m_fore->GetHost() || !m_back->GetHost() || !m_preview->GetHost()) return FALSE;
  TXControl* list = nullptr;
  if (!BindControl(kList, &list) || !m_list.Attach(list)) return FALSE;

  TXFormatTarget* target = GetTarget();
  int32_t pattern = 0;
  // Without a single value both radios stay off and m_patternWritten stays 0. The number the
  // target may have filled in is still kept in m_pattern below.
  if (!target || target->GetPattern(pattern) != kTXValueOne) {
    SetCheckOf(*this, kNoPattern, 0);
    SetCheckOf(*this, kPattern, 0);
    m_list.SelectPattern(-1);
  } else {
    // The list has no choice for "no pattern", so 0 is shown as no selection.
    m_list.SelectPattern(pattern != 0 ? pattern : -1);
    SetCheckOf(*this, pattern == 0 ? kNoPattern : kPattern, 1);
    m_patternWritten = 1;
  }
  m_pattern = pattern;
  struct Side {
    Colour& colour;
    bool fore;
    int automaticId, customId;
  };
  // Side is copied in the loop, but its colour member is a reference, so the assignments reach
  // m_foreColour and m_backColour.
  for (Side side : {Side{m_foreColour, true, kForeAutomatic, kForeCustom},
                    Side{m_backColour, false, kBackAutomatic, kBackCustom}}) {
    // The automatic colour is the fallback for a missing target or one that leaves the value
    // alone. A target may also fill in a colour while answering mixed or absent; the swatch then
    // shows it, but written stays 0 and no radio is set.
    side.colour.value = txformatdlg::AutomaticColor(side.fore);
    const int32_t state = !target                ? kTXValueAbsent
                          : side.fore            ? target->GetForeColor(side.colour.value)
                                                 : target->GetBackColor(side.colour.value);
    side.colour.written = state == kTXValueOne;
    if (side.colour.written)
      SetCheckOf(*this, side.colour.value.IsAutomatic() ? side.automaticId : side.customId, 1);
  }
  m_fore->SetColor(m_foreColour.value);
  m_back->SetColor(m_backColour.value);
  m_preview->SetPattern(m_list.HasChoice() ? m_list.GetPattern() : 0);
  ShowColours();
  // Set last, so notifications raised while the controls are being filled are ignored.
  m_initialised = 1;
  return TRUE;
}

// Reads the swatches, so a swatch has to be given its new colour before this is called. The list
// and the preview both take the back colour first.
void TXShadingPage::ShowColours() {
  m_list.SetColors(ToColor(m_back->GetColor()), ToColor(m_fore->GetColor()));
  m_preview->SetColors(m_back->GetColor(), m_fore->GetColor());
}

void TXShadingPage::ChoosePattern(int pattern) {
  m_list.SelectPattern(pattern);
  m_preview->SetPattern(pattern);
}

void TXShadingPage::SwitchToPattern(int pattern) {
  SetCheckOf(*this, kNoPattern, 0);
  SetCheckOf(*this, kPattern, 1);
  ChoosePattern(pattern);
}

void TXShadingPage::EnableApply() {
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

BOOL TXShadingPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  const bool unset = m_unsetAllowed != 0;
  // Only 1 counts as on; a check state of 2 is treated as off.
  auto on = [this](int control) { return CheckOf(*this, control) == 1; };
  if ((cid == kForeSwatch || cid == kBackSwatch) && code == 1700) {
    ShowColours();
    const bool fore = cid == kForeSwatch;
    SetCheckOf(*this, fore ? kForeAutomatic : kBackAutomatic, 0);
    SetCheckOf(*this, fore ? kForeCustom : kBackCustom, 1);
    EnableApply();
    // With unset colours allowed, a first colour chosen under "no pattern" also picks the solid
    // pattern that shows it: 2 for the fore colour, 1 for the back colour. This applies only when
    // both radios of the other side are off.
    if (unset && on(kNoPattern)) {
      if (on(kForeCustom) && !on(kBackAutomatic) && !on(kBackCustom))
        SwitchToPattern(2);
      else if (on(kBackCustom) && !on(kForeAutomatic) && !on(kForeCustom))
        SwitchToPattern(1);
    }
    return TRUE;
  }
  if (cid == kList) {
    if (code != 700) return FALSE;
    if (m_list.HasChoice()) {
      m_preview->SetPattern(m_list.GetPattern());
      SetCheckOf(*this, kNoPattern, 0);
      SetCheckOf(*this, kPattern, 1);
      EnableApply();
      // Where colours may be unset, a pattern from the list brings both colours with it: each side
      // becomes custom with whatever its swatch holds, even if it was automatic. Otherwise the
      // colour radios stay as they were.
      if (unset) {
        if (!on(kForeCustom)) {
          SetCheckOf(*this, kForeAutomatic, 0);
          SetCheckOf(*this, kForeCustom, 1);
        }
        if (!on(kBackCustom)) {
          SetCheckOf(*this, kBackAutomatic, 0);
          SetCheckOf(*this, kBackCustom, 1);
        }
      }
    }
    return TRUE;
  }
  if (code != 400) return FALSE;
  switch (cid) {
    case kForeAutomatic:
    case kBackAutomatic:
      // The automatic colour goes into the swatch itself, so the list and the preview, which read
      // the swatches, follow.
      if (on(cid)) {
        (cid == kForeAutomatic ? *m_fore : *m_back).SetColor(txformatdlg::AutomaticColor(cid == kForeAutomatic));
        ShowColours();
      }
      EnableApply();
      return TRUE;
    case kForeCustom:
      if (unset && on(kForeCustom) && !on(kBackAutomatic) && !on(kBackCustom) && on(kNoPattern)) SwitchToPattern(2);
      return TRUE;
    case kBackCustom:
      if (unset && on(kBackCustom) && !on(kForeAutomatic) && !on(kForeCustom) && on(kNoPattern)) SwitchToPattern(1);
      return TRUE;
    case kNoPattern:
      ChoosePattern(0);
      EnableApply();
      // Clearing all four radios is what makes ApplyColour take its reset branch for both sides on
      // OK.
      if (unset)
        for (int radio : {kForeAutomatic, kForeCustom, kBackAutomatic, kBackCustom}) SetCheckOf(*this, radio, 0);
      return TRUE;
    case kPattern:
      // The radio names no particular pattern, so it starts with 1, which the user can then change
      // in the list.
      ChoosePattern(1);
      EnableApply();
      return TRUE;
    default:
      return FALSE;
  }
}

// Handles one side, given a target that OnApply has checked for null. The automatic radio takes
// precedence over the swatch. With neither radio on, the colour is reset if unset colours are
// allowed; otherwise nothing is written and a mixed selection keeps its colours.
void TXShadingPage::ApplyColour(Colour& stored, TXPatternSwatch& swatch, int automaticId, int customId, bool fore) {
  TXFormatTarget* target = GetTarget();
  TXRptColor colour = CheckOf(*this, automaticId) == 1 ? txformatdlg::AutomaticColor(fore) : swatch.GetColor();
  if (CheckOf(*this, automaticId) == 1 || CheckOf(*this, customId) == 1) {
    // The written flag matters when the chosen colour equals the stored one: a mixed or unset
    // colour still has to be written once.
    if (colour != stored.value || !stored.written) {
      stored.value = colour;
      if (fore)
        target->SetForeColor(colour);
      else
        target->SetBackColor(colour);
      stored.written = 1;
    }
  } else if (m_unsetAllowed) {
    if (fore) {
      target->ResetForeColor();
      (void)target->GetForeColor(stored.value);
    } else {
      target->ResetBackColor();
      (void)target->GetBackColor(stored.value);
    }
    // The value just read back is not one this page wrote, so choosing that same colour later
    // still writes it.
    stored.written = 0;
  }
}

void TXShadingPage::OnApply(UINT commandId) {
  // 1 is OK and 12321 is Apply; any other command leaves the target untouched.
  if (!m_initialised || (commandId != 1 && commandId != 12321) || !GetTarget()) return;
  // Turns text typed into the list's edit into a choice before the pattern is read: "50%" becomes
  // pattern 4. Text that names no pattern leaves the list without a choice.
  if (!m_list.HasChoice()) (void)m_list.ChooseTypedText();
  const int pattern = m_list.GetPattern();
  // Without a choice in the list, its pattern is used only if "no pattern" is checked, so a mixed
  // selection the user left alone is not overwritten.
  const bool counts = m_list.HasChoice() || CheckOf(*this, kNoPattern) == 1;
  // A pattern the selection held mixed is written once chosen, even when it
  // equals the first object's.
  if (counts && pattern >= 0 && (pattern != m_pattern || !m_patternWritten)) {
    m_pattern = pattern;
    GetTarget()->SetPattern(pattern);
    m_patternWritten = 1;
  }
  ApplyColour(m_foreColour, *m_fore, kForeAutomatic, kForeCustom, true);
  ApplyColour(m_backColour, *m_back, kBackAutomatic, kBackCustom, false);
}
