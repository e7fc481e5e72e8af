#pragma once
// The cell size dialog (command 34907): a sheet of two pages, the width
// and the height of the selected cells, in millimetres or sixteenths of an
// inch by the user's measurement units (1 millimetres; any other value
// sixteenths). Each page has a button that measures the widest (tallest)
// content of the selected cells. The sizes reach the cells through
// TXDialogData20842, which spreads them along lines and columns:
//
//   TXDialogData20842 data;
//   (void)data.Fill(items, selection);
//   report->RunUserAction(21068);
//   TXDialog20842 dialog(&data);
//   (void)dialog.DoModal();          // OK and Apply applied the pages
//   report->EndUserAction(0);
//
// Headless, the user agent drives the sheet (template 20842's caption) and
// its pages by control id.

#include "widgetkit/property_sheet.h"

class TXDialogData20842;

class TXCellSizePage : public TXPropertyPage {
 public:
  // `twips` is the shared size (0: none shared); `allClear` tells that the
  // cells share a clear size flag.
  TXCellSizePage(int templateId, bool height, TXDialogData20842* data, int twips, int flag, int allClear);
  ~TXCellSizePage() override;

  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  // The number field's whole value (0 when empty); the value kept from
  // the construction while the page was never shown.
  int ReadValue();
  void SetApplied(bool on) { m_applied = on; }
  bool IsApplied() const { return m_applied; }
  // The size in display units, its range and the unit (1 mm, 0 1/16 in).
  int GetValue() const { return m_nValue; }
  int GetMinimum() const { return m_nMinimum; }
  int GetMaximum() const { return m_nMaximum; }
  int GetUnits() const { return m_nUnits; }

  static int MeasureButton(bool height) { return height ? 1004 : 1000; }
  static int NumberField(bool height) { return height ? 1006 : 1002; }

 protected:
  // The page's controls bound and shown; FALSE when one is missing.
  BOOL InitPage();
  // For OK (1) and Apply (12321): the size and a clear flag set on the cells.
  void ApplyPage(UINT commandId);

 private:
  void Measure();

  bool m_height;
  TXDialogData20842* m_pData;
  int m_nValue = 0;
  int m_nMaximum = 0;
  int m_nMinimum = 0;
  int m_nUnits = 0;
  bool m_initialising = true;
  bool m_applied = false;
  TXString m_unitText;
};

class TXCellWidthPage : public TXCellSizePage {
 public:
  TXCellWidthPage(TXDialogData20842* data, int twips, int flag, int allClear)
      : TXCellSizePage(20530, false, data, twips, flag, allClear) {}
  BOOL OnInitDialog() override { return InitPage(); }
  void OnApply(UINT commandId) override { ApplyPage(commandId); }
};

class TXCellHeightPage : public TXCellSizePage {
 public:
  TXCellHeightPage(TXDialogData20842* data, int twips, int flag, int allClear)
      : TXCellSizePage(20531, true, data, twips, flag, allClear) {}
  BOOL OnInitDialog() override { return InitPage(); }
  void OnApply(UINT commandId) override { ApplyPage(commandId); }
};

class TXDialog20842 : public TXPropertySheet {
 public:
  // The data object is not owned.
  explicit TXDialog20842(TXDialogData20842* data);
  ~TXDialog20842() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;
  TXCellWidthPage* GetWidthPage() const { return m_width.get(); }
  TXCellHeightPage* GetHeightPage() const { return m_height.get(); }

 private:
  // Both pages applied for the command (a page never shown applies the
  // value it opened with).
  bool ApplyBoth(UINT commandId);

  TXDialogData20842* m_pData;
  int m_nHeight = 0, m_nWidth = 0;
  int m_nHeightFlag = 0, m_nWidthFlag = 0;
  int m_nHeightClear = 0, m_nWidthClear = 0;
  std::unique_ptr<TXCellWidthPage> m_width;
  std::unique_ptr<TXCellHeightPage> m_height;
};
