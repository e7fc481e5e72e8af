#pragma once
// TXPrintSetupDialog: widgetkit's print-setup dialog (template 1546): the
// paper (combo 1137), the orientation (radios 1056 portrait, 1057
// landscape) and the four margins in millimetres (spins 1155-1158: left,
// top, right, bottom). It is answered through the user agent; without a
// display it is cancelled.
//
//   TXPrintSetupValues values{11906, 16838, 0, {1134, 1134, 1134, 1134}};
//   if (TXRunPrintSetup(values) == 1) ... values hold what the user chose ...
//
// Sizes are in twips (1/1440 inch), the paper's as it stands upright.

#include <cstdint>

#include "widgetkit/dialog.h"

struct TXPrintSetupValues {
  int32_t paperWidth = 11906;
  int32_t paperHeight = 16838;
  int32_t orientation = 0;  // 0 portrait, 1 landscape
  int32_t margins[4] = {1134, 1134, 1134, 1134};
  bool operator==(const TXPrintSetupValues&) const = default;
};

class TXPrintSetupDialog : public TXDialog {
 public:
  static constexpr int kTemplateId = 1546;
  static constexpr int kPaper = 1137;
  static constexpr int kPortrait = 1056;
  static constexpr int kLandscape = 1057;
  static constexpr int kFirstMargin = 1155;

  explicit TXPrintSetupDialog(TXPrintSetupValues& values, HWND owner = nullptr);
  BOOL OnInitDialog() override;
  // OK writes the controls into the values; Cancel leaves them.
  BOOL OnCommand(WPARAM command) override;

  // The papers offered, in the combo's order.
  struct Paper {
    const char* name;
    int32_t width, height;
  };
  static const Paper kPapers[5];

 private:
  TXPrintSetupValues& m_values;
  // The paper of the values when it is none of the offered ones.
  bool m_bCustom = false;
};

// Runs the dialog over `values`: 1 (and the new values) when the user chose
// OK, else 2 and the values untouched.
int TXRunPrintSetup(TXPrintSetupValues& values, HWND owner = nullptr);
