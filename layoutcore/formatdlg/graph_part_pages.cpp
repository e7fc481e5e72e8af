/*
 * Runs the Format sheet's pages for single parts of a chart: legend place, axis scale, line, area,
 * axis line and markers. Each page reads its values from the target in OnInitDialog, keeps them as
 * the last written state and shows them; OnNotify keeps dependent controls consistent and enables
 * Apply. OnApply reads the controls back and calls a setter where the result differs from that
 * state. The area, axis and marker pages build on the line page and share its line part, so their
 * initialisation, notifications and writing each include the line part's step. Setting
 * m_initialised comes last in initialisation, and until then notifications change nothing and
 * OnApply writes nothing.
 */
#include "layoutcore/formatdlg/graph_part_pages.h"

#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/graph_page_resources.h"
#include "layoutcore/formatdlg/line_swatch.h"
#include "layoutcore/formatdlg/page_colors.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "widgetkit/control.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/resource_texts.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;
using txformatdlg::ToColor;

namespace {

// These constants exist for their initialisers, which register a page class under its page kind
// during static initialisation. The kind has to match the one the page's constructor passes to its
// base.
[[maybe_unused]] const bool kLegend = TXRegisterFormatPage<TXLegendPlacementPage>(TXFormatPageKind::Legend);
[[maybe_unused]] const bool kScale = TXRegisterFormatPage<TXAxisScalePage>(TXFormatPageKind::Scale);
[[maybe_unused]] const bool kLines = TXRegisterFormatPage<TXLinePage>(TXFormatPageKind::Lines);
[[maybe_unused]] const bool kArea = TXRegisterFormatPage<TXAreaPage>(TXFormatPageKind::Area);
[[maybe_unused]] const bool kAxis = TXRegisterFormatPage<TXAxisLinePage>(TXFormatPageKind::Axis);
[[maybe_unused]] const bool kMarker = TXRegisterFormatPage<TXMarkerPage>(TXFormatPageKind::Marker);

constexpr UINT kRadio = TXNotify::kRadio;
constexpr UINT kCheck = TXNotify::kCheck;
// The swatches sit on picture controls, so a click on one arrives as that picture's release
// notification.
constexpr UINT kSwatch = TXNotify::kPictureRelease;

// Just the value 1 counts as ticked; another check state reads as off.
bool On(TXDialog& page, int id) { return CheckOf(page, id) == 1; }

// ---- Legend.
// The radios by position 0-3.
constexpr int kPositions[4] = {1000, 1002, 1004, 1003};

// ---- Scale: per bound (minimum, maximum, major unit) its box and field.
struct BoundControls {
  int automatic, edit;
};
// The order is that of m_bounds, and the index decides which getter and setter is used: 0 minimum,
// 1 maximum, 2 major unit.
constexpr BoundControls kBounds[3] = {{1047, 1049}, {1050, 1051}, {1052, 1053}};
constexpr int kLogarithmic = 1054, kLinear = 1055;

// ---- Line part.
constexpr int kLinePresent = 1028, kLineAutomatic = 1019, kLineCustom = 1031, kLineColor = 1132;
constexpr int kSwatchIds[8] = {1006, 1011, 1007, 1012, 1008, 1013, 1009, 1014};
// The style number at each swatch position. Position and style are different things: position 0 is
// style 2 and position 7 is style 1. Each style from 1 to 8 occurs once, so a stored style matches
// at most one swatch.
constexpr int kSwatchStyles[8] = {2, 6, 7, 8, 3, 4, 5, 1};

// ---- Area part.
constexpr int kAreaPresent = 1029, kAreaAutomatic = 1018, kAreaCustom = 1030, kForeId = 1002, kBackId = 1003,
              kPatternId = 1021;

// ---- Axis line part: the tick radios by kind 1-3.
constexpr int kTicksPresent = 1033;
// Index k stands for tick kind k + 1, so 1111 is kind 2. Kind 0 means no tick marks.
constexpr int kTickRadios[3] = {1017, 1111, 1112};

// ---- Marker part: the shape radios and their shapes.
constexpr int kMarkersPresent = 1038, kMarkerAutomatic = 1040, kMarkerCustom = 1041, kMarkerColor = 1135;
constexpr int kShapeRadios[5] = {1042, 1111, 1112, 1113, 1114};
// Parallel to kShapeRadios: the second radio, 1111, stands for shape 4 and not for shape 1.
constexpr int32_t kShapes[5] = {0, 4, 1, 2, 3};
constexpr int kShapePictures[5] = {1043, 1044, 1045, 1046, 1133};

}  // namespace

// ---------------------------------------------------------------------------

void TXChartPartPage::EnableApply() {
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

// The common gate of the OnApply methods. It lets OK (1) and Apply (12321) through and turns other
// commands away. A page whose initialisation failed or did not run has no controls worth reading,
// so it is turned away as well.
bool TXChartPartPage::Applies(UINT commandId) const {
  return m_initialised && (commandId == 1 || commandId == 12321) && GetTarget();
}

// ---- Legend placement.

TXLegendPlacementPage::TXLegendPlacementPage(TXFormatSheet* sheet) : TXChartPartPage(sheet, TXFormatPageKind::Legend) {
  // The page's template must be registered before the dialog is created from it, which makes the
  // constructor the right place.
  TXRegisterChartPageResources();
}

BOOL TXLegendPlacementPage::OnInitDialog() {
  SetHelpContext(4866);
  if (!GetTarget() || !BindAll(*this, {1006, 1000, 1002, 1004, 1003})) return FALSE;
  m_position = GetTarget()->GetLegendPosition();
  // A position outside 0 to 3 leaves the radios unticked. OnApply reads that state as 4, so a
  // stored 4 compares equal and is not written again.
  if (m_position >= 0 && m_position < 4) SetCheckOf(*this, kPositions[m_position], 1);
  m_initialised = 1;
  return TRUE;
}

BOOL TXLegendPlacementPage::OnNotify(UINT id, UINT code, LPARAM) {
  for (int radio : kPositions)
    if (static_cast<int>(id) == radio) {
      // Ticking a radio during initialisation may notify too; the flag keeps that from enabling
      // Apply. The page claims the notification in either case.
      if (code == kRadio && m_initialised) EnableApply();
      return TRUE;
    }
  return FALSE;
}

void TXLegendPlacementPage::OnApply(UINT commandId) {
  if (!Applies(commandId)) return;
  // The reverse of kPositions: 1000 gives 0, 1002 gives 1, 1004 gives 2 and 1003 gives 3. The two
  // mappings have to agree, or an untouched page would write a different position.
  const int32_t position = On(*this, 1004)   ? 2
                           : On(*this, 1003) ? 3
                           : On(*this, 1002) ? 1
                           : On(*this, 1000) ? 0
                                             : 4;
  if (position == m_position) return;
  // Remembering the value makes a second Apply compare equal and write nothing.
  m_position = position;
  GetTarget()->SetLegendPosition(position);
}

// ---- Axis scale.

TXAxisScalePage::TXAxisScalePage(TXFormatSheet* sheet) : TXChartPartPage(sheet, TXFormatPageKind::Scale) {
  TXRegisterChartPageResources();
}

BOOL TXAxisScalePage::OnInitDialog() {
  SetHelpContext(4870);
  if (!GetTarget() || !BindAll(*this, {1056, 1127, 1057, 1047, 1050, 1052, 1049, 1051, 1053, kLogarithmic, kLinear}))
    return FALSE;
  TXFormatTarget& target = *GetTarget();
  m_logarithmic = target.GetScaleType();
  SetCheckOf(*this, m_logarithmic == 1 ? kLogarithmic : kLinear, 1);
  for (size_t i = 0; i < 3; ++i) {
    Bound& b = m_bounds[i];
    // Preset to 0 so that the value is defined even if the getter leaves it alone.
    b.value = 0;
    b.automatic = i == 0 ? target.GetScaleMinimum(b.value)
                  : i == 1 ? target.GetScaleMaximum(b.value)
                           : target.GetScaleMajorUnit(b.value);
    SetCheckOf(*this, kBounds[i].automatic, b.automatic ? 1 : 0);
    TXControl* edit = GetControl(kBounds[i].edit);
    edit->SetAllowedChars("+-1023456789.,");
    // An automatic bound is shown as an empty field. This fits the rule used below, where an empty
    // field means automatic, so box and field agree from the start.
    edit->SetText(b.automatic ? TXString() : TXString::FromDouble(b.value));
  }
  m_initialised = 1;
  return TRUE;
}

BOOL TXAxisScalePage::OnNotify(UINT id, UINT code, LPARAM) {
  const int cid = static_cast<int>(id);
  for (const BoundControls& b : kBounds) {
    // The field is read afresh on each notification. The control is tested first because a
    // notification can arrive before the controls are bound.
    const bool empty = GetControl(b.edit) && GetControl(b.edit)->GetText().IsEmpty();
    if (cid == b.automatic) {
      if (code == kCheck && m_initialised) {
        EnableApply();
        if (empty) SetCheckOf(*this, b.automatic, 1);  // an empty value stays automatic
      }
      return TRUE;
    }
    if (cid == b.edit) {
      // Typing makes the bound fixed and emptying the field makes it automatic again: entering 5
      // clears the box, deleting the 5 ticks it. The flag matters here because filling the field
      // during initialisation would otherwise alter the box.
      if (code == TXNotify::kTextChanged && m_initialised) {
        EnableApply();
        SetCheckOf(*this, b.automatic, empty ? 1 : 0);
      }
      return TRUE;
    }
  }
  if (cid == kLogarithmic || cid == kLinear) {
    if (code == kRadio && m_initialised) EnableApply();
    return TRUE;
  }
  return FALSE;
}

void TXAxisScalePage::OnApply(UINT commandId) {
  if (!Applies(commandId)) return;
  TXFormatTarget& target = *GetTarget();
  for (size_t i = 0; i < 3; ++i) {
    const TXString text = GetControl(kBounds[i].edit)->GetText();
    // A text that is not a number reads as the foundation library reads it (0).
    const double value = text.IsEmpty() ? 0 : text.ToDouble();
    // An empty field means automatic whatever the box says, because there is no number to write. A
    // ticked box wins over text still standing in the field.
    const int32_t automatic = text.IsEmpty() || On(*this, kBounds[i].automatic) ? 1 : 0;
    Bound& b = m_bounds[i];
    // While a bound stays automatic its number is ignored. If the target reported automatic with
    // 12, the empty field gives 0, and the difference causes no write. For a fixed bound a changed
    // number is enough.
    if (automatic == b.automatic && (automatic || value == b.value)) continue;
    b = {value, automatic};
    const TXBool flag = automatic ? TXTrue : TXFalse;
    if (i == 0)
      target.SetScaleMinimum(flag, value);
    else if (i == 1)
      target.SetScaleMaximum(flag, value);
    else
      target.SetScaleMajorUnit(flag, value);
  }
  // The scale type is compared and written on its own, after the bounds.
  const int32_t logarithmic = On(*this, kLogarithmic) ? 1 : 0;
  if (logarithmic != m_logarithmic) {
    m_logarithmic = logarithmic;
    target.SetScaleType(logarithmic);
  }
}

// ---- Line.

TXLinePage::TXLinePage(TXFormatSheet* sheet) : TXLinePage(sheet, TXFormatPageKind::Lines) {}

// The area, axis line and marker pages pass their own kind through here and so get the templates
// registered as well.
TXLinePage::TXLinePage(TXFormatSheet* sheet, TXFormatPageKind kind) : TXChartPartPage(sheet, kind) {
  TXRegisterChartPageResources();
}

// Defined here, where the swatch headers are included, because unique_ptr needs the complete types
// to delete its objects.
TXLinePage::~TXLinePage() = default;

// Yields null for a position outside 0 to 7 and also before InitLinePart has created the swatch.
// The page keeps ownership.
TXLineSwatch* TXLinePage::GetLineSwatch(int position) const {
  return position >= 0 && position < 8 ? m_swatches[static_cast<size_t>(position)].get() : nullptr;
}

// Sets up the line controls for this page and the pages derived from it. On false the caller must
// leave m_initialised unset, since some of the swatches may be missing.
bool TXLinePage::InitLinePart() {
  if (!GetTarget() || !BindAll(*this, {1016, kLinePresent, kLineAutomatic, kLineCustom})) return false;
  for (size_t i = 0; i < 8; ++i) {
    m_swatches[i] = std::make_unique<TXLineSwatch>(this, kSwatchIds[i], kSwatchStyles[i]);
    if (!m_swatches[i]->GetHost()) return false;
  }
  m_colorSwatch = std::make_unique<TXPatternSwatch>(this, TXRptColor(), kLineColor);
  if (!m_colorSwatch->GetHost()) return false;
  m_presence = GetTarget()->GetLine(m_style, m_color);
  // ApplyLinePart reads style 2 when no swatch is selected, and a line that is not custom selects
  // none. Without this step an automatic line stored with style 5 would compare as 2 against 5 and
  // be written from an untouched page.
  if (m_presence != kTXPresenceCustom) m_style = 2;
  SetCheckOf(*this, kLinePresent, m_presence != kTXPresenceNone ? 1 : 0);
  SetCheckOf(*this, kLineAutomatic, m_presence == kTXPresenceAutomatic ? 1 : 0);
  SetCheckOf(*this, kLineCustom, m_presence == kTXPresenceCustom ? 1 : 0);
  m_colorSwatch->SetColor(m_color);
  for (auto& swatch : m_swatches) swatch->SetColor(m_color);
  // The stored style is turned into a position: style 7 selects position 2.
  if (m_presence == kTXPresenceCustom)
    for (int i = 0; i < 8; ++i)
      if (kSwatchStyles[i] == m_style) Select(i);
  return true;
}

// A selection of -1 means no swatch is selected, so calling this twice does no harm.
void TXLinePage::Deselect() {
  if (m_selected >= 0) m_swatches[static_cast<size_t>(m_selected)]->SetSelected(0);
  m_selected = -1;
}

// The old swatch is released first, so at most one is selected. The position must be 0 to 7, as it
// is used as an index unchecked.
void TXLinePage::Select(int position) {
  Deselect();
  m_selected = position;
  m_swatches[static_cast<size_t>(position)]->SetSelected(1);
}

BOOL TXLinePage::OnInitDialog() {
  SetHelpContext(4868);
  if (!InitLinePart()) return FALSE;
  m_initialised = 1;
  return TRUE;
}

// Keeps the presence box, the two radios, the swatches and the colour in step. True means that the
// id belongs to the line part, even if the code is one it ignores; derived pages then know whether
// to look further. The initialised flag is left to the callers.
bool TXLinePage::NotifyLinePart(int id, UINT code) {
  for (int i = 0; i < 8; ++i)
    if (id == kSwatchIds[i]) {
      if (code == kSwatch) {
        // Clicking a style implies a custom line, so the box and both radios are set to match.
        Select(i);
        EnableApply();
        SetCheckOf(*this, kLinePresent, 1);
        SetCheckOf(*this, kLineAutomatic, 0);
        SetCheckOf(*this, kLineCustom, 1);
      }
      return true;
    }
  switch (id) {
    case kLineAutomatic:
      if (code == kRadio) {
        SetCheckOf(*this, kLinePresent, 1);
        // An automatic line has no style of its own; with nothing selected ApplyLinePart falls
        // back to style 2.
        Deselect();
        EnableApply();
      }
      return true;
    case kLinePresent:
      if (code == kCheck) {
        // Ticking the box leads to automatic, and clearing it leaves both radios off and no swatch
        // selected. Custom is reached through its radio, a style or the colour.
        SetCheckOf(*this, kLineCustom, 0);
        if (On(*this, kLinePresent)) {
          SetCheckOf(*this, kLineAutomatic, 1);
        } else {
          SetCheckOf(*this, kLineAutomatic, 0);
          Deselect();
        }
        EnableApply();
      }
      return true;
    case kLineCustom:
      if (code == kRadio) {
        SetCheckOf(*this, kLinePresent, 1);
        // A style already selected is kept; otherwise the first swatch, style 2, is taken so that
        // a custom line has a visible choice.
        Select(m_selected >= 0 ? m_selected : 0);
        EnableApply();
      }
      return true;
    case kLineColor:
      if (code == kSwatch) {
        EnableApply();
        // A new colour makes the line custom, which needs a style. One already selected stays, and
        // the style swatches are then redrawn in the new colour.
        if (m_selected < 0) Select(0);
        SetCheckOf(*this, kLinePresent, 1);
        SetCheckOf(*this, kLineAutomatic, 0);
        SetCheckOf(*this, kLineCustom, 1);
        for (auto& swatch : m_swatches) swatch->SetColor(m_colorSwatch->GetColor());
      }
      return true;
    default:
      return false;
  }
}

BOOL TXLinePage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  return NotifyLinePart(static_cast<int>(id), code) ? TRUE : FALSE;
}

void TXLinePage::ApplyLinePart() {
  // The presence box is tested before the radios, so a cleared box means no line whatever they
  // show. With neither box off nor automatic ticked, the result is custom.
  const int32_t presence = !On(*this, kLinePresent)   ? kTXPresenceNone
                           : On(*this, kLineAutomatic) ? kTXPresenceAutomatic
                                                       : kTXPresenceCustom;
  const TXRptColor color = m_colorSwatch->GetColor();
  int32_t style = 2;
  for (const auto& swatch : m_swatches)
    if (swatch->IsSelected()) {
      style = swatch->GetStyle();
      break;
    }
  // Presence, style and colour are written together when one of them has changed. Clicking
  // position 2 on an automatic line, for example, writes custom with style 7 and the current
  // colour.
  if (presence == m_presence && color == m_color && style == m_style) return;
  m_presence = presence;
  m_color = color;
  m_style = style;
  GetTarget()->SetLine(presence, style, color);
}

void TXLinePage::OnApply(UINT commandId) {
  if (Applies(commandId)) ApplyLinePart();
}

// ---- Area.

TXAreaPage::TXAreaPage(TXFormatSheet* sheet) : TXLinePage(sheet, TXFormatPageKind::Area) {}
TXAreaPage::~TXAreaPage() = default;

BOOL TXAreaPage::OnInitDialog() {
  if (!GetTarget() || !BindAll(*this, {kAreaPresent, kAreaAutomatic, kAreaCustom, 1020, 1022, 1024})) return FALSE;
  m_fore = std::make_unique<TXPatternSwatch>(this, txformatdlg::AutomaticColor(true), kForeId);
  m_back = std::make_unique<TXPatternSwatch>(this, txformatdlg::AutomaticColor(false), kBackId);
  if (!m_fore->GetHost() || !m_back->GetHost()) return FALSE;
  // The colours start as the automatic ones, so they have usable values if GetArea leaves them
  // alone.
  m_foreColor = txformatdlg::AutomaticColor(true);
  m_backColor = txformatdlg::AutomaticColor(false);
  m_presence = GetTarget()->GetArea(m_pattern, m_foreColor, m_backColor);
  SetCheckOf(*this, kAreaPresent, m_presence != kTXPresenceNone ? 1 : 0);
  // Unlike the line part, automatic is also ticked when there is no fill. OnApply tests the
  // presence box first, so this still reads back as none.
  SetCheckOf(*this, kAreaAutomatic, m_presence != kTXPresenceCustom ? 1 : 0);
  SetCheckOf(*this, kAreaCustom, m_presence == kTXPresenceCustom ? 1 : 0);
  m_fore->SetColor(m_foreColor);
  m_back->SetColor(m_backColor);
  TXControl* list = nullptr;
  if (!BindControl(kPatternId, &list) || !m_list.Attach(list)) return FALSE;
  // Without a custom pattern the list is left without a choice, which OnApply recognises through
  // HasChoice.
  if (m_presence == kTXPresenceCustom && m_pattern != 0) m_list.SelectPattern(m_pattern);
  ShowColours();
  // Here the line part serves as the area's border, and its box 1028 is relabelled accordingly
  // just below.
  if (!InitLinePart()) return FALSE;
  SetHelpContext(4865);
  (void)SetControlText(1028, TXResourceTexts::Get(20739));
  m_initialised = 1;
  return TRUE;
}

// The background colour goes first and the foreground second. The list shows its patterns in these
// colours, so this has to be called after either swatch changes.
void TXAreaPage::ShowColours() { m_list.SetColors(ToColor(m_back->GetColor()), ToColor(m_fore->GetColor())); }

// Sets the box and radios only; picking a pattern and enabling Apply remain with the caller.
void TXAreaPage::ChooseCustom() {
  SetCheckOf(*this, kAreaPresent, 1);
  SetCheckOf(*this, kAreaAutomatic, 0);
  SetCheckOf(*this, kAreaCustom, 1);
}

BOOL TXAreaPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  // The line part is asked first. Its ids and those of the area part do not overlap, so the order
  // hides nothing.
  if (NotifyLinePart(cid, code)) return TRUE;
  switch (cid) {
    case kForeId:
    case kBackId:
      if (code == kSwatch) {
        ShowColours();
        ChooseCustom();
        // A custom fill needs a pattern, so pattern 1 is taken when none has been chosen; an
        // existing choice stays when just a colour changes.
        if (!m_list.HasChoice()) m_list.SelectPattern(1);
        EnableApply();
      }
      return TRUE;
    case kAreaAutomatic:
    case kAreaCustom:
      if (code == kRadio) {
        SetCheckOf(*this, kAreaPresent, 1);
        EnableApply();
        // Automatic moves the list to pattern 0 and custom to pattern 1, which replaces an earlier
        // choice.
        m_list.SelectPattern(cid == kAreaAutomatic ? 0 : 1);
      }
      return TRUE;
    case kPatternId:
      if (code == TXNotify::kComboSelection) {
        ChooseCustom();
        EnableApply();
      }
      return TRUE;
    case kAreaPresent:
      if (code == kCheck) {
        const bool on = On(*this, kAreaPresent);
        // The box leads to automatic or, when cleared, to neither radio, as in the line part.
        SetCheckOf(*this, kAreaAutomatic, on ? 1 : 0);
        m_list.SelectPattern(on ? 1 : 0);
        SetCheckOf(*this, kAreaCustom, 0);
        EnableApply();
      }
      return TRUE;
    default:
      return FALSE;
  }
}

void TXAreaPage::OnApply(UINT commandId) {
  if (!Applies(commandId)) return;
  const int32_t presence = !On(*this, kAreaPresent)   ? kTXPresenceNone
                           : On(*this, kAreaAutomatic) ? kTXPresenceAutomatic
                                                       : kTXPresenceCustom;
  const TXRptColor fore = m_fore->GetColor(), back = m_back->GetColor();
  // A list the user never chose from keeps the pattern read (else an
  // untouched automatic fill would be written as "no pattern").
  const int32_t pattern = m_list.HasChoice() ? m_list.GetPattern() : m_pattern;
  if (presence != m_presence || fore != m_foreColor || back != m_backColor || pattern != m_pattern) {
    m_presence = presence;
    m_foreColor = fore;
    m_backColor = back;
    m_pattern = pattern;
    GetTarget()->SetArea(presence, pattern, fore, back);
  }
  // The border has its own comparison, so it is written when it has changed even if the fill has
  // not.
  ApplyLinePart();
}

// ---- Axis line.

TXAxisLinePage::TXAxisLinePage(TXFormatSheet* sheet) : TXLinePage(sheet, TXFormatPageKind::Axis) {}

BOOL TXAxisLinePage::OnInitDialog() {
  if (!GetTarget() || !BindAll(*this, {kTicksPresent, 1017, 1111, 1112})) return FALSE;
  m_tickKind = GetTarget()->GetMajorUnitMode();
  SetCheckOf(*this, kTicksPresent, m_tickKind != 0 ? 1 : 0);
  // Kind 0 and a kind above 3 leave the tick radios alone; the index is the kind less one.
  if (m_tickKind >= 1 && m_tickKind <= 3) SetCheckOf(*this, kTickRadios[m_tickKind - 1], 1);
  if (!InitLinePart()) return FALSE;
  SetHelpContext(4869);
  m_initialised = 1;
  return TRUE;
}

// Keeps the rule that tick marks need a line, by changing the other box and then calling itself as
// if the user had done so. Choosing 1111 with no line ticks 1033, then through id 0 ticks the line
// box, and the call for 1028 sets the line to automatic. The recursion ends there because the line
// is now on.
bool TXAxisLinePage::Handle(int id, UINT code) {
  const bool linePart = NotifyLinePart(id, code);
  // Read after the line part has reacted and before this method changes a box. Nested calls do not
  // update these two values.
  const bool ticks = On(*this, kTicksPresent), line = On(*this, kLinePresent);
  const bool tickRadio = id == 1017 || id == 1111 || id == 1112;
  if (tickRadio) {
    if (code == kRadio) {
      // The follow-up call uses id 0 and not 1033, because the branch for 1033 would reset the
      // choice to 1017 and lose the radio just picked.
      SetCheckOf(*this, kTicksPresent, 1);
      (void)Handle(0, kCheck);
      EnableApply();
    }
  } else if (id == 0 && code == kCheck) {
    // The page's own notification: tick marks need the line.
    if (ticks && !line) {
      SetCheckOf(*this, kLinePresent, 1);
      (void)Handle(kLinePresent, kCheck);
    }
  } else if (id == kLinePresent && code == kCheck) {
    // No line, no tick marks.
    if (!line && ticks) {
      // The nested call finds the tick box already cleared, so it does not switch the line back
      // on.
      SetCheckOf(*this, kTicksPresent, 0);
      (void)Handle(kTicksPresent, kCheck);
    }
  } else if (id == kTicksPresent) {
    if (code == kCheck) {
      if (ticks && !line) {
        SetCheckOf(*this, kLinePresent, 1);
        (void)Handle(kLinePresent, kCheck);
      }
      // Newly ticked tick marks start as kind 1, inside, with the other two radios cleared.
      if (ticks) SetCheckOf(*this, 1017, 1);
      SetCheckOf(*this, 1111, 0);
      SetCheckOf(*this, 1112, 0);
      EnableApply();
    }
    return true;
  }
  return linePart || tickRadio;
}

BOOL TXAxisLinePage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  return Handle(static_cast<int>(id), code) ? TRUE : FALSE;
}

void TXAxisLinePage::OnApply(UINT commandId) {
  if (!Applies(commandId)) return;
  // The line is written before the tick mode; each has its own comparison, so one can change
  // without the other.
  ApplyLinePart();
  int32_t kind = 0;
  // A cleared box gives kind 0 even if a tick radio is still on.
  if (On(*this, kTicksPresent))
    for (int k = 0; k < 3; ++k)
      if (On(*this, kTickRadios[k])) kind = k + 1;
  if (kind == m_tickKind) return;
  m_tickKind = kind;
  GetTarget()->SetMajorUnitMode(kind);
}

// ---- Markers.

TXMarkerPage::TXMarkerPage(TXFormatSheet* sheet) : TXLinePage(sheet, TXFormatPageKind::Marker) {}
TXMarkerPage::~TXMarkerPage() = default;

// A negative shape, meaning none, becomes 0, the square. A number not in kShapes leaves the radios
// clear, and TickedShape then returns -1.
void TXMarkerPage::TickShape(int32_t shape) {
  ClearShapes();
  for (int i = 0; i < 5; ++i)
    if (kShapes[i] == (shape < 0 ? 0 : shape)) SetCheckOf(*this, kShapeRadios[i], 1);
}

void TXMarkerPage::ClearShapes() {
  for (int radio : kShapeRadios) SetCheckOf(*this, radio, 0);
}

int32_t TXMarkerPage::TickedShape() {
  for (int i = 0; i < 5; ++i)
    if (On(*this, kShapeRadios[i])) return kShapes[i];
  return -1;
}

BOOL TXMarkerPage::OnInitDialog() {
  if (!GetTarget() || !BindAll(*this, {kMarkersPresent, kMarkerAutomatic, kMarkerCustom, 1042, 1111, 1112, 1113, 1114}))
    return FALSE;
  for (int i = 0; i < 5; ++i) {
    if (!m_pictures[static_cast<size_t>(i)].Attach(this, kShapePictures[i])) return FALSE;
    // Pictures and radios run in parallel: index 1 loads 20565, the circle, beside the radio 1111.
    m_pictures[static_cast<size_t>(i)].SetPicture(TXLoadPicture(static_cast<uint16_t>(20564 + i)));
  }
  m_presence = GetTarget()->GetMarker(m_shape);
  SetCheckOf(*this, kMarkersPresent, m_presence != kTXPresenceNone ? 1 : 0);
  SetCheckOf(*this, kMarkerAutomatic, m_presence == kTXPresenceAutomatic ? 1 : 0);
  SetCheckOf(*this, kMarkerCustom, m_presence == kTXPresenceCustom ? 1 : 0);
  // Shapes are ticked for custom markers only. In the other states the shape read stays in
  // m_shape, from where OnApply and the custom radio take it.
  if (m_presence == kTXPresenceCustom)
    TickShape(m_shape);
  else
    ClearShapes();
  (void)GetTarget()->GetMarkerColor(m_markerColor);
  if (!BindAll(*this, {1134})) return FALSE;
  // The swatch starts with the marker colour, so that has to be read before this line.
  m_swatch = std::make_unique<TXPatternSwatch>(this, m_markerColor, kMarkerColor);
  if (!m_swatch->GetHost() || !InitLinePart()) return FALSE;
  SetHelpContext(4867);
  m_initialised = 1;
  return TRUE;
}

BOOL TXMarkerPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  if (NotifyLinePart(cid, code)) return TRUE;
  // Shared by the shape radios and the colour swatch, both of which imply custom markers. It
  // leaves the shapes alone, so a colour click has to supply one itself.
  auto custom = [this] {
    EnableApply();
    SetCheckOf(*this, kMarkersPresent, 1);
    SetCheckOf(*this, kMarkerAutomatic, 0);
    SetCheckOf(*this, kMarkerCustom, 1);
  };
  for (int radio : kShapeRadios)
    if (cid == radio) {
      if (code == kRadio) custom();
      return TRUE;
    }
  switch (cid) {
    case kMarkersPresent:
      if (code == kCheck) {
        // Automatic follows the box, so ticking gives automatic markers and clearing gives none.
        // Neither state has a shape of its own, hence the shapes are cleared.
        SetCheckOf(*this, kMarkerAutomatic, CheckOf(*this, kMarkersPresent));
        SetCheckOf(*this, kMarkerCustom, 0);
        ClearShapes();
        EnableApply();
      }
      return TRUE;
    case kMarkerAutomatic:
      if (code == kRadio) {
        SetCheckOf(*this, kMarkersPresent, 1);
        ClearShapes();
        EnableApply();
      }
      return TRUE;
    case kMarkerCustom:
      if (code == kRadio) {
        SetCheckOf(*this, kMarkersPresent, 1);
        // Brings back the last written shape, or the square if that is negative.
        TickShape(m_shape);
        EnableApply();
      }
      return TRUE;
    case kMarkerColor:
      if (code == kSwatch) {
        custom();
        // A shape the user ticked stays (the stored one only fills a gap).
        if (TickedShape() < 0) TickShape(m_shape);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

void TXMarkerPage::OnApply(UINT commandId) {
  if (!Applies(commandId)) return;
  ApplyLinePart();
  const int32_t presence = !On(*this, kMarkersPresent)    ? kTXPresenceNone
                           : On(*this, kMarkerAutomatic) ? kTXPresenceAutomatic
                                                         : kTXPresenceCustom;
  // Without a ticked shape (markers that are not custom) the shape read is
  // kept: it is not the user's to change there.
  const int32_t ticked = TickedShape();
  // With automatic markers and a stored shape 4, nothing is ticked (-1) and 4 is kept, so an
  // untouched page writes nothing.
  const int32_t shape = ticked >= 0 || presence == kTXPresenceCustom ? ticked : m_shape;
  if (presence != m_presence || shape != m_shape) {
    m_presence = presence;
    m_shape = shape;
    GetTarget()->SetMarker(presence, shape);
  }
  // The colour belongs to custom markers. One that was picked before going back to automatic stays
  // in the swatch and is not written.
  if (presence == kTXPresenceCustom && m_swatch->GetColor() != m_markerColor) {
    m_markerColor = m_swatch->GetColor();
    GetTarget()->SetMarkerColor(m_markerColor);
  }
}
