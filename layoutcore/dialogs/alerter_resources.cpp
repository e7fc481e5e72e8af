/*
 * Supplies the alerter dialogs with their texts and control lists. The texts enter the pool during
 * static initialisation, while the templates are registered only when RegisterResources first
 * runs. Control ids have meaning only together with their template: 1004 is an edit in the
 * alerters and general templates but a picture in the conditions one.
 */
#include "layoutcore/dialogs/alerter_resources.h"

#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/resource_texts.h"

namespace {

// Ids have gaps (no 21038, and 21045 is followed by 21104), so an entry's position does not give
// its id. Texts with %s fix how many values the caller must supply: two for 21036, one for 21034.
const TXTextEntry kAlerterTexts[] = {
    {21000, "New..."},
    {21001, "Remove"},
    {21002, "Edit..."},
    {21003, "Copy..."},
    {21004, "Alerters"},
    {21005, "Alerters of the selected cells:"},
    {21006, "Description:"},
    {21007, "Alerters"},
    {21008, "Another alerter already has this name. Type another name."},
    {21009, "Alerter"},
    {21010, "General"},
    {21011, "Name:"},
    {21012, "Description:"},
    {21013, "Cells that use an alerter take the style of its first condition that holds."},
    {21014, "Conditions"},
    {21015, "Values..."},
    {21016, "Variable..."},
    {21017, "Format..."},
    {21018, "Cell value"},
    {21019, "Formula..."},
    {21020, "Other variable..."},
    {21021, "Default style"},
    {21022, "Variable:"},
    {21023, "Choose..."},
    {21024, "Operator"},
    {21025, "Value"},
    {21026, "Result"},
    {21027, "Operator"},
    {21028, "Value"},
    {21029, "None"},
    {21030, "Alerter conditions"},
    {21031, "Alerter variable"},
    {21032, "This variable cannot carry an alerter. Choose another one."},
    {21033, "Type a name for the alerter."},
    {21034, "Values of %s"},
    {21035, "Choose a value:"},
    {21036, "Row %s, condition %s:"},
    {21037, "Formula"},
    {21039, "The value does not suit the type of the variable."},
    {21040, "The first value is above the second."},
    {21041, "These two operators do not make a range."},
    {21042, "Choose an operator."},
    {21043, "With equal values nothing lies between the two conditions."},
    {21044, "This variable's type differs from the alerter variable's."},
    {21045, "With equal values use the operator \"=\"."},
    {21104, "Alerters"},
};
// The constant is never read; it exists so that its initialiser runs the registration.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore alerters", kAlerterTexts);

}  // namespace

namespace txalerter {

TXString Text(uint32_t id) { return TXResourceTexts::Get(id); }

void RegisterResources() {
  // A static local's initialiser runs once, so later calls register nothing again.
  static const bool registered = [] {
    using K = TXControlKind;
    TXDialogTemplates::Register({kAlertersTemplate, "Alerters", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {57670, K::Button, "Help"}, {12321, K::Button, "Apply"},
        {1000, K::Button}, {1001, K::Button}, {1002, K::Button}, {1003, K::Button},
        {1049, K::ListView}, {1016, K::Static}, {1032, K::Static}, {1004, K::Edit}, {1015, K::Picture},
    }});
    TXDialogTemplates::Register({kGeneralTemplate, "General", {
        {1006, K::Edit}, {1004, K::Edit}, {1016, K::Static}, {1005, K::Static}, {1007, K::Static},
        {1015, K::Picture},
    }});
    // Held in a local because the loop below still appends the row controls before registration.
    TXDialogTemplate conditions{kConditionsTemplate, "Conditions", {
        {1032, K::Combo}, {1001, K::Button},
        {1027, K::Static}, {1028, K::Static}, {1029, K::Static}, {1030, K::Static}, {1031, K::Static},
        {1048, K::Static},
    }};
    // Five rows with computed ids, five apart: row 0 takes 1002 to 1006 and row 4 takes 1022 to
    // 1026, just below the fixed statics. A sixth row would start at 1027 and collide with them.
    for (int r = 0; r < 5; ++r) {
      conditions.controls.push_back({1002 + 5 * r, K::Combo});
      conditions.controls.push_back({1003 + 5 * r, K::Edit});
      conditions.controls.push_back({1004 + 5 * r, K::Picture, "", 0, 120, 20});
      conditions.controls.push_back({1005 + 5 * r, K::Combo});
      conditions.controls.push_back({1006 + 5 * r, K::Edit});
      // Buttons have their own range, three per row: row 0 gets 1033 to 1035 and row 4 gets 1045
      // to 1047, ending right before the static 1048.
      for (int b = 0; b < 3; ++b) conditions.controls.push_back({1033 + 3 * r + b, K::Button});
    }
    TXDialogTemplates::Register(std::move(conditions));
    TXDialogTemplates::Register({kValueTemplate, "Values", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {57670, K::Button, "Help"},
        {1050, K::List}, {1051, K::Static},
    }});
    TXDialogTemplates::Register({kFormulaTemplate, "Formula", {
        {1, K::Button, "OK"}, {2, K::Button, "Cancel"}, {1053, K::Edit},
    }});
    return true;
  }();
  (void)registered;
}

}  // namespace txalerter
