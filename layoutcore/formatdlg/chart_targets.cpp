/*
 * Carries a format sheet's reads and writes to one bound part of a chart. Attach stores the part
 * together with the chart block that owns it; the part serves the getters and setters, the block
 * serves the edit cycle. The line, fill and marker setters load the current format, change it
 * under the requested presence state and write it back whole. The presence rules sit in four
 * static helpers shared by the targets, and font edits go through virtual read and write hooks
 * that the text targets override. BeginApply comes before the setters and ApplyChanges after them.
 * The targets hold plain pointers and own nothing, so a bound part must outlive its target.
 */
#include "layoutcore/formatdlg/chart_targets.h"

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "tx/report_interface.h"
#include "widgetkit/color.h"

namespace {

// A line or fill's flag: 1 automatic (the chart gives its colours), 2 custom.
constexpr int32_t kAutomatic = 1;
// Flag 0 has no constant: the readers below take it as no line or fill at all.
constexpr int32_t kCustom = 2;
constexpr int32_t kSolidPattern = 2;

TXColor ToColor(const TXRptColor& c) { return TXColor{c.GetRed(), c.GetGreen(), c.GetBlue()}; }
// An unset colour becomes a default TXRptColor, so its components are not read as if they were a
// real colour.
TXRptColor ToRpt(const TXColor& c) { return c.IsUnset() ? TXRptColor() : TXRptColor(c.red, c.green, c.blue); }

// A chart text's value, absent without the text.
template <typename T, typename Get>
int32_t Read(bool present, T& out, Get get) {
  // `get` runs after this test, so the lambdas passed in may dereference their part without a
  // check of their own. When the value is absent, `out` keeps what the caller put there.
  if (!present) return kTXValueAbsent;
  out = static_cast<T>(get());
  return kTXValueOne;
}

}  // namespace

// ---- the edit cycle

void TXGraphPartTarget::BeginApply() {
  if (m_block) m_block->ChangeAll();
}

void TXGraphPartTarget::ApplyChanges(TXBool refreshNow) {
  if (!m_block) return;
  // The changes run first and the user action ends after them, so what they do falls inside the
  // action that is kept. A chart without a report still gets its changes.
  m_block->ExecuteChanges(refreshNow ? 1 : 0);
  if (TXReportInterface* report = m_block->GetOwnerReport()) report->EndUserAction(1);
}

// Null covers two cases, no bound block and a block without a report, so callers must test the
// result.
TXNumberFormatList* TXGraphPartTarget::GetReportFormats() const {
  TXReportInterface* report = m_block ? m_block->GetOwnerReport() : nullptr;
  return report ? report->GetNumberFormatList() : nullptr;
}

void TXGraphPartTarget::NumberFormatsChanged() {
  // New number formats can alter the text the chart shows, so the block is raised to the
  // appearance level, even when the bound part itself was not written.
  if (m_block) TXBlockFmt::PropagateChangeLevel(m_block, TXBlockFmt::kLevelAppearance);
}

int32_t TXGraphPartTarget::ReadLine(bool present, const GRABorder& line, int32_t& style, TXRptColor& color) {
  // Leaves before the outputs are written, so without a line the caller's style and colour stay as
  // they were; ReadArea differs here.
  if (!present || line.GetFlag() == 0) return kTXPresenceNone;
  style = line.GetStyleIndex();
  color = ToRpt(line.GetForeColor());
  // Any flag other than 0 and 1 counts as custom. A line with flag 2 and style 3 gives style 3 and
  // the custom state; with flag 1 it gives the same style but the automatic state.
  return line.GetFlag() == kAutomatic ? kTXPresenceAutomatic : kTXPresenceCustom;
}

bool TXGraphPartTarget::WriteLine(int32_t state, int32_t style, const TXRptColor& color, GRABorder& line) {
  // False tells the caller to remove the line through its own call; `line` is left untouched and
  // must not be written.
  if (state == kTXPresenceNone) return false;
  if (state == kTXPresenceAutomatic) {
    // Automatic changes the flag alone. Style and colour stay as the caller loaded them, which is
    // why the callers fill `line` from the part first: a custom line of style 3 is written back
    // with flag 1 and style 3.
    line.SetFlag(kAutomatic);
    return true;
  }
  line.SetFlag(kCustom);
  line.SetStyleIndex(style);
  line.SetForeColor(ToColor(color));
  return true;
}

int32_t TXGraphPartTarget::ReadArea(bool present, const GRAInterior& fill, int32_t& pattern, TXRptColor& fore,
                                    TXRptColor& back) {
  // The pattern and colours are read even without a fill (the plot area shows them).
  pattern = fill.GetStyle();
  // Since these reads come before the presence test, `fill` has to be a valid object even when
  // `present` is false; callers without a fill pass a default one.
  fore = ToRpt(fill.GetForeColor());
  back = ToRpt(fill.GetBackColor());
  if (!present || fill.GetFlag() == 0) return kTXPresenceNone;
  return fill.GetFlag() == kAutomatic ? kTXPresenceAutomatic : kTXPresenceCustom;
}

bool TXGraphPartTarget::WriteArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back,
                                  GRAInterior& fill) {
  // Same contract as WriteLine: false means remove the fill, automatic keeps the loaded pattern
  // and colours, and any other state writes all three as custom.
  if (state == kTXPresenceNone) return false;
  if (state == kTXPresenceAutomatic) {
    fill.SetFlag(kAutomatic);
    return true;
  }
  fill.SetFlag(kCustom);
  fill.SetStyle(pattern);
  fill.SetForeColor(ToColor(fore));
  fill.SetBackColor(ToColor(back));
  return true;
}

// ---- a series or a point

TXSuccess TXGraphSerieTarget::Attach(TXGraphSerie* serie, int point) {
  // A null series is accepted and unbinds the target: line, fill and marker then read as none and
  // the setters return at once.
  m_serie = serie;
  m_block = serie ? serie->GetOwner() : nullptr;
  // Point 2 stays 2 when the chart type is 3; for other types it becomes -1, and the edit covers
  // the whole series.
  m_point = m_block && m_block->GetType() == 3 ? point : -1;  // a pie's slices are points
  // The whole series is edited through its points: the first one made when
  // none is yet (points made later take its line and fill).
  if (m_serie && m_point < 0 && m_serie->GetDataFormatCount() == 0) (void)m_serie->GetDataFormat(0);
  return TXSuccess::Success();
}

int32_t TXGraphSerieTarget::HasAreaPage() { return m_serie && m_serie->UsesArea() ? 1 : 0; }
int32_t TXGraphSerieTarget::HasMarkerPage() { return m_serie && m_serie->UsesMarker() ? 1 : 0; }

int32_t TXGraphSerieTarget::GetLine(int32_t& style, TXRptColor& color) {
  GRABorder line;
  // With -1 there is no single point to ask, so point 0 stands for the series. `line` is passed by
  // reference and ReadLine's body starts after all arguments are evaluated, so it sees the border
  // filled in by the first argument.
  return ReadLine(m_serie && m_serie->GetDataPointBorder(m_point < 0 ? 0 : m_point, line), line, style, color);
}

void TXGraphSerieTarget::SetLine(int32_t state, int32_t style, const TXRptColor& color) {
  if (!m_serie) return;
  GRABorder line;
  (void)m_serie->GetDataPointBorder(m_point < 0 ? 0 : m_point, line);
  // The write passes m_point itself, not the 0 used for reading, so -1 reaches every point of the
  // series.
  if (WriteLine(state, style, color, line)) m_serie->SetDataPointBorder(m_point, line);
  else m_serie->SetDataPointNoBorder(m_point);
}

int32_t TXGraphSerieTarget::GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) {
  GRAInterior fill;
  // Pattern and colours are filled in even when the point has no interior, since ReadArea reads
  // `fill` before it looks at presence.
  return ReadArea(m_serie && m_serie->GetDataPointInterior(m_point < 0 ? 0 : m_point, fill), fill, pattern, fore,
                  back);
}

void TXGraphSerieTarget::SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back) {
  if (!m_serie) return;
  GRAInterior fill;
  (void)m_serie->GetDataPointInterior(m_point < 0 ? 0 : m_point, fill);
  // As with the line, -1 goes through unchanged here, so the fill read from point 0 is spread over
  // the series.
  if (WriteArea(state, pattern, fore, back, fill)) m_serie->SetDataPointInterior(m_point, fill);
  else m_serie->SetDataPointNoInterior(m_point);
}

int32_t TXGraphSerieTarget::GetMarker(int32_t& styleIndex) {
  if (!m_serie) return kTXPresenceNone;
  TXGraphMarker marker;
  m_serie->GetMarker(m_point < 0 ? 0 : m_point, marker);
  styleIndex = marker.GetStyleIndex();
  // Tested before the automatic flag, so a marker with index -1 reads as none whatever that flag
  // says. The caller's styleIndex has been set to -1 by then.
  if (styleIndex == -1) return kTXPresenceNone;
  return marker.IsAutomatic() ? kTXPresenceAutomatic : kTXPresenceCustom;
}

void TXGraphSerieTarget::SetMarker(int32_t state, int32_t styleIndex) {
  if (!m_serie) return;
  TXGraphMarker marker;
  // Loaded first so that marker properties the chosen state does not touch are written back as
  // they were.
  m_serie->GetMarker(m_point < 0 ? 0 : m_point, marker);
  if (state == kTXPresenceNone) {
    marker.SetStyleIndex(-1);
  } else if (state == kTXPresenceAutomatic) {
    // The styleIndex argument is ignored in this state.
    marker.ResetFormat();
  } else {
    // Passing -1 here has the same effect as the none state.
    marker.SetStyleIndex(styleIndex);
  }
  m_serie->SetMarker(m_point, marker);
}

int32_t TXGraphSerieTarget::GetMarkerColor(TXRptColor& color) {
  GRAInterior fill;
  // A marker has no colour of its own in this target: it is the fore colour of the point's fill,
  // the same one GetArea reads.
  if (!m_serie || !m_serie->GetDataPointInterior(m_point < 0 ? 0 : m_point, fill)) return kTXValueAbsent;
  color = ToRpt(fill.GetForeColor());
  return kTXValueOne;
}

void TXGraphSerieTarget::SetMarkerColor(const TXRptColor& color) {
  if (!m_serie) return;
  GRAInterior fill;
  (void)m_serie->GetDataPointInterior(m_point < 0 ? 0 : m_point, fill);
  // The flag must become custom, since an automatic fill takes its colours from the chart and the
  // new one would not count. An automatic fill with pattern 5 ends with flag 2, pattern 2 and the
  // new fore colour, keeps its back colour, and GetArea then reports it as custom.
  fill.SetFlag(kCustom);
  fill.SetStyle(kSolidPattern);
  fill.SetForeColor(ToColor(color));
  m_serie->SetDataPointInterior(m_point, fill);
}

int32_t TXGraphSerieTarget::GetDialogKey(TXString& key) {
  key = "Graph DataSerie Dlg";
  return 1;
}

// The key is all that differs from the series target: formatting a legend key edits the series'
// own line, fill and marker.
int32_t TXGraphLegendKeyTarget::GetDialogKey(TXString& key) {
  key = "Graph LegendKey Dlg";
  return 1;
}

// ---- a group's lines and bars

TXSuccess TXGraphGroupTarget::Attach(TXGraphGroup* group, int kind) {
  m_group = group;
  // Stored without a range check; PartContext turns a kind outside 1 to 4 into a null context,
  // which the getters and setters handle.
  m_kind = kind;
  m_block = group ? group->GetOwner() : nullptr;
  return TXSuccess::Success();
}

namespace {

// The group's context of a part kind (1-4 are contexts 0-3).
TXContextGraphic* PartContext(const TXGraphGroup* group, int kind) {
  // Kind 3 gives context 2, while kinds 0 and 5 give null, as does a missing group.
  return group && kind >= 1 && kind <= 4 ? group->GetContext(kind - 1) : nullptr;
}

}  // namespace

int32_t TXGraphGroupTarget::GetLine(int32_t& style, TXRptColor& color) {
  const TXContextGraphic* c = PartContext(m_group, m_kind);
  const GRABorder* line = c ? c->GetBorder() : nullptr;
  // The default border is a temporary that lives until the call returns, which is enough because
  // ReadLine keeps no reference to it.
  return ReadLine(line != nullptr, line ? *line : GRABorder(), style, color);
}

void TXGraphGroupTarget::SetLine(int32_t state, int32_t style, const TXRptColor& color) {
  TXContextGraphic* c = PartContext(m_group, m_kind);
  if (!c) return;
  GRABorder line;
  // Works on a copy, so the context's border changes through SetBorder and not behind its back.
  if (c->GetBorder()) line.CopyFrom(*c->GetBorder());
  if (WriteLine(state, style, color, line)) c->SetBorder(line);
  else c->RemoveBorder();
}

int32_t TXGraphGroupTarget::GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) {
  const TXContextGraphic* c = PartContext(m_group, m_kind);
  const GRAInterior* fill = c ? c->GetInterior() : nullptr;
  return ReadArea(fill != nullptr, fill ? *fill : GRAInterior(), pattern, fore, back);
}

void TXGraphGroupTarget::SetArea(int32_t state, int32_t pattern, const TXRptColor& fore, const TXRptColor& back) {
  TXContextGraphic* c = PartContext(m_group, m_kind);
  // Kinds 1 and 2 leave here even when they have a context, so a fill is never stored on drop or
  // high-low lines.
  if (!c || m_kind < 3) return;  // lines have no fill
  GRAInterior fill;
  if (c->GetInterior()) fill.CopyFrom(*c->GetInterior());
  if (WriteArea(state, pattern, fore, back, fill)) c->SetInterior(fill);
  else c->RemoveInterior();
}

int32_t TXGraphGroupTarget::GetDialogKey(TXString& key) {
  key = "Graph Group Dlg";
  return 1;
}

// ---- walls, plot area, legend

void TXGraphContextPartTarget::Bind(TXGraphContextCompoment* part) {
  // Part and block are set together: the getters and setters test m_part, the edit cycle tests
  // m_block, and a mismatch would edit one chart and apply another.
  m_part = part;
  m_block = part ? part->GetOwner() : nullptr;
}

int32_t TXGraphContextPartTarget::GetLine(int32_t& style, TXRptColor& color) {
  GRABorder line;
  return ReadLine(m_part && m_part->GetBorder(line), line, style, color);
}

void TXGraphContextPartTarget::SetLine(int32_t state, int32_t style, const TXRptColor& color) {
  if (!m_part) return;
  GRABorder line;
  (void)m_part->GetBorder(line);
  // The border read above may be a default one when the part has none; a custom or automatic state
  // then creates the line from it.
  if (WriteLine(state, style, color, line)) m_part->SetBorder(line);
  else m_part->SetNoBorder();
}

int32_t TXGraphContextPartTarget::GetArea(int32_t& pattern, TXRptColor& fore, TXRptColor& back) {
  GRAInterior fill;
  return ReadArea(m_part && m_part->GetInterior(fill), fill, pattern, fore, back);
}

void TXGraphContextPartTarget::SetArea(int32_t state, int32_t pattern, const TXRptColor& fore,
                                       const TXRptColor& back) {
  if (!m_part) return;
  GRAInterior fill;
  (void)m_part->GetInterior(fill);
  if (WriteArea(state, pattern, fore, back, fill)) m_part->SetInterior(fill);
  else m_part->SetNoInterior();
}

TXSuccess TXGraphWallTarget::Attach(TXGraphContextCompoment* wall) {
  Bind(wall);
  return TXSuccess::Success();
}

int32_t TXGraphWallTarget::GetDialogKey(TXString& key) {
  key = "Graph Wall Fmt Dlg";
  return 1;
}

TXSuccess TXGraphPlotAreaTarget::Attach(TXGraphContextCompoment* plotArea) {
  Bind(plotArea);
  return TXSuccess::Success();
}

int32_t TXGraphPlotAreaTarget::GetDialogKey(TXString& key) {
  key = "PlotArea Format Dlg";
  return 1;
}

TXSuccess TXGraphLegendTarget::Attach(TXGraphLegendFormat* legend) {
  // The legend is held twice: with its own type for the position, and through Bind as a general
  // part for line and fill. Both must be set in the same call.
  m_legend = legend;
  Bind(legend);
  return TXSuccess::Success();
}

// Without a legend the answer is 4, and the setter below does nothing.
int32_t TXGraphLegendTarget::GetLegendPosition() { return m_legend ? m_legend->GetPosition() : 4; }

void TXGraphLegendTarget::SetLegendPosition(int32_t position) {
  if (m_legend) m_legend->SetPosition(position);
}

int32_t TXGraphLegendTarget::GetDialogKey(TXString& key) {
  key = "Graph Legend Dlg";
  return 1;
}

// ---- chart texts

void TXGraphTextPartTarget::ReadFont(TXFont& font) const { m_part->GetFont(font); }
// These four hooks dereference m_part unchecked, so callers test HasText first. A class whose text
// lives elsewhere must override HasText along with the hooks, as the data label and axis targets
// do, because their m_part stays null.
void TXGraphTextPartTarget::WriteFont(const TXFont& font) { m_part->SetFont(font); }
TXRptColor TXGraphTextPartTarget::ReadTextColor() const { return m_part->GetTextColor(); }
void TXGraphTextPartTarget::WriteTextColor(const TXRptColor& color) { m_part->SetTextColor(color); }

TXFont TXGraphTextPartTarget::Font() const {
  // Defaults go in before the read, so the font is usable even when there is no text to read from.
  TXFont font(kTXDefaultFontName, kTXDefaultFontSize, 0);
  if (HasText()) ReadFont(font);
  return font;
}

int32_t TXGraphTextPartTarget::GetTextHAlignment(int32_t& value) {
  // Tests m_part rather than HasText, so data labels and axes, which have text but bind no part,
  // report their alignment as absent.
  return Read(m_part != nullptr, value, [&] { return m_part->GetHorizontalAlignment(); });
}

int32_t TXGraphTextPartTarget::GetVAlignment(int32_t& value) {
  return Read(m_part != nullptr, value, [&] { return m_part->GetVerticalAlignment(); });
}

void TXGraphTextPartTarget::SetHAlignment(int32_t value) {
  if (m_part) m_part->SetHorizontalAlignment(value);
}

void TXGraphTextPartTarget::SetVAlignment(int32_t value) {
  if (m_part) m_part->SetVerticalAlignment(value);
}

int32_t TXGraphTextPartTarget::GetTextFont(TXFont& font) {
  return Read(HasText(), font, [&] { return Font(); });
}

int32_t TXGraphTextPartTarget::GetTextFontName(TXString& name) {
  // Each property getter builds the whole font through Font and picks one value from it, so
  // overriding ReadFont is enough to redirect them all.
  return Read(HasText(), name, [&] { return Font().GetName(); });
}

int32_t TXGraphTextPartTarget::GetTextFontSize(int16_t& value) {
  return Read(HasText(), value, [&] { return static_cast<int16_t>(Font().GetSize()); });
}

int32_t TXGraphTextPartTarget::GetTextFontBold(int32_t& value) {
  return Read(HasText(), value, [&] { return Font().IsBold() ? 1 : 0; });
}

int32_t TXGraphTextPartTarget::GetTextFontItalic(int32_t& value) {
  return Read(HasText(), value, [&] { return Font().IsItalic() ? 1 : 0; });
}

int32_t TXGraphTextPartTarget::GetTextFontUnderline(int32_t& value) {
  return Read(HasText(), value, [&] { return Font().IsUnderline() ? 1 : 0; });
}

int32_t TXGraphTextPartTarget::GetTextFontStrikeOut(int32_t& value) {
  return Read(HasText(), value, [&] { return Font().IsStrikeOut() ? 1 : 0; });
}

int32_t TXGraphTextPartTarget::GetTextColor(TXRptColor& color) {
  return Read(HasText(), color, [&] { return ReadTextColor(); });
}

void TXGraphTextPartTarget::SetTextFont(const TXFont& font) {
  // Replaces the font whole, without the read that the single-property setters need.
  if (HasText()) WriteFont(font);
}

void TXGraphTextPartTarget::SetTextFontName(const TXString& name) {
  if (!HasText()) return;
  // Starts from the current font so that size and style bits survive a change of face; the setters
  // for size and style follow the same steps.
  TXFont font = Font();
  font.SetName(name);
  WriteFont(font);
}

void TXGraphTextPartTarget::SetTextFontSize(int16_t value) {
  // Zero and negative sizes are refused before the unsigned cast, which would turn -1 into 65535.
  if (!HasText() || value <= 0) return;
  TXFont font = Font();
  font.SetSize(static_cast<uint16_t>(value));
  WriteFont(font);
}

void TXGraphTextPartTarget::SetStyleBit(uint8_t bit, int32_t on) {
  if (!HasText()) return;
  TXFont font = Font();
  // Changes one bit and keeps the others: with style 0101, setting 0010 gives 0111 and clearing
  // 0100 gives 0001. Any nonzero `on` sets the bit. The cast is needed because the operators widen
  // to int.
  font.SetStyle(static_cast<uint8_t>(on ? font.GetStyle() | bit : font.GetStyle() & ~bit));
  WriteFont(font);
}

void TXGraphTextPartTarget::SetTextFontBold(int32_t value) { SetStyleBit(TXFont::kBold, value); }
void TXGraphTextPartTarget::SetTextFontItalic(int32_t value) { SetStyleBit(TXFont::kItalic, value); }
void TXGraphTextPartTarget::SetTextFontUnderline(int32_t value) { SetStyleBit(TXFont::kUnderline, value); }
void TXGraphTextPartTarget::SetTextFontStrikeOut(int32_t value) { SetStyleBit(TXFont::kStrikeOut, value); }

void TXGraphTextPartTarget::SetTextColor(const TXRptColor& color) {
  if (HasText()) WriteTextColor(color);
}

TXSuccess TXGraphLegendTextTarget::Attach(TXGraphLegendFormat* legend) {
  Bind(legend);
  return TXSuccess::Success();
}

int32_t TXGraphLegendTextTarget::GetDialogKey(TXString& key) {
  // The same key as the title target's, so the two are not told apart by it.
  key = "Graph Title Fmt Dlg";
  return 1;
}

TXSuccess TXGraphTitleTarget::Attach(TXGraphTitleFormat* title) {
  m_title = title;
  Bind(title);
  return TXSuccess::Success();
}

int32_t TXGraphTitleTarget::GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) {
  // Set before the title is tested, so the caller's list pointer is written in the absent case
  // too.
  formats = GetReportFormats();
  if (!m_title) return kTXValueAbsent;
  format = m_title->GetNumberFormat();
  return kTXValueOne;
}

void TXGraphTitleTarget::SetNumberFormat(const TXNumberFormatIndex& format) {
  if (m_title) m_title->SetNumberFormat(format);
}

int32_t TXGraphTitleTarget::GetTextWrap(int32_t& value) {
  if (!m_title) return kTXValueAbsent;
  value = m_title->GetOrientation();
  return kTXValueOne;
}

void TXGraphTitleTarget::SetTextWrap(TXBool value) {
  // Any true value is stored as orientation 1 and false as 0.
  if (m_title) m_title->SetOrientation(value ? 1 : 0);
}

int32_t TXGraphTitleTarget::GetDialogKey(TXString& key) {
  key = "Graph Title Fmt Dlg";
  return 1;
}

// ---- data labels

TXSuccess TXGraphDataLabelTarget::Attach(TXGraphGroup* group) {
  // Bind is not called, so m_part stays null: the inherited line, fill and alignment getters
  // answer none or absent, and their setters do nothing.
  m_group = group;
  m_block = group ? group->GetOwner() : nullptr;
  return TXSuccess::Success();
}

int32_t TXGraphDataLabelTarget::GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) {
  formats = GetReportFormats();
  return Read(m_group != nullptr, format, [&] { return m_group->GetDataLabelFormat(); });
}

void TXGraphDataLabelTarget::SetNumberFormat(const TXNumberFormatIndex& format) {
  if (m_group) m_group->SetDataLabelFormat(format);
}

int32_t TXGraphDataLabelTarget::GetTextOrientation(int32_t& value) {
  return Read(m_group != nullptr, value, [&] { return m_group->GetDataLabelOrientation(); });
}

void TXGraphDataLabelTarget::SetTextOrientation(int32_t value) {
  if (m_group) m_group->SetDataLabelOrientation(value);
}

// The result is dropped because Font has already placed the default face and size in `font`.
void TXGraphDataLabelTarget::ReadFont(TXFont& font) const { (void)m_group->GetDataLabelFont(font); }
void TXGraphDataLabelTarget::WriteFont(const TXFont& font) { m_group->SetDataLabelFont(font); }
TXRptColor TXGraphDataLabelTarget::ReadTextColor() const { return m_group->GetDataLabelFontColor(); }
void TXGraphDataLabelTarget::WriteTextColor(const TXRptColor& color) { m_group->SetDataLabelFontColor(color); }

int32_t TXGraphDataLabelTarget::GetDialogKey(TXString& key) {
  key = "Graph DataLabel Dlg";
  return 1;
}

// ---- an axis

TXSuccess TXGraphAxisTarget::Attach(TXGraphAxisFormat* axis) {
  // As for data labels, m_part stays null; text goes through the overridden hooks and the line
  // through this class's own GetLine and SetLine.
  m_axis = axis;
  m_block = axis ? axis->GetOwner() : nullptr;
  return TXSuccess::Success();
}

int32_t TXGraphAxisTarget::HasScalePage() { return m_axis && m_axis->HasValueScale() ? 1 : 0; }

int32_t TXGraphAxisTarget::GetNumberFormat(TXNumberFormatIndex& format, TXNumberFormatList*& formats) {
  formats = GetReportFormats();
  return Read(m_axis != nullptr, format, [&] { return m_axis->GetAxisLabelFormat(); });
}

void TXGraphAxisTarget::SetNumberFormat(const TXNumberFormatIndex& format) {
  if (m_axis) m_axis->SetAxisLabelFormat(format);
}

int32_t TXGraphAxisTarget::GetTextOrientation(int32_t& value) {
  return Read(m_axis != nullptr, value, [&] { return m_axis->GetAxisLabelOrientation(); });
}

void TXGraphAxisTarget::SetTextOrientation(int32_t value) {
  if (m_axis) m_axis->SetAxisLabelOrientation(value);
}

void TXGraphAxisTarget::ReadFont(TXFont& font) const { (void)m_axis->GetAxisLabelFont(font); }
void TXGraphAxisTarget::WriteFont(const TXFont& font) { m_axis->SetAxisLabelFont(font); }
TXRptColor TXGraphAxisTarget::ReadTextColor() const { return m_axis->GetAxisLabelFontColor(); }
void TXGraphAxisTarget::WriteTextColor(const TXRptColor& color) { m_axis->SetAxisLabelFontColor(color); }

// Each scale getter answers the automatic flag and writes the value.
int32_t TXGraphAxisTarget::GetScaleMinimum(double& value) {
  // Without an axis the scale reads as automatic and `value` is left alone. With one, `value` is
  // written whatever the flag: a minimum fixed at 10 gives 10 and flag 0. Maximum and major unit
  // follow the same rule.
  if (!m_axis) return 1;
  value = m_axis->m_dMinimum;
  return m_axis->m_nMinimumAuto;
}

int32_t TXGraphAxisTarget::GetScaleMaximum(double& value) {
  if (!m_axis) return 1;
  value = m_axis->m_dMaximum;
  return m_axis->m_nMaximumAuto;
}

int32_t TXGraphAxisTarget::GetScaleMajorUnit(double& value) {
  if (!m_axis) return 1;
  value = m_axis->m_dMajorUnit;
  return m_axis->m_nMajorUnitAuto;
}

int32_t TXGraphAxisTarget::GetScaleType() { return m_axis ? m_axis->m_nScaleType : 0; }

void TXGraphAxisTarget::SetScaleMinimum(TXBool automatic, double value) {
  // The value is handed over even when automatic is set; the axis receives both, with the flag
  // reduced to 1 or 0.
  if (m_axis) m_axis->SetMinimum(automatic ? 1 : 0, value);
}

void TXGraphAxisTarget::SetScaleMaximum(TXBool automatic, double value) {
  if (m_axis) m_axis->SetMaximum(automatic ? 1 : 0, value);
}

void TXGraphAxisTarget::SetScaleMajorUnit(TXBool automatic, double value) {
  if (m_axis) m_axis->SetMajorUnit(automatic ? 1 : 0, value);
}

void TXGraphAxisTarget::SetScaleType(int32_t type) {
  if (m_axis) m_axis->SetScaleType(type);
}

int32_t TXGraphAxisTarget::GetLine(int32_t& style, TXRptColor& color) {
  GRABorder line;
  // Overridden because the inherited version asks m_part, which is null here, and would report no
  // line for every axis.
  return ReadLine(m_axis && m_axis->GetLine(line), line, style, color);
}

void TXGraphAxisTarget::SetLine(int32_t state, int32_t style, const TXRptColor& color) {
  if (!m_axis) return;
  GRABorder line;
  (void)m_axis->GetLine(line);
  // The none state goes to SetNoLine, since WriteLine leaves `line` unmarked in that case and
  // writing it back would keep the old line.
  if (WriteLine(state, style, color, line)) m_axis->SetLine(line);
  else m_axis->SetNoLine();
}

int32_t TXGraphAxisTarget::GetMajorUnitMode() { return m_axis ? m_axis->m_nMajorUnitMode : 0; }

void TXGraphAxisTarget::SetMajorUnitMode(int32_t mode) {
  if (m_axis) m_axis->SetMajorUnitMode(mode);
}

int32_t TXGraphAxisTarget::GetDialogKey(TXString& key) {
  key = "Graph AxisLabel Dlg";
  return 1;
}
