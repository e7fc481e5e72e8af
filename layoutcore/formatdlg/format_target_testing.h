/*
 * Lets a test seed the attributes of a format target, run a page against it, and then inspect both
 * the stored values and the log of calls. Read and Write serve attributes that carry a value
 * state, ReadBound and WriteBound the scale bounds, and Store the whole-chart options; lines,
 * areas and markers have small structs of their own. All logging operations share one list, so the
 * order of BeginApply, the setters and ApplyChanges can be compared as a sequence. GetGraphModel
 * is the one getter that logs. The pointer fields are borrowed, and the test keeps what they point
 * to alive.
 */
#pragma once
// TXFakeFormatTarget: a format target for tests of the sheet and the pages.
// Page queries answer what the test puts in `pages`; getters answer the
// value and state of their `Answer`; every setter and the two apply calls
// append one line to `calls` and setters store the new value (state 0), so
// a page that reads again sees what it wrote.
//
//   TXFakeFormatTarget target;
//   target.pages.font = 1;
//   target.fontName = {"Arial", kTXValueMixed};
//   ... run the page ...
//   EXPECT_EQ(target.calls, (std::vector<std::string>{"BeginApply", "SetTextFontName Times New Roman",
//                                                       "ApplyChanges 0"}));
//
// Lines: "<operation> <arguments>", arguments separated by spaces; a colour
// is "r,g,b" (or "undefined"), a font "name/size/style", a number format
// "index/builtin".

#include <string>
#include <vector>

#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/model/graph_model.h"

// Operations without an override here, such as row options C and D or the title formula, keep the
// base behaviour and leave no line in the log.
class TXFakeFormatTarget : public TXFormatTarget {
 public:
  // An aggregate, so a test can assign value and state together in braces, value first.
  template <class T>
  struct Answer {
    T value{};
    // An attribute the test does not seed answers 2, as most base getters do, but Read still
    // writes its value.
    int32_t state = kTXValueAbsent;
  };

  // Page queries, each 0 (absent) unless set.
  struct Pages {
    int32_t block = 0, items = 0, chartOptions = 0, chartData = 0, blockContents = 0, number = 0, alignment = 0,
            font = 0, border = 0, shading = 0, size = 0, legend = 0, scale = 0, lines = 0, area = 0, axis = 0,
            marker = 0, cells = 0;
  } pages;
  int32_t applyAllowed = 1;
  TXString dialogKey;  // empty: no key

  // Nothing in this class clears the log. A test that runs several steps on one target clears it
  // between them or expects the accumulated lines.
  std::vector<std::string> calls;

  Answer<TXNumberFormatIndex> numberFormat;
  // Handed out by GetNumberFormat whatever the state of `numberFormat`, so it stays null for the
  // page unless the test sets it.
  TXNumberFormatList* numberFormats = nullptr;
  int32_t numericContent = 0;
  // The interface has no setter for textHAlignment, so that value changes only when the test
  // assigns it.
  Answer<int32_t> hAlignment, textHAlignment, vAlignment, textWrap, keepFlag;
  // Starts with the same value and state as the base default, unlike the other integer answers,
  // which start at 0.
  Answer<int32_t> textOrientation{4, kTXValueAbsent};
  // Independent of the name, size and style fields below: SetTextFont does not update `fontName`
  // or `bold`, nor the other way round. A test whose page reads both ways seeds both.
  Answer<TXFont> font;
  Answer<TXString> fontName;
  Answer<int32_t> bold, italic, underline, strikeOut;
  Answer<int16_t> fontSize;
  Answer<TXRptColor> textColor;
  // Seven slots let the side number index directly; slot 0 stays unused, and ValidSide keeps
  // indexes within 1 to 6.
  Answer<TXRptColor> borderColor[7];  // by side 1-6
  Answer<int32_t> borderStyle[7];
  Answer<TXRptColor> foreColor, backColor;
  Answer<int32_t> pattern;
  Answer<TXString> hAnchor, vAnchor;
  Answer<int32_t> hPosition, vPosition;
  // The lists carry no state of their own: their getters answer 0 even when a list is empty.
  TXListTXString hAnchorChoices, vAnchorChoices;
  Answer<int16_t> width, height;
  // The block and items pages.
  Answer<int32_t> rowOptionA, rowOptionB, columnOptionA, columnOptionB, crosstabOption, calcFlag, blockNumber,
      blockSpacing;
  Answer<TXString> blockName;
  int32_t blockKind = 1;
  Answer<TXVariable> sectionVariable;
  // Borrowed and null by default. It reaches the page even when `sectionVariable` is absent.
  TXVariableDictionnary* sectionDictionary = nullptr;

  // The Text overloads define how arguments look in the log, so changing one changes the lines
  // that tests compare against.
  static std::string Text(int32_t v) { return std::to_string(v); }
  static std::string Text(const TXString& s) { return s.str(); }
  // An automatic colour is written with its red, green and blue numbers even when it is not
  // defined; only a colour that is neither defined nor automatic gives "undefined".
  static std::string Text(const TXRptColor& c) {
    if (!c.IsDefined() && !c.IsAutomatic()) return "undefined";
    return std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," + std::to_string(c.GetBlue());
  }
  // The style is the numeric style byte, where bit 0 is bold and bit 1 italic. Name Arial, size 10
  // and style 3 (1 + 2) give "Arial/10/3".
  static std::string Text(const TXFont& f) {
    return f.GetName().str() + "/" + std::to_string(f.GetSize()) + "/" + std::to_string(f.GetStyle());
  }
  // Index 7 of a built-in format gives "7/1", and the same index of another format gives "7/0".
  static std::string Text(const TXNumberFormatIndex& f) {
    return std::to_string(f.GetIndex()) + "/" + (f.IsBuiltin() ? "1" : "0");
  }

  // The page queries read `pages` at each call, so a change the test makes between two queries
  // takes effect at once.
  int32_t HasNumberPage() override { return pages.number; }
  int32_t HasAlignmentPage() override { return pages.alignment; }
  int32_t HasFontPage() override { return pages.font; }
  int32_t HasBorderPage() override { return pages.border; }
  int32_t HasShadingPage() override { return pages.shading; }
  int32_t HasSizePage() override { return pages.size; }
  int32_t HasCells() override { return pages.cells; }
  int32_t HasBlockPage() override { return pages.block; }
  int32_t HasItemsPage() override { return pages.items; }
  int32_t HasBlockContentsPage() override { return pages.blockContents; }
  int32_t HasChartOptionsPage() override { return pages.chartOptions; }
  int32_t HasChartDataPage() override { return pages.chartData; }
  int32_t HasLegendPage() override { return pages.legend; }
  int32_t HasScalePage() override { return pages.scale; }
  int32_t HasLinesPage() override { return pages.lines; }
  int32_t HasAreaPage() override { return pages.area; }
  int32_t HasAxisPage() override { return pages.axis; }
  int32_t HasMarkerPage() override { return pages.marker; }

  int32_t IsApplyAllowed() override { return applyAllowed; }
  // Only records the call. Nothing here enforces that it comes before the setters; the test checks
  // that through the order of `calls`.
  void BeginApply() override { calls.push_back("BeginApply"); }
  // The argument ends up in the line, so a test can tell OK ("ApplyChanges 0") from Apply
  // ("ApplyChanges 1").
  void ApplyChanges(TXBool refreshNow) override { calls.push_back("ApplyChanges " + Text(refreshNow)); }
  void NumberFormatsChanged() override { calls.push_back("NumberFormatsChanged"); }
  int32_t IsNumericContent(int32_t) override { return numericContent; }
  // With an empty `dialogKey` the caller's text is left alone, as in the base. Otherwise the key
  // is copied out and the answer is 1.
  int32_t GetDialogKey(TXString& key) override {
    if (dialogKey.IsEmpty()) return 0;
    key = dialogKey;
    return 1;
  }

  // The list is handed out before the state is known, so a page gets it for mixed and absent
  // formats too.
  int32_t GetNumberFormat(TXNumberFormatIndex& f, TXNumberFormatList*& formats) override {
    formats = numberFormats;
    return Read(numberFormat, f);
  }
  void SetNumberFormat(const TXNumberFormatIndex& f) override { Write("SetNumberFormat", numberFormat, f); }

  int32_t GetHAlignment(int32_t& v) override { return Read(hAlignment, v); }
  int32_t GetTextHAlignment(int32_t& v) override { return Read(textHAlignment, v); }
  int32_t GetVAlignment(int32_t& v) override { return Read(vAlignment, v); }
  int32_t GetTextWrap(int32_t& v) override { return Read(textWrap, v); }
  int32_t GetTextOrientation(int32_t& v) override { return Read(textOrientation, v); }
  // One stored flag serves both values of the selector, so a page that asks with either gets the
  // same answer.
  int32_t GetKeepFlag(int32_t& v, TXBool) override { return Read(keepFlag, v); }
  void SetHAlignment(int32_t v) override { Write("SetHAlignment", hAlignment, v); }
  void SetVAlignment(int32_t v) override { Write("SetVAlignment", vAlignment, v); }
  // Write deduces one type from both the field and the value, so the argument is converted to the
  // field's int32_t first.
  void SetTextWrap(TXBool v) override { Write("SetTextWrap", textWrap, static_cast<int32_t>(v)); }
  void SetTextOrientation(int32_t v) override { Write("SetTextOrientation", textOrientation, v); }
  // Write has just appended the line, so back() is this call's own entry and the selector is added
  // to it. Flag 1 with selector 0 gives "SetKeepFlag 1 0". Appending first would change the
  // previous call's line.
  void SetKeepFlag(int32_t v, TXBool which) override {
    Write("SetKeepFlag", keepFlag, v);
    calls.back() += " " + Text(which);
  }

  int32_t GetTextFont(TXFont& f) override { return Read(font, f); }
  int32_t GetTextFontName(TXString& n) override { return Read(fontName, n); }
  int32_t GetTextFontBold(int32_t& v) override { return Read(bold, v); }
  int32_t GetTextFontItalic(int32_t& v) override { return Read(italic, v); }
  int32_t GetTextFontSize(int16_t& v) override { return Read(fontSize, v); }
  int32_t GetTextColor(TXRptColor& c) override { return Read(textColor, c); }
  int32_t GetTextFontUnderline(int32_t& v) override { return Read(underline, v); }
  int32_t GetTextFontStrikeOut(int32_t& v) override { return Read(strikeOut, v); }
  void SetTextFont(const TXFont& f) override { Write("SetTextFont", font, f); }
  void SetTextFontName(const TXString& n) override { Write("SetTextFontName", fontName, n); }
  void SetTextFontBold(int32_t v) override { Write("SetTextFontBold", bold, v); }
  void SetTextFontItalic(int32_t v) override { Write("SetTextFontItalic", italic, v); }
  void SetTextColor(const TXRptColor& c) override { Write("SetTextColor", textColor, c); }
  // Does by hand what Write does: stores the size with state 0 and logs it, for example as
  // "SetTextFontSize 12".
  void SetTextFontSize(int16_t v) override {
    fontSize = {v, kTXValueOne};
    calls.push_back("SetTextFontSize " + Text(v));
  }
  void SetTextFontUnderline(int32_t v) override { Write("SetTextFontUnderline", underline, v); }
  void SetTextFontStrikeOut(int32_t v) override { Write("SetTextFontStrikeOut", strikeOut, v); }

  // The side is checked before it indexes the array. A side outside 1 to 6 answers 2 and leaves
  // the colour alone.
  int32_t GetBorderColor(int32_t side, TXRptColor& c) override {
    return ValidSide(side) ? Read(borderColor[side], c) : kTXValueAbsent;
  }
  int32_t GetBorderStyle(int32_t side, int32_t& s) override {
    return ValidSide(side) ? Read(borderStyle[side], s) : kTXValueAbsent;
  }
  // A side outside 1 to 6 is neither stored nor logged, so in a test it shows up as a missing
  // line.
  void SetBorderColor(int32_t side, const TXRptColor& c) override {
    if (ValidSide(side)) Write("SetBorderColor " + Text(side), borderColor[side], c);
  }
  // The side is made part of the operation text, which puts it before the value: side 3 with style
  // 2 gives "SetBorderStyle 3 2".
  void SetBorderStyle(int32_t side, int32_t s) override {
    if (ValidSide(side)) Write("SetBorderStyle " + Text(side), borderStyle[side], s);
  }

  int32_t GetForeColor(TXRptColor& c) override { return Read(foreColor, c); }
  int32_t GetBackColor(TXRptColor& c) override { return Read(backColor, c); }
  int32_t GetPattern(int32_t& p) override { return Read(pattern, p); }
  void SetForeColor(const TXRptColor& c) override { Write("SetForeColor", foreColor, c); }
  void SetBackColor(const TXRptColor& c) override { Write("SetBackColor", backColor, c); }
  void SetPattern(const int32_t& p) override { Write("SetPattern", pattern, p); }
  // The resets are logged only. The stored colour and its state stay, so a later GetForeColor
  // still answers the earlier colour.
  void ResetForeColor() override { calls.push_back("ResetForeColor"); }
  void ResetBackColor() override { calls.push_back("ResetBackColor"); }

  int32_t GetHorizontalAnchor(TXString& a) override { return Read(hAnchor, a); }
  int32_t GetVerticalAnchor(TXString& a) override { return Read(vAnchor, a); }
  int32_t GetHorizontalPosition(int32_t& p) override { return Read(hPosition, p); }
  int32_t GetVerticalPosition(int32_t& p) override { return Read(vPosition, p); }
  // Replaces the caller's list and answers 0 in all cases, where the base answers 2 and leaves the
  // list alone.
  int32_t GetHorizontalAnchorChoices(TXListTXString& c) override {
    c = hAnchorChoices;
    return kTXValueOne;
  }
  int32_t GetVerticalAnchorChoices(TXListTXString& c) override {
    c = vAnchorChoices;
    return kTXValueOne;
  }
  void SetHorizontalAnchor(const TXString& a) override { Write("SetHorizontalAnchor", hAnchor, a); }
  void SetVerticalAnchor(const TXString& a) override { Write("SetVerticalAnchor", vAnchor, a); }
  void SetHorizontalPosition(int32_t p) override { Write("SetHorizontalPosition", hPosition, p); }
  void SetVerticalPosition(int32_t p) override { Write("SetVerticalPosition", vPosition, p); }
  int32_t GetWidth(int16_t& w) override { return Read(width, w); }
  int32_t GetHeight(int16_t& h) override { return Read(height, h); }
  // Width and height store their value with state 0 before logging, so a page that reads again
  // gets one definite value even if the test had seeded a mixed one.
  void SetWidth(int16_t w) override {
    width = {w, kTXValueOne};
    calls.push_back("SetWidth " + Text(w));
  }
  void SetHeight(int16_t h) override {
    height = {h, kTXValueOne};
    calls.push_back("SetHeight " + Text(h));
  }

  int32_t GetRowOptionB(int32_t& v) override { return Read(rowOptionB, v); }
  int32_t GetRowOptionA(int32_t& v) override { return Read(rowOptionA, v); }
  int32_t GetColumnOptionB(int32_t& v) override { return Read(columnOptionB, v); }
  int32_t GetColumnOptionA(int32_t& v) override { return Read(columnOptionA, v); }
  int32_t GetCrosstabOption(int32_t& v) override { return Read(crosstabOption, v); }
  int32_t GetCalcVariableFlag(int32_t& v) override { return Read(calcFlag, v); }
  int32_t GetBlockNumber(int32_t& v) override { return Read(blockNumber, v); }
  int32_t GetBlockSpacing(int32_t& v) override { return Read(blockSpacing, v); }
  int32_t GetBlockName(TXString& n) override { return Read(blockName, n); }
  int32_t GetBlockKind() override { return blockKind; }
  void SetRowOptionB(int32_t v) override { Write("SetRowOptionB", rowOptionB, v); }
  void SetRowOptionA(int32_t v) override { Write("SetRowOptionA", rowOptionA, v); }
  void SetColumnOptionB(int32_t v) override { Write("SetColumnOptionB", columnOptionB, v); }
  void SetColumnOptionA(int32_t v) override { Write("SetColumnOptionA", columnOptionA, v); }
  void SetCrosstabOption(int32_t v) override { Write("SetCrosstabOption", crosstabOption, v); }
  void SetCalcVariableFlag(int32_t v) override { Write("SetCalcVariableFlag", calcFlag, v); }
  void SetBlockNumber(int32_t v) override { Write("SetBlockNumber", blockNumber, v); }
  void SetBlockSpacing(int32_t v) override { Write("SetBlockSpacing", blockSpacing, v); }
  void SetBlockName(const TXString& n) override { Write("SetBlockName", blockName, n); }
  // The dictionary is written apart from the variable's state, so a page can receive a dictionary
  // together with state 1 or 2.
  int32_t GetSectionVariable(TXVariable& v, TXVariableDictionnary*& d) override {
    d = sectionDictionary;
    return Read(sectionVariable, v);
  }
  // The state becomes 0 whatever the test had seeded, so the next read answers this variable as
  // the single value.
  void SetSectionVariable(TXVariable v) override {
    sectionVariable = {v, kTXValueOne};
    calls.push_back("SetSectionVariable " + std::to_string(v));
  }

  // ---- Chart pages (presence states 0-2; a setter stores what it wrote).
  int32_t legendPosition = 4;
  // The value comes before the flag, and WriteBound's braces depend on that order. A bound starts
  // as automatic with value 0.
  struct ScaleBound {
    double value = 0;
    int32_t automatic = 1;
  } scaleMinimum, scaleMaximum, scaleMajorUnit;
  int32_t scaleType = 0;
  // SetLine fills this by position, so the order of presence, style and colour matters. It starts
  // as automatic, where the base answers none.
  struct Line {
    int32_t presence = kTXPresenceAutomatic, style = 2;
    TXRptColor color;
  } line;
  // Filled by position in SetArea: presence, pattern, foreground, background.
  struct Area {
    int32_t presence = kTXPresenceAutomatic, pattern = 0;
    TXRptColor fore, back;
  } area;
  // Backs GetMajorUnitMode and SetMajorUnitMode.
  int32_t tickMode = 0;
  // Presence and shape are set by one operation and the colour by another, so neither setter may
  // replace the whole struct.
  struct Marker {
    int32_t presence = kTXPresenceAutomatic, shape = 0;
    TXRptColor color;
  } marker;

  int32_t GetLegendPosition() override { return legendPosition; }
  void SetLegendPosition(int32_t v) override {
    legendPosition = v;
    calls.push_back("SetLegendPosition " + Text(v));
  }
  // The result is the bound's automatic flag rather than a value state. An unseeded bound answers
  // 1 and writes 0.
  int32_t GetScaleMinimum(double& v) override { return ReadBound(scaleMinimum, v); }
  int32_t GetScaleMaximum(double& v) override { return ReadBound(scaleMaximum, v); }
  int32_t GetScaleMajorUnit(double& v) override { return ReadBound(scaleMajorUnit, v); }
  int32_t GetScaleType() override { return scaleType; }
  // The flag comes before the value in the log line, following the argument order.
  void SetScaleMinimum(TXBool a, double v) override { WriteBound("SetScaleMinimum", scaleMinimum, a, v); }
  void SetScaleMaximum(TXBool a, double v) override { WriteBound("SetScaleMaximum", scaleMaximum, a, v); }
  void SetScaleMajorUnit(TXBool a, double v) override { WriteBound("SetScaleMajorUnit", scaleMajorUnit, a, v); }
  void SetScaleType(int32_t v) override {
    scaleType = v;
    calls.push_back("SetScaleType " + Text(v));
  }
  // Style and colour are written whatever the presence, so a page also receives them for a line
  // that is absent or automatic.
  int32_t GetLine(int32_t& style, TXRptColor& color) override {
    style = line.style;
    color = line.color;
    return line.presence;
  }
  void SetLine(int32_t state, int32_t style, const TXRptColor& color) override {
    // Replaces all three members, so a colour passed with state none is stored as well and comes
    // back on the next read.
    line = {state, style, color};
    calls.push_back("SetLine " + Text(state) + " " + Text(style) + " " + Text(color));
  }
  int32_t GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) override {
    pattern = area.pattern;
    fore = area.fore;
    back = area.back;
    return area.presence;
  }
  void SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back) override {
    area = {state, pattern, fore, back};
    calls.push_back("SetArea " + Text(state) + " " + Text(pattern) + " " + Text(fore) + " " + Text(back));
  }
  int32_t GetMajorUnitMode() override { return tickMode; }
  void SetMajorUnitMode(int32_t v) override {
    tickMode = v;
    calls.push_back("SetMajorUnitMode " + Text(v));
  }
  int32_t GetMarker(int32_t& shape) override {
    shape = marker.shape;
    return marker.presence;
  }
  // Assigns the two members one by one so that the colour stored by SetMarkerColor survives.
  void SetMarker(int32_t state, int32_t shape) override {
    marker.presence = state;
    marker.shape = shape;
    calls.push_back("SetMarker " + Text(state) + " " + Text(shape));
  }
  // Answers 0 as a value state, not as a presence; the marker's own presence comes from GetMarker.
  int32_t GetMarkerColor(TXRptColor& c) override {
    c = marker.color;
    return kTXValueOne;
  }
  void SetMarkerColor(const TXRptColor& c) override {
    marker.color = c;
    calls.push_back("SetMarkerColor " + Text(c));
  }

  // ---- Chart options and data (a whole chart).
  int32_t graphType = 0;
  // Legend, title, walls 0-2, axes 2, 1, 0, the secondary axis.
  int32_t shown[9] = {};
  // These have no state beside them: their getters answer 1 and their setters go through Store.
  int16_t elevation = 0, rotation = 0, heightPercent = 0, perspective = 0;
  int32_t orthogonalAxes = 0, autoScaling = 0;
  // GetGraphModel copies this model into the page's (groups, entries and
  // percentages); BuildFromModel keeps a copy of what it was given.
  TXGraphModel* graphModel = nullptr;
  // Borrowed; null unless the test sets it, which matches the base answer.
  TXVariableDictionnary* graphDictionary = nullptr;

  int32_t GetGraphType() override { return graphType; }
  void SetGraphType(int32_t v) override { Store("SetGraphType", graphType, v); }
  int32_t HasLegend() override { return shown[0]; }
  // Show calls and Has queries share one slot of `shown`, so a page that hides the legend and asks
  // again gets 0.
  void ShowLegend(TXBool v) override { Store("ShowLegend", shown[0], static_cast<int32_t>(v)); }
  int32_t HasTitle() override { return shown[1]; }
  void ShowTitle(TXBool v) override { Store("ShowTitle", shown[1], static_cast<int32_t>(v)); }
  int32_t HasWall0() override { return shown[2]; }
  void ShowWall0(TXBool v) override { Store("ShowWall0", shown[2], static_cast<int32_t>(v)); }
  int32_t HasWall1() override { return shown[3]; }
  void ShowWall1(TXBool v) override { Store("ShowWall1", shown[3], static_cast<int32_t>(v)); }
  int32_t HasWall2() override { return shown[4]; }
  void ShowWall2(TXBool v) override { Store("ShowWall2", shown[4], static_cast<int32_t>(v)); }
  // The axes sit in descending order: axis 2 in slot 5, axis 1 in slot 6 and axis 0 in slot 7.
  // ShowAxis0 therefore changes shown[7], not shown[5].
  int32_t IsAxis2Visible() override { return shown[5]; }
  void ShowAxis2(TXBool v) override { Store("ShowAxis2", shown[5], static_cast<int32_t>(v)); }
  int32_t IsAxis1Visible() override { return shown[6]; }
  void ShowAxis1(TXBool v) override { Store("ShowAxis1", shown[6], static_cast<int32_t>(v)); }
  int32_t IsAxis0Visible() override { return shown[7]; }
  void ShowAxis0(TXBool v) override { Store("ShowAxis0", shown[7], static_cast<int32_t>(v)); }
  int32_t IsSecondaryAxisVisible() override { return shown[8]; }
  void ShowSecondaryAxis(TXBool v) override { Store("ShowSecondaryAxis", shown[8], static_cast<int32_t>(v)); }
  // Answers 1 with the stored value, where the base answers 0. The getters down to GetAutoScaling
  // do the same.
  int32_t GetElevation(int16_t& v) override {
    v = elevation;
    return 1;
  }
  void SetElevation(int16_t v) override { Store("SetElevation", elevation, v); }
  int32_t GetRotation(int16_t& v) override {
    v = rotation;
    return 1;
  }
  void SetRotation(int16_t v) override { Store("SetRotation", rotation, v); }
  int32_t GetHeightPercent(int16_t& v) override {
    v = heightPercent;
    return 1;
  }
  void SetHeightPercent(int16_t v) override { Store("SetHeightPercent", heightPercent, v); }
  int32_t GetPerspective(int16_t& v) override {
    v = perspective;
    return 1;
  }
  void SetPerspective(int16_t v) override { Store("SetPerspective", perspective, v); }
  int32_t GetOrthogonalAxes(int32_t& v) override {
    v = orthogonalAxes;
    return 1;
  }
  void SetOrthogonalAxes(int32_t v) override { Store("SetOrthogonalAxes", orthogonalAxes, v); }
  int32_t GetAutoScaling(int32_t& v) override {
    v = autoScaling;
    return 1;
  }
  void SetAutoScaling(int32_t v) override { Store("SetAutoScaling", autoScaling, v); }
  void GetGraphModel(TXGraphModel& model) override;
  TXSuccess BuildFromModel(TXGraphModel& model, int32_t mode) override;
  TXSuccess BuildFromModelCopy(TXGraphModel& model) override;
  TXVariableDictionnary* GetGraphDictionary() override { return graphDictionary; }
  // What the last BuildFromModel (or BuildFromModelCopy) was given, as
  // "kind/subtype:name,name;..." per group.
  std::string built, builtCopy;
  // Static and public, so a test can describe a model of its own and compare that text with
  // `built`.
  static std::string Describe(const TXGraphModel& model);

 private:
  // For fields without a state. Field and argument may differ in type: the field receives the
  // converted value, while the log shows the argument as it was passed.
  template <class T, class V>
  void Store(const char* op, T& field, V v) {
    field = static_cast<T>(v);
    calls.push_back(std::string(op) + " " + std::to_string(v));
  }
  // Keeps indexes inside the seven-slot border arrays: 1 and 6 pass, 0 and 7 do not.
  static bool ValidSide(int32_t side) { return side >= 1 && side <= 6; }
  // Copies the value out before answering, whatever the state. With an unseeded integer answer, a
  // caller's 77 becomes 0 and the result is 2, so a page test sees a write even for an absent
  // attribute.
  template <class T>
  static int32_t Read(const Answer<T>& a, T& out) {
    out = a.value;
    return a.state;
  }
  static int32_t ReadBound(const ScaleBound& b, double& v) {
    v = b.value;
    return b.automatic;
  }
  void WriteBound(const std::string& op, ScaleBound& b, TXBool automatic, double v) {
    // The struct holds the value first, so the two arguments swap places here.
    b = {v, automatic};
    calls.push_back(op + " " + Text(automatic) + " " + TXString::FromDouble(v).str());
  }
  // Stores and logs even when the value equals the old one. It does not apply the SetWhenChanged
  // rule, so a page that writes back an unchanged value shows up in `calls`.
  template <class T>
  void Write(const std::string& op, Answer<T>& a, const T& v) {
    // Replacing the whole answer clears a mixed or absent state, which is what makes a second read
    // answer 0.
    a = {v, kTXValueOne};
    calls.push_back(op + " " + Text(v));
  }
};

// A copy of each group of the fake's model into the page's model; later
// calls leave the page's model as it is, as the chart-edit target does.
inline void TXFakeFormatTarget::GetGraphModel(TXGraphModel& model) {
  // Logged before the early return, so calls that copy nothing are counted too.
  calls.push_back("GetGraphModel");
  // A model that already has groups is left alone, so edits the page made survive a second call.
  // Without a seeded model the page's model stays as it was.
  if (!graphModel || model.GetCount() > 0) return;
  model.SetFirstPercentage(graphModel->GetFirstPercentage());
  model.SetSecondPercentage(graphModel->GetSecondPercentage());
  for (int g = 0; g < graphModel->GetCount(); ++g) {
    const TXGraphModelGroup* from = graphModel->GetGroup(g);
    // New groups and entries are created rather than shared, so what the page changes in its copy
    // does not alter the test's model.
    auto* group = new TXGraphModelGroup(nullptr);
    group->SetKind(from->GetKind());
    group->SetSubType(from->GetSubType());
    group->SetAxis(from->GetAxis());
    group->SetFlagWord(from->GetFlagWord());
    group->SetThirdOption(from->GetThirdOption());
    // Entries keep their order, and each copy takes over the name and the variable id.
    for (int e = 0; e < from->GetCount(); ++e) {
      auto* entry = new TXGraphModelEntry(nullptr);
      entry->SetName(from->GetEntry(e)->GetName());
      entry->SetVariableId(from->GetEntry(e)->GetVariable());
      group->AddEntry(entry);
    }
    model.AddGroup(group);
  }
}

// Two groups, one of kind 1 and subtype 0 with entries Year and Sales, the other of kind 2 and
// subtype 1 without entries, give "1/0:Year,Sales;2/1:". An empty model gives an empty text. Axis,
// flag word, third option and percentages are left out, so a test must check those on the model
// itself.
inline std::string TXFakeFormatTarget::Describe(const TXGraphModel& model) {
  std::string out;
  for (int g = 0; g < model.GetCount(); ++g) {
    const TXGraphModelGroup* group = model.GetGroup(g);
    // The separator goes before each group except the first, so the text has no trailing
    // semicolon.
    if (g) out += ";";
    out += std::to_string(group->GetKind()) + "/" + std::to_string(group->GetSubType()) + ":";
    for (int e = 0; e < group->GetCount(); ++e) out += (e ? "," : "") + group->GetEntry(e)->GetName().str();
  }
  return out;
}

// Keeps a text taken at the time of the call, so later changes to the model do not affect it. A
// second call overwrites `built`, while `calls` still shows both with their modes.
inline TXSuccess TXFakeFormatTarget::BuildFromModel(TXGraphModel& model, int32_t mode) {
  built = Describe(model);
  calls.push_back("BuildFromModel " + std::to_string(mode));
  return TXSuccess::Success();
}

// Stored apart from `built`, so a test can tell which of the two builders a page used and with
// what content.
inline TXSuccess TXFakeFormatTarget::BuildFromModelCopy(TXGraphModel& model) {
  builtCopy = Describe(model);
  calls.push_back("BuildFromModelCopy");
  return TXSuccess::Success();
}
