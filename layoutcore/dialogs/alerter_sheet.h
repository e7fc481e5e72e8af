#pragma once
// The alerter sheet: edits one alerter (the session's current one) on two
// pages, its name and description, and its variable and conditions. All
// editing happens on a copy held by the sheet's TXAlerterListEntry; OK and
// Apply build the alerter's formula from its conditions, store the copy
// into the current alerter and apply the session. OK and Apply are enabled
// only while the conditions make a valid alerter.
//
//   session.SetCurrentAlerter(alerter, 1);
//   TXAlerterSheet sheet(&session, &alertersDialog, applyEnabled);
//   if (sheet.DoModal() == 1) ...       // stored and applied
//
// Headless, the user agent drives it by its class name, "TXAlerterSheet".

#include <memory>

#include "fndkit/first.h"
#include "widgetkit/property_sheet.h"

class TXAlerter;
class TXAlerterConditionsPage;
class TXAlerterEditSession;
class TXAlerterSheet;
class TXAlertersDlg;
class TXBlockFmt;
class TXVariableDictionnary;
class _TXReport;

// The sheet's working copy of the current alerter, with the block's report
// and the block.
class TXAlerterListEntry : public TXFirst {
 public:
  // A copy of `current` (TXAlerter::Clone); none for null.
  TXAlerterListEntry(const TXAlerter* current, _TXReport* report, TXBlockFmt* block);
  ~TXAlerterListEntry() override;

  TXAlerter* GetAlerter() const { return m_copy.get(); }
  // The copy's dictionary; null without a copy.
  TXVariableDictionnary* GetDictionary() const;
  _TXReport* GetReport() const { return m_pReport; }
  TXBlockFmt* GetBlock() const { return m_pBlock; }

 private:
  std::unique_ptr<TXAlerter> m_copy;
  _TXReport* m_pReport;
  TXBlockFmt* m_pBlock;
};

// Name (1006) and description (1004) of the alerter copy; template 20557.
class TXAlerterGeneralPage : public TXPropertyPage {
 public:
  static constexpr int kName = 1006;
  static constexpr int kDescription = 1004;

  TXAlerterGeneralPage(TXAlerterSheet* sheet, TXAlerterListEntry* entry);
  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

 private:
  TXAlerterSheet* m_pOwner;
  TXAlerterListEntry* m_pEntry;
};

class TXAlerterSheet : public TXPropertySheet {
 public:
  // With a session, the entry holds a copy of its current alerter.
  TXAlerterSheet(TXAlerterEditSession* session, TXAlertersDlg* owner, bool initialApply);
  ~TXAlerterSheet() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // After any change of a page: validates without building; OK and Apply
  // follow the result.
  void OnChange();

  TXAlerterListEntry* GetEntry() const { return m_entry.get(); }
  TXAlerterGeneralPage* GetGeneralPage() const { return m_general.get(); }
  TXAlerterConditionsPage* GetConditionsPage() const { return m_conditions.get(); }
  TXAlerterEditSession* GetSession() const { return m_pSession; }

 private:
  // Builds the formula and checks the name; false (with a message) when
  // the alerter cannot be stored.
  bool ValidateForStore();
  void Store(bool recompute);

  TXAlerterEditSession* m_pSession;
  TXAlertersDlg* m_pOwner;
  std::unique_ptr<TXAlerterListEntry> m_entry;
  std::unique_ptr<TXAlerterGeneralPage> m_general;
  std::unique_ptr<TXAlerterConditionsPage> m_conditions;
  bool m_bInitialApply;
  bool m_bLastValid = false;
  bool m_bValidChange = false;
};
