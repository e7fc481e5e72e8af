#pragma once
// TXAlertersDlg (template 20554): every alerter of the report, each row
// with a three-state check telling whether the selected cells use it (1
// all, 0 none, 2 some: left as it is unless the user changes it). New,
// Copy, Edit and Remove work on the session's working copy; rows are
// renamed in place through ValidateAlerterLabel. OK and Apply write the
// checks into the session and apply it:
//
//   TXAlerterEditSession session;
//   (void)session.Begin(block, cells, manager);
//   TXAlertersDlg dialog(&session);
//   (void)dialog.DoModal();
//
// Headless, the user agent drives it by template id; the alerter sheet it
// opens is scripted by its class name, "TXAlerterSheet".

#include <cstdint>

#include "fndkit/tx_string.h"
#include "widgetkit/dialog.h"

class TXAlerter;
class TXAlerterEditSession;

// The rename validator of the alerter list: 1 accepts, 0 refuses an empty
// or blank name, or one another row has (after a message box; the row is
// put back into rename mode). Only the end of a rename (notification 2) is
// examined.
uint16_t ValidateAlerterLabel(TXControl* list, int row, int notification, const TXString& text);

class TXAlertersDlg : public TXDialog {
 public:
  static constexpr int kNew = 1000;
  static constexpr int kRemove = 1001;
  static constexpr int kEdit = 1002;
  static constexpr int kCopy = 1003;
  static constexpr int kDescription = 1004;
  static constexpr int kList = 1049;
  static constexpr int kApply = 12321;
  static constexpr int kDeleteKey = 302;

  explicit TXAlertersDlg(TXAlerterEditSession* session);
  ~TXAlertersDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // A name no alerter of the working manager carries: the single cell's
  // variable name, then "<name> n°2" to 999; without such a variable
  // "Alerter n°0" to 999. The last candidate when all are taken.
  TXString MakeAlerterName() const;
  bool HasAlerters() const { return m_bHasAlerters; }
  // Whether Apply is enabled (the sheet starts with it).
  bool IsApplyEnabled();
  // The alerter sheet enables or disables this dialog's Apply.
  void EnableApply(bool enable);

 private:
  void UpdateButtons();
  void CopyChecksToSession();
  // The row's alerter (the working manager's at the same position).
  TXAlerter* RowAlerter(int row) const;
  int FocusedRow() const;
  void AddAndEditAlerter(TXAlerter* alerter, bool isNew);
  // Runs the alerter sheet on the current alerter; its result.
  int RunSheet();
  void EditAlerter();
  void RemoveAlerter();
  void ApplySession(bool recompute);

  TXAlerterEditSession* m_pSession;
  bool m_bHasAlerters = false;
  TXControl* m_list = nullptr;
  TXControl* m_description = nullptr;
};
