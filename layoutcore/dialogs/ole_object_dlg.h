#pragma once
// TXOleObjectDlg (template 20533): the report's own embedded object (its
// page background) chosen, made from a file or the clipboard, opened or
// removed, and whether it is drawn centred (flag 1) or tiled (0).
//
//   TXOleObjectDlg dialog(report, root->GetOleItem(), root->GetBackgroundCentred());
//   if (dialog.DoModal() == 1) root->SetOleItem(dialog.GetClientItem());
//
// The dialog holds one use of every item it makes; Cancel, removing or
// replacing an item it made, and its destruction give that use back (the
// item goes when no one else holds it), so a caller that keeps the item
// after OK stores it (taking its own use) before the dialog goes. Objects
// are inert: "open" is recorded on the item and runs nothing. An object of
// a report document is refused with message 21141.

#include "widgetkit/dialog.h"

class CTXOleClientItem;
class _TXReport;

class TXOleObjectDlg : public TXDialog {
 public:
  static constexpr int kTemplateId = 20533;
  static constexpr int kDescription = 1000;
  static constexpr int kInsert = 1001;
  static constexpr int kOpen = 1002;
  static constexpr int kRemove = 1003;
  static constexpr int kPaste = 1004;
  static constexpr int kCentred = 1005;
  static constexpr int kTiled = 1006;

  // Neither the report nor the item is owned.
  TXOleObjectDlg(_TXReport* report, CTXOleClientItem* item, int flag);
  // Gives back the use of an item it made that nobody took.
  ~TXOleObjectDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // The buttons' states and the description of the current item.
  void Refresh();

  CTXOleClientItem* GetClientItem() const { return m_pCurrent; }
  int GetCreationFlag() const { return m_nFlag; }

 private:
  // Gives back the dialog's use of the current item when it made it; the
  // current item becomes none.
  void DropCurrent();
  void Insert();
  void Paste();
  // Makes an item of the report and fills it; the current item on success.
  template <class Fill>
  void MakeItem(Fill fill);

  _TXReport* m_pReport;
  CTXOleClientItem* m_pInitial;
  CTXOleClientItem* m_pCurrent;
  int m_nFlag;
};
