/*
 * Gives the base target its inert behaviour, so that a page can call an operation its target does
 * not support and still get a defined answer. The results belong to different families: value
 * state 2 for attributes, presence 0 for chart parts, and plain zeros for scale and chart-option
 * reads. A caller has to know which family it is reading, because 0 means something else in each.
 * The Absent overloads hold the common pattern of resetting the out-parameter and answering 2. No
 * state is kept, so the calls need no order; StyleBorderSide is a separate helper that translates
 * side numbers for derived targets.
 */
#include "layoutcore/formatdlg/format_target.h"

#include "layoutaid/border_group.h"
#include "layoutcore/model/graph_model.h"

// Defaults: a getter writes the default of its attribute (or leaves the
// out-parameter alone) and answers 2; a setter does nothing.

TXFormatTarget::~TXFormatTarget() = default;

// The two side enums are declared apart, so the mapping goes by name and does not rely on equal
// numbers. Side 3 gives kTXBorderTop and true. Test the result before using `out`.
bool TXFormatTarget::StyleBorderSide(int32_t side, TXBorderSide& out) {
  switch (side) {
    case kTXSideLeft:
      out = kTXBorderLeft;
      return true;
    case kTXSideRight:
      out = kTXBorderRight;
      return true;
    case kTXSideTop:
      out = kTXBorderTop;
      return true;
    case kTXSideBottom:
      out = kTXBorderBottom;
      return true;
    // Inner sides 5 and 6 land here along with values such as 0 or 7, and `out` keeps what it
    // held.
    default:
      return false;
  }
}

// Succeeds without looking at either argument, so an empty list or a null controller succeeds too.
// Success from this default does not mean that anything was bound.
TXSuccess TXFormatTarget::AttachSelection(const std::vector<TXFirst*>&, TXSelectionController*) {
  return TXSuccess::Success();
}

// Neither out-parameter is written. A caller that looks at the list pointer after state 2 must
// have initialised it itself.
int32_t TXFormatTarget::GetNumberFormat(TXNumberFormatIndex&, TXNumberFormatList*&) { return kTXValueAbsent; }
void TXFormatTarget::SetNumberFormat(const TXNumberFormatIndex&) {}
// The result is a yes/no answer, not a value state: 0 means no numeric content.
int32_t TXFormatTarget::IsNumericContent(int32_t) { return 0; }

namespace {
// Writing before answering gives a definite number even to a caller that ignores the state. The
// fallback is 0 unless the getter passes its own, as GetTextOrientation does.
int32_t Absent(int32_t& value, int32_t fallback = 0) {
  value = fallback;
  return kTXValueAbsent;
}
// An int32_t reference cannot bind to an int16_t variable, so the 16-bit attributes (font size,
// width, height) need this overload.
int32_t Absent(int16_t& value) {
  value = 0;
  return kTXValueAbsent;
}
// Emptying the text keeps a name read earlier from passing for this target's name.
int32_t Absent(TXString& text) {
  text.Empty();
  return kTXValueAbsent;
}
}  // namespace

int32_t TXFormatTarget::GetHAlignment(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetTextHAlignment(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetVAlignment(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetTextWrap(int32_t& value) { return Absent(value); }
// A setter override built on SetWhenChanged needs its getter overridden too. With the default
// getter the current value reads as 0 in state 2, so setting 0 would count as unchanged and write
// nothing, while setting 1 would write.
void TXFormatTarget::SetHAlignment(int32_t) {}
void TXFormatTarget::SetVAlignment(int32_t) {}
void TXFormatTarget::SetTextWrap(TXBool) {}
// 4 lies outside the orientation codes 0 to 3, so the default cannot be mistaken for a real
// orientation.
int32_t TXFormatTarget::GetTextOrientation(int32_t& value) { return Absent(value, 4); }
void TXFormatTarget::SetTextOrientation(int32_t) {}
// The selector is ignored: both of its values answer 0 with state 2.
int32_t TXFormatTarget::GetKeepFlag(int32_t& value, TXBool) { return Absent(value); }
void TXFormatTarget::SetKeepFlag(int32_t, TXBool) {}

// The whole font stays unwritten, whereas the getters for its name, size and style parts reset
// theirs. The colour getter below also leaves its argument alone.
int32_t TXFormatTarget::GetTextFont(TXFont&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetTextFontName(TXString& name) { return Absent(name); }
int32_t TXFormatTarget::GetTextFontBold(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetTextFontItalic(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetTextFontSize(int16_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetTextColor(TXRptColor&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetTextFontUnderline(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetTextFontStrikeOut(int32_t& value) { return Absent(value); }
void TXFormatTarget::SetTextFont(const TXFont&) {}
void TXFormatTarget::SetTextFontName(const TXString&) {}
void TXFormatTarget::SetTextFontBold(int32_t) {}
void TXFormatTarget::SetTextFontItalic(int32_t) {}
void TXFormatTarget::SetTextColor(const TXRptColor&) {}
void TXFormatTarget::SetTextFontSize(int16_t) {}
void TXFormatTarget::SetTextFontUnderline(int32_t) {}
void TXFormatTarget::SetTextFontStrikeOut(int32_t) {}

// The side is not checked, so 1 and 9 get the same answer. Colour and style keep the caller's
// values: a style variable holding 77 still holds 77 afterwards.
int32_t TXFormatTarget::GetBorderColor(int32_t, TXRptColor&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetBorderStyle(int32_t, int32_t&) { return kTXValueAbsent; }
void TXFormatTarget::SetBorderColor(int32_t, const TXRptColor&) {}
void TXFormatTarget::SetBorderStyle(int32_t, int32_t) {}

int32_t TXFormatTarget::GetForeColor(TXRptColor&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetBackColor(TXRptColor&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetPattern(int32_t&) { return kTXValueAbsent; }
void TXFormatTarget::SetForeColor(const TXRptColor&) {}
void TXFormatTarget::SetBackColor(const TXRptColor&) {}
void TXFormatTarget::SetPattern(const int32_t&) {}

// An empty anchor means absolute, so the untouched text says nothing here; only state 2 tells the
// caller that there is no anchor to show.
int32_t TXFormatTarget::GetHorizontalAnchor(TXString&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetVerticalAnchor(TXString&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetHorizontalPosition(int32_t&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetVerticalPosition(int32_t&) { return kTXValueAbsent; }
// The list is not cleared, so entries the caller already had in it remain.
int32_t TXFormatTarget::GetHorizontalAnchorChoices(TXListTXString&) { return kTXValueAbsent; }
int32_t TXFormatTarget::GetVerticalAnchorChoices(TXListTXString&) { return kTXValueAbsent; }
void TXFormatTarget::SetHorizontalAnchor(const TXString&) {}
void TXFormatTarget::SetVerticalAnchor(const TXString&) {}
void TXFormatTarget::SetHorizontalPosition(int32_t) {}
void TXFormatTarget::SetVerticalPosition(int32_t) {}
int32_t TXFormatTarget::GetWidth(int16_t& width) { return Absent(width); }
// Both bounds are passed by value, so the result is the only thing that comes back. The height
// version works the same way.
int32_t TXFormatTarget::GetWidthLimits(int32_t, int32_t) { return 1; }
int32_t TXFormatTarget::GetHeight(int16_t& height) { return Absent(height); }
int32_t TXFormatTarget::GetHeightLimits(int32_t, int32_t) { return 1; }
// Absent handles one out-parameter at a time, so the flag is reset by hand and the text call
// supplies the state.
int32_t TXFormatTarget::GetPositionOption(int32_t& flag, TXString& text) {
  flag = 0;
  return Absent(text);
}
void TXFormatTarget::SetWidth(int16_t) {}
void TXFormatTarget::SetWidthLimits(int32_t, int32_t) {}
void TXFormatTarget::SetHeight(int16_t) {}
void TXFormatTarget::SetHeightLimits(int32_t, int32_t) {}
void TXFormatTarget::SetPositionOption(int32_t, const TXString&) {}

int32_t TXFormatTarget::GetRowOptionB(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetRowOptionA(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetRowOptionC(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetRowOptionD(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetColumnOptionB(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetColumnOptionA(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetColumnOptionC(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetColumnOptionD(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetBlockName(TXString& name) { return Absent(name); }
int32_t TXFormatTarget::GetCalcVariableFlag(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetBlockNumber(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetBlockSpacing(int32_t& value) { return Absent(value); }
int32_t TXFormatTarget::GetCrosstabOption(int32_t& value) { return Absent(value); }
void TXFormatTarget::SetRowOptionB(int32_t) {}
void TXFormatTarget::SetRowOptionA(int32_t) {}
void TXFormatTarget::SetRowOptionC(int32_t) {}
void TXFormatTarget::SetRowOptionD(int32_t) {}
void TXFormatTarget::SetColumnOptionB(int32_t) {}
void TXFormatTarget::SetColumnOptionA(int32_t) {}
void TXFormatTarget::SetColumnOptionC(int32_t) {}
void TXFormatTarget::SetColumnOptionD(int32_t) {}
void TXFormatTarget::SetBlockName(const TXString&) {}
void TXFormatTarget::SetCalcVariableFlag(int32_t) {}
void TXFormatTarget::SetBlockNumber(int32_t) {}
void TXFormatTarget::SetBlockSpacing(int32_t) {}
void TXFormatTarget::SetCrosstabOption(int32_t) {}
// Both out-parameters are reset together, so a dictionary pointer from an earlier read cannot be
// paired with the missing variable.
int32_t TXFormatTarget::GetSectionVariable(TXVariable& variable, TXVariableDictionnary*& dictionary) {
  variable = kTXNoVariable;
  dictionary = nullptr;
  return kTXValueAbsent;
}
void TXFormatTarget::SetSectionVariable(TXVariable) {}

// The result is the automatic flag, so 0 means not automatic. The double is not written, and the
// caller needs an initial value of its own.
int32_t TXFormatTarget::GetScaleMinimum(double&) { return 0; }
int32_t TXFormatTarget::GetScaleMaximum(double&) { return 0; }
int32_t TXFormatTarget::GetScaleMajorUnit(double&) { return 0; }
void TXFormatTarget::SetScaleMinimum(TXBool, double) {}
void TXFormatTarget::SetScaleMaximum(TXBool, double) {}
void TXFormatTarget::SetScaleMajorUnit(TXBool, double) {}
void TXFormatTarget::SetScaleType(int32_t) {}
void TXFormatTarget::SetLegendPosition(int32_t) {}
// Presence none has the same number as kTXValueOne, but no style or colour is written. Read the
// result as a presence state.
int32_t TXFormatTarget::GetLine(int32_t&, TXRptColor&) { return kTXPresenceNone; }
void TXFormatTarget::SetLine(int32_t, int32_t, const TXRptColor&) {}
int32_t TXFormatTarget::GetArea(int32_t&, TXRptColor&, TXRptColor&) { return kTXPresenceNone; }
void TXFormatTarget::SetArea(int32_t, int32_t, const TXRptColor&, const TXRptColor&) {}
void TXFormatTarget::SetMajorUnitMode(int32_t) {}
int32_t TXFormatTarget::GetMarker(int32_t&) { return kTXPresenceNone; }
void TXFormatTarget::SetMarker(int32_t, int32_t) {}
int32_t TXFormatTarget::GetMarkerColor(TXRptColor&) { return kTXPresenceNone; }
void TXFormatTarget::SetMarkerColor(const TXRptColor&) {}

void TXFormatTarget::SetGraphType(int32_t) {}
void TXFormatTarget::ShowLegend(TXBool) {}
void TXFormatTarget::ShowTitle(TXBool) {}
// Unlike the other text getters, this one writes a non-empty text and answers 0.
int32_t TXFormatTarget::GetTitleFormula(TXString& formula) {
  formula = "Formula";
  return 0;
}
void TXFormatTarget::SetTitleFormula(TXString) {}
void TXFormatTarget::ShowAxis2(TXBool) {}
void TXFormatTarget::ShowAxis1(TXBool) {}
void TXFormatTarget::ShowAxis0(TXBool) {}
void TXFormatTarget::ShowSecondaryAxis(TXBool) {}
void TXFormatTarget::ShowWall0(TXBool) {}
void TXFormatTarget::ShowWall1(TXBool) {}
void TXFormatTarget::ShowWall2(TXBool) {}
// The assignment is also the result, so the value and the answer are both 0. The getters down to
// GetAutoScaling follow this pattern.
int32_t TXFormatTarget::GetElevation(int16_t& value) { return value = 0; }
void TXFormatTarget::SetElevation(int16_t) {}
int32_t TXFormatTarget::GetRotation(int16_t& value) { return value = 0; }
void TXFormatTarget::SetRotation(int16_t) {}
int32_t TXFormatTarget::GetHeightPercent(int16_t& value) { return value = 0; }
void TXFormatTarget::SetHeightPercent(int16_t) {}
int32_t TXFormatTarget::GetPerspective(int16_t& value) { return value = 0; }
void TXFormatTarget::SetPerspective(int16_t) {}
int32_t TXFormatTarget::GetOrthogonalAxes(int32_t& value) { return value = 0; }
void TXFormatTarget::SetOrthogonalAxes(int32_t) {}
int32_t TXFormatTarget::GetAutoScaling(int32_t& value) { return value = 0; }
void TXFormatTarget::SetAutoScaling(int32_t) {}
// Clearing the model keeps groups from an earlier use from being shown as this target's chart.
void TXFormatTarget::GetGraphModel(TXGraphModel& model) { model.RemoveAll(); }
// The model is left as the caller passed it, and the failure is the only sign that nothing was
// built. The copy variant does the same.
TXSuccess TXFormatTarget::BuildFromModel(TXGraphModel&, int32_t) { return TXSuccess::Failure(); }
TXSuccess TXFormatTarget::BuildFromModelCopy(TXGraphModel&) { return TXSuccess::Failure(); }

// 0 means no key, and the caller's text is left alone.
int32_t TXFormatTarget::GetDialogKey(TXString&) { return 0; }
