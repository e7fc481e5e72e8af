#include "settingsreg/report_user_preferences.h"

namespace {
constexpr const char* kSection = "Report";
}

TXRegisterySection TXReportUserPreferences::GetSection(TXBool create) {
  return TXPrf_GetRootSection().GetSubSection(kSection, create);
}

TXBool TXReportUserPreferences::GetFlag(const char* name, TXBool fallback) const {
  int32_t v = 0;
  if (GetSection().GetLongValue(name, v).Failed()) return fallback;
  return TXToBool(v != 0);
}

TXSuccess TXReportUserPreferences::SetFlag(const char* name, TXBool value) {
  return GetSection(TXTrue).SetLongValue(name, value == TXFalse ? 0 : 1);
}

TXBool TXReportUserPreferences::GetPromptDocProperties() const { return GetFlag("PromptDocProperties", TXFalse); }
TXSuccess TXReportUserPreferences::SetPromptDocProperties(TXBool v) { return SetFlag("PromptDocProperties", v); }
TXBool TXReportUserPreferences::GetWindowHorScrollBar() const { return GetFlag("WindowHorScrollBar", TXTrue); }
TXSuccess TXReportUserPreferences::SetWindowHorScrollBar(TXBool v) { return SetFlag("WindowHorScrollBar", v); }
TXBool TXReportUserPreferences::GetWindowVerScrollBar() const { return GetFlag("WindowVerScrollBar", TXTrue); }
TXSuccess TXReportUserPreferences::SetWindowVerScrollBar(TXBool v) { return SetFlag("WindowVerScrollBar", v); }
TXBool TXReportUserPreferences::GetWindowReportTabs() const { return GetFlag("WindowReportTabs", TXTrue); }
TXSuccess TXReportUserPreferences::SetWindowReportTabs(TXBool v) { return SetFlag("WindowReportTabs", v); }

uint16_t TXReportUserPreferences::GetDrillMode() const {
  int32_t v = kDrillAsk;
  if (GetSection().GetLongValue("DrillMode", v).Failed() || v < kDrillInCopy || v > kDrillAsk) return kDrillAsk;
  return static_cast<uint16_t>(v);
}

TXSuccess TXReportUserPreferences::SetDrillMode(uint16_t value) {
  if (value > kDrillAsk) return TXSuccess();
  return GetSection(TXTrue).SetLongValue("DrillMode", value);
}

TXReportUserPreferences* InitReportUserPreferences() { return new TXReportUserPreferences(); }

void ReleaseReportUserPreferences(TXReportUserPreferences* prefs) { delete prefs; }
