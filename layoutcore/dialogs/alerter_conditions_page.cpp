/*
 * Runs the page on which an alerter's variable and its rows of conditions are edited. The
 * alerter's item list holds the rows' state: OnNotify turns a control's event into a row and a
 * part, the handlers change the item there, and the controls or the preview are then brought into
 * line. Items fill the rows from the top without gaps, so a row opens once the one above it has an
 * item. Typed text is stored as it stands and put into its normal form when the field is left or
 * when Validate builds.
 */
#include "layoutcore/dialogs/alerter_conditions_page.h"

#include "calcweave/report_calculator.h"
#include "dataforge/column.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dialogs.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/dialogs/alerter_resources.h"
#include "layoutcore/dialogs/alerter_sheet.h"
#include "layoutcore/dialogs/alerter_value_dlg.h"
#include "layoutcore/document/alerter.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/interact/build_range_group_variable.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/render/draw_colors.h"
#include "textpool/text_pool.h"
#include "utilkit/user_date.h"
#include "widgetkit/control.h"
#include "widgetkit/message_box.h"
#include "widgetkit/popup_menu.h"

namespace {

constexpr int kHelpId = 5724;
constexpr uint32_t kStyleSheetCaption = 20525;

// Entries of both operator combos, in this order, with their codes.
constexpr struct {
  const char* text;  // null: text 21029 (no condition)
  int op;
} kOperators[] = {{"<=", 6}, {"<", 5}, {"<>", 4}, {"=", 3}, {">=", 2}, {">", 1}, {nullptr, 0}};

// Tests the form alone, not whether such a variable exists. At least one character must stand
// between the brackets: "<a>" passes and "<>" does not.
bool IsReference(const TXString& text) {
  const std::string& s = text.str();
  return s.size() >= 3 && s.front() == '<' && s.back() == '>';
}

// Answers 0 for a missing combo or no selection, which is also the code of no condition, so
// SetOperator treats them alike.
int SelectedData(const TXControl* combo) {
  return combo && combo->GetCurSel() >= 0 ? static_cast<int>(combo->GetItemData(combo->GetCurSel())) : 0;
}

// Searches by the stored data because positions and codes differ: code 6 stands at position 0.
// Data that is not found clears the selection.
void SelectData(TXControl* combo, int data) {
  if (!combo) return;
  for (int i = 0; i < combo->GetCount(); ++i)
    if (combo->GetItemData(i) == data) {
      (void)combo->SetCurSel(i);
      return;
    }
  (void)combo->SetCurSel(-1);
}

// Kind 0, which the page passes when a value cannot be read as a date, takes the default text.
uint32_t KindText(int kind) {
  switch (kind) {
    case 2: return 21040;
    case 3: return 21041;
    case 4: return 21042;
    case 5: return 21043;
    case 6: return 21045;
    default: return 21039;
  }
}

}  // namespace

// ---- The preview.

int TXAlerterPreview::HorizontalCode(const TXCellStyle& style) {
  // An undefined alignment and the values not listed share code 4. OnPaint centres whatever is
  // neither 0 nor 1.
  if (!style.IsDefined(kTXAttrHAlignment)) return 4;
  switch (style.GetHAlignment()) {
    case kTXHAlignLeft: return 0;
    case kTXHAlignCenter:
    case kTXHAlignCenterAcross: return 2;
    case kTXHAlignRight: return 1;
    default: return 4;
  }
}

// An undefined alignment answers 3 and other values 2; OnPaint draws both in the middle.
int TXAlerterPreview::VerticalCode(const TXCellStyle& style) {
  if (!style.IsDefined(kTXAttrVAlignment)) return 3;
  switch (style.GetVAlignment()) {
    case kTXVAlignTop: return 0;
    case kTXVAlignBottom: return 1;
    default: return 2;
  }
}

// A named replacement shows as its name in angle brackets, a nameless one as its formula text.
// Without a replacement, or with one the dictionary does not know, text 21018 appears, the same
// text the style menu has for that choice.
TXString TXAlerterPreview::ItemText(const TXAlerterItem& item) {
  const TXVariableDictionnary* dict = item.GetDictionary();
  const TXVariableEntry* entry =
      dict && item.GetReplacementFormula() ? dict->GetEntry(item.GetReplacementFormula()) : nullptr;
  if (!entry) return txalerter::Text(21018);
  if (entry->m_name.IsEmpty()) return entry->m_formulaText;
  return TXString::Formatted("<%b>", entry->m_name);
}

void TXAlerterPreview::OnPaint(CGUIView& view) {
  const TXAlerterItem* item = m_pPage ? m_pPage->Item(m_nRow) : nullptr;
  // The view's own colours are noted once, at the first painting, before a pattern sets others.
  // They come back when another item is shown, and before the background is erased, so that the
  // former item's pattern colours do not carry over.
  if (!m_bSaved) {
    m_savedFore = view.GetForeColor();
    m_savedBack = view.GetBackColor();
    m_bSaved = true;
  }
  if (item != m_pShown) view.SetColors(m_savedFore, m_savedBack);
  m_pShown = item;
  EraseBackground(view);
  const TXCellStyle* style = item ? item->GetStyle() : nullptr;
  if (!style) return;
  const RECT r = GetClientRect();
  TXRptColor colour;
  // Each colour the style leaves open keeps the view's current one. With no pattern nothing is
  // filled and the erased background stays.
  if (style->GetPattern() != kTXPatternNone) {
    COLORREF fore = view.GetForeColor(), back = view.GetBackColor();
    if (style->GetForeColor(colour)) fore = TXToColorRef(colour);
    if (style->GetBackColor(colour)) back = TXToColorRef(colour);
    view.SetPattern(style->GetPattern());
    view.SetColors(fore, back);
    view.FillRect(r);
  }
  const TXFont& font = style->GetTextFont();
  view.SetFont(font.GetName().str(), font.GetSize(), font.IsBold(), font.IsItalic());
  view.SetTextColor(style->GetTextColor(colour) ? TXToColorRef(colour) : RGB(0, 0, 0));
  const int h = HorizontalCode(*style), v = VerticalCode(*style);
  const TXTextBox::HAlign ha = h == 0 ? TXTextBox::kLeft : h == 1 ? TXTextBox::kRight : TXTextBox::kCentre;
  const TXTextBox::VAlign va = v == 0 ? TXTextBox::kTop : v == 1 ? TXTextBox::kBottom : TXTextBox::kMiddle;
  view.DrawText(ItemText(*item).str(), r, ha, va, false);
}

// The page receives this in OnNotify as part 2 of the row and opens the formula editor.
void TXAlerterPreview::OnClick(POINT /*at*/) { NotifyParent(TXNotify::kPictureClick); }

// ---- The page.

TXAlerterConditionsPage::TXAlerterConditionsPage(TXAlerterSheet* sheet, TXAlerterListEntry* entry)
    : TXPropertyPage(txalerter::kConditionsTemplate, txalerter::Text(21014), kHelpId),
      m_pOwner(sheet),
      m_pEntry(entry) {}

TXAlerterConditionsPage::~TXAlerterConditionsPage() = default;

TXAlerter* TXAlerterConditionsPage::Alerter() const { return m_pEntry ? m_pEntry->GetAlerter() : nullptr; }

// Null stands for a row without a condition as well as for a row out of range; the callers rely on
// it instead of checking the list's size themselves.
TXAlerterItem* TXAlerterConditionsPage::Item(int row) const {
  TXAlerter* a = Alerter();
  return a && row >= 0 && row < a->GetItems().GetSize() ? a->GetItems().GetAt(row) : nullptr;
}

TXAlerterPreview* TXAlerterConditionsPage::GetPreview(int row) const {
  return row >= 0 && row < kRows ? m_previews[row].get() : nullptr;
}

// Read from the alerter's variable at each call, so it follows a change of variable. It is 0 when
// no variable is set or the dictionary does not know it.
int32_t TXAlerterConditionsPage::DataType() const {
  const TXAlerter* a = Alerter();
  const TXVariableDictionnary* dict = a ? a->GetDictionary() : nullptr;
  const TXVariableEntry* entry = dict && a->GetVariable() ? dict->GetEntry(a->GetVariable()) : nullptr;
  return entry ? entry->GetDataType() : 0;
}

// The combo, the variable chooser and Validate share this test, so a variable the combo leaves out
// is also refused by the other two. The comparison with kTXKindConstant depends on the order of
// the kind values. Variable 0 is not offered.
bool TXAlerterConditionsPage::IsOffered(uint32_t variable) const {
  const TXVariableDictionnary* dict = m_pEntry ? m_pEntry->GetDictionary() : nullptr;
  const TXVariableEntry* e = dict && variable ? dict->GetEntry(variable) : nullptr;
  return e && e->GetKind() >= kTXKindConstant && e->GetType() != kTXRoleDetail && !e->m_excluded &&
         !e->m_name.IsEmpty();
}

// Also the yardstick for the style menu's check mark on the default entry, so a change of colour
// here changes which items count as default. Rows outside the table get grey, with 16 bits per
// channel.
std::unique_ptr<TXCellStyle> TXAlerterConditionsPage::DefaultItemStyle(int row) {
  static constexpr uint16_t kColours[kRows][3] = {
      {0xFF00, 0, 0}, {0, 0xFF00, 0}, {0, 0, 0xFF00}, {0xFF00, 0xFF00, 0}, {0xFF00, 0x8000, 0}};
  auto style = std::make_unique<TXCellStyle>();
  if (row >= 0 && row < kRows)
    style->SetTextColor(TXRptColor(kColours[row][0], kColours[row][1], kColours[row][2]));
  else
    style->SetTextColor(TXRptColor(0xC000, 0xC000, 0xC000));
  style->SetPattern(kTXPatternNone);
  return style;
}

BOOL TXAlerterConditionsPage::OnInitDialog() {
  // One missing control makes the dialog fail to open. Binding comes first because the texts,
  // previews and combos below use these controls.
  TXControl* bound = nullptr;
  for (int id : {kVariable, kChooseVariable, 1027, 1028, 1029, 1030, 1031, 1048})
    if (!BindControl(id, &bound)) return FALSE;
  for (int r = 0; r < kRows; ++r)
    for (int id : {FirstOperator(r), FirstValue(r), Preview(r), SecondOperator(r), SecondValue(r),
                   FirstValueMenu(r), SecondValueMenu(r), StyleMenu(r)})
      if (!BindControl(id, &bound)) return FALSE;
  const std::pair<int, uint32_t> texts[] = {{kChooseVariable, 21023}, {1027, 21022}, {1028, 21024}, {1029, 21025},
                                            {1030, 21026},            {1031, 21027}, {1048, 21028}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, txalerter::Text(text));
  SetHelpContext(kHelpId);
  for (int r = 0; r < kRows; ++r) {
    m_previews[r] = std::make_unique<TXAlerterPreview>(this, r);
    if (!m_previews[r]->Attach(this, Preview(r))) return FALSE;
    // Picture 20577 (the menu arrow) belongs to the outside resource
    // library: the buttons show no picture here.
    FillOperatorCombo(GetControl(FirstOperator(r)));
    FillOperatorCombo(GetControl(SecondOperator(r)));
  }
  // Filled before the rows are refreshed, since it may create the first item when the alerter has
  // a variable but no conditions.
  FillVariableCombo();
  RefreshRows();
  return TRUE;
}

void TXAlerterConditionsPage::FillOperatorCombo(TXControl* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& o : kOperators) {
    const int i = combo->AddString(o.text ? TXString(o.text) : txalerter::Text(21029));
    (void)combo->SetItemData(i, o.op);
  }
}

// Each entry carries its variable's number as data, which OnNotify reads back on a selection. The
// starting condition is made only when the alerter's variable is among the entries and no item
// exists, so opening the page does not overwrite conditions.
void TXAlerterConditionsPage::FillVariableCombo() {
  TXControl* combo = GetControl(kVariable);
  TXAlerter* a = Alerter();
  if (!combo || !a || !a->GetDictionary()) return;
  combo->ResetContent();
  bool found = false;
  for (uint32_t v : a->GetDictionary()->GetVariables()) {
    if (!IsOffered(v)) continue;
    const int i = combo->AddString(a->GetDictionary()->GetEntry(v)->m_name);
    (void)combo->SetItemData(i, static_cast<intptr_t>(v));
    if (v == a->GetVariable()) {
      (void)combo->SetCurSel(i);
      found = true;
    }
  }
  if (found && a->GetItems().GetSize() == 0) InitItemsFromVariable(false);
}

// Answers an empty list when the report, its calculator, the block or the column is lacking or the
// query fails, so the callers need no error path.
std::vector<TXString> TXAlerterConditionsPage::BlockValues(uint32_t variable) const {
  std::vector<TXString> values;
  _TXReport* report = m_pEntry ? m_pEntry->GetReport() : nullptr;
  TXBlockFmt* block = m_pEntry ? m_pEntry->GetBlock() : nullptr;
  TXReportCalculator* calc = report ? report->GetCalculator() : nullptr;
  int32_t count = 0;
  TXColumn* column = nullptr;
  if (!calc || !block || !block->GetCalcStruct() ||
      calc->GetListOfValues(block->GetCalcStruct(), variable, count, column, 0).Failed() || !column)
    return values;
  for (int32_t r = 0; r < count; ++r) values.push_back(column->GetValue(r).GetText());
  return values;
}

// Without `replace`, existing conditions stay as they are. A number variable gets one starting
// range from the first to the last non-empty value: "", "10", "25", "40" give >= 10 and <= 40.
// Nothing is compared here, so the range depends on the order of the list. Other data types start
// without a condition.
void TXAlerterConditionsPage::InitItemsFromVariable(bool replace) {
  TXAlerter* a = Alerter();
  if (!a) return;
  if (replace) a->GetItems().DeleteAll();
  else if (a->GetItems().GetSize() > 0) return;
  if (DataType() == kTXDataNumber) {
    TXAlerterItem* item = GetOrCreateItem(0);
    TXString first, last;
    for (const TXString& v : BlockValues(a->GetVariable())) {
      if (v.IsEmpty()) continue;
      if (first.IsEmpty()) first = v;
      last = v;
    }
    if (item) item->SetOperators(TXAlerterItem::kGreaterOrEqual, first, TXAlerterItem::kLessOrEqual, last);
  }
  RefreshRows();
}

// A row equal to the list's size appends an item; a higher one is refused, which keeps the list
// free of gaps. With two items, row 2 makes the third and row 3 answers null.
TXAlerterItem* TXAlerterConditionsPage::GetOrCreateItem(int row) {
  TXAlerter* a = Alerter();
  if (!a || row < 0 || row > a->GetItems().GetSize()) return nullptr;
  if (TXAlerterItem* item = Item(row)) return item;
  auto item = std::make_unique<TXAlerterItem>();
  // Done before the item joins the list, so a failure deletes it and leaves the list unchanged.
  if (!item->InitDictionary(a->GetDictionary())) return nullptr;
  item->SetKind(1);
  item->SetValueType(DataType());
  item->SetStyle(DefaultItemStyle(row).get());
  a->GetItems().Add(item.get());
  // The list holds the item now; the local owner lets go so that it is not deleted on return.
  return item.release();
}

void TXAlerterConditionsPage::RefreshRows() {
  // The items can change before the window exists; there are no controls to update then.
  if (!IsCreated()) return;
  bool anyItem = false, anySecond = false;
  for (int r = 0; r < kRows; ++r) {
    const TXAlerterItem* item = Item(r);
    // With two items, rows 0 to 2 accept a first operator and the rows below stay closed. The
    // remaining controls of a row need its own item, and the second value needs a second operator
    // too.
    const bool open = r == 0 || Item(r - 1) != nullptr;
    (void)EnableControl(FirstOperator(r), open);
    SelectData(GetControl(FirstOperator(r)), item ? item->GetOperator1() : 0);
    SelectData(GetControl(SecondOperator(r)), item ? item->GetOperator2() : 0);
    for (int id : {FirstValue(r), FirstValueMenu(r), Preview(r), StyleMenu(r), SecondOperator(r)})
      (void)EnableControl(id, item != nullptr);
    const bool second = item && item->GetOperator2() != TXAlerterItem::kNone;
    (void)EnableControl(SecondValue(r), second);
    (void)EnableControl(SecondValueMenu(r), second);
    (void)SetControlText(FirstValue(r), item ? item->GetValue1() : TXString());
    (void)SetControlText(SecondValue(r), item ? item->GetValue2() : TXString());
    anyItem = anyItem || item;
    anySecond = anySecond || second;
    if (m_previews[r]) m_previews[r]->Redraw();
  }
  for (int id : {1029, 1030, 1031}) (void)EnableControl(id, anyItem);
  (void)EnableControl(1048, anySecond);
}

// A first operator creates the row's item when needed, and choosing none removes the item. A
// second operator never creates one; choosing none there keeps the second value in the item, so it
// is back when an operator is chosen again.
void TXAlerterConditionsPage::SetOperator(int row, bool second, int op) {
  TXAlerter* a = Alerter();
  TXAlerterItem* item = Item(row);
  if (second) {
    if (item) item->SetOperators(item->GetOperator1(), item->GetValue1(), op, item->GetValue2());
  } else if (op != TXAlerterItem::kNone) {
    if ((item = GetOrCreateItem(row)))
      item->SetOperators(op, item->GetValue1(), item->GetOperator2(), item->GetValue2());
  } else if (item && a) {
    a->GetItems().Remove(item);  // the rows below move up
  }
  // Every row is refreshed, not just this one, because a removal shifts rows and a new item opens
  // the next.
  RefreshRows();
}

// SetOperators takes both conditions at once, so the three parts that do not change are read back
// and passed again.
void TXAlerterConditionsPage::StoreValue(int row, int condition, const TXString& text) {
  TXAlerterItem* item = Item(row);
  if (!item) return;
  if (condition == 1)
    item->SetOperators(item->GetOperator1(), text, item->GetOperator2(), item->GetValue2());
  else
    item->SetOperators(item->GetOperator1(), item->GetValue1(), item->GetOperator2(), text);
}

// Only text for a date variable is parsed; empty text and references pass unchanged, and so does
// text for other data types. `out` is left alone when the date cannot be read.
bool TXAlerterConditionsPage::NormaliseValue(const TXString& text, TXString& out) const {
  if (text.IsEmpty() || IsReference(text) || DataType() != kTXDataDate) {
    out = text;
    return true;
  }
  TXDate date;
  TXTime time;
  if (!TXParseUserDate(text.str(), date, &time)) return false;
  out = TXFormatDateValue(date, &time);
  return true;
}

// When the text cannot be read, field and item keep it as typed, so the user can correct it.
// Otherwise the item and the field both get the normal form.
void TXAlerterConditionsPage::OnValueLost(int row, int condition) {
  const int field = condition == 1 ? FirstValue(row) : SecondValue(row);
  TXControl* c = GetControl(field);
  if (!c || !Item(row)) return;
  TXString normal;
  if (!NormaliseValue(c->GetText(), normal)) {
    ReportValueError(condition, row, 0);
    return;
  }
  StoreValue(row, condition, normal);
  c->SetText(normal);
  if (m_previews[row]) m_previews[row]->Redraw();
}

// Rows count from 0 in the code and from 1 in the message: row 0, condition 2 is reported as 1 and
// 2. The field's text is then selected, ready to be typed over.
void TXAlerterConditionsPage::ReportValueError(int condition, int row, int kind) {
  const TXString where =
      TXTextPool::Format(21036, {TXString::FromLong(row + 1), TXString::FromLong(condition)});
  (void)TXMessageBox(where + "\n" + txalerter::Text(KindText(kind)), txalerter::Text(21030));
  if (TXControl* field = GetControl(condition == 2 ? SecondValue(row) : FirstValue(row)))
    field->SetSel(0, field->GetText().GetLength());
}

// Without `build` this is a silent check that name, variable, operators and values are present; it
// changes nothing and shows no message. With `build` it also normalises the stored values and
// builds the group variable, reporting the first error at its field.
bool TXAlerterConditionsPage::Validate(bool build) {
  TXAlerter* a = Alerter();
  if (!a || a->GetName().IsEmpty() || !IsOffered(a->GetVariable())) return false;
  const TXAlerterItemList& items = a->GetItems();
  // The size is tested first, as an empty list has no item 0.
  if (items.GetSize() == 0 || items.GetAt(0)->GetOperator1() == TXAlerterItem::kNone) return false;
  for (int i = 0; i < items.GetSize(); ++i) {
    const TXAlerterItem* item = items.GetAt(i);
    if (item->GetValue1().IsEmpty()) return false;
    if (item->GetOperator2() != TXAlerterItem::kNone && item->GetValue2().IsEmpty()) return false;
  }
  if (!build) return true;
  // What was typed and never left is read now, as leaving the field would.
  for (int i = 0; i < items.GetSize(); ++i) {
    for (int condition : {1, 2}) {
      const TXAlerterItem* item = items.GetAt(i);
      const TXString& typed = condition == 1 ? item->GetValue1() : item->GetValue2();
      if (condition == 2 && item->GetOperator2() == TXAlerterItem::kNone) continue;
      TXString normal;
      if (!NormaliseValue(typed, normal)) {
        ReportValueError(condition, i, 0);
        return false;
      }
      StoreValue(i, condition, normal);
    }
  }
  // Filled in when building fails. The error class serves as the condition number: 2 selects the
  // second value's field, anything else the first.
  int row = 0, errorClass = 1, code = 1;
  if (TXBuildRangeGroupVariable(a, &row, &errorClass, &code)) return true;
  ReportValueError(errorClass, row, code);
  return false;
}

void TXAlerterConditionsPage::Changed() {
  if (m_pOwner) m_pOwner->OnChange();
}

// The events handled here end in Changed; all others go to the base class and do not reach the
// sheet this way. Without an alerter everything goes to the base class.
BOOL TXAlerterConditionsPage::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  TXAlerter* a = Alerter();
  if (!a) return TXPropertyPage::OnNotify(id, code, item);
  if (control >= FirstOperator(0) && control <= SecondValue(kRows - 1)) {
    // Each row has five consecutive control numbers: first operator, first value, preview, second
    // operator, second value. Offset 8 is row 1, part 3, its second operator.
    const int row = (control - FirstOperator(0)) / 5, part = (control - FirstOperator(0)) % 5;
    if ((part == 0 || part == 3) && code == TXNotify::kComboSelection) {
      SetOperator(row, part == 3, SelectedData(GetControl(control)));
    } else if ((part == 1 || part == 4) && code == TXNotify::kTextChanged) {
      StoreValue(row, part == 1 ? 1 : 2, GetControl(control)->GetText());
    } else if ((part == 1 || part == 4) && code == TXNotify::kFocusOut) {
      OnValueLost(row, part == 1 ? 1 : 2);
    } else if (part == 2 && code == TXNotify::kPictureClick) {
      (void)EditFormula(row);
    } else {
      return TXPropertyPage::OnNotify(id, code, item);
    }
  } else if (control >= FirstValueMenu(0) && control <= StyleMenu(kRows - 1) && code == TXNotify::kButton) {
    // The menu buttons come in threes per row: offset 5 is row 1, part 2, its style menu. Parts 0
    // and 1 become conditions 1 and 2.
    const int row = (control - FirstValueMenu(0)) / 3, part = (control - FirstValueMenu(0)) % 3;
    if (part == 2)
      OnStylePopup(row);
    else
      OnValuePopup(row, part + 1);
  } else if (control == kVariable && code == TXNotify::kComboSelection) {
    a->SetVariable(static_cast<uint32_t>(SelectedData(GetControl(kVariable))));
  } else if (control == kChooseVariable && code == TXNotify::kButton) {
    OnChooseVariable();
  } else {
    return TXPropertyPage::OnNotify(id, code, item);
  }
  // Also reached after a cancelled menu or dialog, so the sheet may be told when nothing has
  // changed.
  Changed();
  return TRUE;
}

void TXAlerterConditionsPage::OnChooseVariable() {
  TXAlerter* a = Alerter();
  TXVariableDictionnary* dict = a ? a->GetDictionary() : nullptr;
  if (!dict) return;
  const uint32_t chosen = TXChooseVariable(*dict, dict->GetVariables());
  if (chosen == 0) return;  // cancelled
  if (!IsOffered(chosen)) {
    (void)TXMessageBoxById(21032, 21031);
    return;
  }
  // The variable must be set first: the combo selects it, and the new starting condition takes its
  // data type and values from it. The old conditions are discarded with the old variable.
  a->SetVariable(chosen);
  FillVariableCombo();
  InitItemsFromVariable(true);
}

// Both menu choices, another variable or one of the variable's own values, end in the same steps
// as typed text: normalise, show, store. A cancelled menu or dialog returns before the field is
// touched.
void TXAlerterConditionsPage::OnValuePopup(int row, int condition) {
  TXAlerter* a = Alerter();
  TXControl* field = GetControl(condition == 1 ? FirstValue(row) : SecondValue(row));
  if (!a || !field || !Item(row)) return;
  TXPopupMenu menu(kValueMenuId);
  menu.AppendItem(21016, txalerter::Text(21016));
  menu.AppendItem(21015, txalerter::Text(21015));
  const int chosen = menu.Track(GetSafeHwnd(), POINT{0, 0});
  TXString value;
  if (chosen == 21016) {
    TXVariableDictionnary* dict = a->GetDictionary();
    const uint32_t v = dict ? TXChooseVariable(*dict, dict->GetVariables()) : 0;
    const TXVariableEntry* entry = v ? dict->GetEntry(v) : nullptr;
    if (!entry) return;
    // A variable of another data type is refused with a message and the field keeps its text.
    if (entry->GetDataType() != DataType()) {
      (void)TXMessageBoxById(21044, 21030);
      return;
    }
    // The brackets make a named variable a reference, which NormaliseValue passes through even
    // when the condition is on a date.
    value = entry->m_name.IsEmpty() ? entry->m_formulaText : TXString::Formatted("<%b>", entry->m_name);
  } else if (chosen == 21015) {
    const TXVariableEntry* entry = a->GetDictionary() ? a->GetDictionary()->GetEntry(a->GetVariable()) : nullptr;
    TXAlerterValueDlg pick(entry ? entry->m_name : TXString(), BlockValues(a->GetVariable()), field->GetText());
    // OK without a chosen value takes nothing: the field keeps its text.
    if (pick.DoModal() != 1 || !pick.HasChosen()) return;
    value = pick.GetChosenValue();
  } else {
    return;
  }
  TXString normal;
  if (!NormaliseValue(value, normal)) {
    ReportValueError(condition, row, 0);
    return;
  }
  field->SetText(normal);
  StoreValue(row, condition, normal);
  if (m_previews[row]) m_previews[row]->Redraw();
}

void TXAlerterConditionsPage::OnStylePopup(int row) {
  TXAlerterItem* item = Item(row);
  if (!item) return;
  const bool plain = item->GetReplacementFormula() == 0;
  // The default entry is checked only when no replacement is set and the style equals the row's
  // default. It can be checked together with the entry for no replacement.
  const bool isDefault = plain && item->GetStyle() && item->GetStyle()->IsEqualForAlerter(*DefaultItemStyle(row));
  TXPopupMenu menu(kStyleMenuId);
  menu.AppendItem(21017, txalerter::Text(21017));
  menu.AppendSeparator();
  menu.AppendItem(21018, txalerter::Text(21018), plain ? UINT{TXPopupMenu::kChecked} : 0u);
  menu.AppendItem(21019, txalerter::Text(21019));
  menu.AppendItem(21020, txalerter::Text(21020));
  menu.AppendSeparator();
  menu.AppendItem(21021, txalerter::Text(21021), isDefault ? UINT{TXPopupMenu::kChecked} : 0u);
  switch (menu.Track(GetSafeHwnd(), POINT{0, 0})) {
    case 21017:
      FormatItemStyle(row);
      break;
    case 21018:
      item->SetReplacementFormula(0);
      break;
    case 21019:
      (void)EditFormula(row);
      break;
    case 21020: {
      TXVariableDictionnary* dict = item->GetDictionary();
      if (const uint32_t v = dict ? TXChooseVariable(*dict, dict->GetVariables()) : 0) item->SetReplacementFormula(v);
      break;
    }
    case 21021:
      // The default covers both parts, so the replacement is removed as well as the style reset.
      item->SetReplacementFormula(0);
      item->SetStyle(DefaultItemStyle(row).get());
      break;
    default:
      return;
  }
  if (m_previews[row]) m_previews[row]->Redraw();
}

void TXAlerterConditionsPage::FormatItemStyle(int row) {
  TXAlerterItem* item = Item(row);
  if (!item) return;
  // Set before the sheet opens, because SetCurrentItemStyle finds its item through this row.
  m_nStyleRow = row;
  TXAlerterStyleTarget target;
  if (target.Attach(this, m_pEntry->GetReport(), item->GetStyle()).Failed()) return;
  TXFormatSheetOpening how{&target, kStyleSheetCaption};
  how.owner = GetSheet() ? GetSheet()->GetSafeHwnd() : nullptr;
  how.unsetAllowed = 1;
  (void)TXRunFormatSheet(how);
  // The row is looked up again after the sheet has closed; the style is taken only if the same
  // item still stands there.
  if (target.IsApplied() && target.GetStyle() && Item(row) == item) item->SetStyle(target.GetStyle());
  if (m_previews[row]) m_previews[row]->Redraw();
}

void TXAlerterConditionsPage::SetCurrentItemStyle(const TXCellStyle& style) {
  if (TXAlerterItem* item = Item(m_nStyleRow)) {
    item->SetStyle(&style);
    if (m_previews[m_nStyleRow]) m_previews[m_nStyleRow]->Redraw();
  }
}

bool TXAlerterConditionsPage::EditFormula(int row) {
  TXAlerterItem* item = Item(row);
  TXVariableDictionnary* dict = item ? item->GetDictionary() : nullptr;
  if (!dict) return false;
  const uint32_t replacement = item->GetReplacementFormula();
  const TXVariableEntry* entry = replacement ? dict->GetEntry(replacement) : nullptr;
  // A nameless formula is edited through its text, a named variable through its name. This choice
  // also decides below between replacing and creating.
  const bool nameless = entry && entry->m_name.IsEmpty() && entry->IsFormula();
  const TXString start = !entry ? TXString() : nameless ? entry->m_formulaText : entry->m_name;
  TXFormulaTextDlg dialog(start);
  // Unchanged text counts as a cancel, so confirming it makes no new variable.
  if (dialog.DoModal() != 1 || dialog.GetText() == start) return false;
  // A text dataforge does not compile shows its message and changes nothing.
  TXFormulaError err;
  uint32_t made = 0;
  // A nameless formula is rewritten in place and keeps its number. In the other cases a new
  // nameless variable is created, so editing the text of a named one leaves that variable as it
  // was for its other users.
  if (nameless) {
    if (dict->ReplaceFormula(replacement, dialog.GetText().str(), err).Succeeded()) made = replacement;
  } else {
    made = dict->CreateFormulaVariable(dialog.GetText().str(), TXString(), err);
  }
  // Still 0 when neither way succeeded; the item keeps its former replacement.
  if (!made) {
    (void)TXMessageBox(err.m_message, txalerter::Text(21037));
    return false;
  }
  item->SetReplacementFormula(made);
  if (m_previews[row]) m_previews[row]->Redraw();
  return true;
}
