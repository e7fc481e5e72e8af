#pragma once
// Property sheets and their pages.
//
// A sheet holds pages in the order they were added, shown as tabs; a page's
// controls are made the first time it becomes active (lazy creation), when
// its OnInitDialog runs. The sheet has OK (1), Cancel (2), Apply (12321,
// shown on request, disabled until something changed) and Help (57670).
//
// Buttons, unless the sheet's own OnNotify / OnCommand handles them:
//  - OK: every created page may veto (OnKillActive answers FALSE: the sheet
//    stays open); then every created page's OnApply gets 1, in page order;
//    the sheet ends with 1.
//  - Apply: the same vetoes; OnApply(12321) to every created page; Apply is
//    disabled again; the sheet stays open.
//  - Cancel: the same vetoes; OnApply(2) to every created page; the sheet
//    ends with 2.
// A sheet that handles the buttons itself uses QueryClose and ApplyPages.
//
//   TXPropertySheet sheet("Format");
//   TXFontPage font(&sheet);        // a TXPropertyPage with template 3001
//   sheet.AddPage(&font);
//   sheet.DoModal();

#include <vector>

#include "widgetkit/dialog.h"

class TXPropertySheet;

class TXPropertyPage : public TXDialog {
 public:
  TXPropertyPage(int templateId, const TXString& title = {}, int helpId = 0);
  // Leaves its sheet, so pages and sheets may be destroyed in any order.
  ~TXPropertyPage() override;

  // Called each time the page becomes active (after OnInitDialog the first
  // time); FALSE keeps the previous page.
  virtual BOOL OnSetActive() { return TRUE; }
  // Called before the page is left and before the sheet closes or applies;
  // FALSE vetoes.
  virtual BOOL OnKillActive() { return TRUE; }
  // Receives the command id of the button: 1, 12321 or 2.
  virtual void OnApply(UINT commandId) { (void)commandId; }

  // Marks the page changed: the sheet enables Apply.
  void SetModified(bool changed = true);
  // A page's EndDialog ends its sheet.
  void EndDialog(int result) override;

  TXPropertySheet* GetSheet() const { return m_sheet; }
  const TXString& GetTitle() const { return m_title; }
  void SetTitle(const TXString& title) { m_title = title; }
  bool IsCreated() const { return m_created; }

 private:
  friend class TXPropertySheet;
  TXPropertySheet* m_sheet = nullptr;
  TXString m_title;
  bool m_created = false;
};

class TXPropertySheet : public TXDialog {
 public:
  static constexpr int kApplyId = 12321;
  static constexpr int kHelpId = 57670;

  explicit TXPropertySheet(const TXString& caption, HWND owner = nullptr, int helpCommandId = kHelpId);
  ~TXPropertySheet() override;

  // Pages are not owned; add them before or during OnInitDialog.
  void AddPage(TXPropertyPage* page);
  // Not while the sheet runs (false).
  bool RemovePage(TXPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  TXPropertyPage* GetPage(int index) const;
  TXPropertyPage* GetActivePage() const { return GetPage(m_active); }
  int GetActiveIndex() const { return m_active; }
  // Leaves the active page (its veto holds), creates the new one when it is
  // first shown and activates it. FALSE when refused or out of range.
  bool SetActivePage(int index);

  // Which buttons show; Apply starts disabled.
  void ShowButtons(bool ok, bool cancel, bool apply);
  void EnableApply(bool enable);
  bool IsApplyEnabled();
  // The key text under which the sheet keeps its layout.
  void SetKey(const TXString& key) { m_key = key; }
  const TXString& GetKey() const { return m_key; }

  // Runs the sheet; answers 1 (OK), 2 (Cancel) or kAborted (the sheet's or
  // the first page's OnInitDialog answered 0). The first page opens, unless
  // the sheet's OnInitDialog activated another one.
  int16_t DoModal() override;
  // Apply, OK and Cancel answer the default: Cancel.
  int GetDefaultAnswer() const override { return 2; }
  // Asks every created page, in order, whether the sheet may close or
  // apply; stops at the first veto.
  bool QueryClose(UINT commandId);
  // OnApply(commandId) to every created page, in order.
  void ApplyPages(UINT commandId);

 protected:
  void DefaultNotify(UINT id, UINT code, LPARAM item) override;
  // A page whose OnInitDialog answered 0: false (the default) refuses the
  // page, which aborts the run for the first page; true shows it as it is.
  virtual bool KeepPageAfterFailedInit(TXPropertyPage* page) {
    (void)page;
    return false;
  }

 private:
  bool CreatePage(TXPropertyPage* page);
  std::vector<TXPropertyPage*> m_pages;
  int m_active = -1;
  TXString m_key;
  bool m_showOk = true, m_showCancel = true, m_showApply = false;
};
