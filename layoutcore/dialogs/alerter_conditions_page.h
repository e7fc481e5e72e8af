#pragma once
// The alerter sheet's conditions page (template 20558): the alerter's
// variable (combo 1032, or the variable chooser behind 1001) and five
// condition rows. Row r shows item r of the alerter copy: a first operator
// (combo 1002 + 5r) and value (field 1003 + 5r), an optional second
// operator (1005 + 5r) and value (1006 + 5r), a preview of the style the
// condition gives (1004 + 5r) and three menus: values for the first
// (1033 + 3r) and second value (1034 + 3r), and the style (1035 + 3r).
//
// A row has an item exactly while its first operator is set; clearing it
// removes the item and the rows below move up. A row's first operator can
// be chosen only once the row above has one.
//
// Values are kept as typed, a date as TXFormatDateValue's text, a variable
// as "<name>"; they reach the alerter's formula only through dataforge's
// literal writer (TXBuildRangeGroupVariable), so a typed value stays one
// value.

#include <memory>
#include <vector>

#include "fndkit/tx_string.h"
#include "layoutcore/formatdlg/alerter_style_target.h"
#include "widgetkit/draw/owner_drawn_control.h"
#include "widgetkit/property_sheet.h"

class TXAlerter;
class TXAlerterConditionsPage;
class TXAlerterItem;
class TXAlerterListEntry;
class TXAlerterSheet;
class TXCellStyle;

// The sample cell of one condition row: the item's style over the
// dialog's colours, and the text the cell would show.
class TXAlerterPreview : public TXOwnerDrawnControl {
 public:
  TXAlerterPreview(TXAlerterConditionsPage* page, int row) : m_pPage(page), m_nRow(row) {}

  // The preview's drawing codes of a style's alignments: horizontal 0 left,
  // 1 right, 2 centre, 4 by the value (not set); vertical 0 top, 1 bottom,
  // 2 middle, 3 not set.
  static int HorizontalCode(const TXCellStyle& style);
  static int VerticalCode(const TXCellStyle& style);
  // "<name>" of the replacement variable, its formula text when it has no
  // name, or text 21018 without one.
  static TXString ItemText(const TXAlerterItem& item);

 protected:
  void OnPaint(CGUIView& view) override;
  void OnClick(POINT at) override;

 private:
  TXAlerterConditionsPage* m_pPage;
  int m_nRow;
  const TXAlerterItem* m_pShown = nullptr;
  bool m_bSaved = false;
  COLORREF m_savedFore = 0, m_savedBack = 0;
};

class TXAlerterConditionsPage : public TXPropertyPage, public TXAlerterStyleReceiver {
 public:
  static constexpr int kRows = 5;
  static constexpr int kVariable = 1032;
  static constexpr int kChooseVariable = 1001;
  static int FirstOperator(int row) { return 1002 + 5 * row; }
  static int FirstValue(int row) { return 1003 + 5 * row; }
  static int Preview(int row) { return 1004 + 5 * row; }
  static int SecondOperator(int row) { return 1005 + 5 * row; }
  static int SecondValue(int row) { return 1006 + 5 * row; }
  static int FirstValueMenu(int row) { return 1033 + 3 * row; }
  static int SecondValueMenu(int row) { return 1034 + 3 * row; }
  static int StyleMenu(int row) { return 1035 + 3 * row; }
  // Menu ids of the value and style popups (the user agent answers them).
  static constexpr int kValueMenuId = 21015;
  static constexpr int kStyleMenuId = 21017;

  TXAlerterConditionsPage(TXAlerterSheet* sheet, TXAlerterListEntry* entry);
  ~TXAlerterConditionsPage() override;

  BOOL OnInitDialog() override;
  BOOL OnNotify(UINT id, UINT code, LPARAM item) override;

  // The sheet is valid when the alerter has a name, a variable the combo
  // offers and a first condition, and every condition has its values. With
  // `build` the formula is then built from the conditions (dates read
  // first); a value that does not read shows the value error of its row
  // and condition and makes the sheet invalid. Works whether or not the
  // page was ever shown.
  bool Validate(bool build);

  // The Format sheet's result for the row being formatted.
  void SetCurrentItemStyle(const TXCellStyle& style) override;

  // Item `row` of the alerter copy; null past the items.
  TXAlerterItem* Item(int row) const;
  // The style a new condition of the row takes: red, green, blue, yellow
  // and orange text for rows 0-4 (grey past them), pattern 0.
  static std::unique_ptr<TXCellStyle> DefaultItemStyle(int row);
  // Makes the default conditions of the variable (a number: one condition
  // between its first and last value in the block); with `replace` the
  // present ones go first, without it nothing changes when there are some.
  void InitItemsFromVariable(bool replace);
  // A typed value as kept: true with `out` for an empty text, a variable
  // reference "<...>", a date of a date variable (as TXFormatDateValue
  // writes it) and any text of another type; false for a text of a date
  // variable that names no date.
  bool NormaliseValue(const TXString& text, TXString& out) const;
  // The value error (text 21036 over the kind's text) in a box captioned
  // 21030; the faulty field's text is selected.
  void ReportValueError(int condition, int row, int kind);
  TXAlerterPreview* GetPreview(int row) const;

 private:
  TXAlerter* Alerter() const;
  int32_t DataType() const;
  bool IsOffered(uint32_t variable) const;
  void FillVariableCombo();
  void FillOperatorCombo(TXControl* combo);
  void RefreshRows();
  TXAlerterItem* GetOrCreateItem(int row);
  void SetOperator(int row, bool second, int op);
  void StoreValue(int row, int condition, const TXString& text);
  void OnValueLost(int row, int condition);
  void OnChooseVariable();
  void OnValuePopup(int row, int condition);
  void OnStylePopup(int row);
  // True when the replacement formula changed.
  bool EditFormula(int row);
  void FormatItemStyle(int row);
  std::vector<TXString> BlockValues(uint32_t variable) const;
  void Changed();

  TXAlerterSheet* m_pOwner;
  TXAlerterListEntry* m_pEntry;
  std::unique_ptr<TXAlerterPreview> m_previews[kRows];
  int m_nStyleRow = -1;
};
