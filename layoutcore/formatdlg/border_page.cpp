/*
 * Lets the user put a chosen line style and colour on six borders and see the result in a small
 * drawing. The page keeps two copies of the border values: one as last read or written, and a
 * working one that clicks and presets change and the preview draws. The preview turns pointer
 * positions into border codes and hands a click to the page, which changes the working copy and
 * asks for a redraw. OnApply compares the copies and sends only the differences to the target.
 * OnInitDialog must fill both copies before the preview is created, because the reading decides
 * which inner borders can be marked.
 */
#include "layoutcore/formatdlg/border_page.h"

#include <algorithm>

#include "layoutcore/formatdlg/format_page_resources.h"
#include "layoutcore/formatdlg/format_target.h"
#include "layoutcore/formatdlg/line_swatch.h"
#include "layoutcore/formatdlg/page_controls.h"
#include "layoutcore/formatdlg/pattern_swatch.h"
#include "layoutcore/render/draw_colors.h"

using txformatdlg::BindAll;
using txformatdlg::CheckOf;
using txformatdlg::SetCheckOf;

namespace {

// The initialiser registers the page class under its kind; the variable exists only to make that
// happen and is not read here.
[[maybe_unused]] const bool kRegistered = TXRegisterFormatPage<TXBorderPage>(TXFormatPageKind::Border);

enum : int {
  kAutomatic = 1002,
  kCustom = 1003,
  kNoBorder = 1080,
  kOutline = 1082,
  kColourSwatch = 1129,
  kPreviewId = 1092,
};

// Anchor points of the drawing.
constexpr POINT kTopLeft{20, 20}, kTopMiddle{64, 20}, kTopRight{109, 20}, kMiddleLeft{20, 60},
    kMiddleRight{109, 60}, kBottomLeft{20, 103}, kBottomMiddle{64, 103}, kBottomRight{109, 103};

TXRptColor AutomaticFore() {
  TXRptColor c;
  c.SetAutoForeColor();
  return c;
}

// The rectangle spanned by a line's two points.
RECT LineRect(int code) {
  POINT a, b;
  bool horizontal = false;
  // A line runs straight, so its rectangle has no thickness: the top border gives 20, 20, 109, 20.
  // Callers widen it as they need.
  TXBorderPreview::GetLine(code, &a, &b, &horizontal);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// All four edges count as inside, unlike Win32 PtInRect, which leaves out the right and bottom
// ones.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

}  // namespace

// ---------------------------------------------------------------------------
// The preview.

TXBorderPreview::TXBorderPreview(TXBorderPage* page, int id, int innerVerticalAllowed, int innerHorizontalAllowed)
    : m_page(page), m_innerVertical(innerVerticalAllowed != 0), m_innerHorizontal(innerHorizontalAllowed != 0) {
  (void)Attach(page, id);  // a failed bind shows as a null host
  m_background = TXLoadPicture(20500);
  (void)m_marks.Create(20512, 10);  // without the picture the marks are not drawn
}

void TXBorderPreview::GetLine(int code, POINT* from, POINT* to, bool* horizontal) {
  switch (code) {
    case 1: *from = kTopLeft, *to = kBottomLeft, *horizontal = false; break;
    case 2: *from = kTopRight, *to = kBottomRight, *horizontal = false; break;
    case 3: *from = kTopLeft, *to = kTopRight, *horizontal = true; break;
    case 4: *from = kBottomLeft, *to = kBottomRight, *horizontal = true; break;
    case 5: *from = kTopMiddle, *to = kBottomMiddle, *horizontal = false; break;
    // Code 6 and any unexpected code end here, so the output points are set in every case.
    default: *from = kMiddleLeft, *to = kMiddleRight, *horizontal = true; break;
  }
}

int TXBorderPreview::HitTest(POINT at) const {
  // The bands overlap near the corners and the order decides: at 20, 20 both top and left match
  // and top wins. At 20, 10 the top band, y 17 to 23, misses, and the left band, y 5 to 118,
  // matches.
  for (int code : {3, 4, 1, 2, 6, 5}) {
    if (code == 6 && !m_innerHorizontal) continue;
    if (code == 5 && !m_innerVertical) continue;
    RECT band = LineRect(code);
    const bool horizontal = code == 3 || code == 4 || code == 6;
    const int along = 15, across = 3;
    band.left -= horizontal ? along : across;
    band.right += horizontal ? along : across;
    band.top -= horizontal ? across : along;
    band.bottom += horizontal ? across : along;
    if (Contains(band, at)) return code;
  }
  return 0;
}

void TXBorderPreview::DrawBorder(CGUIView& view, int code) {
  POINT a, b;
  bool horizontal = false;
  GetLine(code, &a, &b, &horizontal);
  view.SetLine(TXToColorRef(m_page->GetWorkingColor(code)), 0, 1);
  TXDrawStyledLine(view, m_page->GetWorkingStyle(code), a, b, horizontal);
}

// Erases by copying the matching part of the background picture back over the line, which also
// cuts into the lines crossing it. Callers have to draw those again.
void TXBorderPreview::EraseBorder(CGUIView& view, int code) {
  RECT r = LineRect(code);
  // Wide enough for the thickest and the double styles.
  const int reach = TXStyledLineReach(8) + 1;
  // The extra 1 at the right and bottom allows for a RECT's edges there being exclusive.
  r = RECT{r.left - reach, r.top - reach, r.right + reach + 1, r.bottom + reach + 1};
  if (m_background && view.GetDC()) m_background->Draw(view.GetDC(), r, &r);
}

// Draws a mark just beyond each end of the line. Hiding draws image 0 over the same two places, so
// both calls must use the same positions. For the top border they are 0, 15 and 121, 15.
void TXBorderPreview::DrawMarks(CGUIView& view, int code, bool shown) {
  if (code == 0) return;
  POINT a, b;
  bool horizontal = false;
  GetLine(code, &a, &b, &horizontal);
  if (horizontal) {
    (void)m_marks.Draw(view, shown ? 1 : 0, POINT{a.x - 20, a.y - 5});
    (void)m_marks.Draw(view, shown ? 2 : 0, POINT{b.x + 12, b.y - 5});
  } else {
    (void)m_marks.Draw(view, shown ? 3 : 0, POINT{a.x - 5, a.y - 20});
    (void)m_marks.Draw(view, shown ? 4 : 0, POINT{b.x - 5, b.y + 10});
  }
}

void TXBorderPreview::OnPaint(CGUIView& view) {
  if (m_background && view.GetDC()) {
    RECT all{0, 0, 130, 125};
    m_background->Draw(view.GetDC(), all, &all);
  }
  for (int code : {3, 4, 1, 2, 5, 6}) DrawBorder(view, code);
  DrawMarks(view, m_marked, true);
}

void TXBorderPreview::RedrawBorder(int code) {
  Draw([&](CGUIView& view) {
    EraseBorder(view, code);
    const bool horizontal = code == 3 || code == 4 || code == 6;
    DrawBorder(view, code);
    static constexpr int kCrossingHorizontal[3] = {1, 2, 5}, kCrossingVertical[3] = {3, 4, 6};
    // For the top border these are left, right and inner vertical, whose pixels the erased strip
    // has taken away.
    for (int crossing : horizontal ? kCrossingHorizontal : kCrossingVertical) DrawBorder(view, crossing);
  });
}

void TXBorderPreview::RedrawAll() {
  Draw([&](CGUIView& view) {
    // All six are erased before the first is drawn; erasing and drawing in one pass would cut into
    // lines already drawn.
    for (int code = 1; code <= 6; ++code) EraseBorder(view, code);
    for (int code : {3, 4, 1, 2, 5, 6}) DrawBorder(view, code);
  });
}

void TXBorderPreview::OnPressOrMove(POINT at) {
  const int hit = HitTest(at);
  // Moving along the same border repaints nothing. A hit of 0 goes on, so that the old marks are
  // removed.
  if (hit == m_marked) return;
  Draw([&](CGUIView& view) {
    DrawMarks(view, m_marked, false);
    DrawMarks(view, hit, true);
  });
  // Updated only after drawing, because the drawing still needs the old code to hide its marks.
  m_marked = hit;
}

void TXBorderPreview::OnLeave() {
  Draw([&](CGUIView& view) { DrawMarks(view, m_marked, false); });
  m_marked = 0;
}

void TXBorderPreview::OnClick(POINT) {
  // The click uses the border marked by the last press or move, not its own point, so what is
  // applied is what the user saw marked.
  if (m_marked != 0) m_page->ApplyLineToBorder(m_marked);
}

// ---------------------------------------------------------------------------
// The page.

TXBorderPage::TXBorderPage(TXFormatSheet* sheet) : TXFormatPage(sheet, TXFormatPageKind::Border) {
  TXRegisterFormatPageResources();
}

TXBorderPage::~TXBorderPage() = default;

BOOL TXBorderPage::OnInitDialog() {
  SetHelpContext(5668);
  if (!BindAll(*this, {1084, 1086, 1090, 1088, 1089, 1001, kAutomatic, kCustom, kNoBorder, kOutline})) return FALSE;
  m_noBorderPicture = TXLoadPicture(20502);
  m_outlinePicture = TXLoadPicture(20501);
  for (size_t i = 0; i < m_swatches.size(); ++i) {
    m_swatches[i] = std::make_unique<TXLineSwatch>(this, kSwatchIds[i], kSwatchStyles[i]);
    if (!m_swatches[i]->GetHost()) return FALSE;
  }
  m_colour = std::make_unique<TXPatternSwatch>(this, TXRptColor(), kColourSwatch);
  if (!m_colour->GetHost()) return FALSE;
  TXFormatTarget* target = GetTarget();
  bool innerVertical = true, innerHorizontal = true;
  for (int code = 1; code <= 6; ++code) {
    Border& b = m_read[Slot(code)];
    // Set only when the whole selection agrees on the colour. Once a line is applied, the flag
    // differs from the read copy and the colour is written even if its value happens to match.
    b.colourRead = target && target->GetBorderColor(code, b.colour) == kTXValueOne;
    int32_t style = 1;
    const int32_t state = target ? target->GetBorderStyle(code, style) : kTXValueAbsent;
    // A mixed style becomes 0, which no swatch offers, so any chosen line counts as a change while
    // an untouched border stays 0 in both copies and is not written. An absent one becomes 1, no
    // line.
    b.style = state == kTXValueMixed ? 0 : state == kTXValueAbsent ? 1 : style;
    if (code == 5 && state == kTXValueAbsent) innerVertical = false;
    if (code == 6 && state == kTXValueAbsent) innerHorizontal = false;
  }
  m_work = m_read;
  m_preview = std::make_unique<TXBorderPreview>(this, kPreviewId, innerVertical, innerHorizontal);
  if (!m_preview->GetHost()) return FALSE;
  SetCheckOf(*this, kAutomatic, 1);
  SetCheckOf(*this, kCustom, 0);
  m_colour->SetColor(AutomaticFore());
  // From here on OnNotify and ApplyLineToBorder act; before this they return at once, so
  // notifications raised while the controls are being set up change nothing.
  m_initialised = 1;
  UpdatePresets();
  m_swatches[0]->SetSelected(1);
  m_chosen = kSwatchIds[0];
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(0);
  return TRUE;
}

int TXBorderPage::ChosenStyle() const {
  for (size_t i = 0; i < m_swatches.size(); ++i)
    if (kSwatchIds[i] == m_chosen) return kSwatchStyles[i];
  // Reached when no swatch has been chosen yet; the result is then no line.
  return 1;
}

TXRptColor TXBorderPage::ChosenColour() { return CheckOf(*this, kCustom) == 1 ? m_colour->GetColor() : AutomaticFore(); }

void TXBorderPage::UpdatePresets() {
  bool none = true, outline = true;
  for (int code = 1; code <= 6; ++code) {
    const int style = m_work[Slot(code)].style;
    none &= style == 1;
    // Outline needs a line on all four outer borders and none on the inner two, so styles 2, 2, 2,
    // 2, 1, 1 check it. With 2, 2, 2, 1, 1, 1 neither preset is checked. A mixed style, 0, counts
    // as a line.
    outline &= code <= 4 ? style != 1 : style == 1;
  }
  SetCheckOf(*this, kNoBorder, none);
  SetCheckOf(*this, kOutline, outline);
}

void TXBorderPage::ApplyLineToBorder(int code) {
  if (!m_initialised || code < 1 || code > 6) return;
  Border& b = m_work[Slot(code)];
  b.colour = m_colour->GetColor();
  b.colourRead = 1;
  const int chosen = ChosenStyle();
  // The same style again removes the line: with 2 chosen, a border of style 6 becomes 2, and the
  // next click makes it 1.
  b.style = b.style == chosen ? 1 : chosen;
  m_preview->RedrawBorder(code);
  UpdatePresets();
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
}

// Sets all six working borders at once and clears the other preset's check; OnNotify checks the
// preset's own box afterwards.
void TXBorderPage::ApplyPreset(bool outline) {
  SetCheckOf(*this, outline ? kNoBorder : kOutline, 0);
  const int style = ChosenStyle();
  const TXRptColor colour = ChosenColour();
  for (int code = 1; code <= 6; ++code) {
    Border& b = m_work[Slot(code)];
    if (outline && code <= 4) {
      b.style = style;
      b.colour = colour;
      b.colourRead = 1;
    } else {
      // Only the style changes, so a removed border keeps its colour. An inner border the target
      // did not answer was read as 1 already, so this causes no write for it.
      b.style = 1;
    }
  }
  if (GetFormatSheet()) GetFormatSheet()->EnableApply(1);
  m_preview->RedrawAll();
}

// Recolours only the sample lines. The borders keep their colours until a click or a preset
// applies the new one.
void TXBorderPage::SetLineColours(const TXRptColor& colour) {
  for (auto& swatch : m_swatches) swatch->SetColor(colour);
}

BOOL TXBorderPage::OnNotify(UINT id, UINT code, LPARAM) {
  if (!m_initialised) return FALSE;
  const int cid = static_cast<int>(id);
  if (cid == kNoBorder || cid == kOutline) {
    if (code == 1701) {
      ApplyPreset(cid == kOutline);
      SetCheckOf(*this, cid, 1);
    } else if (code == 1700) {
      // Unchecking a preset leaves the borders as they are.
      SetCheckOf(*this, cid, 0);
    }
    return TRUE;
  }
  if (cid == kAutomatic && code == 400) {
    if (CheckOf(*this, kAutomatic) == 1) {
      m_colour->SetColor(AutomaticFore());
      SetLineColours(AutomaticFore());
    }
    return TRUE;
  }
  if (cid == kColourSwatch && code == 1700) {
    // Picking a colour switches from automatic to custom, which makes ChosenColour return the
    // picked colour for the outline preset.
    SetCheckOf(*this, kAutomatic, 0);
    SetCheckOf(*this, kCustom, 1);
    SetLineColours(m_colour->GetColor());
    return TRUE;
  }
  for (size_t i = 0; i < m_swatches.size(); ++i) {
    if (kSwatchIds[i] != cid || code != 1700) continue;
    // The old swatch is found through m_chosen, so it must be deselected before the new id is
    // stored. Choosing the same swatch again deselects and then reselects it.
    for (size_t k = 0; k < m_swatches.size(); ++k)
      if (kSwatchIds[k] == m_chosen) m_swatches[k]->SetSelected(0);
    m_swatches[i]->SetSelected(1);
    m_chosen = cid;
    return TRUE;
  }
  return FALSE;
}

void TXBorderPage::OnApply(UINT commandId) {
  // 1 is the OK button and 12321 the property sheet's Apply button; other commands write nothing.
  if (!m_initialised || (commandId != 1 && commandId != 12321)) return;
  TXFormatTarget* target = GetTarget();
  if (!target) return;
  for (int code = 1; code <= 6; ++code) {
    Border& stored = m_read[Slot(code)];
    const Border& work = m_work[Slot(code)];
    if (work.style != stored.style) {
      target->SetBorderStyle(code, work.style);
      // The stored copy follows each write, so OK after Apply sends only what has changed since.
      stored.style = work.style;
    }
    if (work.colourRead != stored.colourRead || work.colour != stored.colour) {
      target->SetBorderColor(code, work.colour);
      stored.colour = work.colour;
      stored.colourRead = work.colourRead;
    }
  }
}
