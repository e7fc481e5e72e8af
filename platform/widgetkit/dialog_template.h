#pragma once
// Dialog templates defined in code: a template id, a caption and the
// controls (id, kind, text, flags) a dialog or property page is made from.
// Each library registers the templates of its dialogs at start-up:
//
//   TXDialogTemplates::Register({20540, "Aggregates", {
//       {1, TXControlKind::Button, "OK"},
//       {1000, TXControlKind::Check, "Sum"}, ...}});
//
// Tests can make the binding of one control fail (FailBind) to reach the
// path where a dialog's initialisation gives up.

#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/control.h"

struct TXControlTemplate {
  enum Flags : DWORD {
    kGroupStart = 0x1,  // first radio of a group
    kThreeState = 0x2,
    kHidden = 0x4,
    kDisabled = 0x8,
    kPassword = 0x10,  // an edit field whose text is masked
    kMultiSelect = 0x20,  // a list with extended multiple selection
    kMultiLine = 0x40,    // an edit field of several lines
  };
  TXControlTemplate() = default;
  TXControlTemplate(int controlId, TXControlKind controlKind, TXString controlText = {}, DWORD controlFlags = 0,
                    int controlWidth = 0, int controlHeight = 0)
      : id(controlId),
        kind(controlKind),
        text(std::move(controlText)),
        flags(controlFlags),
        width(controlWidth),
        height(controlHeight) {}
  int id = 0;
  TXControlKind kind = TXControlKind::Static;
  TXString text;
  DWORD flags = 0;
  // Client size in pixels; 0 keeps the control's default.
  int width = 0;
  int height = 0;
  // Where the control stands when the dialog is shown, in dialog units
  // (x, y, width, height); an empty place lets the shown dialog lay the
  // control out in template order (show/dialog_layout.h).
  RECT place{};
  TXControlTemplate& At(int x, int y, int cx, int cy) {
    place = RECT{x, y, x + cx, y + cy};
    return *this;
  }
};

struct TXDialogTemplate {
  int id = 0;
  TXString caption;
  std::vector<TXControlTemplate> controls;
};

class TXDialogTemplates {
 public:
  // Registering an id again replaces the template.
  static void Register(TXDialogTemplate dialogTemplate);
  // A copy, or false when no template has the id.
  static bool Find(int id, TXDialogTemplate* out);
  // From now on, binding `controlId` in dialogs of `templateId` fails.
  static void FailBind(int templateId, int controlId);
  static bool IsBindFailing(int templateId, int controlId);
  // Clears the bind failures. Registered templates stay: libraries register
  // theirs once, at load.
  static void ResetForTests();
};
