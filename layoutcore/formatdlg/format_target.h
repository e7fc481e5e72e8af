#pragma once
// TXFormatTarget: what the Format sheet and its pages talk to instead of the
// report objects. A concrete target wraps a selection (cells, blocks,
// sections, an alerter's style copy, a chart part), says which pages exist,
// reads each attribute with a value state and writes edits back, raising
// the change level of what it edited only when a value really changes.
//
//   TXCellFormatTarget target;
//   (void)target.AttachSelection(objects, selection);   // the opener binds it
//   TXFont font;
//   if (target.GetTextFont(font) == kTXValueMixed) ...  // the pages read
//   target.BeginApply();                                // OK / Apply
//   target.SetTextFontName("Times New Roman");          // only what changed
//   target.ApplyChanges(TXFalse);
//
// Value state, the result of most getters: 0 one value (written to the
// out-parameter), 1 the selected objects differ (the out-parameter holds the
// first object's value), 2 the attribute does not apply (the out-parameter
// holds the default this base answers). Presence state (chart lines, areas,
// markers): 0 none, 1 automatic, 2 custom. Border sides: 1 left, 2 right,
// 3 top, 4 bottom, 5 inner vertical, 6 inner horizontal. Page queries answer
// non-zero when the page exists.
//
// The base holds no data; every default answers "absent" or "does not
// apply", so a target overrides only the operations of its pages. The sheet
// and the pages borrow the target; the opener owns it. New operations go at
// the end.

#include <cstdint>
#include <vector>

#include "dataforge/dictionary/variable.h"
#include "fndkit/containers.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "layoutaid/font.h"
#include "layoutaid/number_format_index.h"
#include "layoutaid/rpt_color.h"

enum TXBorderSide : int32_t;  // layoutaid's sides of a style's border group
class TXGraphModel;
class TXNumberFormatList;
class TXSelectionController;
class TXVariableDictionnary;
class TXStructureNode;

// Value states.
inline constexpr int32_t kTXValueOne = 0;
inline constexpr int32_t kTXValueMixed = 1;
inline constexpr int32_t kTXValueAbsent = 2;

// Presence states of chart lines, areas and markers.
inline constexpr int32_t kTXPresenceNone = 0;
inline constexpr int32_t kTXPresenceAutomatic = 1;
inline constexpr int32_t kTXPresenceCustom = 2;

// Border sides.
enum TXFormatBorderSide : int32_t {
  kTXSideLeft = 1,
  kTXSideRight = 2,
  kTXSideTop = 3,
  kTXSideBottom = 4,
  kTXSideInnerVertical = 5,
  kTXSideInnerHorizontal = 6,
};

class TXFormatTarget : public TXFirst {
 public:
  TXFormatTarget() = default;
  ~TXFormatTarget() override;
  TXFormatTarget(const TXFormatTarget&) = delete;
  TXFormatTarget& operator=(const TXFormatTarget&) = delete;

  // ---- attach
  // Binds the target to the controller's current selection (cell and block
  // targets; the others have an Attach of their own). Default: success, no
  // binding.
  virtual TXSuccess AttachSelection(const std::vector<TXFirst*>& objects, TXSelectionController* selection);

  // ---- page queries (non-zero: the sheet builds the page)
  virtual int32_t HasNumberPage() { return 0; }
  virtual int32_t HasAlignmentPage() { return 0; }
  virtual int32_t HasFontPage() { return 0; }
  virtual int32_t HasBorderPage() { return 0; }
  virtual int32_t HasShadingPage() { return 0; }
  virtual int32_t HasSizePage() { return 0; }
  // Not asked by the sheet: the size page shows width and height only when
  // this answers non-zero.
  virtual int32_t HasCells() { return 0; }
  virtual int32_t HasBlockPage() { return 0; }
  virtual int32_t HasItemsPage() { return 0; }
  virtual int32_t HasBlockContentsPage() { return 0; }
  virtual int32_t HasChartOptionsPage() { return 0; }
  virtual int32_t HasChartDataPage() { return 0; }

  // ---- sheet control
  // Whether the sheet offers Apply (and applies without closing).
  virtual int32_t IsApplyAllowed() { return 1; }
  // Finishes an edit after the pages wrote their values: refreshNow is 0
  // after OK, 1 after Apply. May run several times while the sheet is open.
  virtual void ApplyChanges(TXBool refreshNow) = 0;
  // Called before the pages write their values.
  virtual void BeginApply() = 0;

  // ---- number format
  // `formats` receives the number-format list the page offers.
  virtual int32_t GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats);
  virtual void SetNumberFormat(const TXNumberFormatIndex& format);
  // Called after the user edited the number-format list.
  virtual void NumberFormatsChanged() {}
  // Non-zero when a selected cell shows a numeric or date variable.
  virtual int32_t IsNumericContent(int32_t ignored);

  // ---- alignment
  virtual int32_t GetHAlignment(int32_t& value);
  // Horizontal alignment of chart texts (asked when GetHAlignment answers 2).
  virtual int32_t GetTextHAlignment(int32_t& value);
  virtual int32_t GetVAlignment(int32_t& value);
  // Word wrap (chart titles: text orientation).
  virtual int32_t GetTextWrap(int32_t& value);
  virtual void SetHAlignment(int32_t value);
  virtual void SetVAlignment(int32_t value);
  virtual void SetTextWrap(TXBool value);
  // Codes 0-3; default 4 with state 2.
  virtual int32_t GetTextOrientation(int32_t& value);
  virtual void SetTextOrientation(int32_t value);
  // The item flag word the alignment page shows as its last check box.
  virtual int32_t GetKeepFlag(int32_t& value, TXBool which);
  virtual void SetKeepFlag(int32_t value, TXBool which);

  // ---- font (style byte: bit 0 bold, 1 italic, 2 underline, 3 strike-out)
  virtual int32_t GetTextFont(TXFont& font);
  virtual int32_t GetTextFontName(TXString& name);
  virtual int32_t GetTextFontBold(int32_t& value);
  virtual int32_t GetTextFontItalic(int32_t& value);
  virtual int32_t GetTextFontSize(int16_t& value);
  virtual int32_t GetTextColor(TXRptColor& color);
  virtual int32_t GetTextFontUnderline(int32_t& value);
  virtual int32_t GetTextFontStrikeOut(int32_t& value);
  virtual void SetTextFont(const TXFont& font);
  virtual void SetTextFontName(const TXString& name);
  virtual void SetTextFontBold(int32_t value);
  virtual void SetTextFontItalic(int32_t value);
  virtual void SetTextColor(const TXRptColor& color);
  virtual void SetTextFontSize(int16_t value);
  virtual void SetTextFontUnderline(int32_t value);
  virtual void SetTextFontStrikeOut(int32_t value);

  // ---- borders (side: TXFormatBorderSide; style: the 4-bit code of TXBorder, an
  // absent border reads as style 1)
  virtual int32_t GetBorderColor(int32_t side, TXRptColor& color);
  virtual int32_t GetBorderStyle(int32_t side, int32_t& style);
  virtual void SetBorderColor(int32_t side, const TXRptColor& color);
  virtual void SetBorderStyle(int32_t side, int32_t style);

  // ---- shading (pattern: the TXGUIPattern code of the cell style)
  virtual int32_t GetForeColor(TXRptColor& color);
  virtual int32_t GetBackColor(TXRptColor& color);
  virtual int32_t GetPattern(int32_t& pattern);
  virtual void SetForeColor(const TXRptColor& color);
  virtual void SetBackColor(const TXRptColor& color);
  virtual void SetPattern(const int32_t& pattern);
  // Take a colour back to undefined (alerter styles).
  virtual void ResetForeColor() {}
  virtual void ResetBackColor() {}

  // ---- size and position (an anchor is the name of the item attached to on
  // that axis, empty = absolute)
  virtual int32_t GetHorizontalAnchor(TXString& anchor);
  virtual int32_t GetVerticalAnchor(TXString& anchor);
  virtual int32_t GetHorizontalPosition(int32_t& position);
  virtual int32_t GetVerticalPosition(int32_t& position);
  virtual int32_t GetHorizontalAnchorChoices(TXListTXString& choices);
  virtual int32_t GetVerticalAnchorChoices(TXListTXString& choices);
  virtual void SetHorizontalAnchor(const TXString& anchor);
  virtual void SetVerticalAnchor(const TXString& anchor);
  virtual void SetHorizontalPosition(int32_t position);
  virtual void SetVerticalPosition(int32_t position);
  virtual int32_t GetWidth(int16_t& width);
  virtual int32_t GetWidthLimits(int32_t low, int32_t high);
  virtual int32_t GetHeight(int16_t& height);
  virtual int32_t GetHeightLimits(int32_t low, int32_t high);
  // A flag and a text whose controls the size page keeps hidden.
  virtual int32_t GetPositionOption(int32_t& flag, TXString& text);
  virtual void SetWidth(int16_t width);
  virtual void SetWidthLimits(int32_t low, int32_t high);
  virtual void SetHeight(int16_t height);
  virtual void SetHeightLimits(int32_t low, int32_t high);
  virtual void SetPositionOption(int32_t flag, const TXString& text);

  // ---- block (tables and crosstabs; sections hold options A and B of
  // their axis)
  virtual int32_t GetRowOptionB(int32_t& value);
  virtual int32_t GetRowOptionA(int32_t& value);
  virtual int32_t GetRowOptionC(int32_t& value);
  virtual int32_t GetRowOptionD(int32_t& value);
  virtual int32_t GetColumnOptionB(int32_t& value);
  virtual int32_t GetColumnOptionA(int32_t& value);
  virtual int32_t GetColumnOptionC(int32_t& value);
  virtual int32_t GetColumnOptionD(int32_t& value);
  virtual int32_t GetBlockName(TXString& name);
  // The kind word: 1 table, 2 crosstab, 3 free-form, 5 chart.
  virtual int32_t GetBlockKind() { return 1; }
  virtual int32_t GetCalcVariableFlag(int32_t& value);
  virtual int32_t GetBlockNumber(int32_t& value);
  virtual int32_t GetBlockSpacing(int32_t& value);
  virtual int32_t GetCrosstabOption(int32_t& value);
  virtual void SetRowOptionB(int32_t value);
  virtual void SetRowOptionA(int32_t value);
  virtual void SetRowOptionC(int32_t value);
  virtual void SetRowOptionD(int32_t value);
  virtual void SetColumnOptionB(int32_t value);
  virtual void SetColumnOptionA(int32_t value);
  virtual void SetColumnOptionC(int32_t value);
  virtual void SetColumnOptionD(int32_t value);
  virtual void SetBlockName(const TXString& name);
  virtual void SetCalcVariableFlag(int32_t value);
  virtual void SetBlockNumber(int32_t value);
  virtual void SetBlockSpacing(int32_t value);
  virtual void SetCrosstabOption(int32_t value);
  // The break variable of a section and its dictionary.
  virtual int32_t GetSectionVariable(TXVariable& variable, TXVariableDictionnary*& dictionary);
  virtual void SetSectionVariable(TXVariable variable);
  // The entry of the working copy of the report's structure that shows the
  // block (the contents page edits it); null without one.
  virtual TXStructureNode* GetViewEntry() { return nullptr; }
  // Asks for the block structure to be rebuilt.
  virtual void MarkStructureChanged() {}

  // ---- chart pages (each scale getter answers the automatic flag and
  // writes the value; scale type 0 linear, 1 logarithmic)
  virtual int32_t HasScalePage() { return 0; }
  virtual int32_t GetScaleMinimum(double& value);
  virtual int32_t GetScaleMaximum(double& value);
  virtual int32_t GetScaleMajorUnit(double& value);
  virtual int32_t GetScaleType() { return 0; }
  virtual void SetScaleMinimum(TXBool automatic, double value);
  virtual void SetScaleMaximum(TXBool automatic, double value);
  virtual void SetScaleMajorUnit(TXBool automatic, double value);
  virtual void SetScaleType(int32_t type);
  virtual int32_t HasLegendPage() { return 0; }
  virtual int32_t GetLegendPosition() { return 4; }
  virtual void SetLegendPosition(int32_t position);
  virtual int32_t HasLinesPage() { return 0; }
  // The presence getters answer a presence state; the setters take one.
  virtual int32_t GetLine(int32_t& style, TXRptColor& color);
  virtual void SetLine(int32_t state, int32_t style, const TXRptColor& color);
  virtual int32_t HasAreaPage() { return 0; }
  virtual int32_t GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back);
  virtual void SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back);
  virtual int32_t HasAxisPage() { return 0; }
  virtual int32_t GetMajorUnitMode() { return 0; }
  virtual void SetMajorUnitMode(int32_t mode);
  virtual int32_t HasMarkerPage() { return 0; }
  virtual int32_t GetMarker(int32_t& styleIndex);
  virtual void SetMarker(int32_t state, int32_t styleIndex);
  virtual int32_t GetMarkerColor(TXRptColor& color);
  virtual void SetMarkerColor(const TXRptColor& color);

  // ---- chart options (a whole chart)
  virtual int32_t GetGraphType() { return 0; }
  virtual void SetGraphType(int32_t type);
  virtual int32_t HasLegend() { return 0; }
  virtual void ShowLegend(TXBool show);
  virtual int32_t HasTitle() { return 0; }
  virtual void ShowTitle(TXBool show);
  // Default: the text "Formula".
  virtual int32_t GetTitleFormula(TXString& formula);
  virtual void SetTitleFormula(TXString formula);
  virtual int32_t IsAxis2Visible() { return 0; }
  virtual void ShowAxis2(TXBool show);
  virtual int32_t IsAxis1Visible() { return 0; }
  virtual void ShowAxis1(TXBool show);
  virtual int32_t IsAxis0Visible() { return 0; }
  virtual void ShowAxis0(TXBool show);
  virtual int32_t IsSecondaryAxisVisible() { return 0; }
  virtual void ShowSecondaryAxis(TXBool show);
  virtual int32_t HasWall0() { return 0; }
  virtual void ShowWall0(TXBool show);
  virtual int32_t HasWall1() { return 0; }
  virtual void ShowWall1(TXBool show);
  virtual int32_t HasWall2() { return 0; }
  virtual void ShowWall2(TXBool show);
  virtual int32_t GetElevation(int16_t& value);
  virtual void SetElevation(int16_t value);
  virtual int32_t GetRotation(int16_t& value);
  virtual void SetRotation(int16_t value);
  virtual int32_t GetHeightPercent(int16_t& value);
  virtual void SetHeightPercent(int16_t value);
  virtual int32_t GetPerspective(int16_t& value);
  virtual void SetPerspective(int16_t value);
  virtual int32_t GetOrthogonalAxes(int32_t& value);
  virtual void SetOrthogonalAxes(int32_t value);
  virtual int32_t GetAutoScaling(int32_t& value);
  virtual void SetAutoScaling(int32_t value);
  // Default: empties the model.
  virtual void GetGraphModel(TXGraphModel& model);
  // Default: failure (nothing built).
  virtual TXSuccess BuildFromModel(TXGraphModel& model, int32_t mode);
  virtual TXSuccess BuildFromModelCopy(TXGraphModel& model);
  virtual TXVariableDictionnary* GetGraphDictionary() { return nullptr; }

  // ---- key
  // The text under which widgetkit keeps the sheet's layout; 1 when the
  // target has one (never shown).
  virtual int32_t GetDialogKey(TXString& key);

 protected:
  // The side of a style's border group for an outer side (1-4); false for
  // the inner sides and anything else.
  static bool StyleBorderSide(int32_t side, TXBorderSide& out);

  // The getter walk over a selection: nulls are skipped; the first object's
  // value goes to `out`; a later object whose value differs answers 1;
  // otherwise 0 (also for an empty selection, which leaves `out` alone).
  // `read(object)` answers the object's value.
  template <class Range, class T, class Read>
  static int32_t CompareOver(const Range& objects, T& out, Read read) {
    bool first = true;
    for (auto* object : objects) {
      if (!object) continue;
      T value = read(object);
      if (first) {
        out = value;
        first = false;
      } else if (value != out) {
        return kTXValueMixed;
      }
    }
    return kTXValueOne;
  }

  // The setter rule every target follows: ask the attribute's own getter
  // (`get(current)` answers a value state); only when the objects differ
  // (state 1) or the value changes, `raise()` the change level of the
  // owning block and `write()` the value into every bound object. Answers
  // whether it wrote, so an unchanged page costs no recomputation.
  template <class T, class Get, class Raise, class Write>
  static bool SetWhenChanged(const T& value, Get get, Raise raise, Write write) {
    T current{};
    const int32_t state = get(current);
    if (state != kTXValueMixed && current == value) return false;
    raise();
    write();
    return true;
  }
};
