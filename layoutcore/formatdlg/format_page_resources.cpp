// The Format pages' templates (control ids and kinds as the pages bind
// them), their texts (the wording is ours) and their pictures.

#include "layoutcore/formatdlg/format_page_resources.h"

#include "layoutcore/formatdlg/page_colors.h"

#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/resource_texts.h"

namespace {

// Some words stand under several ids, such as Centre under 20599 and 20605, so each label can be
// reworded alone. In 20583 the %1 and %2 are places for inserted text and must survive a
// rewording.
const TXTextEntry kPageTexts[] = {
    // Shared.
    {20504, "Automatic"},
    {20505, "Automatic"},
    {20508, "Colour"},
    {20509, "Custom"},
    {20510, "Custom"},
    {20511, "Custom"},
    // Number page.
    {20535, "Add"},
    {20536, "Delete"},
    {20537, "Category:"},
    {20538, "Format:"},
    {20539, "Sections"},
    {20540, "Date and time:"},
    {20541, "Positive:"},
    {20542, "Negative:"},
    {20543, "Zero:"},
    {20544, "Empty:"},
    {20545, "True:"},
    {20546, "False:"},
    {20583, "The section %1 %2 cannot be read: the number format is not applied."},
    // Alignment page.
    {20596, "Horizontal"},
    {20597, "General"},
    {20598, "Left"},
    {20599, "Centre"},
    {20600, "Right"},
    {20601, "Justify"},
    {20603, "Vertical"},
    {20604, "Top"},
    {20605, "Centre"},
    {20606, "Bottom"},
    {20608, "Wrap text"},
    {20609, "Keep with the item"},
    {20610, "Orientation"},
    // Font page.
    {20612, "Font:"},
    {20613, "Style:"},
    {20614, "Size:"},
    {20615, "Underline"},
    {20616, "Effects"},
    {20617, "Strikeout"},
    {20620, "Sample"},
    {20621, "The same font is used on screen and on paper."},
    {20667, "Regular"},
    {20668, "Bold"},
    {20669, "Italic"},
    {20670, "Bold Italic"},
    // Border page.
    {20623, "Border"},
    {20624, "Line"},
    {20626, "Click a border of the sample to apply the line."},
    {20627, "Style:"},
    {20628, "Presets"},
    // Shading page.
    {20630, "Pattern"},
    {20631, "None"},
    {20632, "Pattern"},
    {20633, "Pattern:"},
    {20634, "Foreground"},
    {20635, "Background"},
    {20636, "Sample"},
    // Size page.
    {20638, "Position"},
    {20639, "Attached horizontally to:"},
    {20640, "Horizontal offset:"},
    {20641, "Attached vertically to:"},
    {20642, "Vertical offset:"},
    {20643, "Attachment"},
    {20644, "Size"},
    {20647, "Use the option"},
    {20648, "Option:"},
    {20649, "(None)"},
    {20650, "Edit..."},
    {20843, "Height:"},
    {20847, "Width:"},
    {20849, "mm"},
    {20850, "1/16 in"},
};

using K = TXControlKind;
using F = TXControlTemplate;

// The text is looked up when a template is registered, not when a dialog opens, so the table above
// has to be registered by then.
TXString T(UINT id) { return TXResourceTexts::Get(id); }

// A picture control with no text and a fixed size, for a place the page fills with a control of
// its own, such as the colour swatch 1130.
TXControlTemplate Host(int id, int width, int height) { return {id, K::Picture, "", 0, width, height}; }

// Control ids are unique only within one template: 1005 is a check box on 20515, a label on 20516
// and a radio button on 20518. The order of the entries matters for radio buttons, because
// kGroupStart opens a group that the following buttons join until the next start.
void RegisterTemplates() {
  // The statics and edits listed without a text start empty.
  TXDialogTemplates::Register({20514, T(20534),
                               {{1038, K::List}, {1081, K::List}, {1067, K::Button, T(20535)},
                                {1072, K::Button, T(20536)}, {1098, K::Static, T(20537)}, {1083, K::Static, T(20538)},
                                {1040, K::Static, T(20541)}, {1044, K::Static, T(20542)}, {1056, K::Static, T(20543)},
                                {1062, K::Static, T(20544)}, {1042, K::Edit}, {1047, K::Edit}, {1059, K::Edit},
                                {1065, K::Edit}, {1069, K::Static}, {1075, K::Static}, {1077, K::Static},
                                {1078, K::Static}, {1085, K::Static, T(20540)}, {1096, K::Static, T(20544)},
                                {1087, K::Edit}, {1091, K::Edit}, {1089, K::Static}, {1093, K::Static},
                                {1052, K::Group, T(20539)}}});
  // Two radio groups: 1008 to 1066 for the horizontal choice and 1032 to 1073 for the vertical
  // one. A button added to the first must stay before 1032, or it would join the second.
  TXDialogTemplates::Register({20515, T(20595),
                               {{1029, K::Group, T(20596)}, {1068, K::Group, T(20603)}, {1006, K::Group, T(20610)},
                                {1008, K::Radio, T(20597), F::kGroupStart}, {1053, K::Radio, T(20598)},
                                {1057, K::Radio, T(20599)}, {1060, K::Radio, T(20600)}, {1063, K::Radio, T(20601)},
                                {1066, K::Radio},
                                {1032, K::Radio, T(20604), F::kGroupStart}, {1070, K::Radio, T(20605)},
                                {1073, K::Radio, T(20606)},
                                {1035, K::Check, T(20608)}, {1074, K::Check, T(20609)}, {1005, K::Check, T(20504)},
                                {1001, K::Picture}, {1002, K::Picture}, {1003, K::Picture}, {1004, K::Picture}}});
  TXDialogTemplates::Register({20516, T(20611),
                               {{1027, K::Static, T(20612)}, {1005, K::Static, T(20613)}, {1006, K::Static, T(20614)},
                                {1021, K::Static, T(20621)}, {1015, K::Group, T(20616)}, {1017, K::Group, T(20620)},
                                {1003, K::Group, T(20508)}, {1023, K::Combo}, {1025, K::Combo}, {1026, K::Combo},
                                {1020, K::Check, T(20615)}, {1011, K::Check, T(20617)},
                                {1000, K::Radio, T(20504), F::kGroupStart}, {1024, K::Radio, T(20511)},
                                Host(1130, 40, 20), Host(1019, 180, 50)}});
  // The ten hosts of 60 by 14 skip id 1098, so their ids cannot be computed as one unbroken run
  // from 1097. Host 1092 has the same 130 by 125 size as picture 20500.
  TXDialogTemplates::Register({20517, T(20622),
                               {{1084, K::Static, T(20626)}, {1086, K::Static, T(20627)}, {1090, K::Group, T(20628)},
                                {1088, K::Group, T(20623)}, {1089, K::Group, T(20624)}, {1001, K::Group, T(20508)},
                                {1002, K::Radio, T(20504), F::kGroupStart}, {1003, K::Radio, T(20510)},
                                {1080, K::Picture}, {1082, K::Picture},
                                Host(1097, 60, 14), Host(1099, 60, 14), Host(1100, 60, 14), Host(1101, 60, 14),
                                Host(1102, 60, 14), Host(1103, 60, 14), Host(1104, 60, 14), Host(1105, 60, 14),
                                Host(1106, 60, 14), Host(1107, 60, 14), Host(1129, 40, 20), Host(1092, 130, 125)}});
  // Three independent radio pairs: pattern, foreground and background. Without the group start on
  // 1008, the background pair would join the foreground pair and choosing in one would clear the
  // other.
  TXDialogTemplates::Register({20518, T(20629),
                               {{1112, K::Static, T(20633)}, {1108, K::Group, T(20630)}, {1118, K::Group, T(20636)},
                                {1004, K::Group, T(20634)}, {1007, K::Group, T(20635)},
                                {1109, K::Radio, T(20631), F::kGroupStart}, {1110, K::Radio, T(20632)},
                                {1021, K::Combo},
                                {1005, K::Radio, T(20504), F::kGroupStart}, {1006, K::Radio, T(20509)},
                                {1008, K::Radio, T(20505), F::kGroupStart}, {1009, K::Radio, T(20510)},
                                Host(1131, 40, 20), Host(1001, 40, 20), Host(1000, 120, 60)}});
  // The five controls around the option (1064, 1124, 1071, 1061 and 1117) start hidden, so they
  // take no part until something shows them.
  TXDialogTemplates::Register({20513, T(20637),
                               {{1122, K::Group, T(20644)}, {1004, K::Static, T(20847)}, {1024, K::Static, T(20843)},
                                {1016, K::Spin}, {1009, K::Spin}, {1007, K::Static}, {1022, K::Static},
                                {1120, K::Group, T(20638)}, {1037, K::Combo}, {1049, K::Combo}, {1041, K::Spin},
                                {1055, K::Spin}, {1126, K::Static}, {1125, K::Static}, Host(1079, 60, 60),
                                {1058, K::Static, T(20643)}, {1034, K::Static, T(20639)}, {1046, K::Static, T(20641)},
                                {1039, K::Static, T(20640)}, {1051, K::Static, T(20642)},
                                {1064, K::Group, "", F::kHidden}, {1124, K::Static, T(20648), F::kHidden},
                                {1071, K::Edit, "", F::kHidden}, {1061, K::Check, T(20647), F::kHidden},
                                {1117, K::Button, T(20650), F::kHidden}}});
}

// ---- Pictures.

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLight = RGB(224, 224, 224);

using txformatdlg::FillSolid;
using txformatdlg::StrokeLine;

// A small arrow of `size` pointing along (dx, dy) with its tip at (x, y).
void Arrow(CGUIView& v, int x, int y, int dx, int dy) {
  // Draws four strokes across the direction, each one step further behind the tip and wider than
  // the last. For tip (18, 5) and direction (1, 0), k = 0 runs from (18, 5) to (18, 6) and k = 3
  // from (15, 2) to (15, 9). The added 1 goes to the axis of the stroke; without it the stroke at
  // the tip would start and end at the same point. The direction must be a unit step along one
  // axis.
  for (int k = 0; k < 4; ++k) {
    const int bx = x - dx * k, by = y - dy * k;
    StrokeLine(v, bx - dy * k, by - dx * k, bx + dy * k + (dy ? 1 : 0), by + dx * k + (dx ? 1 : 0), kInk);
  }
}

// Text lines of a cell block in grey: the preview's background.
void PaintPreviewBackground(CGUIView& v) {
  FillSolid(v, RECT{0, 0, 130, 125}, RGB(255, 255, 255));
  // Four blocks of three bars, one for each cell. The left column starts at x = 28 and the right
  // at 73, the rows at y = 32 and 74. The bars are 28, 22 and 16 wide, like lines of uneven text,
  // and stay clear of the borders between the cells.
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 2; ++row) {
      const int x = 20 + col * 45 + 8, y = 20 + row * 42 + 12;
      for (int k = 0; k < 3; ++k) FillSolid(v, RECT{x, y + k * 7, x + 28 - k * 6, y + k * 7 + 3}, kLight);
    }
  // Corner ticks where the borders meet.
  for (int x : {20, 64, 109})
    for (int y : {20, 60, 103}) {
      // Both ticks stop one short of the corner and lie to its left and above it, so the corner
      // point stays free. At (20, 20) they run from 16 to 19.
      StrokeLine(v, x - 4, y, x - 1, y, kGrey);
      StrokeLine(v, x, y - 4, x, y - 1, kGrey);
    }
}

// Seen as cells 10 wide, the strip starts with an empty one, which is why the marks count from 1:
// mark 1 has its tip at x = 18 in the cell 10 to 19, mark 2 at 21 in the cell 20 to 29. Moving an
// arrow across a multiple of 10 would put it in another mark's cell.
void PaintMarks(CGUIView& v) {
  FillSolid(v, RECT{0, 0, 50, 10}, RGB(255, 255, 255));
  Arrow(v, 18, 5, 1, 0);   // 1: right, before a horizontal border's start
  Arrow(v, 21, 5, -1, 0);  // 2: left, after its end
  Arrow(v, 35, 8, 0, 1);   // 3: down, above a vertical border's start
  Arrow(v, 45, 1, 0, -1);  // 4: up, below its end
}

// A block of four cells with the outline or without borders.
void PaintPreset(CGUIView& v, bool outline) {
  FillSolid(v, RECT{0, 0, 32, 32}, RGB(255, 255, 255));
  // The light grid is drawn for both presets and comes first, so that the thick outline covers its
  // outer lines and leaves the inner cross visible.
  for (int x : {4, 16, 28}) StrokeLine(v, x, 4, x, 28, kLight);
  for (int y : {4, 16, 28}) StrokeLine(v, 4, y, 28, y, kLight);
  if (!outline) return;
  StrokeLine(v, 4, 4, 28, 4, kInk, 2);
  StrokeLine(v, 4, 28, 28, 28, kInk, 2);
  StrokeLine(v, 4, 4, 4, 28, kInk, 2);
  StrokeLine(v, 28, 4, 28, 28, kInk, 2);
}

// An item in a section, attached along the axes drawn as arrows.
void PaintAnchoring(CGUIView& v, bool horizontal, bool vertical) {
  FillSolid(v, RECT{0, 0, 60, 60}, RGB(255, 255, 255));
  // SetLine decides the pen of the FrameRect after it, so it is set again before the second frame.
  // That frame follows its fill, which would otherwise paint over it.
  v.SetLine(kGrey, 0, 1);
  v.FrameRect(RECT{4, 4, 24, 18});
  FillSolid(v, RECT{34, 32, 56, 50}, kLight);
  v.SetLine(kInk, 0, 1);
  v.FrameRect(RECT{34, 32, 56, 50});
  // Each connector leaves the middle of a side of the grey frame and stops one pixel before the
  // item. The horizontal one starts at y = 11, halfway between 4 and 18, and ends at y = 31 above
  // the item's top of 32. The vertical one starts at x = 14 and ends at x = 33, left of the item's
  // edge at 34. With both flags both are drawn.
  if (horizontal) {
    StrokeLine(v, 24, 11, 33, 11, kInk);
    StrokeLine(v, 33, 11, 33, 31, kInk);
  }
  if (vertical) {
    StrokeLine(v, 14, 18, 14, 41, kInk);
    StrokeLine(v, 14, 41, 33, 41, kInk);
  }
}

// "Ab" along a direction: 0 across, 1 down, 2 up, 3 stacked.
void PaintOrientation(CGUIView& v, int orientation) {
  FillSolid(v, RECT{0, 0, 32, 32}, RGB(255, 255, 255));
  // The arrow's tip lies one pixel beyond the end of its line, for example 27 after a line to 26.
  switch (orientation) {
    case 0:
      StrokeLine(v, 6, 16, 26, 16, kInk, 2);
      Arrow(v, 27, 16, 1, 0);
      break;
    case 1:
      StrokeLine(v, 16, 6, 16, 26, kInk, 2);
      Arrow(v, 16, 27, 0, 1);
      break;
    case 2:
      StrokeLine(v, 16, 26, 16, 6, kInk, 2);
      Arrow(v, 16, 5, 0, -1);
      break;
    default:
      // Any value other than 0 to 2 draws the stacked form: four blocks 5 high at steps of 7, from
      // y = 4 to 30, which just fits the height of 32.
      for (int k = 0; k < 4; ++k) FillSolid(v, RECT{13, 4 + k * 7, 19, 9 + k * 7}, kInk);
      break;
  }
}

// The sizes given here repeat those fixed in the painters' background fills, so a change has to be
// made in both places. Picture ids are separate from text ids: 20504 is a picture here and also
// the text "Automatic".
void RegisterPictures() {
  TXBitmapResources::Register(20500, 130, 125, PaintPreviewBackground);
  TXBitmapResources::Register(20512, 50, 10, PaintMarks);
  TXBitmapResources::Register(20501, 32, 32, [](CGUIView& v) { PaintPreset(v, true); });
  TXBitmapResources::Register(20502, 32, 32, [](CGUIView& v) { PaintPreset(v, false); });
  // The four ids follow the flags: starting at 20503, horizontal adds 1 and vertical adds 2, so
  // both together give 20506.
  TXBitmapResources::Register(20503, 60, 60, [](CGUIView& v) { PaintAnchoring(v, false, false); });
  TXBitmapResources::Register(20504, 60, 60, [](CGUIView& v) { PaintAnchoring(v, true, false); });
  TXBitmapResources::Register(20505, 60, 60, [](CGUIView& v) { PaintAnchoring(v, false, true); });
  TXBitmapResources::Register(20506, 60, 60, [](CGUIView& v) { PaintAnchoring(v, true, true); });
  // The picture order differs from the painter's numbering: 20560 is stacked, 20561 up, 20562
  // across and 20563 down. Reordering this array changes which picture an id shows.
  const int orientations[4] = {3, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    const int o = orientations[i];
    // The value is captured by copy, because the painter can be called after the loop variable is
    // gone.
    TXBitmapResources::Register(static_cast<uint16_t>(20560 + i), 32, 32, [o](CGUIView& v) { PaintOrientation(v, o); });
  }
}

// Only the initialiser matters: it registers the texts during static initialisation, ahead of any
// call made once main has started. Nothing reads the flag itself.
[[maybe_unused]] const bool kTextsRegistered = TXTextPool::RegisterTable("layoutcore format pages", kPageTexts);

}  // namespace

void TXRegisterFormatPageResources() {
  // The initialiser of the static local runs once, on the first call, so every opener may call
  // this function without registering anything twice.
  static const bool registered = [] {
    RegisterTemplates();
    RegisterPictures();
    return true;
  }();
  (void)registered;
}
