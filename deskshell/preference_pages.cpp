// The Options sheet's directories, new-document and scripts pages, and the
// templates every page and the confirmation dialog are made from.
#include <algorithm>
#include <filesystem>

#include "deskshell/preference_sheet.h"
#include "deskshell/preferences_holder.h"
#include "deskshell/user_app_engine.h"
#include "fndkit/file_kinds.h"
#include "settingsreg/registery_section.h"
#include "widgetkit/command_table.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/file_dialog.h"
#include "widgetkit/frame/bar_manager.h"
#include "widgetkit/resource_texts.h"
#include "widgetkit/user_rights.h"

namespace {

// Carries user settings between dialog controls and the stores behind them. InitPage binds a
// page's controls and fills them, Event keeps dependent controls enabled or disabled while the
// user works, and Apply writes the result. The new-document and scripts pages write to the
// preferences holder, and only when Apply gets 1. The directories page works the other way round:
// Event changes a folder at once, and Apply puts the old ones back when it gets 2. The control
// numbers used by the pages must agree with the templates registered at the end.
TXString Text(UINT id) { return TXResourceTexts::Get(id); }

constexpr const char* kDirectoriesSection = "Directories";

}  // namespace

// The directory kind's number in decimal is the name of the stored value, so kind 7 would be kept
// under "7". TXLoadUserDirectories builds the same name to read it back, so the two must change
// together.
TXSuccess TXSetUserDirectory(const TXString& folder, int32_t id) {
  TXRegisterySection section = TXPrf_GetRootSection().GetSubSection(kDirectoriesSection, TXTrue);
  if (section.IsNull()) return TXSuccess::Failure();
  TXSetDirectoryOfKind(id, folder);
  return section.SetStringValue(TXString::Formatted("%d", static_cast<int>(id)), folder);
}

// Applies the stored folders to the running program. A kind with no stored value, or an empty one,
// keeps the directory it already has.
void TXLoadUserDirectories() {
  const TXRegisterySection section = TXPrf_GetRootSection().GetSubSection(kDirectoriesSection, TXFalse);
  if (section.IsNull()) return;
  for (int32_t id : TXDirectoriesPreferencePage::kDirectories) {
    TXString folder;
    if (section.GetStringValue(TXString::Formatted("%d", static_cast<int>(id)), folder).Succeeded() && !folder.IsEmpty())
      TXSetDirectoryOfKind(id, folder);
  }
}

// ---- Directories.

TXDirectoriesPreferencePage::TXDirectoriesPreferencePage() : TXPreferencePage(1080, 4106) {
  // The folders are remembered at construction, before Event can move one, so that Apply can
  // restore them. Entry i belongs to kDirectories[i].
  for (size_t i = 0; i < m_kept.size(); ++i) m_kept[i] = TXGetDirectoryOfKind(kDirectories[i]);
}

BOOL TXDirectoriesPreferencePage::InitPage() {
  if (!Bind({1001, 1017, 1081, 1082})) return FALSE;
  // These captions run parallel to kDirectories: label i names directory i, so a change in the
  // order of one needs the same change in the other.
  const UINT labels[4] = {9102, 9103, 9104, 9105};
  TXControl* list = C(1001);
  for (size_t i = 0; i < 4; ++i) {
    // Two columns: the directory's name and its path.
    const int row = list->AddString(Text(labels[i]) + "\t" + TXGetDirectoryOfKind(kDirectories[i]));
    // The row carries its directory kind as item data, and Event reads the kind from there instead
    // of deriving it from the row's position.
    list->SetItemData(row, kDirectories[i]);
  }
  // No row has been chosen yet, so the button has nothing to act on. Event enables it once the
  // list has a selection.
  Enable(1017, false);
  return TRUE;
}

void TXDirectoriesPreferencePage::Event(UINT id, UINT code) {
  TXControl* list = C(1001);
  // This runs for whatever code the list sends, before the filter below lets only a press of
  // button 1017 through.
  if (id == 1001) Enable(1017, list->GetCurSel() >= 0);
  if (id != 1017 || code != TXPrefEvent::kButton) return;
  const int row = list->GetCurSel();
  if (row < 0) return;
  const auto dir = static_cast<int32_t>(list->GetItemData(row));
  TXString folder;
  // Cancelling the folder dialog leaves before m_bChanged is set, so a cancelled choice does not
  // count as a change.
  if (!TXChooseFolder(nullptr, TXGetDirectoryOfKind(dir), &folder)) return;
  m_bChanged = true;
  const TXString label = list->GetItemText(row);
  // Keeps the first column only. For "Templates\t/home/t" the tab is at index 9, so the name is
  // "Templates" and the new path can be joined to it.
  const std::string name = label.str().substr(0, label.str().find('\t'));
  // The row is replaced, not edited, so its kind and the selection have to be set again. Without
  // the kind, the next press of the button would read the wrong directory.
  list->DeleteString(row);
  list->InsertString(row, TXString(name) + "\t" + folder);
  list->SetItemData(row, dir);
  list->SetCurSel(row);
  (void)TXSetUserDirectory(folder, dir);  // a profile that cannot be written still moves the folder
}

void TXDirectoriesPreferencePage::Apply(int how) {
  if (how != 2 || !m_bChanged) return;
  // Puts back every remembered folder, including those the user did not touch, and stores each one
  // as well. m_bChanged stays set, so a later Finish still notifies the domain manager.
  for (size_t i = 0; i < m_kept.size(); ++i) (void)TXSetUserDirectory(m_kept[i], kDirectories[i]);
}

// Notifies the session's domain manager only if a folder was changed on this page; a null client
// or a session without a manager is passed over.
int TXDirectoriesPreferencePage::Finish(TXUserBusClient* client) {
  // The domains follow the moved folders.
  if (m_bChanged && client)
    if (TXDomainManager* domains = client->GetSession().GetDomainManager()) (void)domains->OnDirectoryChange(client);
  return 1;
}

// ---- New document.

namespace {
// The index is the stored type and the entry is its radio button, so type 2 is button 1018. The
// button numbers are not in type order, which is why a table is needed.
constexpr int kTemplateRadios[4] = {1025, 1024, 1018, 1519};       // types 0..3
constexpr int kAccessRadios[6] = {1023, 1019, 1027, 1020, 1021, 1022};  // types 0..5
constexpr int kRightAccess16 = 16, kRightAccess24 = 24, kRightAccess26 = 26, kRightAccess28 = 28, kRightTemplates = 9;

// Any answer other than kTXRightHeld counts as lacking the right, so an unclear result disables
// the choice.
bool Lacks(int right) { return TXCheckUserRight(static_cast<uint32_t>(right)) != kTXRightHeld; }
}  // namespace

TXNewDocumentPreferencePage::TXNewDocumentPreferencePage(TXUserBusClient* client)
    : TXPreferencePage(1015, 4108), m_pClient(client) {}

TXNewDocumentPreferencePage::~TXNewDocumentPreferencePage() {
  // Undoes the Attach made in InitPage. The client is handed over again here, so it must outlive
  // the page.
  if (m_pDomains) m_pDomains->Detach(m_pClient);
}

// Takes away the choices the user has no right to. It only disables and never enables, so it must
// run after the code that enables controls. Right 16 governs access types 1 and 2, and rights 24,
// 26 and 28 govern types 3, 4 and 5; type 0 needs none of them.
void TXNewDocumentPreferencePage::ApplyRights() {
  auto off = [this](int id) {
    Check(id, false);
    Enable(id, false);
  };
  if (Lacks(kRightAccess16)) {
    off(1019);
    off(1027);
    Enable(1026, false);
  }
  if (Lacks(kRightAccess24)) off(1020);
  if (Lacks(kRightAccess26)) off(1021);
  if (Lacks(kRightAccess28)) off(1022);
  if (Lacks(kRightTemplates)) {
    off(1025);
    off(1024);
    off(1018);
    Enable(1011, false);
    // The other three template radios have just been cleared, so this one is checked to leave the
    // group with a choice. Apply then stores type 3.
    Check(1519, true);
  }
}

void TXNewDocumentPreferencePage::EnableForWizard() {
  const bool wizard = Checked(1002);
  for (int id : kTemplateRadios) Enable(id, wizard);
  for (int id : kAccessRadios) Enable(id, wizard);
  Enable(1016, wizard);
  // The template list matters only while 1018 is the checked template type, and the domain list
  // only while 1027 is the checked access type.
  Enable(1011, wizard && Checked(1018));
  Enable(1026, wizard && Checked(1027));
  if (wizard) ApplyRights();
}

BOOL TXNewDocumentPreferencePage::InitPage() {
  if (!Bind({1003, 1002, 1025, 1024, 1018, 1519, 1011, 1023, 1019, 1027, 1020, 1021, 1022, 1026, 1016, 1516, 1518}))
    return FALSE;
  TXPreferencesHolder& p = *m_pHolder;
  Check(p.GetUseWizard() ? 1002 : 1003, true);
  const uint16_t type = p.GetTemplateType();
  // A stored type above 3 has no radio button; the test keeps the index inside the table and
  // leaves the group unchecked.
  if (type <= 3) Check(kTemplateRadios[type], true);
  const uint16_t access = p.GetDataAccessType();
  if (access <= 5) Check(kAccessRadios[access], true);
  // The templates: every file of the template type in the templates folder.
  std::vector<std::string> names;
  std::error_code ec;
  // The dot is added because path::extension() returns it too: an extension "abc" must be compared
  // as ".abc". The comparison is case-sensitive.
  const std::string extension = "." + TXGetFileTypeExtension(kTXFileTypeTemplate).str();
  // With the error code passed in, a folder that is missing or cannot be opened gives an empty
  // loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(TXGetDirectoryOfKind(kTXDirTemplates).str(), ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before they go into the
  // list.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) C(1011)->AddString(n);
  C(1011)->SetCurSel(C(1011)->FindStringExact(-1, p.GetDefaultTemplateName()));
  // The session's domains, each by its long name (else its short one), the
  // stored default domain selected when the manager has it.
  if (m_pDomains) m_pDomains->Detach(m_pClient);
  // Without a client there is no manager, and the domain list stays empty. The code below and
  // Apply both test m_pDomains for that case.
  m_pDomains = m_pClient ? m_pClient->GetSession().GetDomainManager() : nullptr;
  if (m_pDomains) {
    m_pDomains->Attach(m_pClient);
    // The domains must have been read before they are counted and named in the loop below.
    m_pDomains->EnsureRead();
    // Domains are added in the manager's order, because Apply takes the selected row as the
    // domain's index.
    for (int i = 0; i < m_pDomains->GetDomainCount(); ++i) (void)C(1026)->AddString(m_pDomains->GetDisplayName(i));
    TXString reference;
    p.GetDefaultDomain(reference);
    (void)C(1026)->SetCurSel(m_pDomains->FindDomain(reference));
  }
  for (int id : kTemplateRadios) Enable(id, true);
  if (!p.GetUseWizard()) {
    // Radios 1002 and 1003 are left out of this list, so the user can still switch the wizard on
    // again.
    for (int id : {1025, 1024, 1018, 1519, 1011, 1023, 1019, 1027, 1020, 1021, 1022, 1026, 1016}) Enable(id, false);
  } else {
    Enable(1011, Checked(1018));
    Enable(1026, Checked(1027));
  }
  ApplyRights();
  if (!p.GetUseWizard()) Enable(1011, false);
  return TRUE;
}

void TXNewDocumentPreferencePage::Event(UINT id, UINT code) {
  if (code != TXPrefEvent::kRadio) return;
  if (id == 1002 || id == 1003) {
    EnableForWizard();
  } else if (id == 1018 || id == 1024 || id == 1025 || id == 1519) {
    Enable(1011, Checked(1018));
  } else if ((id >= 1019 && id <= 1023) || id == 1027) {
    // The condition above covers all six access radios: 1019 to 1023 and the separate 1027.
    // Picking any of them decides whether the domain list is open.
    Enable(1026, Checked(1027));
  }
}

void TXNewDocumentPreferencePage::Apply(int how) {
  if (how != 1) return;
  TXPreferencesHolder& p = *m_pHolder;
  (void)p.SetUseWizard(TXToBool(Checked(1002)));
  // Type 0 stands both for button 1025 and for no button checked; the values match the positions
  // in kTemplateRadios.
  uint16_t type = 0;
  if (Checked(1519))
    type = 3;
  else if (Checked(1018))
    type = 2;
  else if (Checked(1024))
    type = 1;
  (void)p.SetTemplateType(type);
  uint16_t access = 0;
  // Searches from type 5 down to 1 and falls back to 0 if none is checked. For example, a stored
  // type 3 whose button ApplyRights cleared for lack of right 24 is written back as 0.
  for (uint16_t t = 5; t >= 1; --t)
    if (Checked(kAccessRadios[t])) {
      access = t;
      break;
    }
  (void)p.SetDataAccessType(access);
  (void)p.SetDefaultTemplateName(C(1011)->GetCurSel() >= 0 ? C(1011)->GetItemText(C(1011)->GetCurSel()) : C(1011)->GetText());
  const int domain = C(1026)->GetCurSel();
  // With no manager or no selected row, the stored default domain is left as it was.
  if (m_pDomains && domain >= 0 && domain < m_pDomains->GetDomainCount())
    (void)p.SetDefaultDomain(m_pDomains->GetShortName(domain));
}

// ---- Scripts.

namespace {
// The control numbers of one script's row on the page, and the command whose texts carry the
// script's tip.
struct Slot {
  int check, location, choose, tip;
  UINT command;
};
// The position is the script's number less one, so script 1 uses check box 1078 and command 37870.
// Control numbers are unique only within one template: 1001 is a check box here and the list on
// the directories page.
constexpr Slot kSlots[5] = {{1078, 1006, 1080, 1007, 37870}, {1001, 1008, 1081, 1009, 37869},
                            {1002, 1010, 1082, 1011, 37868}, {1003, 1012, 1083, 1013, 37867},
                            {1004, 1014, 1079, 1017, 37866}};

// The holder has separate methods for each script, so this and the next three functions turn an
// index into the right call. Callers pass 0 to 4; index 4 is handled by the default branch.
TXBool ScriptOn(TXPreferencesHolder& p, int n) {
  switch (n) {
    case 0: return p.GetScript1();
    case 1: return p.GetScript2();
    case 2: return p.GetScript3();
    case 3: return p.GetScript4();
    default: return p.GetScript5();
  }
}
// May return null when the script has no file. The page does not delete the result, and InitPage
// makes its own copy.
TXFileDescriptor* ScriptLocation(TXPreferencesHolder& p, int n) {
  switch (n) {
    case 0: return p.GetScript1Location();
    case 1: return p.GetScript2Location();
    case 2: return p.GetScript3Location();
    case 3: return p.GetScript4Location();
    default: return p.GetScript5Location();
  }
}
TXString ScriptTip(TXPreferencesHolder& p, int n) {
  switch (n) {
    case 0: return p.GetScript1ToolTip();
    case 1: return p.GetScript2ToolTip();
    case 2: return p.GetScript3ToolTip();
    case 3: return p.GetScript4ToolTip();
    default: return p.GetScript5ToolTip();
  }
}
// The location may be null, which is what the page passes when no file was stored or chosen.
void StoreScript(TXPreferencesHolder& p, int n, TXBool on, const TXFileDescriptor* where, const TXString& tip) {
  switch (n) {
    case 0: (void)p.SetScript1(on), (void)p.SetScript1Location(where), (void)p.SetScript1ToolTip(tip); break;
    case 1: (void)p.SetScript2(on), (void)p.SetScript2Location(where), (void)p.SetScript2ToolTip(tip); break;
    case 2: (void)p.SetScript3(on), (void)p.SetScript3Location(where), (void)p.SetScript3ToolTip(tip); break;
    case 3: (void)p.SetScript4(on), (void)p.SetScript4Location(where), (void)p.SetScript4ToolTip(tip); break;
    default: (void)p.SetScript5(on), (void)p.SetScript5Location(where), (void)p.SetScript5ToolTip(tip); break;
  }
}
}  // namespace

TXScriptsPreferencePage::TXScriptsPreferencePage() : TXPreferencePage(1074, 4107) {}

TXScriptsPreferencePage::~TXScriptsPreferencePage() {
  // The page owns these copies. Entries without a file are null, and deleting null does nothing.
  for (TXFileDescriptor* f : m_locations) delete f;
}

BOOL TXScriptsPreferencePage::InitPage() {
  for (const Slot& s : kSlots)
    if (!Bind({s.check, s.location, s.choose, s.tip})) return FALSE;
  if (!Bind({1075, 1076, 1077})) return FALSE;
  TXPreferencesHolder& p = *m_pHolder;
  for (int n = 0; n < 5; ++n) {
    const Slot& s = kSlots[n];
    if (TXFileDescriptor* where = ScriptLocation(p, n)) {
      m_locations[static_cast<size_t>(n)] = new TXFileDescriptor(*where);
      C(s.location)->SetText(where->GetFullPath());
    }
    C(s.tip)->SetText(ScriptTip(p, n));
    const bool on = ScriptOn(p, n);
    Check(s.check, on);
    // A script that is off has its other three controls disabled; Event applies the same rule when
    // the check box changes.
    for (int id : {s.location, s.choose, s.tip}) Enable(id, on);
  }
  return TRUE;
}

void TXScriptsPreferencePage::Event(UINT id, UINT code) {
  for (int n = 0; n < 5; ++n) {
    const Slot& s = kSlots[n];
    if (static_cast<int>(id) == s.check && code == TXPrefEvent::kCheck) {
      for (int c : {s.location, s.choose, s.tip}) Enable(c, Checked(s.check));
    } else if (static_cast<int>(id) == s.choose && code == TXPrefEvent::kButton) {
      TXFileDialog chooser(true, Text(9109));
      chooser.AddTypedEntry(kTXFileTypeScript, TXGetFileTypeExtension(kTXFileTypeScript), Text(8536),
                            TXGetDirectoryOfKind(kTXDirScripts));
      // Cancelling keeps the earlier location, because the old descriptor is deleted only after a
      // file has been chosen.
      if (chooser.DoModal() != IDOK) return;
      delete m_locations[static_cast<size_t>(n)];
      // Apply stores this descriptor, not the text of the location field, so both have to be set
      // together.
      m_locations[static_cast<size_t>(n)] = new TXFileDescriptor(chooser.GetPathName());
      C(s.location)->SetText(chooser.GetPathName());
    }
  }
}

void TXScriptsPreferencePage::Apply(int how) {
  if (how != 1) return;
  for (int n = 0; n < 5; ++n) {
    const Slot& s = kSlots[n];
    const TXString tip = C(s.tip)->GetText();
    StoreScript(*m_pHolder, n, TXToBool(Checked(s.check)), m_locations[static_cast<size_t>(n)], tip);
    // The command's texts 0 and 2 are read back and registered unchanged, so only the tip between
    // them is replaced. This happens even for a script that is off.
    TXCommandTable::Register(s.command, {TXCommandTable::GetText(s.command, 0), tip, TXCommandTable::GetText(s.command, 2)});
  }
}

// ---- Templates.

void TXRegisterPreferenceTemplates() {
  using K = TXControlKind;
  using T = TXControlTemplate;
  // Captions are looked up while the templates are being registered, so the texts must be
  // available by then.
  auto text = [](UINT id) { return TXResourceTexts::Get(id); };
  TXDialogTemplates::Register({1004, text(9001), {
      T(1009, K::Check, text(9005)), T(1017, K::Check, text(9011)), T(1010, K::Check, text(9006)),
      T(1011, K::Check, text(9007)), T(1012, K::Check, text(9008)), T(1013, K::Spin), T(1014, K::Static, text(9009)),
      T(1016, K::Edit), T(1018, K::Button, text(9012)), T(1020, K::Combo), T(1000, K::Check, text(9015)),
      T(1005, K::Static, text(9002)), T(1015, K::Static, text(9010)), T(1019, K::Static, text(9014)),
      T(1008, K::Group, text(9004)), T(1001, K::Group, text(9016))}});
  TXDialogTemplates::Register({1021, text(9017), {
      T(1024, K::Check, text(9020)), T(1025, K::Check, text(9021)), T(1026, K::Spin), T(1027, K::Static, text(9022)),
      T(1029, K::Check, text(9024)), T(1030, K::Check, text(9025)),
      T(1032, K::Edit, {}, TXControlTemplate::kPassword), T(1034, K::Edit, {}, TXControlTemplate::kPassword),
      T(1028, K::Static, text(9023)), T(1033, K::Static, text(9027)), T(1022, K::Static, text(9018)),
      T(1023, K::Group, text(9019)), T(1100, K::Group, text(9028))}});
  // Buttons 1 and 2 are the platform's IDOK and IDCANCEL.
  TXDialogTemplates::Register({8506, text(9029), {
      T(1000, K::Static), T(1001, K::Edit, {}, TXControlTemplate::kPassword), T(1, K::Button, "OK"),
      T(2, K::Button, "Cancel")}});
  TXDialogTemplates::Register({1035, text(9033), {
      T(1009, K::Check, text(9037)), T(1010, K::Check, text(9038)), T(1012, K::Check, text(9039)),
      T(1013, K::Check, text(9040)), T(1014, K::Check, text(9041)), T(1053, K::Combo), T(1045, K::Check, text(9049)),
      T(1042, K::Check, text(9046)), T(1044, K::Check, text(9048)), T(1008, K::Check, text(9036)),
      T(1005, K::Check, text(9035)), T(1046, K::Check, text(9056)), T(1043, K::Check, text(9047)),
      T(1048, K::Spin), T(1051, K::Spin), T(1049, K::Static), T(1052, K::Static), T(1036, K::Static, text(9034)),
      T(1047, K::Static, text(9051)), T(1050, K::Static, text(9053)), T(1038, K::Static, text(9043)),
      T(1037, K::Group, text(9042)), T(1040, K::Group, text(9044)), T(1041, K::Group, text(9045))}});
  // 1080 is the number the directories page's constructor passes to its base; 1015 and 1074 below
  // match the other two pages in the same way.
  TXDialogTemplates::Register({1080, text(9076), {
      T(1001, K::ListView), T(1017, K::Button, text(9077)), T(1081, K::Static, text(9078)),
      T(1082, K::Static, text(9079))}});
  // Each kGroupStart opens a new radio group: 1003 with 1002, then the four template types, then
  // the six access types. The order of the entries therefore decides which buttons exclude each
  // other.
  TXDialogTemplates::Register({1015, text(9080), {
      T(1003, K::Radio, text(9082), TXControlTemplate::kGroupStart), T(1002, K::Radio, text(9081)),
      T(1025, K::Radio, text(9091), TXControlTemplate::kGroupStart), T(1024, K::Radio, text(9090)),
      T(1018, K::Radio, text(9084)), T(1519, K::Radio, text(9095)), T(1011, K::Combo),
      T(1023, K::Radio, text(9089), TXControlTemplate::kGroupStart), T(1019, K::Radio, text(9085)),
      T(1027, K::Radio, text(9092)), T(1020, K::Radio, text(9086)), T(1021, K::Radio, text(9087)),
      T(1022, K::Radio, text(9088)), T(1026, K::Combo), T(1016, K::Static, text(9083)),
      T(1516, K::Group, text(9093)), T(1518, K::Group, text(9094))}});
  std::vector<T> scripts;
  // The rows are built from kSlots, so the controls match those the page binds. A further script
  // would also need the loops up to 5 and the switch functions extended.
  for (const Slot& s : kSlots) {
    scripts.push_back(T(s.check, K::Check));
    scripts.push_back(T(s.location, K::Edit, {}, TXControlTemplate::kDisabled));
    scripts.push_back(T(s.choose, K::Button, "..."));
    scripts.push_back(T(s.tip, K::Edit));
  }
  scripts.push_back(T(1075, K::Static, text(9097)));
  scripts.push_back(T(1076, K::Static, text(9098)));
  scripts.push_back(T(1077, K::Static, text(9099)));
  TXDialogTemplates::Register({1074, text(9096), scripts});
}
