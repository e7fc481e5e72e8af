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
#include <vector>

#include "fndkit/file_descriptor.h"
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

  // The application's start and its documents. Defaults: the welcome
  // wizard on; importing domains, reopening the last documents and the
  // received-document check off; the recent-file list shown with 4 files;
  // automatic save off, every 10 minutes when on; the new-document wizard
  // on; measurement units, template type and data access type 0; no
  // picture editor, default template or scripts.
  TXBool GetShowWelcomeWizard() const;
  TXSuccess SetShowWelcomeWizard(TXBool value);
  TXBool GetAutoImportDomains() const;
  TXSuccess SetAutoImportDomains(TXBool value);
  TXBool GetReopenLastOpenDoc() const;
  TXSuccess SetReopenLastOpenDoc(TXBool value);
  TXBool GetNotifyDocumentReception() const;
  TXSuccess SetNotifyDocumentReception(TXBool value);
  TXBool GetShowMRUList() const;
  TXSuccess SetShowMRUList(TXBool value);
  uint16_t GetMRUListNumber() const;
  TXSuccess SetMRUListNumber(uint16_t value);
  TXBool GetAutomaticSave() const;
  TXSuccess SetAutomaticSave(TXBool value);
  uint16_t GetAutomaticSaveDelay() const;
  TXSuccess SetAutomaticSaveDelay(uint16_t value);
  // Units of lengths shown to the user: 0 sixteenths of an inch, 1 millimetres
  // (the default).
  uint16_t GetMeasurementUnits() const;
  TXSuccess SetMeasurementUnits(uint16_t value);
  TXBool GetUseWizard() const;
  TXSuccess SetUseWizard(TXBool value);
  uint16_t GetTemplateType() const;
  TXSuccess SetTemplateType(uint16_t value);
  uint16_t GetDataAccessType() const;
  TXSuccess SetDataAccessType(uint16_t value);
  // Drilling adds a sum (on by default) and a percentage (off) on the
  // drilled block's measures.
  TXBool GetAddSumOnMeasure() const;
  TXSuccess SetAddSumOnMeasure(TXBool value);
  TXBool GetAddPercentageOnMeasure() const;
  TXSuccess SetAddPercentageOnMeasure(TXBool value);
  TXString GetDefaultTemplateName() const;
  TXSuccess SetDefaultTemplateName(const TXString& value);
  // The default semantic domain's reference ("" for none).
  TXString GetDefaultDomain() const;
  TXSuccess SetDefaultDomain(const TXString& value);
  // File locations: an empty path is none; a null setter argument clears.
  TXFileDescriptor GetPictureEditor() const;
  TXSuccess SetPictureEditor(const TXFileDescriptor* value);
  // Scripts 1 to 5 of the tool bar: on or off, the script file and its
  // tool tip. Another number answers off / none and refuses a set.
  TXBool GetScript(int n) const;
  TXSuccess SetScript(int n, TXBool value);
  TXFileDescriptor GetScriptLocation(int n) const;
  TXSuccess SetScriptLocation(int n, const TXFileDescriptor* value);
  TXString GetScriptToolTip(int n) const;
  TXSuccess SetScriptToolTip(int n, const TXString& value);

  // The languages whose texts the program has ("English" only, until
  // translations exist), and the one it shows: the stored one, or the
  // first when none (or one that is not present) is stored. Setting a
  // language that is not present is refused; the new one is used from the
  // next start.
  static std::vector<TXString> GetPresentLanguageList();
  TXString GetLanguage() const;
  TXSuccess SetLanguageAs(const TXString& language);

  // The section the preferences live in.
  static TXRegisterySection GetSection(TXBool create = TXFalse);

 private:
  TXBool GetFlag(const char* name, TXBool fallback) const;
  TXSuccess SetFlag(const char* name, TXBool value);
  uint16_t GetNumber(const char* name, uint16_t fallback) const;
  TXSuccess SetNumber(const char* name, uint16_t value);
  TXString GetText(const TXString& name) const;
  TXSuccess SetText(const TXString& name, const TXString& value);
};

// The documents open when the program last ended, in the order they were
// opened; Set replaces the list. Get fails when no list was ever written.
TXSuccess TXPrfUser_GetLastOpenDocFileDescList(std::vector<TXFileDescriptor>& files);
TXSuccess TXPrfUser_SetLastOpenDocFileDescList(const std::vector<TXFileDescriptor>& files);

// The preferences object; give it back with ReleaseReportUserPreferences.
TXReportUserPreferences* InitReportUserPreferences();
void ReleaseReportUserPreferences(TXReportUserPreferences* prefs);
