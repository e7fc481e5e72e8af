/*
 * Builds tool-bar combo boxes from settings that differ by kind. Each concrete maker's constructor
 * hands its kind, drop-down height, style, width and edit-height flag to the shared base. Create
 * there makes and registers the box, then calls the virtual MakeHelper, which binds a helper to
 * it. The font and size makers also register their helper and fill it from a global list when one
 * exists.
 */
#include "deskshell/combo_makers.h"

#include "widgetkit/frame/bar_manager.h"
#include "win32/gdi/gdi.h"
#include "win32/message_queue.h"

TX_IMPLEMENT_DYNCREATE(TXZoomComboBoxMaker, TXComboBoxMaker)
TX_IMPLEMENT_DYNCREATE(TXFontsComboBoxMaker, TXComboBoxMaker)
TX_IMPLEMENT_DYNCREATE(TXSizesComboBoxMaker, TXComboBoxMaker)
TX_IMPLEMENT_DYNCREATE(TXLineComboBoxMaker, TXComboBoxMaker)

namespace {
// Combo-box styles (the window part is WS_VISIBLE | WS_BORDER, plus
// WS_VSCROLL where a table row has it).
constexpr DWORD kDropDown = 0x0002, kDropDownList = 0x0003, kSort = 0x0100, kHasStrings = 0x0200;
constexpr DWORD kVisibleBorder = WS_VISIBLE | WS_BORDER;

// The text height of the box's font (the stock GUI font when it has none).
int FontTextHeight(HWND box) {
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(box, WM_GETFONT, 0, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? reinterpret_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The font is only borrowed, so it is deselected before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight;
}
}  // namespace

TXShellComboMaker::~TXShellComboMaker() {
  // The helper leaves widgetkit's registration before both go.
  m_pHelper.reset();
  m_pBox.reset();
}

// The caller gets a borrowed pointer, or null when the window could not be created.
CWnd* TXShellComboMaker::Create(CWnd* bar, const RECT& rect, UINT id) {
  RECT r = rect;
  // A combo box's creation height includes its open list: a bottom of 24 with a drop-down of 100
  // becomes 124.
  r.bottom += m_nDropDown;
  auto box = std::make_unique<TXBarComboBox>(m_kind);
  if (!box->Create(m_dwStyle, r, bar, id)) {
    m_pHelper.reset();
    return nullptr;
  }
  RegisterCombo(box.get());
  // Index -1 addresses the selection field, not a list row; a text height of 13 gives 19.
  if (m_bEditHeight && TXWidgetSettings::GetPlatformVersion() == 2)
    box->SetItemHeight(-1, static_cast<UINT>(FontTextHeight(box->m_hWnd) + 6));
  // The move transfers ownership without moving the box itself, so the pointer registered above
  // stays valid.
  m_pBox = std::move(box);
  m_pHelper = MakeHelper(m_pBox.get());
  return m_pBox.get();
}

TXZoomComboBoxMaker::TXZoomComboBoxMaker()
    : TXShellComboMaker(TXBarComboBox::kZoom, 100, kVisibleBorder | WS_VSCROLL | kDropDown | kSort | kHasStrings, 10, true) {}
std::unique_ptr<TXComboHelper> TXZoomComboBoxMaker::MakeHelper(TXBarComboBox* box) {
  auto helper = std::make_unique<TXZoomHelper>();
  helper->Bind(box);
  return helper;
}

TXFontsComboBoxMaker::TXFontsComboBoxMaker()
    : TXShellComboMaker(TXBarComboBox::kFont, 150, kVisibleBorder | kDropDownList | kSort | kHasStrings, 20, false) {}
std::unique_ptr<TXComboHelper> TXFontsComboBoxMaker::MakeHelper(TXBarComboBox* box) {
  auto helper = std::make_unique<TXFontHelper>();
  helper->Bind(box);
  TXRegisterFontBox(helper.get());
  if (const std::vector<TXString>* fonts = TXGlobalFontList::Get()) helper->SetList(*fonts);
  return helper;
}

TXSizesComboBoxMaker::TXSizesComboBoxMaker()
    : TXShellComboMaker(TXBarComboBox::kSize, 110, kVisibleBorder | WS_VSCROLL | kDropDownList | kSort | kHasStrings, 6, true) {}
std::unique_ptr<TXComboHelper> TXSizesComboBoxMaker::MakeHelper(TXBarComboBox* box) {
  auto helper = std::make_unique<TXSizeHelper>();
  helper->Bind(box);
  TXRegisterSizeBox(helper.get());
  // Here the global object fills the helper, whereas the font maker passes its list in.
  if (TXGlobalSizeObject* sizes = TXGlobalSizeObject::Get()) sizes->List(helper.get());
  return helper;
}

// Without kSort, unlike the other three, so the entries are not put in alphabetical order.
TXLineComboBoxMaker::TXLineComboBoxMaker()
    : TXShellComboMaker(TXBarComboBox::kLine, 100, kVisibleBorder | kDropDownList | kHasStrings, 15, false) {}
std::unique_ptr<TXComboHelper> TXLineComboBoxMaker::MakeHelper(TXBarComboBox* box) {
  auto helper = std::make_unique<TXComboLineHelper>();
  helper->Bind(box);
  helper->SetMode(2);
  return helper;
}
