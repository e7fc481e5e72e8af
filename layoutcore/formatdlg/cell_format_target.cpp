/*
 * Reads and writes the formatting of the selected cells for the pages of the format sheet.
 * AttachSelection comes first, since the cells, owner block and report it stores serve all later
 * calls. A getter folds the cells' values into one value and a state (one, mixed or absent), and
 * the matching setter uses the same reading to decide whether anything changes. Borders take one
 * of two paths: straight to the cell styles, or in tables and crosstabs through an accumulator
 * that reaches the cells only in ApplyChanges. TXFormatSelectedCells ties this together for one
 * run of the sheet.
 */
#include "layoutcore/formatdlg/cell_format_target.h"

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutaid/cell_style.h"
#include "layoutcore/document/report.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/cell_range_borders.h"
#include "layoutcore/model/report_block_fmt.h"
#include "layoutcore/model/report_zone_alt_fmt.h"
#include "utilkit/ptr_array.h"
#include "widgetkit/dialog.h"

namespace {

// Position, size and the keep flag raise the layout level, as does text wrap in some block kinds.
// The other setters raise the style level.
constexpr int kStyleLevel = TXBlockFmt::kLevelAppearance;
constexpr int kLayoutLevel = TXBlockFmt::kLevelGeometry;

// The accumulator's border of a side (1-6).
TXCellRangeBorders::Which AccumulatorSide(int32_t side) {
  switch (side) {
    case kTXSideLeft:
      return TXCellRangeBorders::kOuterLeft;
    case kTXSideRight:
      return TXCellRangeBorders::kOuterRight;
    case kTXSideTop:
      return TXCellRangeBorders::kOuterTop;
    case kTXSideBottom:
      return TXCellRangeBorders::kOuterBottom;
    case kTXSideInnerVertical:
      return TXCellRangeBorders::kInnerVertical;
    // Stands for side 6. RangeBorder has already turned away numbers outside 1 to 6, so nothing
    // else arrives here.
    default:
      return TXCellRangeBorders::kInnerHorizontal;
  }
}

bool IsInnerSide(int32_t side) { return side == kTXSideInnerVertical || side == kTXSideInnerHorizontal; }

// The outer segment of a style's side as the page shows it: an absent (or
// undefined) border reads as style 1 in the group's default colour.
TXBorder ShownBorder(const TXCellStyle& style, TXBorderSide side) {
  const TXBorderGroup* group = style.GetBorderGroup();
  // Segment 0 is also the one the border setters create and change, so reading and writing meet on
  // the same border.
  const TXBorder* b = group->GetPtrBorder(side, 0);
  if (b && b->IsDefined()) return *b;
  // A temporary is returned, so reading a missing border does not add one to the style.
  return TXBorder(TXBorder::kStyleNoLine, group->GetDefaultColor());
}

// Gives exactly 0 or 1 whatever the mask's value is, so that the result compares equal to the 0 or
// 1 the setters pass.
int32_t Bit(const TXCellStyle& s, uint8_t bit) { return (s.GetTextFont().GetStyle() & bit) != 0 ? 1 : 0; }

}  // namespace

TXCellFormatTarget::TXCellFormatTarget() = default;
TXCellFormatTarget::~TXCellFormatTarget() = default;

TXSuccess TXCellFormatTarget::AttachSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection) {
  m_cells.clear();
  for (TXFirst* object : objects) {
    // Objects of other types give null here and are passed over, as are cell objects of another
    // kind.
    auto* cell = dynamic_cast<TXCellFmt*>(object);
    if (cell && cell->m_nKind == TXSectionCapItemFmt::kCellItem) m_cells.push_back(cell);
  }
  m_hasFreeCell = false;
  if (selection)
    for (int i = 0; i < selection->GetCount(); ++i)
      if (selection->GetEntryKind(i) == 3) m_hasFreeCell = true;
  // Set before the test for an empty list, so a sheet opened without cells still has its report
  // for ApplyChanges and the number format list.
  m_report = selection ? selection->GetReport() : nullptr;
  if (m_cells.empty()) return TXSuccess::Failure();
  // The first cell stands for all: its owner decides the border path and the wrap level, and
  // receives every change level raised later.
  m_owner = m_cells.front()->GetOwnerFormat();
  if (!m_report) m_report = dynamic_cast<_TXReport*>(m_cells.front()->GetReport());
  const int kind = m_owner ? m_owner->GetBlockKind() : 0;
  // Chooses the path of all border calls: the range accumulator when true, the single cell styles
  // when false.
  m_innerBorders = kind == TXBlockFmt::kTable || kind == TXBlockFmt::kCrosstab;
  return TXSuccess::Success();
}

// The list is built anew on each call and owns nothing. It can be shorter than m_cells.
std::vector<TXCellStyle*> TXCellFormatTarget::Styles() const {
  std::vector<TXCellStyle*> styles;
  for (TXCellFmt* cell : m_cells)
    if (TXCellStyle* s = cell->GetCellStyle()) styles.push_back(s);
  return styles;
}

// CompareOver brings the values read from all styles down to one value in out and the returned
// state. The cast lets a reader return another integer type than the page asks for, as with the
// font size.
template <class T, class Read>
int32_t TXCellFormatTarget::GetStyle(T& out, Read read) {
  return CompareOver(Styles(), out, [&](TXCellStyle* s) { return static_cast<T>(read(*s)); });
}

// The read function must return the property as its getter shows it, since the new value is
// compared with that result. If the two differed, an unchanged value could count as a change, or a
// real change be missed. The write function then goes over every style, including those that
// already had the value.
template <class T, class Read, class Write>
void TXCellFormatTarget::SetStyle(const T& value, int level, Read read, Write write) {
  (void)SetWhenChanged(
      value, [&](T& current) { return GetStyle(current, read); }, [&] { Raise(level); },
      [&] {
        for (TXCellStyle* s : Styles()) write(*s);
      });
}

void TXCellFormatTarget::Raise(int level) { TXBlockFmt::PropagateChangeLevel(m_owner, level); }

void TXCellFormatTarget::ApplyChanges(TXBool refreshNow) {
  // The accumulator exists only once a border was read or set, and the flag is raised only by a
  // setter that changed it, so merely showing the border page writes nothing to the cells.
  if (m_borders && m_bordersChanged) {
    TXPtrArray selection;
    for (TXCellFmt* cell : m_cells) selection.Add(cell);
    m_borders->ApplyToCells(selection, m_owner, *m_borders);
    // The border setters of this path raise no level themselves because the cells stay unchanged
    // until here. It has to happen before UpdateLayout below, so that the layout pass sees the
    // change.
    Raise(kStyleLevel);
    // The accumulator is kept, so later edits build on it, while a second Apply without edits
    // writes nothing.
    m_bordersChanged = false;
  }
  if (!m_report) return;
  // A compute that fails keeps the old layout and its level for the next pass.
  if (refreshNow) (void)m_report->UpdateLayout(nullptr);
  // Reached with or without a new layout, and also when the layout fails.
  m_report->EndUserAction(1);
}

// ---- number format

int32_t TXCellFormatTarget::GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) {
  // Filled in before the test for cells, so the page gets the report's formats even when no cell
  // is selected.
  formats = m_report ? m_report->GetNumberFormatList() : nullptr;
  if (m_cells.empty()) return kTXValueAbsent;
  return GetStyle(format, [](const TXCellStyle& s) { return s.GetNumberFormat(); });
}

void TXCellFormatTarget::SetNumberFormat(const TXNumberFormatIndex& format) {
  SetStyle(format, kStyleLevel, [](const TXCellStyle& s) { return s.GetNumberFormat(); },
           [&](TXCellStyle& s) { s.SetNumberFormat(format); });
}

// A change in the list can alter how cells look while their format index stays the same, so the
// level is raised without comparing anything.
void TXCellFormatTarget::NumberFormatsChanged() { Raise(kStyleLevel); }

// Answers 1 as soon as one cell shows a number, a date or the type kTXDataOther. Cells without a
// variable are skipped, so a selection of a plain cell and a date cell gives 1. Without an owner
// or dictionary the answer is 0.
int32_t TXCellFormatTarget::IsNumericContent(int32_t) {
  TXVariableDictionnary* dictionary = m_owner ? m_owner->GetDictionary() : nullptr;
  if (!dictionary) return 0;
  for (TXCellFmt* cell : m_cells) {
    TXVariable variable = kTXNoVariable;
    if (!cell->TryGetVariable(variable)) continue;
    const TXVariableEntry* entry = dictionary->GetEntry(variable);
    // A variable missing from the dictionary counts as type 0 and the search goes on.
    const int32_t type = entry ? entry->GetDataType() : 0;
    if (type == kTXDataNumber || type == kTXDataDate || type == kTXDataOther) return 1;
  }
  return 0;
}

// ---- alignment

int32_t TXCellFormatTarget::GetHAlignment(int32_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return s.GetHAlignment(); });
}

int32_t TXCellFormatTarget::GetVAlignment(int32_t& value) {
  // A stored 0 is shown as 2, so a cell with 0 and a cell with 2 agree instead of reading as
  // mixed.
  return GetStyle(value, [](const TXCellStyle& s) { return s.GetVAlignment() == 0 ? 2 : s.GetVAlignment(); });
}

int32_t TXCellFormatTarget::GetTextWrap(int32_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return s.GetTextWrapStatus() ? 1 : 0; });
}

void TXCellFormatTarget::SetHAlignment(int32_t value) {
  SetStyle(value, kStyleLevel, [](const TXCellStyle& s) { return s.GetHAlignment(); },
           [&](TXCellStyle& s) { s.SetHAlignment(value); });
}

void TXCellFormatTarget::SetVAlignment(int32_t value) {
  // The same mapping of 0 to 2 as in GetVAlignment. Setting 2 on cells that store 0 is therefore
  // no change and leaves the 0 in place.
  SetStyle(value, kStyleLevel, [](const TXCellStyle& s) { return s.GetVAlignment() == 0 ? 2 : s.GetVAlignment(); },
           [&](TXCellStyle& s) { s.SetVAlignment(value); });
}

void TXCellFormatTarget::SetTextWrap(TXBool value) {
  const int kind = m_owner ? m_owner->GetBlockKind() : 0;
  // In these two block kinds a wrap change counts as a change of geometry, elsewhere only of
  // appearance.
  const int level = kind == TXBlockFmt::kFreeForm || kind == TXBlockFmt::kCrosstabAlt ? kLayoutLevel : kStyleLevel;
  const int32_t wrap = value ? 1 : 0;
  SetStyle(wrap, level, [](const TXCellStyle& s) { return s.GetTextWrapStatus() ? 1 : 0; },
           [&](TXCellStyle& s) { s.SetTextWrapStatus(value ? TXTrue : TXFalse); });
}

// One cell in a zone of table kind is enough to make the flag absent for the whole selection. The
// flag lives on the cell and not on its style, so cells without a style count too.
int32_t TXCellFormatTarget::GetKeepFlag(int32_t& value, TXBool) {
  for (TXCellFmt* cell : m_cells)
    if (cell->m_pZoneAlt && cell->m_pZoneAlt->IsOwnerTableKind()) {
      value = 0;
      return kTXValueAbsent;
    }
  return CompareOver(m_cells, value, [](TXCellFmt* c) { return static_cast<int32_t>(c->m_nPageFlag); });
}

void TXCellFormatTarget::SetKeepFlag(int32_t value, TXBool which) {
  (void)SetWhenChanged(
      value, [&](int32_t& current) { return GetKeepFlag(current, which); }, [&] { Raise(kLayoutLevel); },
      [&] {
        for (TXCellFmt* cell : m_cells) cell->m_nPageFlag = static_cast<uint32_t>(value);
      });
}

// ---- font

int32_t TXCellFormatTarget::GetTextFont(TXFont& font) {
  return GetStyle(font, [](const TXCellStyle& s) { return s.GetTextFont(); });
}

int32_t TXCellFormatTarget::GetTextFontName(TXString& name) {
  const int32_t state = GetStyle(name, [](const TXCellStyle& s) { return s.GetTextFont().GetName(); });
  // An empty name shared by all styles is reported as mixed, so the page does not take it for a
  // real font name. With no style at all the state is passed on as it is.
  return state == kTXValueOne && name.IsEmpty() && !Styles().empty() ? kTXValueMixed : state;
}

int32_t TXCellFormatTarget::GetTextFontBold(int32_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return Bit(s, TXFont::kBold); });
}
int32_t TXCellFormatTarget::GetTextFontItalic(int32_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return Bit(s, TXFont::kItalic); });
}
int32_t TXCellFormatTarget::GetTextFontUnderline(int32_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return Bit(s, TXFont::kUnderline); });
}
int32_t TXCellFormatTarget::GetTextFontStrikeOut(int32_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return Bit(s, TXFont::kStrikeOut); });
}
int32_t TXCellFormatTarget::GetTextFontSize(int16_t& value) {
  return GetStyle(value, [](const TXCellStyle& s) { return s.GetTextFont().GetSize(); });
}
int32_t TXCellFormatTarget::GetTextColor(TXRptColor& color) {
  return GetStyle(color, [](const TXCellStyle& s) { return s.GetTextColor(); });
}

// Replaces the whole font of every cell, name, size and style bits together. The setters below
// each pass on one attribute, so cells with different sizes can be made bold without evening out
// their sizes.
void TXCellFormatTarget::SetTextFont(const TXFont& font) {
  SetStyle(font, kStyleLevel, [](const TXCellStyle& s) { return s.GetTextFont(); },
           [&](TXCellStyle& s) { s.SetTextFont(font); });
}

void TXCellFormatTarget::SetTextFontName(const TXString& name) {
  SetStyle(name, kStyleLevel, [](const TXCellStyle& s) { return s.GetTextFont().GetName(); },
           [&](TXCellStyle& s) { s.SetTextFontName(name); });
}

void TXCellFormatTarget::SetTextFontBold(int32_t value) {
  // Any nonzero value becomes 1, to match what Bit returns. A raw 5 would otherwise differ from a
  // font that is already bold.
  const int32_t on = value ? 1 : 0;
  SetStyle(on, kStyleLevel, [](const TXCellStyle& s) { return Bit(s, TXFont::kBold); },
           [&](TXCellStyle& s) { s.SetTextFontBold(on != 0); });
}
void TXCellFormatTarget::SetTextFontItalic(int32_t value) {
  const int32_t on = value ? 1 : 0;
  SetStyle(on, kStyleLevel, [](const TXCellStyle& s) { return Bit(s, TXFont::kItalic); },
           [&](TXCellStyle& s) { s.SetTextFontItalic(on != 0); });
}
void TXCellFormatTarget::SetTextFontUnderline(int32_t value) {
  const int32_t on = value ? 1 : 0;
  SetStyle(on, kStyleLevel, [](const TXCellStyle& s) { return Bit(s, TXFont::kUnderline); },
           [&](TXCellStyle& s) { s.SetTextFontUnderline(on != 0); });
}
void TXCellFormatTarget::SetTextFontStrikeOut(int32_t value) {
  const int32_t on = value ? 1 : 0;
  SetStyle(on, kStyleLevel, [](const TXCellStyle& s) { return Bit(s, TXFont::kStrikeOut); },
           [&](TXCellStyle& s) { s.SetTextFontStrikeOut(on != 0); });
}
void TXCellFormatTarget::SetTextColor(const TXRptColor& color) {
  SetStyle(color, kStyleLevel, [](const TXCellStyle& s) { return s.GetTextColor(); },
           [&](TXCellStyle& s) { s.SetTextColor(color); });
}
void TXCellFormatTarget::SetTextFontSize(int16_t value) {
  SetStyle(value, kStyleLevel, [](const TXCellStyle& s) { return static_cast<int16_t>(s.GetTextFont().GetSize()); },
           [&](TXCellStyle& s) { s.SetTextFontSize(static_cast<uint16_t>(value)); });
}

// ---- borders

TXCellRangeBorders& TXCellFormatTarget::Accumulator() {
  // Even a getter can be the first to come here, so m_cells and m_owner must be set before any
  // border call in a table or crosstab. Later calls work on the same accumulator: a getter sees
  // edits not yet applied, but not changes made to the cells by other means.
  if (!m_borders) {
    m_borders = std::make_unique<TXCellRangeBorders>();
    TXPtrArray selection;
    for (TXCellFmt* cell : m_cells) selection.Add(cell);
    m_borders->CollectFromCells(selection, m_owner);
    m_bordersChanged = false;
  }
  return *m_borders;
}

TXBorder* TXCellFormatTarget::RangeBorder(int32_t side) {
  // Needed because AccumulatorSide turns any unknown number into the inner horizontal border: side
  // 7 would otherwise edit side 6.
  if (side < kTXSideLeft || side > kTXSideInnerHorizontal) return nullptr;
  return &Accumulator().GetBorder(AccumulatorSide(side));
}

template <class Read>
int32_t TXCellFormatTarget::ReadRange(int32_t side, Read read) {
  const TXBorder* b = RangeBorder(side);
  // Only the inner sides have to be defined. An undefined outer border is still read, and this
  // path never answers mixed, since the accumulator holds a single border for each side.
  if (!b || (IsInnerSide(side) && !b->IsDefined())) return kTXValueAbsent;
  read(*b);
  return kTXValueOne;
}

int32_t TXCellFormatTarget::GetBorderColor(int32_t side, TXRptColor& color) {
  // The accumulator already covers the whole range, so the styles are not compared one by one
  // here.
  if (m_innerBorders) return ReadRange(side, [&](const TXBorder& b) { color = b.GetColor(); });
  TXBorderSide s;
  // When StyleBorderSide refuses the side, the answer is absent and s is not used.
  if (!StyleBorderSide(side, s)) return kTXValueAbsent;
  return GetStyle(color, [s](const TXCellStyle& style) { return ShownBorder(style, s).GetColor(); });
}

int32_t TXCellFormatTarget::GetBorderStyle(int32_t side, int32_t& style) {
  if (m_innerBorders) return ReadRange(side, [&](const TXBorder& b) { style = b.GetStyle(); });
  TXBorderSide s;
  if (!StyleBorderSide(side, s)) return kTXValueAbsent;
  return GetStyle(style, [s](const TXCellStyle& st) { return ShownBorder(st, s).GetStyle(); });
}

void TXCellFormatTarget::SetBorderColor(int32_t side, const TXRptColor& color) {
  if (m_innerBorders) {
    TXBorder* b = RangeBorder(side);
    // A colour that is not defined is written even if the stored value happens to equal the new
    // one.
    if (!b || (b->IsColorDefined() && b->GetColor() == color)) return;
    b->SetColor(color);
    m_bordersChanged = true;
    return;
  }
  TXBorderSide s;
  if (!StyleBorderSide(side, s)) return;
  // Compares with the colour as shown, so the group's default colour on a missing border counts as
  // already set.
  SetStyle(color, kStyleLevel, [s](const TXCellStyle& st) { return ShownBorder(st, s).GetColor(); },
           [&](TXCellStyle& st) {
             if (TXBorder* b = st.GetBorderGroup()->CreateIfMissingBorder(s, 0)) b->SetColor(color);
           });
}

void TXCellFormatTarget::SetBorderStyle(int32_t side, int32_t style) {
  if (m_innerBorders) {
    TXBorder* b = RangeBorder(side);
    // The flag stays down when the style is the same, which spares ApplyChanges a rewrite of the
    // cells.
    if (!b || b->GetStyle() == style) return;
    b->SetStyle(style);
    m_bordersChanged = true;
    return;
  }
  TXBorderSide s;
  if (!StyleBorderSide(side, s)) return;
  SetStyle(style, kStyleLevel, [s](const TXCellStyle& st) { return ShownBorder(st, s).GetStyle(); },
           [&](TXCellStyle& st) {
             // A style whose group yields no border is left as it is, and the other styles are
             // still written.
             if (TXBorder* b = st.GetBorderGroup()->CreateIfMissingBorder(s, 0)) {
               b->SetStyle(style);
               // ShownBorder passes over borders that are not defined and shows style 1 instead,
               // so a newly created border has to be marked to become visible on the page.
               b->SetDefined(true);
             }
           });
}

// ---- shading

int32_t TXCellFormatTarget::GetForeColor(TXRptColor& color) {
  return GetStyle(color, [](const TXCellStyle& s) { return s.GetForeColor(); });
}
int32_t TXCellFormatTarget::GetBackColor(TXRptColor& color) {
  return GetStyle(color, [](const TXCellStyle& s) { return s.GetBackColor(); });
}
int32_t TXCellFormatTarget::GetPattern(int32_t& pattern) {
  return GetStyle(pattern, [](const TXCellStyle& s) { return s.GetPattern(); });
}
void TXCellFormatTarget::SetForeColor(const TXRptColor& color) {
  SetStyle(color, kStyleLevel, [](const TXCellStyle& s) { return s.GetForeColor(); },
           [&](TXCellStyle& s) { s.SetForeColor(color); });
}
void TXCellFormatTarget::SetBackColor(const TXRptColor& color) {
  SetStyle(color, kStyleLevel, [](const TXCellStyle& s) { return s.GetBackColor(); },
           [&](TXCellStyle& s) { s.SetBackColor(color); });
}
void TXCellFormatTarget::SetPattern(const int32_t& pattern) {
  // The copy keeps the comparison and all the writes on one value, even if the reference points to
  // something that changes meanwhile.
  const int32_t value = pattern;
  SetStyle(value, kStyleLevel, [](const TXCellStyle& s) { return s.GetPattern(); },
           [&](TXCellStyle& s) { s.SetPattern(value); });
}

// ---- size and position

int32_t TXCellFormatTarget::GetHorizontalAnchor(TXString& anchor) {
  anchor.Empty();
  return kTXValueOne;
}
int32_t TXCellFormatTarget::GetVerticalAnchor(TXString& anchor) {
  anchor.Empty();
  return kTXValueOne;
}
int32_t TXCellFormatTarget::GetHorizontalPosition(int32_t& position) {
  return CompareOver(m_cells, position, [](TXCellFmt* c) { return c->m_position.x; });
}
int32_t TXCellFormatTarget::GetVerticalPosition(int32_t& position) {
  return CompareOver(m_cells, position, [](TXCellFmt* c) { return c->m_position.y; });
}

void TXCellFormatTarget::SetHorizontalPosition(int32_t position) {
  (void)SetWhenChanged(
      position, [&](int32_t& current) { return GetHorizontalPosition(current); }, [&] { Raise(kLayoutLevel); },
      [&] {
        // SetLeft takes a full point, so each cell passes its own y. Cells at (10, 5) and (30, 9)
        // with position 20 get (20, 5) and (20, 9): they line up on the left and keep their
        // heights on the page.
        for (TXCellFmt* c : m_cells) c->SetLeft({position, c->m_position.y});
      });
}
void TXCellFormatTarget::SetVerticalPosition(int32_t position) {
  (void)SetWhenChanged(
      position, [&](int32_t& current) { return GetVerticalPosition(current); }, [&] { Raise(kLayoutLevel); },
      [&] {
        // The counterpart for y, where each cell keeps its own x.
        for (TXCellFmt* c : m_cells) c->SetTop({c->m_position.x, position});
      });
}

int32_t TXCellFormatTarget::GetWidth(int16_t& width) {
  return CompareOver(m_cells, width, [](TXCellFmt* c) { return static_cast<int16_t>(c->GetWidth()); });
}
int32_t TXCellFormatTarget::GetHeight(int16_t& height) {
  return CompareOver(m_cells, height, [](TXCellFmt* c) { return static_cast<int16_t>(c->GetHeight()); });
}
// Once the width differs from the shared one, or the widths are mixed, every cell gets the same
// width. Cells 100 and 200 wide set to 150 both end at 150.
void TXCellFormatTarget::SetWidth(int16_t width) {
  (void)SetWhenChanged(
      width, [&](int16_t& current) { return GetWidth(current); }, [&] { Raise(kLayoutLevel); },
      [&] {
        for (TXCellFmt* c : m_cells) c->SetWidth(width);
      });
}
void TXCellFormatTarget::SetHeight(int16_t height) {
  (void)SetWhenChanged(
      height, [&](int16_t& current) { return GetHeight(current); }, [&] { Raise(kLayoutLevel); },
      [&] {
        for (TXCellFmt* c : m_cells) c->SetHeight(height);
      });
}

int32_t TXCellFormatTarget::GetDialogKey(TXString& key) {
  key = "Cell Format Dlg";
  return 1;
}

// ---------------------------------------------------------------------------

int16_t TXFormatSelectedCells(TXSelectionController* selection) {
  // Without a controller there is neither a selection nor a report, so no sheet is shown.
  if (!selection) return TXDialog::kAborted;
  std::vector<TXFirst*> objects;
  (void)selection->CollectSelectedObjects(objects);
  TXCellFormatTarget target;
  // Without a cell the sheet still opens; its pages read no value.
  (void)target.AttachSelection(objects, selection);
  _TXReport* report = target.GetReport() ? target.GetReport() : selection->GetReport();
  TXFormatSheetOpening how;
  // The sheet gets a plain pointer to this local object, which therefore has to live until
  // TXRunFormatSheet returns.
  how.target = &target;
  how.captionTextId = 20525;
  how.report = report;
  how.actionTextId = 21070;
  const int16_t result = TXRunFormatSheet(how);
  // OK leaves the relayout to the view; do it now so what was set shows.
  if (result == 1 && report) (void)report->UpdateLayout(nullptr);
  return result;
}
