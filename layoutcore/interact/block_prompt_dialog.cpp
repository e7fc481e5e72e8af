/*
 * Runs a modal prompt whose caption, option texts, help context and picture number come from one
 * row of a mode table. The texts and the template are registered at load and again from the
 * constructor, so both exist before the modal opens. OnInitDialog binds the controls and
 * preselects the second option; OnCommand keeps m_choice in step with the radios. On OK the choice
 * goes to the data object and is applied there, while Cancel leaves the data untouched.
 */
#include "layoutcore/interact/block_prompt_dialog.h"

#include <array>

#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"

namespace {

// Texts of the prompt; the wording is ours.
const TXTextEntry kPromptTexts[] = {
    {20807, "Insert cells"},
    {20808, "Insert a column"},
    {20809, "Insert a line"},
    {20810, "Remove cells"},
    {20811, "OK"},
    {20812, "Cancel"},
    {20813, "Help"},
    {20814, "After the selected cells"},
    {20815, "Below the selected line"},
    {20816, "Right of the selected column"},
    {20817, "Remove the line"},
    {20818, "Before the selected cells"},
    {20819, "Above the selected line"},
    {20820, "Left of the selected column"},
    {20821, "Remove the column"},
};

struct ModeTexts {
  uint32_t title, first, second;
  int helpContext;
};
// The mode is the row index, and the title ids do not rise with it: mode 1 is the line (20809),
// mode 2 the column (20808). A help context of 0 means that none is set.
constexpr std::array<ModeTexts, 4> kModes = {{
    {20807, 20814, 20818, 5648},
    {20809, 20815, 20819, 5649},
    {20808, 20816, 20820, 5650},
    {20810, 20817, 20821, 0},
}};

}  // namespace

void TXRegisterBlockPromptResources() {
  // The initializer of a local static runs once, so the later calls from constructors register
  // nothing again.
  static const bool registered = [] {
    (void)TXTextPool::RegisterTable("layoutcore prompts", kPromptTexts);  // conflicts are recorded by the pool
    TXDialogTemplates::Register({TXBlockPromptDialog::kTemplateId, "Remove cells", {
        {1, TXControlKind::Button, "OK"},
        {2, TXControlKind::Button, "Cancel"},
        {TXBlockPromptDialog::kHelp, TXControlKind::Button, "Help"},
        {TXBlockPromptDialog::kFirstOption, TXControlKind::Radio, "", TXControlTemplate::kGroupStart},
        {TXBlockPromptDialog::kSecondOption, TXControlKind::Radio},
        {TXBlockPromptDialog::kPicture, TXControlKind::Picture},
    }});
    return true;
  }();
  (void)registered;
}

namespace {
[[maybe_unused]] const bool kLoaded = (TXRegisterBlockPromptResources(), true);
}  // namespace

TXBlockPromptDialog::TXBlockPromptDialog(TXDialogData20528* data) : TXDialog(nullptr, kTemplateId), m_data(data) {
  TXRegisterBlockPromptResources();
}

TXBlockPromptDialog::~TXBlockPromptDialog() = default;

BOOL TXBlockPromptDialog::OnInitDialog() {
  if (!BindControl(1, &m_ok) || !BindControl(2, &m_cancel) || !BindControl(kHelp, &m_help) ||
      !BindControl(kFirstOption, &m_first) || !BindControl(kSecondOption, &m_second) ||
      !BindControl(kPicture, &m_picture))
    return FALSE;
  const int mode = m_data ? m_data->GetMode() : TXDialogData20528::kModeQuestion;
  // A mode outside 0 to 3 takes row 3, as missing data does, so the index stays inside the table:
  // -1 and 7 both give row 3.
  const ModeTexts& texts = kModes[static_cast<size_t>(mode >= 0 && mode < 4 ? mode : 3)];
  SetCaption(TXTextPool::Get(texts.title));
  m_first->SetText(TXTextPool::Get(texts.first));
  m_second->SetText(TXTextPool::Get(texts.second));
  m_ok->SetText(TXTextPool::Get(20811));
  m_cancel->SetText(TXTextPool::Get(20812));
  m_help->SetText(TXTextPool::Get(20813));
  if (texts.helpContext) SetHelpContext(texts.helpContext);
  m_nBitmap = mode == TXDialogData20528::kModeQuestion ? 1003 : 20578;
  (void)m_second->SetCheck(kTXChecked);
  (void)m_first->SetCheck(kTXUnchecked);
  // Must agree with the two checks set above: an OK without any radio click delivers this value.
  m_choice = 1;
  return TRUE;
}

BOOL TXBlockPromptDialog::OnCommand(WPARAM command) {
  const UINT id = LOWORD(command);
  const UINT code = HIWORD(command);
  if (id == 1 && code == TXNotify::kButton) {
    if (m_data) {
      // The choice is stored first, so that Apply finds it in place. The result of Apply is
      // dropped and the dialog ends with 1 either way.
      m_data->SetPlacement(m_choice);
      (void)m_data->Apply(0);  // the question mode only records the confirmation
    }
    EndDialog(1);
    return TRUE;
  }
  if (id == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  if ((id == static_cast<UINT>(kSecondOption) || id == static_cast<UINT>(kFirstOption)) && code == TXNotify::kRadio) {
    TXControl* chosen = id == static_cast<UINT>(kSecondOption) ? m_second : m_first;
    // A notice from a radio that is not checked changes nothing. Clicking 1001 checks the first
    // option, unchecks the second here and makes m_choice 0.
    if (chosen && chosen->GetCheck() == kTXChecked) {
      TXControl* other = chosen == m_second ? m_first : m_second;
      if (other) (void)other->SetCheck(kTXUnchecked);
      m_choice = chosen == m_second ? 1 : 0;
    }
    return TRUE;
  }
  return FALSE;
}
