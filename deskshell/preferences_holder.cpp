/*
 * Forwards preference reads and writes to one preferences object, which the constructor obtains
 * and the destructor releases. Flags and numbers pass straight through. Texts and file locations
 * are first moved into a member array, because the getters hand out a reference or pointer that
 * must outlive the call. Macros generate the repeated accessor pairs, and the slot number they
 * pass gives each such getter a buffer of its own. The widget option bypasses the preferences
 * object.
 */
#include "deskshell/preferences_holder.h"

#include "settingsreg/report_user_preferences.h"
#include "widgetkit/frame/bar_manager.h"

// The constructor does not pass on the initial 1, so widgetkit hears of the option from this class
// only once this runs.
void TXPreferencesHolder::SetWidgetOption(int32_t value) {
  m_nWidgetOption = value;
  TXWidgetSettings::SetDisplayOption(value);
}

TXPreferencesHolder::TXPreferencesHolder() : m_pPrefs(InitReportUserPreferences()) {}

TXPreferencesHolder::~TXPreferencesHolder() { ReleaseReportUserPreferences(m_pPrefs); }

// The slot is not checked and must be 0 to 5. An empty path still overwrites the buffer, so a
// pointer kept from an earlier call then sees an empty descriptor.
TXFileDescriptor* TXPreferencesHolder::Keep(int slot, TXFileDescriptor value) {
  m_files[slot] = std::move(value);
  return m_files[slot].GetFullPath().IsEmpty() ? nullptr : &m_files[slot];
}

const TXString& TXPreferencesHolder::Keep(int slot, TXString value) {
  m_texts[slot] = std::move(value);
  return m_texts[slot];
}

#define TX_HOLDER_FLAG(Name)                                                          \
  TXBool TXPreferencesHolder::Get##Name() { return m_pPrefs->Get##Name(); }           \
  TXSuccess TXPreferencesHolder::Set##Name(TXBool v) { return m_pPrefs->Set##Name(v); }
#define TX_HOLDER_NUMBER(Name)                                                          \
  uint16_t TXPreferencesHolder::Get##Name() { return m_pPrefs->Get##Name(); }           \
  TXSuccess TXPreferencesHolder::Set##Name(uint16_t v) { return m_pPrefs->Set##Name(v); }

// A name added to the header's list gets its declaration and definition together, but needs a
// matching Get and Set in TXReportUserPreferences to compile.
TX_HOLDER_PLAIN_PREFERENCES(TX_HOLDER_FLAG, TX_HOLDER_NUMBER)

TXFileDescriptor* TXPreferencesHolder::GetPictureEditor() { return Keep(0, m_pPrefs->GetPictureEditor()); }
TXSuccess TXPreferencesHolder::SetPictureEditor(const TXFileDescriptor* v) { return m_pPrefs->SetPictureEditor(v); }
const TXString& TXPreferencesHolder::GetDefaultTemplateName() { return Keep(0, m_pPrefs->GetDefaultTemplateName()); }
TXSuccess TXPreferencesHolder::SetDefaultTemplateName(const TXString& v) {
  return m_pPrefs->SetDefaultTemplateName(v);
}

// Script n keeps its location in file buffer n and its tool tip in text
// buffer n.
#define TX_HOLDER_SCRIPT(n)                                                                               \
  TXBool TXPreferencesHolder::GetScript##n() { return m_pPrefs->GetScript(n); }                           \
  TXSuccess TXPreferencesHolder::SetScript##n(TXBool v) { return m_pPrefs->SetScript(n, v); }             \
  TXFileDescriptor* TXPreferencesHolder::GetScript##n##Location() { return Keep(n, m_pPrefs->GetScriptLocation(n)); } \
  TXSuccess TXPreferencesHolder::SetScript##n##Location(const TXFileDescriptor* v) {                      \
    return m_pPrefs->SetScriptLocation(n, v);                                                             \
  }                                                                                                       \
  const TXString& TXPreferencesHolder::GetScript##n##ToolTip() { return Keep(n, m_pPrefs->GetScriptToolTip(n)); } \
  TXSuccess TXPreferencesHolder::SetScript##n##ToolTip(const TXString& v) { return m_pPrefs->SetScriptToolTip(n, v); }

// Numbering starts at 1 because slot 0 belongs to the picture editor and the template name; a
// sixth script would need larger arrays.
TX_HOLDER_SCRIPT(1)
TX_HOLDER_SCRIPT(2)
TX_HOLDER_SCRIPT(3)
TX_HOLDER_SCRIPT(4)
TX_HOLDER_SCRIPT(5)

TXSuccess TXPreferencesHolder::SetDefaultDomain(const TXString& reference) {
  return m_pPrefs->SetDefaultDomain(reference);
}

void TXPreferencesHolder::GetDefaultDomain(TXString& reference) { reference = m_pPrefs->GetDefaultDomain(); }
