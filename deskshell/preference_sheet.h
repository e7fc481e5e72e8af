#pragma once
// The Options sheet (command 32961): TXToolPreferenceSheet and its pages,
// over the preferences holder, the user directories, widgetkit's and the
// frame's settings and the active document's.
//
//   TXToolPreferenceSheet sheet(busClient);
//   sheet.Prepare();
//   sheet.DoModal();       // the user agent drives it headless
//   sheet.Finish();
//
// Pages, in order: general, save (user right 6), display, drill-down (right
// 33, from "DRILLDOWN"), directories, new document (right 3), scripts. A
// page's controls are made when it is first shown; a page never shown
// applies nothing. Values are written on OK, except the directories, which
// are written when chosen and put back on Cancel.
//
// Passwords: the save page's two fields are masked; a changed password is
// confirmed in TXConfirmPasswordDialog before OK; neither field's text goes
// to a log or a recorded answer.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/file_descriptor.h"
#include "widgetkit/property_sheet.h"

class TXPreferencesHolder;
class TXUserBusClient;
class TXDrillObject;
class TXReportInterface;
class TXDocEngine;

// Control events as the pages receive them.
namespace TXPrefEvent {
inline constexpr UINT kButton = 300;
inline constexpr UINT kRadio = 400;
inline constexpr UINT kCheck = 500;
inline constexpr UINT kNumber = 205;
inline constexpr UINT kSelection = 700;
}  // namespace TXPrefEvent

class TXPreferencePage : public TXPropertyPage {
 public:
  TXPreferencePage(uint16_t templateId, uint16_t helpId);
  uint16_t GetTemplate() const { return m_nTemplate; }
  uint16_t GetIconId() const { return m_nIcon; }
  void SetIconId(uint16_t icon) { m_nIcon = icon; }
  bool IsPageCreated() const { return m_bCreated; }

  // Sets the created flag and the help id; 1.
  int CreatePage();
  // The page's own initialisation; FALSE when a control is missing.
  virtual BOOL InitPage() = 0;
  // 1 OK, 2 Cancel; only after the page was created.
  virtual void Apply(int how) = 0;
  virtual void Event(UINT id, UINT code) {
    (void)id;
    (void)code;
  }
  virtual int PrepareStep() { return 1; }
  virtual int FinishStep() { return 1; }

  BOOL OnInitDialog() override;
  void OnApply(UINT commandId) override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 protected:
  // Binds every id; FALSE when one is missing.
  BOOL Bind(std::initializer_list<int> ids);
  TXControl* C(int id) { return GetControl(id); }
  bool Checked(int id) { return C(id) && C(id)->GetCheck() == kTXChecked; }
  void Check(int id, bool on) {
    if (C(id)) C(id)->SetCheck(on ? kTXChecked : kTXUnchecked);
  }
  void Enable(int id, bool on) {
    if (C(id)) C(id)->Enable(on);
  }
  TXPreferencesHolder* m_pHolder;

 private:
  uint16_t m_nTemplate;
  uint16_t m_nIcon = 0;
  uint16_t m_nHelp;
  bool m_bCreated = false;
};

class TXGeneralPreferencePage : public TXPreferencePage {
 public:
  explicit TXGeneralPreferencePage(TXUserBusClient* client);
  ~TXGeneralPreferencePage() override;
  BOOL InitPage() override;
  void Apply(int how) override;
  void Event(UINT id, UINT code) override;

 private:
  TXUserBusClient* m_pClient;
  TXFileDescriptor* m_pEditor = nullptr;  // the kept picture editor (owned)
};

class TXSavePreferencePage : public TXPreferencePage {
 public:
  TXSavePreferencePage();
  BOOL InitPage() override;
  void Apply(int how) override;
  void Event(UINT id, UINT code) override;
  // The passwords' confirmation before OK: 0 keeps the sheet open.
  int LeaveCheck();

 private:
  TXDocEngine* m_pDocument = nullptr;
  TXString m_passwords[2];
};

class TXDisplayPreferencePage : public TXPreferencePage {
 public:
  TXDisplayPreferencePage();
  BOOL InitPage() override;
  void Apply(int how) override;
  void Event(UINT id, UINT code) override;
  int PrepareStep() override;
  int FinishStep() override;
  // Grid spacings in twips shown in a unit (0 sixteenths of an inch, 1 mm)
  // and back.
  static int TwipsToUnits(int32_t twips, int unit);
  static int32_t UnitsToTwips(double value, int unit);

 private:
  void ShowSpacings();
  bool m_bFormulaBarShown = false;
  bool m_bDocumentAtPrepare = false;
  bool m_b34845 = false;
  TXReportInterface* m_pReport = nullptr;
  bool m_bFormulaBarChanged = false;
  bool m_b34845Changed = false;
  int m_nUnit = 0;
  int32_t m_spacing[2] = {0, 0};  // x, y in twips
};

class TXDirectoriesPreferencePage : public TXPreferencePage {
 public:
  static constexpr int32_t kDirectories[4] = {27, 30, 26, 31};
  TXDirectoriesPreferencePage();
  BOOL InitPage() override;
  void Apply(int how) override;
  void Event(UINT id, UINT code) override;
  int Finish(TXUserBusClient* client);

 private:
  std::array<TXString, 4> m_kept;
  bool m_bChanged = false;
};

class TXDomainManager;

class TXNewDocumentPreferencePage : public TXPreferencePage {
 public:
  explicit TXNewDocumentPreferencePage(TXUserBusClient* client);
  // The domain manager it attached is detached.
  ~TXNewDocumentPreferencePage() override;
  BOOL InitPage() override;
  void Apply(int how) override;
  void Event(UINT id, UINT code) override;

 private:
  void EnableForWizard();
  void ApplyRights();
  TXUserBusClient* m_pClient;
  TXDomainManager* m_pDomains = nullptr;
};

class TXScriptsPreferencePage : public TXPreferencePage {
 public:
  TXScriptsPreferencePage();
  ~TXScriptsPreferencePage() override;
  BOOL InitPage() override;
  void Apply(int how) override;
  void Event(UINT id, UINT code) override;

 private:
  std::array<TXFileDescriptor*, 5> m_locations{};  // owned
};

// Asks for a password again (template 8506): caption 9029, the prompt in
// label 1000, the masked field 1001.
class TXConfirmPasswordDialog : public TXDialog {
 public:
  explicit TXConfirmPasswordDialog(uint16_t promptText);
  BOOL OnInitDialog() override;
  void EndDialog(int result) override;
  const TXString& GetTyped() const { return m_typed; }

 private:
  uint16_t m_nPrompt;
  TXString m_typed;
};

class TXToolPreferenceSheet : public TXPropertySheet {
 public:
  explicit TXToolPreferenceSheet(TXUserBusClient* client);
  ~TXToolPreferenceSheet() override;

  void Prepare();
  void Finish();
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  TXPreferencePage* GetPreferencePage(int slot) const { return m_pages[static_cast<size_t>(slot)]; }
  enum Slot { kGeneral, kSave, kDisplay, kDrill, kDirectories, kNewDocument, kScripts };
  bool IsPrepared() const { return m_bPrepared; }

 private:
  TXUserBusClient* m_pClient;
  TXDrillObject* m_pDrill = nullptr;
  TXPropertyPage* m_pDrillPage = nullptr;
  std::array<TXPreferencePage*, 7> m_pages{};
  void* m_pActiveChild = nullptr;
  bool m_bPrepared = false;
};

// The sheet's templates (registered once, at load).
void TXRegisterPreferenceTemplates();
// Writes a user directory into the user's profile (folder, id) and makes it
// the folder of that kind.
TXSuccess TXSetUserDirectory(const TXString& folder, int32_t id);
// Makes the directories stored in the user's profile the folders of their
// kinds (at start-up; a kind without a stored folder keeps its default).
void TXLoadUserDirectories();
