/*
 * Maps each reporting preference to a named value in the Report section of the user preferences.
 * Public accessors go through the GetFlag, GetNumber and GetText helpers and their setters, or
 * check a range of their own as the drill mode does. Nothing is cached: each getter looks the
 * section up again, and an absent or unusable value gives the default. Setters ask for the section
 * with create, so the first one stored brings it into being. The list of last open documents has a
 * section of its own.
 */
#include "settingsreg/report_user_preferences.h"

namespace {
constexpr const char* kSection = "Report";
constexpr const char* kLastOpenSection = "LastOpenDocs";

bool IsScript(int n) { return n >= 1 && n <= 5; }
// Builds the value name for a script: 2 with ToolTip gives Script2ToolTip, and an empty suffix
// gives Script2, the on/off flag.
TXString ScriptName(int n, const char* what) { return TXString::Formatted("Script%d%s", n, what); }
}  // namespace

// Without create this is a null section until something has been stored; reads on it fail, which
// leads the getters to their defaults.
TXRegisterySection TXReportUserPreferences::GetSection(TXBool create) {
  return TXPrf_GetRootSection().GetSubSection(kSection, create);
}

TXBool TXReportUserPreferences::GetFlag(const char* name, TXBool fallback) const {
  int32_t v = 0;
  if (GetSection().GetLongValue(name, v).Failed()) return fallback;
  // Any stored number other than 0 reads as on, though SetFlag writes only 0 or 1.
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

uint16_t TXReportUserPreferences::GetNumber(const char* name, uint16_t fallback) const {
  int32_t v = 0;
  // The range is checked before narrowing: a stored 70000 gives the fallback, where a bare cast
  // would give 4464.
  if (GetSection().GetLongValue(name, v).Failed() || v < 0 || v > 0xFFFF) return fallback;
  return static_cast<uint16_t>(v);
}

TXSuccess TXReportUserPreferences::SetNumber(const char* name, uint16_t value) {
  return GetSection(TXTrue).SetLongValue(name, value);
}

// An unset text and a stored empty text look the same to the caller.
TXString TXReportUserPreferences::GetText(const TXString& name) const {
  TXString v;
  if (GetSection().GetStringValue(name, v).Failed()) return TXString();
  return v;
}

TXSuccess TXReportUserPreferences::SetText(const TXString& name, const TXString& value) {
  return GetSection(TXTrue).SetStringValue(name, value);
}

// The accessor's name is also turned into the stored value's name, so renaming an entry in the
// list below would leave users' existing settings unread.
#define TX_PREF_FLAG(Name, fallback)                                                         \
  TXBool TXReportUserPreferences::Get##Name() const { return GetFlag(#Name, fallback); }     \
  TXSuccess TXReportUserPreferences::Set##Name(TXBool v) { return SetFlag(#Name, v); }
#define TX_PREF_NUMBER(Name, fallback)                                                         \
  uint16_t TXReportUserPreferences::Get##Name() const { return GetNumber(#Name, fallback); }   \
  TXSuccess TXReportUserPreferences::Set##Name(uint16_t v) { return SetNumber(#Name, v); }

// The second argument is what the getter answers while nothing usable is stored; it is not written
// to the file.
TX_PREF_FLAG(ShowWelcomeWizard, TXTrue)
TX_PREF_FLAG(AutoImportDomains, TXFalse)
TX_PREF_FLAG(ReopenLastOpenDoc, TXFalse)
TX_PREF_FLAG(NotifyDocumentReception, TXFalse)
TX_PREF_FLAG(ShowMRUList, TXTrue)
TX_PREF_NUMBER(MRUListNumber, 4)
TX_PREF_FLAG(AutomaticSave, TXFalse)
TX_PREF_NUMBER(AutomaticSaveDelay, 10)
TX_PREF_NUMBER(MeasurementUnits, 1)
TX_PREF_FLAG(UseWizard, TXTrue)
TX_PREF_NUMBER(TemplateType, 0)
TX_PREF_NUMBER(DataAccessType, 0)
TX_PREF_FLAG(AddSumOnMeasure, TXTrue)
TX_PREF_FLAG(AddPercentageOnMeasure, TXFalse)

#undef TX_PREF_FLAG
#undef TX_PREF_NUMBER

TXString TXReportUserPreferences::GetDefaultTemplateName() const { return GetText("DefaultTemplateName"); }
TXSuccess TXReportUserPreferences::SetDefaultTemplateName(const TXString& v) {
  return SetText("DefaultTemplateName", v);
}
std::vector<TXString> TXReportUserPreferences::GetPresentLanguageList() { return {TXString("English")}; }

// Answers an entry of the present list, never the stored text as such, so a language no longer
// present falls back to the first. The list must therefore not be empty.
TXString TXReportUserPreferences::GetLanguage() const {
  const TXString stored = GetText("Language");
  const std::vector<TXString> present = GetPresentLanguageList();
  for (const TXString& language : present)
    if (language == stored) return language;
  return present.front();
}

TXSuccess TXReportUserPreferences::SetLanguageAs(const TXString& language) {
  for (const TXString& present : GetPresentLanguageList())
    if (present == language) return SetText("Language", language);
  return TXSuccess::Failure();
}

TXString TXReportUserPreferences::GetDefaultDomain() const { return GetText("DefaultDomain"); }
TXSuccess TXReportUserPreferences::SetDefaultDomain(const TXString& v) { return SetText("DefaultDomain", v); }
TXFileDescriptor TXReportUserPreferences::GetPictureEditor() const {
  return TXFileDescriptor(GetText("PictureEditor"));
}
TXSuccess TXReportUserPreferences::SetPictureEditor(const TXFileDescriptor* v) {
  // Null is stored as an empty path, so clearing keeps the value's entry instead of removing it.
  return SetText("PictureEditor", v ? v->GetFullPath() : TXString());
}

TXBool TXReportUserPreferences::GetScript(int n) const {
  // The temporary name lives until the end of the full expression, so its c_str() stays valid
  // during the GetFlag call.
  return IsScript(n) ? GetFlag(ScriptName(n, "").c_str(), TXFalse) : TXFalse;
}
TXSuccess TXReportUserPreferences::SetScript(int n, TXBool v) {
  return IsScript(n) ? SetFlag(ScriptName(n, "").c_str(), v) : TXSuccess::Failure();
}
TXFileDescriptor TXReportUserPreferences::GetScriptLocation(int n) const {
  return TXFileDescriptor(IsScript(n) ? GetText(ScriptName(n, "Location")) : TXString());
}
TXSuccess TXReportUserPreferences::SetScriptLocation(int n, const TXFileDescriptor* v) {
  return IsScript(n) ? SetText(ScriptName(n, "Location"), v ? v->GetFullPath() : TXString()) : TXSuccess::Failure();
}
TXString TXReportUserPreferences::GetScriptToolTip(int n) const {
  return IsScript(n) ? GetText(ScriptName(n, "ToolTip")) : TXString();
}
TXSuccess TXReportUserPreferences::SetScriptToolTip(int n, const TXString& v) {
  return IsScript(n) ? SetText(ScriptName(n, "ToolTip"), v) : TXSuccess::Failure();
}

// Failure means the section does not exist; a list saved with no documents still succeeds and
// gives no files. Entries that are not strings or have an empty path are skipped.
TXSuccess TXPrfUser_GetLastOpenDocFileDescList(std::vector<TXFileDescriptor>& files) {
  files.clear();
  TXRegisterySection list = TXPrf_GetRootSection().GetSubSection(kLastOpenSection);
  if (list.IsNull()) return TXSuccess::Failure();
  // Documents come back in the order their values were first set, not sorted by name, so Doc10
  // follows Doc9 and not Doc1.
  for (const TXString& name : list.GetValueNames()) {
    TXString path;
    if (list.GetStringValue(name, path).Succeeded() && !path.IsEmpty()) files.emplace_back(path);
  }
  return TXSuccess::Success();
}

TXSuccess TXPrfUser_SetLastOpenDocFileDescList(const std::vector<TXFileDescriptor>& files) {
  // Created even for an empty list, which is how Get tells an empty list from one never written.
  TXRegisterySection list = TXPrf_GetRootSection().GetSubSection(kLastOpenSection, TXTrue);
  if (list.IsNull()) return TXSuccess::Failure();
  // Old entries go first: writing two documents over three would otherwise leave the old Doc3 in
  // the list. GetValueNames returns a copy, so removing inside the loop does not disturb the
  // iteration.
  for (const TXString& name : list.GetValueNames())
    if (list.RemoveValue(name).Failed()) return TXSuccess::Failure();
  int n = 0;
  // Numbering starts at Doc1, because n is raised before it is used.
  for (const TXFileDescriptor& f : files)
    if (list.SetStringValue(TXString::Formatted("Doc%d", ++n), f.GetFullPath()).Failed()) return TXSuccess::Failure();
  return TXSuccess::Success();
}

uint16_t TXReportUserPreferences::GetDrillMode() const {
  int32_t v = kDrillAsk;
  // A hand-edited 3 or -1 reads as kDrillAsk, so callers only ever see the three modes.
  if (GetSection().GetLongValue("DrillMode", v).Failed() || v < kDrillInCopy || v > kDrillAsk) return kDrillAsk;
  return static_cast<uint16_t>(v);
}

TXSuccess TXReportUserPreferences::SetDrillMode(uint16_t value) {
  // The argument is unsigned, so only the upper bound needs a test.
  if (value > kDrillAsk) return TXSuccess::Failure();
  return GetSection(TXTrue).SetLongValue("DrillMode", value);
}

// The caller owns the object. It has no data members, so all such objects read and write the same
// stored preferences.
TXReportUserPreferences* InitReportUserPreferences() { return new TXReportUserPreferences(); }

void ReleaseReportUserPreferences(TXReportUserPreferences* prefs) { delete prefs; }
