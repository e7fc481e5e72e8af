/*
 * Lets the user choose a zoom percentage in a modal dialog. The radio buttons and the custom field
 * all write one number, m_nZoom, and the preview reads that number and the four sizes back from
 * the dialog whenever it paints. Sizes and zoom must be set before the dialog runs, because
 * OnInitDialog chooses the ticked button from them. Cancel does not restore the earlier zoom, so
 * the result must be 1 before the zoom is used.
 */
#include "layoutcore/dialogs/zoom_dlg.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "textpool/text_pool.h"
#include "widgetkit/control.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/resource_texts.h"

namespace {

// The order follows the ids from kZoom200 to kZoom75: the position here is the button's id less
// kZoom200.
constexpr int kPresets[] = {200, 100, 75};
constexpr int kHelpId = 5664;

const TXTextEntry kZoomTexts[] = {
    {1000, "OK"},
    {1001, "Cancel"},
    {1010, "Help"},
    {20851, "Zoom"},
    {20852, "Zoom to"},
    {20853, "Page width"},
    {20854, "Custom:"},
    {20855, "Preview"},
    {20856, "%"},
};
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore zoom", kZoomTexts);

void RegisterTemplate() {
  // The local static makes the registration run once, though it is asked for at load and by each
  // dialog constructed.
  static const bool registered = [] {
    using K = TXControlKind;
    TXDialogTemplates::Register({TXZoomDlg::kTemplateId, "Zoom", {
        {1, K::Button, "OK"},
        {2, K::Button, "Cancel"},
        {57670, K::Button, "Help"},
        {1009, K::Group, ""},
        {TXZoomDlg::kZoom200, K::Radio, "200%", TXControlTemplate::kGroupStart},
        {TXZoomDlg::kZoom100, K::Radio, "100%"},
        {TXZoomDlg::kZoom75, K::Radio, "75%"},
        {TXZoomDlg::kPageWidth, K::Radio, ""},
        {TXZoomDlg::kCustom, K::Radio, ""},
        {TXZoomDlg::kCustomValue, K::Edit},
        {1008, K::Static, ""},
        {1010, K::Static, ""},
        {TXZoomDlg::kPreviewFrame, K::Picture, "", 0, 160, 140},
    }});
    return true;
  }();
  (void)registered;
}

[[maybe_unused]] const bool kLoaded = (RegisterTemplate(), true);

RECT Shrunk(RECT r, int left, int top, int right, int bottom) {
  return RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

// A face-coloured rectangle with a black outline.
void FilledFrame(CGUIView& view, const RECT& r) {
  view.SetPattern(1);
  view.SetColors(TXDialogBackground(), TXDialogBackground());
  view.FillRect(r);
  view.SetLine(RGB(0, 0, 0), 0, 0);
  view.FrameRect(r);
}

void Fill(CGUIView& view, const RECT& r, COLORREF colour) {
  view.SetPattern(1);
  view.SetColors(colour, colour);
  view.FillRect(r);
}

}  // namespace

void TXZoomPreview::OnPaint(CGUIView& view) {
  // The screen: its case, its bezel, then the black screen area S.
  RECT r = Shrunk(GetClientRect(), 10, 10, 10, 40);
  FilledFrame(view, r);
  r = Shrunk(r, 9, 9, 9, 9);
  view.SetLine(RGB(0, 0, 0), 0, 0);
  view.FrameRect(r);
  // In a client area of 160 x 140 the case is (10, 10, 150, 100) and the bezel (19, 19, 141, 91).
  // The 40 left free below the case take the base bar, which ends at s.bottom + 40 = 130.
  const RECT s = Shrunk(r, 1, 1, 1, 1);
  Fill(view, s, RGB(0, 0, 0));
  // The stand with its lamp, and the base bar.
  FilledFrame(view, RECT{s.left + 34, s.bottom + 9, s.right - 34, s.bottom + 34});
  // Drawn after the stand, so that it covers the stand's upper part.
  const RECT foot{s.left + 20, s.bottom + 4, s.right - 20, s.bottom + 20};
  FilledFrame(view, foot);
  const RECT inner = Shrunk(foot, 2, 2, 2, 2);
  const RECT lamp{inner.right - 4 - 6, inner.top + 4, inner.right - 4, inner.bottom - 3};
  Fill(view, lamp, RGB(0xFF, 0, 0));
  view.SetLine(RGB(0xAA, 0, 0), 0, 0);
  view.FrameRect(lamp);
  FilledFrame(view, RECT{s.left + 10, s.bottom + 33, s.right - 10, s.bottom + 40});

  const TXZoomDlg* d = m_pDialog;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  // Without a window or a page there is nothing to scale: the screen alone.
  if (!d || sw <= 0 || sh <= 0 || d->GetWindowWidth() <= 0 || d->GetWindowHeight() <= 0 ||
      d->GetPageWidth() <= 0 || d->GetPageHeight() <= 0)
    return;
  // The larger ratio, so that the window fits the screen.
  const double fx = static_cast<double>(d->GetWindowWidth()) / sw;
  const double fy = static_cast<double>(d->GetWindowHeight()) / sh;
  // The checks above keep both ratios over zero. A 1200 x 350 window on a 120 x 70 screen gives 10
  // and 5; dividing by 10 makes it 120 x 35, centred with 17 above.
  const double f = fy < fx ? fx : fy;
  const int ww = static_cast<int>(d->GetWindowWidth() / f), wh = static_cast<int>(d->GetWindowHeight() / f);
  RECT window{s.left + (sw - ww) / 2, s.top + (sh - wh) / 2, 0, 0};
  window.right = window.left + ww;
  window.bottom = window.top + wh;
  Fill(view, window, RGB(0x7F, 0x7F, 0x7F));
  const int zoom = d->GetZoom();
  // The page shares the window's scale, then takes the zoom: 400 wide at f = 10 and 200 per cent
  // gives 80.
  const int pw = static_cast<int>(d->GetPageWidth() / f * zoom / 100);
  const int ph = static_cast<int>(d->GetPageHeight() / f * zoom / 100);
  RECT page{window.left + 4, window.top + 4, 0, 0};
  page.right = std::min<LONG>(page.left + pw, window.right);
  page.bottom = std::min<LONG>(page.top + ph, window.bottom);
  // Truncation can leave a tiny page with no width or height, and a window under 5 pixels has no
  // room after the inset; nothing is drawn then.
  if (page.right > page.left && page.bottom > page.top) Fill(view, page, RGB(0xFF, 0xFF, 0xFF));
}

TXZoomDlg::TXZoomDlg() : TXDialog(nullptr, kTemplateId, kHelpId) { RegisterTemplate(); }

TXZoomDlg::~TXZoomDlg() = default;

void TXZoomDlg::SetValues(int32_t windowWidth, int32_t windowHeight, int32_t pageWidth, int32_t pageHeight) {
  m_nWindowWidth = windowWidth;
  m_nWindowHeight = windowHeight;
  m_nPageWidth = pageWidth;
  m_nPageHeight = pageHeight;
}

int TXZoomDlg::GetPageWidthPercentage() const {
  // The product is taken in 64 bits because a wide window times 100 can overflow 32. With 6000 and
  // 11906 it is 600000 / 12306, cut to 48.
  const int64_t fit = int64_t{m_nWindowWidth} * 100 / std::max<int64_t>(int64_t{m_nPageWidth} + 400, 1);
  return static_cast<int>(std::clamp<int64_t>(fit, kMinimum, kMaximum));
}

BOOL TXZoomDlg::OnInitDialog() {
  // Relies on the five radio ids running without a gap from kZoom200 to kCustom.
  for (int i = 0; i < 5; ++i)
    if (!BindControl(kZoom200 + i, &m_choices[i])) return FALSE;
  TXControl* bound = nullptr;
  // These pointers are not kept: binding only proves that the template has the controls.
  for (int id : {1, 2, 57670, kPreviewFrame, 1009, 1010, 1008})
    if (!BindControl(id, &bound)) return FALSE;
  if (!BindControl(kCustomValue, &m_custom)) return FALSE;
  m_custom->SetAllowedChars("0123456789");
  SetCaption(TXResourceTexts::Get(20851));
  // Pairs of control id and text id. The two number ranges overlap: control 1010 is the preview's
  // label, while text 1010 is "Help".
  const std::pair<int, UINT> texts[] = {{1009, 20852}, {kPageWidth, 20853}, {kCustom, 20854}, {1010, 20855},
                                        {1008, 20856}, {1, 1000},           {2, 1001},       {57670, 1010}};
  for (const auto& [id, text] : texts) (void)SetControlText(id, TXResourceTexts::Get(text));
  SetHelpContext(kHelpId);
  (void)EnableControl(kCustomValue, false);
  // Presets are tried first, so a page-width percentage of exactly 100 opens on the 100% button.
  const int* preset = std::find(std::begin(kPresets), std::end(kPresets), m_nZoom);
  if (preset != std::end(kPresets)) {
    TickOnly(kZoom200 + static_cast<int>(preset - std::begin(kPresets)));
  } else if (m_nZoom == GetPageWidthPercentage()) {
    TickOnly(kPageWidth);
  } else {
    TickOnly(kCustom);
    (void)EnableControl(kCustomValue, true);
  }
  ShowZoom();
  m_preview = std::make_unique<TXZoomPreview>(this);
  return m_preview->Attach(this, kPreviewFrame) ? TRUE : FALSE;
}

BOOL TXZoomDlg::OnNotify(UINT id, UINT code, LPARAM item) {
  const int control = static_cast<int>(id);
  if ((control == 1 || control == 2) && code == TXNotify::kButton) {
    // Enter ends the dialog without leaving the field: what was typed counts.
    if (control == 1 && m_choices[4]->GetCheck() == 1) CommitTyped();
    EndDialog(control);
    return TRUE;
  }
  bool handled = true;
  // A radio notification counts only if the button is now ticked; one from a button that lost its
  // tick goes on to the base class.
  if (control >= kZoom200 && control <= kZoom75 && code == TXNotify::kRadio && m_choices[control - kZoom200]->GetCheck()) {
    (void)EnableControl(kCustomValue, false);
    m_nZoom = static_cast<uint16_t>(kPresets[control - kZoom200]);
    ShowZoom();
  } else if (control == kPageWidth && code == TXNotify::kRadio && m_choices[3]->GetCheck()) {
    (void)EnableControl(kCustomValue, false);
    m_nZoom = static_cast<uint16_t>(GetPageWidthPercentage());
    ShowZoom();
  } else if (control == kCustom && code == TXNotify::kRadio && m_choices[4]->GetCheck()) {
    (void)EnableControl(kCustomValue, true);
  } else if (control == kCustomValue && code == TXNotify::kFocusIn) {
    // Entering the field selects the custom choice, but the zoom stays as it was until the field
    // is left or OK is pressed.
    TickOnly(kCustom);
    (void)EnableControl(kCustomValue, true);
  } else if (control == kCustomValue && code == TXNotify::kFocusOut) {
    CommitTyped();
  } else {
    handled = false;
  }
  if (!handled) return TXDialog::OnNotify(id, code, item);
  // The preview is made last in OnInitDialog, so a notification arriving earlier finds none to
  // redraw.
  if (m_preview) m_preview->Redraw();
  return TRUE;
}

void TXZoomDlg::ShowZoom() { m_custom->SetText(TXString(std::to_string(m_nZoom).c_str())); }

void TXZoomDlg::CommitTyped() {
  // Empty text reads as 0 and so becomes 10; a number too big for long reads as the largest long
  // and becomes 400.
  const long typed = std::strtol(m_custom->GetText().str().c_str(), nullptr, 10);
  const long zoom = std::clamp<long>(typed, kMinimum, kMaximum);
  m_nZoom = static_cast<uint16_t>(zoom);
  // A number already in range keeps its typed form: "0123" sets 123 and is not rewritten.
  if (zoom != typed) ShowZoom();
}

void TXZoomDlg::TickOnly(int id) {
  for (int i = 0; i < 5; ++i) (void)m_choices[i]->SetCheck(kZoom200 + i == id ? 1 : 0);
}
