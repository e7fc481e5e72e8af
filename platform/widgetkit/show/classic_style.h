#pragma once
// The one look of the standard controls and window parts: the classic grey
// style drawn with the windowing layer's system colours (GetSysColor), so a
// test or a user that changes a system colour changes every control.
//
// Each Paint function draws one part into a rectangle of a device context
// (device pixels, MM_TEXT); the geometry functions beside them answer
// where the parts of a control lie, so that the windows that take the
// pointer (dialog_window.h, menu_window.h) hit the same places they paint.
//
//   TXDialogFontScope font(dc);                 // "MS Sans Serif" 8
//   TXControlLook look; look.focused = true;
//   TXClassicStyle::PaintControl(dc, *okButton, rect, look);
//
// Nothing here keeps state; GDI objects live for one call.

#include <vector>

#include "fndkit/tx_string.h"
#include "widgetkit/control.h"
#include "win32/gdi/gdi.h"
#include "win32/win_types.h"

// How a control is shown besides its state record.
struct TXControlLook {
  bool focused = false;
  bool pressed = false;    // a button held down by the pointer or the space bar
  bool isDefault = false;  // the push button Enter presses
  int caret = -1;          // edit fields: the caret's byte offset (-1: none shown)
  int firstRow = 0;        // lists, list views and trees: the first row shown
};

// Selects the dialog font into a context for the scope's life.
class TXDialogFontScope {
 public:
  explicit TXDialogFontScope(HDC dc, bool bold = false);
  ~TXDialogFontScope();
  TXDialogFontScope(const TXDialogFontScope&) = delete;
  TXDialogFontScope& operator=(const TXDialogFontScope&) = delete;

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

// One tool-bar button as shown: a separator, or a button with a caption
// (the command's short text or its image's name) and its state.
struct TXToolButtonLook {
  bool separator = false;
  TXString caption;
  bool checked = false;
  bool pressed = false;
  bool enabled = true;
  int width = 23;  // separators: 8
};

// One popup-menu item as shown.
struct TXMenuItemLook {
  bool separator = false;
  TXString text;  // "&Open\tCtrl+O": the part after the tab is the shortcut
  bool checked = false;
  bool enabled = true;
};

namespace TXClassicStyle {

// Borders drawn inside a rectangle, which shrinks to what they enclose.
enum class Edge {
  Raised,   // buttons, bars, caption buttons: two pixels
  Sunken,   // fields and lists: two pixels
  Pressed,  // a pushed button: one dark pixel, one shadow pixel
  Etched,   // group boxes and separators: two pixels
  Thin,     // status-bar panes, tool-bar checked buttons: one pixel
};
void DrawEdge(HDC dc, RECT* rect, Edge edge);
void Fill(HDC dc, const RECT& rect, COLORREF colour);
// Text in a rectangle in a colour; a disabled text is drawn etched (a
// highlight copy one pixel down and right under the grey text). `&` marks
// the mnemonic (underlined) unless DT_NOPREFIX is given.
void Text(HDC dc, const TXString& text, RECT rect, UINT format, bool enabled, COLORREF colour);
// A small filled triangle pointing down (combo, spin, scroll and menu marks);
// direction 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& box, int direction, COLORREF colour);

// The height of one row of lists, list views, trees and drop-down lists.
int RowHeight(HDC dc);

// ---- Controls of dialogs (state records, control.h).
void PaintControl(HDC dc, const TXControl& control, const RECT& rect, const TXControlLook& look);

// Geometry of the controls' parts (device pixels within `rect`).
// Combos: the drop button at the right.
RECT ComboButton(const RECT& rect);
// Spin fields: the two arrow buttons at the right (up over down).
void SpinButtons(const RECT& rect, RECT* up, RECT* down);
// Check boxes and radios: the box at the left, vertically centred.
RECT CheckBox(const RECT& rect);
// Lists, check lists, list views: the row under a point (-1 for none).
int RowAt(HDC dc, const TXControl& control, const RECT& rect, POINT at, int firstRow);
// Check lists, and list views whose rows carry check states (any row not
// unchecked), show a tick box at the left of each row.
bool HasTickBoxes(const TXControl& control);
RECT RowTickBox(const RECT& row);
// The rows a list shows at once.
int VisibleRows(HDC dc, const RECT& rect);
// The rows of a list, check list, list view or tree (trees: those shown).
int RowCount(const TXControl& control);
// Lists with more rows than they show: the scroll bar inside their right
// edge (empty when all rows show). Rows end where it begins.
RECT ListScrollBar(HDC dc, const TXControl& control, const RECT& rect);
// Trees: the items shown (expanded parents' children), each with its depth.
struct TreeRow {
  int item = 0;
  int depth = 0;
  bool hasChildren = false;
};
std::vector<TreeRow> TreeRows(const TXControl& control);
// Trees: the +/- box of a row at a depth.
RECT TreeExpander(const RECT& row, int depth);
// Tabs: one rectangle per item along the top.
std::vector<RECT> TabRects(HDC dc, const TXControl& control, const RECT& rect);
std::vector<RECT> TabRects(HDC dc, const std::vector<TXString>& titles, const RECT& rect);
// Sliders: the channel and the thumb at the control's value.
RECT SliderChannel(const RECT& rect);
RECT SliderThumb(const TXControl& control, const RECT& rect);
// The value a slider takes for a pointer at x (clamped to its range, rounded
// to whole steps).
double SliderValueAt(const TXControl& control, const RECT& rect, int x);
// Edit fields: the byte offset nearest to a point x of the text row.
int EditOffsetAt(HDC dc, const TXControl& control, const RECT& rect, int x);
// The text an edit field shows: its text, or as many '*' as it has
// characters when it is masked.
TXString ShownText(const TXControl& control);

// A tab strip over a panel (property sheets and tab controls).
void PaintTabs(HDC dc, const std::vector<TXString>& titles, int active, const RECT& rect, bool focused);

// ---- Window parts.
// Scroll bars: arrows, track and thumb for a position within low..high
// with a page. Geometry: the thumb's rectangle.
void PaintScrollBar(HDC dc, const RECT& rect, bool vertical, int low, int high, int page, int pos);
RECT ScrollThumb(const RECT& rect, bool vertical, int low, int high, int page, int pos);
void PaintProgress(HDC dc, const RECT& rect, double low, double high, double pos);
// Status bar: the first pane takes what the others leave.
void PaintStatusBar(HDC dc, const RECT& rect, const std::vector<TXString>& panes, const std::vector<int>& widths);
// Tool bars: buttons from the left; their rectangles in `rects` when given.
void PaintToolBar(HDC dc, const RECT& rect, const std::vector<TXToolButtonLook>& buttons,
                  std::vector<RECT>* rects = nullptr);
// Menu bar titles from the left ("&File"); `hot` is highlighted (sunken
// when `open`); the titles' rectangles in `rects` when given.
void PaintMenuBar(HDC dc, const RECT& rect, const std::vector<TXString>& titles, int hot, bool open,
                  std::vector<RECT>* rects = nullptr);
// A popup menu's frame and items; `hot` is highlighted. The size a menu
// needs, and the item under a point (-1 for none or a separator).
void PaintMenu(HDC dc, const RECT& rect, const std::vector<TXMenuItemLook>& items, int hot);
SIZE MenuSize(HDC dc, const std::vector<TXMenuItemLook>& items);
std::vector<RECT> MenuItemRects(HDC dc, const RECT& rect, const std::vector<TXMenuItemLook>& items);
// A splitter bar between panes.
void PaintSplitter(HDC dc, const RECT& rect);

// Non-client parts: a frame (thick for sizable windows) drawn inside the
// rectangle, which shrinks to the inside; a caption bar with its title and
// the close button (and minimise/maximise when `sizeButtons`), active or
// not. The caption's close button for hit tests.
void PaintFrame(HDC dc, RECT* rect, bool thick);
void PaintCaption(HDC dc, const RECT& rect, const TXString& title, bool active, bool sizeButtons, bool small = false);
RECT CaptionCloseButton(const RECT& caption);
// The caption's buttons from the right: 0 close, 1 maximise, 2 minimise;
// the index of the one at a point (-1: none; only the close button without
// `sizeButtons`).
RECT CaptionButton(const RECT& caption, int index);
int CaptionButtonAt(const RECT& caption, POINT p, bool sizeButtons);
// One caption button with its mark.
enum class CaptionMark { Close, Maximise, Restore, Minimise };
void PaintCaptionButton(HDC dc, const RECT& button, CaptionMark mark);
int CaptionHeight(bool small = false);
// An MDI child window's frame and caption in a rectangle of its parent's
// client area; answers the child's client rectangle.
RECT PaintChildFrame(HDC dc, const RECT& rect, const TXString& title, bool active);

}  // namespace TXClassicStyle

// The mnemonic letter of a text ("&Open": 'O', upper case), 0 for none.
char TXMnemonicOf(const TXString& text);
