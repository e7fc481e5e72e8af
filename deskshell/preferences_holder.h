#pragma once
// TXPreferencesHolder: the program's one access point to the user
// preferences. Each accessor forwards to the preference of the same name of
// settingsreg's TXReportUserPreferences (defaults live there). A text or
// file-location getter answers a buffer of its own, valid until the same
// getter runs again or the holder goes; a file location that is not set
// answers null.
//
//   auto* prefs = dynamic_cast<TXPreferencesHolder*>(engine->GetPreferences());
//   if (prefs && prefs->GetShowWelcomeWizard()) ...
//
// The holder adds the widget display option (starts at 1) and the default
// domain.

#include <cstdint>

#include "fndkit/file_descriptor.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXReportUserPreferences;

// The flags and numbers, each forwarded as it is.
#define TX_HOLDER_PLAIN_PREFERENCES(FLAG, NUMBER)                                                   \
  FLAG(ShowWelcomeWizard) FLAG(AutoImportDomains) FLAG(ReopenLastOpenDoc) FLAG(NotifyDocumentReception) \
  FLAG(ShowMRUList) NUMBER(MRUListNumber) FLAG(PromptDocProperties) FLAG(AutomaticSave)             \
  NUMBER(AutomaticSaveDelay) NUMBER(MeasurementUnits) FLAG(WindowHorScrollBar) FLAG(WindowVerScrollBar) \
  FLAG(WindowReportTabs) FLAG(UseWizard) NUMBER(TemplateType) NUMBER(DataAccessType)

class TXPreferencesHolder : public TXFirst {
 public:
  TXPreferencesHolder();
  ~TXPreferencesHolder() override;
  TXPreferencesHolder(const TXPreferencesHolder&) = delete;
  TXPreferencesHolder& operator=(const TXPreferencesHolder&) = delete;

#define TX_HOLDER_FLAG(Name) \
  TXBool Get##Name();        \
  TXSuccess Set##Name(TXBool value);
#define TX_HOLDER_NUMBER(Name) \
  uint16_t Get##Name();        \
  TXSuccess Set##Name(uint16_t value);
#define TX_HOLDER_FILE(Name)     \
  TXFileDescriptor* Get##Name(); \
  TXSuccess Set##Name(const TXFileDescriptor* value);
#define TX_HOLDER_TEXT(Name)   \
  const TXString& Get##Name(); \
  TXSuccess Set##Name(const TXString& value);
#define TX_HOLDER_SCRIPT(n) \
  TX_HOLDER_FLAG(Script##n) TX_HOLDER_FILE(Script##n##Location) TX_HOLDER_TEXT(Script##n##ToolTip)

  TX_HOLDER_PLAIN_PREFERENCES(TX_HOLDER_FLAG, TX_HOLDER_NUMBER)
  TX_HOLDER_FILE(PictureEditor)
  TX_HOLDER_TEXT(DefaultTemplateName)
  TX_HOLDER_SCRIPT(1)
  TX_HOLDER_SCRIPT(2)
  TX_HOLDER_SCRIPT(3)
  TX_HOLDER_SCRIPT(4)
  TX_HOLDER_SCRIPT(5)

#undef TX_HOLDER_FLAG
#undef TX_HOLDER_NUMBER
#undef TX_HOLDER_FILE
#undef TX_HOLDER_TEXT
#undef TX_HOLDER_SCRIPT

  // The widget display option: stored here and handed to widgetkit's
  // global settings.
  void SetWidgetOption(int32_t value);
  int32_t GetWidgetOption() const { return m_nWidgetOption; }
  // The default domain's reference, stored in the preferences.
  TXSuccess SetDefaultDomain(const TXString& reference);
  void GetDefaultDomain(TXString& reference);

 private:
  // Buffers: one per file-location getter (6) and per text getter (6).
  TXFileDescriptor* Keep(int slot, TXFileDescriptor value);
  const TXString& Keep(int slot, TXString value);

  int32_t m_nWidgetOption = 1;
  TXReportUserPreferences* m_pPrefs;
  TXFileDescriptor m_files[6];
  TXString m_texts[6];
};
