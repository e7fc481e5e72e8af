/*
 * Turns the variable of one block item into a new named formula variable in the data dictionary.
 * The constructor looks up the source variable, its context and whether it is a measure; the
 * notifications then choose the definition, and Create compiles it on OK. The chosen definition is
 * kept only in the static text: ShowDefinition writes it there and Create reads it back, so the
 * two must stay exact inverses in how they treat "&". OK is enabled only while a name is typed,
 * and the dialog ends with 1 only after Create has succeeded.
 */
#include "layoutcore/dialogs/label_dlg.h"

#include <string>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/message_box.h"
#include "widgetkit/resource_texts.h"

namespace {

// The wording is ours.
const TXTextEntry kLabelTexts[] = {
    {21123, "New Variable"},
    {21124, "Definition:"},
    {21125, "Take the measure:"},
    {21126, "In the context of its cell"},
    {21127, "As it is"},
    {21128, "Measure"},
    {21129, "New Variable"},
    {21130, "A variable named \"%s\" already exists. Choose another name."},
};
// Initialising this constant registers the texts at load, before OnInitDialog looks them up by
// number.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore label", kLabelTexts);

constexpr int kHelp = 57670;

void RegisterTemplates() {
  // The lambda runs once, at whichever call comes first, that of kLoaded or that of the
  // constructor, so no template is registered twice.
  static const bool registered = [] {
    using K = TXControlKind;
    std::vector<TXControlTemplate> plain = {
        {1, K::Button, "OK"},           {2, K::Button, "Cancel"},        {kHelp, K::Button, "Help"},
        {TXLabelDlg::kName, K::Edit},   {TXLabelDlg::kPrompt, K::Static}, {TXLabelDlg::kDefinition, K::Static},
    };
    // The measure template is the plain one plus the choice controls, so this copy has to be made
    // before plain is moved into its registration below.
    std::vector<TXControlTemplate> measure = plain;
    measure.insert(measure.end(), {{TXLabelDlg::kChoiceGroup, K::Group},
                                   {TXLabelDlg::kChoicePrompt, K::Static},
                                   {TXLabelDlg::kInContext, K::Radio, "", TXControlTemplate::kGroupStart},
                                   {TXLabelDlg::kAsItIs, K::Radio}});
    TXDialogTemplates::Register({TXLabelDlg::kPlainTemplate, "New Variable", std::move(plain)});
    TXDialogTemplates::Register({TXLabelDlg::kMeasureTemplate, "New Variable", std::move(measure)});
    return true;
  }();
  (void)registered;
}

[[maybe_unused]] const bool kLoaded = (RegisterTemplates(), true);

// Static texts show "&" only when it is doubled.
TXString Replace(const TXString& text, const std::string& from, const std::string& to) {
  std::string s = text.str();
  // The search resumes behind the inserted text. Doubling "&" would otherwise find its own output
  // again and never end. The text searched for must not be empty, since it would then match at
  // every position.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return TXString(s.c_str());
}

// The text that defines the variable: a formula's own, or the variable
// itself.
TXString FormulaOf(const TXVariableEntry& entry) {
  // A formula is copied, not referred to: Dept gives its own text, while Revenue, a plain
  // variable, gives "=<Revenue>". A formula entry with no text falls back to a reference to
  // itself.
  if (entry.IsFormula() && !entry.m_formulaText.IsEmpty()) return entry.m_formulaText;
  return TXMakeVariableFormula(entry.m_name.str());
}

// Null for a missing block, a missing list and an index outside the list, so callers need to test
// only the result.
TXBlockItem* ItemAt(const TXBlockDescr* computed, int item) {
  const TXBlockItemList* items = computed ? computed->GetItemList() : nullptr;
  if (!items || item < 0 || item >= items->GetSize()) return nullptr;
  return items->GetAt(item);
}

// Runs while the base class is being constructed, before the dialog's own members exist, and so
// repeats the lookup from the arguments. Its measure test must match the one behind m_bMeasure.
// Anything that cannot be looked up gets the plain template.
int TemplateFor(const TXBlockDescr* computed, int item) {
  TXVariable v = kTXNoVariable;
  const TXBlockItem* it = ItemAt(computed, item);
  const TXVariableDictionnary* dict = computed ? computed->GetDictionary() : nullptr;
  // The order of the conditions matters: GetVariable has to fill v before the dictionary is asked
  // for its entry.
  const TXVariableEntry* entry = it && it->GetVariable(v).Succeeded() && dict ? dict->GetEntry(v) : nullptr;
  return entry && entry->GetType() == kTXRoleMeasure ? TXLabelDlg::kMeasureTemplate : TXLabelDlg::kPlainTemplate;
}

}  // namespace

TXLabelDlg::TXLabelDlg(TXBlockDescr* computed, int item) : TXDialog(nullptr, TemplateFor(computed, item), 5720) {
  RegisterTemplates();
  m_pDictionary = computed ? computed->GetDictionary() : nullptr;
  const TXBlockItem* it = ItemAt(computed, item);
  // Leaving here keeps m_pEntry null and m_bMeasure false, which agrees with the plain template
  // that TemplateFor picks for the same item.
  if (!it || !m_pDictionary || it->GetVariable(m_source).Failed()) return;
  m_bHasContext = it->Resolve(m_context).Succeeded();
  m_pEntry = m_pDictionary->GetEntry(m_source);
  // Decides whether the radios are bound and answered. They exist only in the measure template, so
  // a different test here would make OnInitDialog fail.
  m_bMeasure = m_pEntry && m_pEntry->GetType() == kTXRoleMeasure;
}

BOOL TXLabelDlg::OnInitDialog() {
  TXControl* bound = nullptr;
  // One control that cannot be bound fails the initialisation. The bound pointer is not kept;
  // later code finds each control by its id.
  for (int id : {1, 2, kHelp, kName, kPrompt, kDefinition})
    if (!BindControl(id, &bound)) return FALSE;
  if (m_bMeasure)
    for (int id : {kInContext, kAsItIs, kChoicePrompt, kChoiceGroup})
      if (!BindControl(id, &bound)) return FALSE;
  SetCaption(TXResourceTexts::Get(21123));
  const std::pair<int, UINT> texts[] = {{1, 20811}, {2, 20812}, {kHelp, 20813}, {kPrompt, 21124}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, TXResourceTexts::Get(text));
  if (m_bMeasure) {
    const std::pair<int, UINT> choices[] = {
        {kInContext, 21126}, {kAsItIs, 21127}, {kChoicePrompt, 21125}, {kChoiceGroup, 21128}};
    for (const auto& [id, text] : choices) (void)SetControlText(id, TXResourceTexts::Get(text));
    (void)GetControl(kAsItIs)->SetCheck(1);
  }
  SetHelpContext(5720);
  // The starting text matches the "as it is" radio that is checked for a measure. Without a source
  // entry the definition is empty.
  ShowDefinition(m_pEntry ? FormulaOf(*m_pEntry) : TXString());
  (void)EnableControl(1, false);
  return TRUE;
}

// "R&D" is set as "R&&D" so that the static text displays the ampersand; Create halves it again
// before compiling.
void TXLabelDlg::ShowDefinition(const TXString& text) { (void)SetControlText(kDefinition, Replace(text, "&", "&&")); }

BOOL TXLabelDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  // OK follows each change of the name: one character enables it, and clearing the field disables
  // it again.
  if (control == kName && code == TXNotify::kTextChanged) {
    (void)EnableControl(1, !GetControl(kName)->GetText().IsEmpty());
    return TRUE;
  }
  if (m_bMeasure && code == TXNotify::kRadio && (control == kInContext || control == kAsItIs)) {
    if (control == kInContext && m_contextText.IsEmpty() && m_bHasContext && m_pDictionary)
      m_contextText = TXMakeContextFormula(*m_pDictionary, m_source, m_context);
    // Switching back to "as it is" rebuilds the text from the entry, while the context formula
    // comes from m_contextText, so changing the choice loses neither.
    ShowDefinition(control == kInContext ? m_contextText : (m_pEntry ? FormulaOf(*m_pEntry) : TXString()));
    return TRUE;
  }
  if (control == 1 && code == TXNotify::kButton) {
    // A failed Create leaves the dialog running with the typed name in place, so the user can
    // correct it or cancel.
    if (Create()) EndDialog(1);
    return TRUE;
  }
  if (control == 2 && code == TXNotify::kButton) {
    EndDialog(2);
    return TRUE;
  }
  return TXDialog::OnNotify(id, code, item);
}

bool TXLabelDlg::Create() {
  // Without a source there is nothing to define. This refusal shows no message, and the dialog
  // stays until it is cancelled.
  if (!m_pDictionary || !m_pEntry) return false;
  const TXString name = GetControl(kName)->GetText();
  // Checked before anything is created, so a taken name leaves the dictionary untouched.
  if (m_pDictionary->NameExists(name.str())) {
    (void)TXMessageBoxByIdWithCaption(21130, TXString::Formatted(TXResourceTexts::Get(21130).str(), name.str()),
                                      TXResourceTexts::Get(21129));
    return false;
  }
  // Undoes ShowDefinition: "R&&D" becomes "R&D" again. Compiling the displayed form would put the
  // doubled ampersands into the stored formula.
  const TXString definition = Replace(GetControl(kDefinition)->GetText(), "&&", "&");
  TXFormulaError err;
  const TXVariable made = m_pDictionary->CreateFormulaVariable(definition.str(), name, err);
  if (made == kTXNoVariable) {
    (void)TXMessageBox(err.m_message, TXResourceTexts::Get(21129));
    return false;
  }
  // The new variable takes the role and data type of its source, whatever the compiled formula was
  // given. The dimension id is copied for a detail only.
  if (TXVariableEntry* entry = m_pDictionary->GetEntry(made)) {
    entry->m_role = m_pEntry->m_role;
    entry->m_dataType = m_pEntry->m_dataType;
    if (m_pEntry->m_role == kTXRoleDetail) entry->m_dimensionId = m_pEntry->m_dimensionId;
  }
  // Set on success alone, so GetNewVariable still returns kTXNoVariable after a refusal.
  m_newVariable = made;
  return true;
}
