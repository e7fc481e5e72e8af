/*
 * Runs the combo boxes of tool bars: a pick in a box is stored in the bar control that commands
 * read, and then announced to the frame. TXBarComboBox turns clicks and keys into Choose, which
 * tells the bound helper before it sends WM_COMMAND through the bar. Box and helper point at each
 * other without owning, and each clears the other's pointer when it is destroyed. A helper must be
 * bound before it can fill its box. The font families and point sizes are kept once for the whole
 * process.
 */
#include "widgetkit/frame/combo_box.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "widgetkit/bar_controls.h"
#include "widgetkit/show/classic_style.h"
#include "widgetkit/show/popup_list.h"
#include "widgetkit/show/shown_windows.h"
#include "win32/gdi/gdi.h"
#include "win32/message_queue.h"

TX_IMPLEMENT_DYNAMIC(TXComboBoxMaker, TXFirst)

namespace {

// A row's position in the box is its index here, so the order must match between Fill and
// OnChoice.
const int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 400};
// The line kinds of a cell border, by style code (1 is no line).
const struct {
  int code;
  const char* name;
} kLines[] = {{2, "Hairline"}, {3, "Dashed"},     {4, "Dotted"},        {5, "Dash dot"}, {6, "Thin"},
              {7, "Medium"},   {8, "Thick"},      {9, "Double dotted"}, {10, "Double"}};

// Guards g_testFonts and the single read of the system's families.
std::mutex g_fontsMu;
const std::vector<TXString>* g_testFonts = nullptr;

// The set gives the sorted, repeat-free order. The result is empty when fontconfig cannot load a
// configuration.
std::vector<TXString> ReadFontFamilies() {
  std::set<std::string> names;
  // A configuration of our own, released at once: nothing of fontconfig
  // stays behind for the process.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      // The string belongs to the pattern, so it is copied into names before the set is destroyed.
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        names.insert(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return std::vector<TXString>(names.begin(), names.end());
}

// Neither pointer owns its helper; ~TXComboHelper clears whichever one names it.
TXFontHelper* g_fontBox = nullptr;
TXSizeHelper* g_sizeBox = nullptr;

}  // namespace

TXBarComboBox::~TXBarComboBox() {
  if (m_pHelper && m_pHelper->m_pBox == this) m_pHelper->m_pBox = nullptr;
}

// An index that SetCurSel refuses changes nothing and sends nothing. The helper runs before the
// command goes out, because the command's handler reads the value the helper stores.
void TXBarComboBox::Choose(int index) {
  if (SetCurSel(index) < 0) return;
  if (m_pHelper) m_pHelper->OnChoice(index);
  // The box's command goes out as a button's does: its bar hands it to the
  // frame (the zoom box's value becomes the zoom, the font box's the font).
  if (m_hWnd)
    if (HWND bar = ::GetParent(m_hWnd)) ::SendMessage(bar, WM_COMMAND, static_cast<WPARAM>(::GetDlgCtrlID(m_hWnd)),
                                                      reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT TXBarComboBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The edit part's height: the window is as tall as its list may drop.
  const RECT box{0, 0, client.right, std::min<LONG>(client.bottom, 22)};
  switch (msg) {
    case WM_PAINT:
      TXShownWindows::Paint(m_hWnd, [&](HDC dc) {
        TXDialogFontScope font(dc);
        // With no entry selected (-1) the box is painted with empty text.
        TXControl look(::GetDlgCtrlID(m_hWnd), TXControlKind::Combo, GetCurSel() >= 0 ? GetLBText(GetCurSel()) : "");
        look.Enable(::IsWindowEnabled(m_hWnd) != FALSE);
        TXClassicStyle::PaintControl(dc, look, box, TXControlLook{});
      });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN: {
      const int key = static_cast<int>(wParam);
      // Alt+Down opens the list; other Alt combinations go to the base class, so menu keys keep
      // working.
      if (msg == WM_SYSKEYDOWN && key != VK_DOWN) break;
      if (msg == WM_KEYDOWN && (key == VK_UP || key == VK_DOWN)) {
        const int next = std::clamp(GetCurSel() + (key == VK_UP ? -1 : 1), 0, GetCount() - 1);
        if (GetCount() > 0 && next != GetCurSel()) Choose(next);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
      }
      if (msg == WM_KEYDOWN && key != VK_F1 + 3) break;  // F4
      std::vector<TXMenuItemLook> rows;
      for (int i = 0; i < GetCount(); ++i) rows.push_back(TXMenuItemLook{false, GetLBText(i), false, true});
      if (rows.empty()) return 0;
      // The list opens at the lower edge of the edit part, not of the taller window, and Run gets
      // screen coordinates.
      POINT at{0, box.bottom};
      ::ClientToScreen(m_hWnd, &at);
      TXPopupList list(TXPopupList::Look::DropDown, std::move(rows));
      const int chosen = list.Run(m_hWnd, at, box.right, GetCurSel());
      // A negative result or the entry already selected sends no command.
      if (chosen >= 0 && chosen != GetCurSel()) Choose(chosen);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    }
    default:
      break;
  }
  return CComboBox::WindowProc(msg, wParam, lParam);
}

TXComboHelper::~TXComboHelper() {
  if (m_pBox && m_pBox->m_pHelper == this) m_pBox->m_pHelper = nullptr;
  if (g_fontBox == this) g_fontBox = nullptr;
  if (g_sizeBox == this) g_sizeBox = nullptr;
  if (TXBarControl* c = TXBarControls::Find(m_nControl); c && c->GetId() == m_nControl) TXBarControls::Remove(m_nControl);
}

// m_pBox must be set before Fill, since SetList does nothing without a box. The control is marked
// uninitialised because filling the list is not yet a choice by the user.
void TXComboHelper::Bind(TXBarComboBox* box) {
  m_pBox = box;
  if (box) box->m_pHelper = this;
  TXBarControls::Install(m_nControl)->SetInitialised(false);
  Fill();
}

void TXComboHelper::OnChoice(int index) {
  if (!m_pBox) return;
  TXBarControls::Install(m_nControl)->SetText(m_pBox->GetLBText(index));
}

void TXComboHelper::SetList(const std::vector<TXString>& texts) {
  if (!m_pBox) return;
  m_pBox->ResetContent();
  for (const TXString& t : texts) m_pBox->AddString(t);
}

TXZoomHelper::TXZoomHelper() : TXComboHelper(kTXZoomBoxControl) {}

void TXZoomHelper::Fill() {
  std::vector<TXString> texts;
  for (int z : kZoomSteps) texts.push_back(TXString::Formatted("%d%%", z));
  SetList(texts);
}

// Stores the number rather than the text: index 4 gives 150.
void TXZoomHelper::OnChoice(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kZoomSteps))) return;
  TXBarControl* c = TXBarControls::Install(m_nControl);
  c->SetValue(kZoomSteps[index]);
  c->SetInitialised(true);
}

TXFontHelper::TXFontHelper() : TXComboHelper(kTXFontControl) {}
TXSizeHelper::TXSizeHelper() : TXComboHelper(kTXSizeBoxControl) {}

// The chosen size is the font box's: the font commands read it there.
void TXSizeHelper::OnChoice(int index) {
  // The size control gets the text first; the font control then gets the number, so "12" is stored
  // as text in one and as 12 points in the other.
  TXComboHelper::OnChoice(index);
  if (!m_pBox) return;
  const int points = std::atoi(m_pBox->GetLBText(index).c_str());
  if (points <= 0) return;  // not a size: the font box keeps its own
  if (auto* font = dynamic_cast<TXFontBarControl*>(TXBarControls::Install(kTXFontControl))) font->SetPointSize(points);
}
TXComboLineHelper::TXComboLineHelper() : TXComboHelper(kTXLineStyleControl) {}

// Any mode but 2 leaves the box empty.
void TXComboLineHelper::Fill() {
  std::vector<TXString> texts;
  if (m_nMode == 2)
    for (const auto& line : kLines) texts.push_back(line.name);
  SetList(texts);
}

// Turns the row into its style code: row 0 (Hairline) is code 2, row 4 (Thin) is code 6.
void TXComboLineHelper::OnChoice(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kLines))) return;
  auto* c = dynamic_cast<TXLineStyleBarControl*>(TXBarControls::Install(m_nControl));
  if (!c) return;
  c->SetLineStyle(kLines[index].code);
  c->SetInitialised(true);
}

// A test list wins, and the system is not read while one is set. Otherwise the first call reads
// the families and later calls reuse them, so fonts installed afterwards do not appear. The vector
// is never freed, which keeps the returned pointer valid after the lock is released. Callers must
// handle null, which stands for no families.
const std::vector<TXString>* TXGlobalFontList::Get() {
  std::lock_guard lk(g_fontsMu);
  if (g_testFonts) return g_testFonts;
  static const std::vector<TXString>* system = new std::vector<TXString>(ReadFontFamilies());
  return system->empty() ? nullptr : system;
}

// Keeps only the pointer, so the caller's vector must outlive its use here.
void TXGlobalFontList::SetForTests(const std::vector<TXString>* families) {
  std::lock_guard lk(g_fontsMu);
  g_testFonts = families;
}

TXGlobalSizeObject* TXGlobalSizeObject::Get() {
  static auto* sizes = new TXGlobalSizeObject();
  return sizes;
}

TXComboBoxMaker::~TXComboBoxMaker() = default;

// FALSE when no box is registered or it has no window; otherwise the result is EnableWindow's own,
// which tells the earlier state rather than success.
BOOL TXComboBoxMaker::EnableCombo(BOOL enable) {
  if (!m_pRegistered || !m_pRegistered->m_hWnd) return FALSE;
  return m_pRegistered->EnableWindow(enable);
}

void TXRegisterFontBox(TXFontHelper* helper) { g_fontBox = helper; }
void TXRegisterSizeBox(TXSizeHelper* helper) { g_sizeBox = helper; }
