/*
 * Registers the dialog's template, runs it modally and turns the numbers left in its spins into
 * the answer text. The starting colour is parsed from the question and copied into the spins when
 * the dialog initialises; picking a list row overwrites them. The spins hold the choice while the
 * dialog runs, and the chosen colour is written just on OK, so it means something only after a run
 * that answered 1.
 */
#include "widgetkit/show/color_chooser_window.h"

#include <string>

#include "widgetkit/color_chooser.h"
#include "widgetkit/show/dialog_window.h"

namespace {

constexpr int kTemplate = -0x4343;
// The three spin ids must stay consecutive in this order: OnInitDialog reaches them as kRed + i.
constexpr int kBasic = 1400, kRed = 1401, kGreen = 1402, kBlue = 1403;

struct Basic {
  const char* name;
  int rgb;
};
// Rows are added to the list in this order, so a row number indexes this table directly. The bound
// of 16 in OnNotify has to follow its length.
constexpr Basic kBasics[] = {{"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
                             {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},  {"Silver", 0xC0C0C0},
                             {"Grey", 0x808080},   {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
                             {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF}};

void RegisterTemplate() {
  TXDialogTemplates::Register({kTemplate, "Colour", {
      TXControlTemplate(1410, TXControlKind::Static, "&Basic colours:").At(7, 7, 80, 8),
      TXControlTemplate(kBasic, TXControlKind::List).At(7, 17, 80, 98),
      TXControlTemplate(1411, TXControlKind::Static, "&Red:").At(95, 19, 30, 8),
      TXControlTemplate(kRed, TXControlKind::Spin).At(128, 17, 40, 12),
      TXControlTemplate(1412, TXControlKind::Static, "&Green:").At(95, 35, 30, 8),
      TXControlTemplate(kGreen, TXControlKind::Spin).At(128, 33, 40, 12),
      TXControlTemplate(1413, TXControlKind::Static, "Bl&ue:").At(95, 51, 30, 8),
      TXControlTemplate(kBlue, TXControlKind::Spin).At(128, 49, 40, 12),
      TXControlTemplate(1, TXControlKind::Button, "OK").At(118, 83, 50, 14),
      TXControlTemplate(2, TXControlKind::Button, "Cancel").At(118, 101, 50, 14),
  }});
}

class TXColorChooserDialog : public TXShownOnlyDialog {
 public:
  explicit TXColorChooserDialog(HWND owner, const TXColor& start)
      : TXShownOnlyDialog(owner, kTemplate, 0, owner), m_start(start) {}

  BOOL OnInitDialog() override {
    TXControl* list = GetControl(kBasic);
    for (const Basic& b : kBasics) list->AddString(b.name);
    // A TXColor part keeps its 0 to 255 value in the high byte: 0x8000 >> 8 gives 128.
    const int parts[3] = {m_start.red >> 8, m_start.green >> 8, m_start.blue >> 8};
    for (int i = 0; i < 3; ++i) {
      TXControl* spin = GetControl(kRed + i);
      spin->SetRange(0, 255);
      SetPart(*spin, parts[i]);
    }
    return TRUE;
  }

  BOOL OnNotify(UINT id, UINT code, LPARAM item) override {
    if (id == kBasic && code == TXNotify::kListSelection && item >= 0 && item < 16) {
      const int rgb = kBasics[item].rgb;
      SetPart(*GetControl(kRed), (rgb >> 16) & 0xFF);
      SetPart(*GetControl(kGreen), (rgb >> 8) & 0xFF);
      SetPart(*GetControl(kBlue), rgb & 0xFF);
      return TRUE;
    }
    if (id == 1 && code == TXNotify::kButton) {
      m_chosen = TXColor{Channel(kRed), Channel(kGreen), Channel(kBlue)};
      EndDialog(1);
      return TRUE;
    }
    return FALSE;
  }

  const TXColor& GetChosen() const { return m_chosen; }

 private:
  static void SetPart(TXControl& spin, int value) {
    spin.SetValue(value);
    // The text is made from the value read back, so the field shows what the spin really holds.
    spin.SetText(TXString(std::to_string(static_cast<int>(spin.GetValue()))));
  }
  // The inverse of the shift in OnInitDialog: 255 becomes 0xFF00, with the low byte left zero.
  uint16_t Channel(int id) { return static_cast<uint16_t>(static_cast<int>(GetControl(id)->GetValue()) << 8); }

  TXColor m_start;
  TXColor m_chosen;
};

}  // namespace

int TXShowColorChooser(const TXQuestion& q, TXString* chosen) {
  TXColor start;
  (void)TXParseColorAnswer(q.text, start);  // an unreadable start is black
  RegisterTemplate();
  TXColorChooserDialog dialog(q.owner, start);
  // OK is the default button, the list gets the focus, and every result but 1 is reported as 2.
  if (dialog.RunShown(1, 2, kBasic) != 1) return 2;
  if (chosen) *chosen = TXFormatColorAnswer(dialog.GetChosen());
  return 1;
}
