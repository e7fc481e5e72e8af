#pragma once
// TXReportUserPreferences: the user's preferences of the reporting program,
// read from and written to the user-preference section "Report" (under
// TXPrf_GetRootSection). A preference never set answers its default.
//
//   TXReportUserPreferences* prefs = InitReportUserPreferences();
//   if (prefs->GetWindowReportTabs()) ShowTabs();
//   ReleaseReportUserPreferences(prefs);
//
// Setters write the settings file at once and answer whether that worked.

#include <cstdint>

#include "fndkit/success.h"
#include "settingsreg/registery_section.h"

class TXReportUserPreferences {
 public:
  // Drill modes (GetDrillMode).
  static constexpr uint16_t kDrillInCopy = 0;
  static constexpr uint16_t kDrillInPlace = 1;
  static constexpr uint16_t kDrillAsk = 2;

  // Ask for the document properties when a document is first saved; default off.
  TXBool GetPromptDocProperties() const;
  TXSuccess SetPromptDocProperties(TXBool value);
  // Report windows show a horizontal and a vertical scroll bar and the sheet
  // tabs; each defaults to on.
  TXBool GetWindowHorScrollBar() const;
  TXSuccess SetWindowHorScrollBar(TXBool value);
  TXBool GetWindowVerScrollBar() const;
  TXSuccess SetWindowVerScrollBar(TXBool value);
  TXBool GetWindowReportTabs() const;
  TXSuccess SetWindowReportTabs(TXBool value);
  // 0 drill in a copy, 1 in the sheet itself, 2 ask (the default); another
  // stored value reads as the default, and the setter refuses one.
  uint16_t GetDrillMode() const;
  TXSuccess SetDrillMode(uint16_t value);

  // The section the preferences live in.
  static TXRegisterySection GetSection(TXBool create = TXFalse);

 private:
  TXBool GetFlag(const char* name, TXBool fallback) const;
  TXSuccess SetFlag(const char* name, TXBool value);
};

// The preferences object; give it back with ReleaseReportUserPreferences.
TXReportUserPreferences* InitReportUserPreferences();
void ReleaseReportUserPreferences(TXReportUserPreferences* prefs);
