// The chart pages' templates (control ids and kinds as the pages bind
// them), their texts (the wording is ours) and their pictures, drawn in
// code.

#include "layoutcore/formatdlg/graph_page_resources.h"

#include <vector>

#include "layoutcore/formatdlg/page_colors.h"
#include "textpool/text_pool.h"
#include "widgetkit/dialog_template.h"
#include "widgetkit/draw/image_list.h"
#include "widgetkit/resource_texts.h"

namespace {

// A control finds its text by id through T(), so an entry may stand anywhere in the table, but its
// id must stay as it is. The templates also ask for ids that are not here (20504, 20505, 20511,
// 20633 to 20635 and the page titles such as 20731), which therefore have to come from another
// table. In 20979 and 20980 the %s takes a name, so a new wording must keep exactly one of them.
const TXTextEntry kChartPageTexts[] = {
    // The line, area, axis-line and marker pages.
    {20506, "Line"},
    {20507, "Colour:"},
    {20512, "Custom"},
    {20732, "Line"},
    {20733, "Markers"},
    {20734, "Square"},
    {20735, "Circle"},
    {20736, "Diamond"},
    {20737, "Triangle"},
    {20738, "Cross"},
    {20739, "Border"},
    {20740, "Area"},
    {20741, "Tick marks"},
    {20742, "Inside"},
    {20743, "Outside"},
    {20744, "Across"},
    // The legend page.
    {20746, "Place"},
    {20747, "Bottom"},
    {20748, "Corner"},
    {20749, "Top"},
    {20750, "Right"},
    // The scale page.
    {20723, "Value axis scale"},
    {20724, "Automatic:"},
    {20725, "Minimum"},
    {20726, "Maximum"},
    {20727, "Major unit"},
    {20728, "Scale"},
    {20729, "Logarithmic"},
    {20730, "Linear"},
    // The chart type page.
    {20940, "Choose the kind of chart."},
    {20941, "Choose what the chart shows."},
    {20942, "Chart type"},
    {20943, "Legend"},
    {20944, "Title"},
    {20945, "Back wall"},
    {20946, "Side wall"},
    {20947, "Floor"},
    {20948, "Category axis"},
    {20949, "Series axis"},
    {20950, "Value axis"},
    {20951, "Secondary value axis"},
    {20952, "3-D View..."},
    // The data page.
    {20954, "Options"},
    {20955, "Groups and series:"},
    {20956, "Kind:"},
    {20957, "Add Group"},
    {20958, "Delete"},
    {20959, "Variable..."},
    {20960, "Data Labels..."},
    {20961, "Subtype:"},
    {20962, "Primary axis"},
    {20963, "Secondary axis"},
    {20964, "High-low lines"},
    {20965, "Up and down bars"},
    {20966, "Drop lines"},
    {20967, "Axis:"},
    {20968, "Depth:"},
    {20969, "Spacing"},
    {20970, "Gap depth:"},
    {20971, "Gap width:"},
    {20972, "Pie"},
    {20973, "First slice at:"},
    {20974, "Overlap:"},
    {20975, "Group"},
    {20977, "The chart has no group: add a group with at least one series."},
    {20978, "The chart has no series: give a group a series of a measure."},
    {20979, "The series of %s cannot be drawn: a series shows a measure."},
    {20980, "The series %s has lost its variable: choose another one or delete it."},
};
// The constant exists for the call in its initialiser, which runs during static initialisation.
// The templates look their texts up later, when the first chart page is constructed, so the table
// is in place by then.
[[maybe_unused]] const bool kTexts = TXTextPool::RegisterTable("layoutcore chart pages", kChartPageTexts);

using K = TXControlKind;
using F = TXControlTemplate;

// The lookup happens while a template is being built, and the template then carries the resulting
// string rather than the id.
TXString T(UINT id) { return TXResourceTexts::Get(id); }
TXControlTemplate Host(int id, int width, int height) { return {id, K::Picture, "", 0, width, height}; }

// The controls every page that has a line part shares.
std::vector<TXControlTemplate> LineControls() {
  // The ids here are the ones TXLinePage binds: 1028 is the presence box, 1019 the automatic and
  // 1031 the custom radio. The radio 1019 opens a group and 1031 follows it without the flag, so
  // the two exclude each other.
  std::vector<TXControlTemplate> c = {{1016, K::Static, T(20506)}, {1028, K::Check, T(20732)},
                                      {1019, K::Radio, T(20504), F::kGroupStart}, {1031, K::Radio, T(20511)}};
  // Hosts for the eight line style swatches, in the same order as kSwatchIds in the pages. The
  // line part gives up its initialisation when a swatch finds no host, so an id dropped here stops
  // the four pages that use it.
  for (int id : {1006, 1011, 1007, 1012, 1008, 1013, 1009, 1014}) c.push_back(Host(id, 60, 14));
  // Host of the line colour swatch.
  c.push_back(Host(1132, 40, 20));
  return c;
}

// Puts the line part first and the page's own controls behind it. Since the line part ends inside
// the radio group of 1019, the first radio in own needs kGroupStart; without it that radio would
// join the automatic and custom line radios and picking one would clear the other.
TXDialogTemplate WithLine(int id, UINT title, std::vector<TXControlTemplate> own) {
  TXDialogTemplate t{id, T(title), LineControls()};
  t.controls.insert(t.controls.end(), own.begin(), own.end());
  return t;
}

// Builds the templates of the eight chart pages. Control ids need to be unique within one template
// only: 1111 and 1112 are tick radios in 20547 and shape radios in 20549. An id that a page binds
// must appear in its template with the fitting kind, because the pages refuse to initialise when
// binding fails.
void RegisterTemplates() {
  // The radios stand in the order of the positions 0 to 3 (bottom, corner, top, right), although
  // their ids do not ascend: 1000, 1002, 1004, 1003.
  TXDialogTemplates::Register({20550, T(20745),
                               {{1006, K::Group, T(20746)}, {1000, K::Radio, T(20747), F::kGroupStart},
                                {1002, K::Radio, T(20748)}, {1004, K::Radio, T(20749)}, {1003, K::Radio, T(20750)}}});
  // Boxes and fields pair up by order: 1047 with 1049 for the minimum, 1050 with 1051 for the
  // maximum, 1052 with 1053 for the major unit.
  TXDialogTemplates::Register({20551, T(20722),
                               {{1056, K::Group, T(20723)}, {1127, K::Group, T(20728)}, {1057, K::Static, T(20724)},
                                {1047, K::Check, T(20725)}, {1050, K::Check, T(20726)}, {1052, K::Check, T(20727)},
                                {1049, K::Edit}, {1051, K::Edit}, {1053, K::Edit},
                                {1054, K::Radio, T(20729), F::kGroupStart}, {1055, K::Radio, T(20730)}}});
  TXDialogTemplates::Register(WithLine(20548, 20731, {}));
  // The area radios 1018 and 1030 form a second group beside the line radios, so fill and border
  // are chosen independently.
  TXDialogTemplates::Register(WithLine(20546, 20731,
                                       {{1029, K::Check, T(20740)}, {1018, K::Radio, T(20505), F::kGroupStart},
                                        {1030, K::Radio, T(20512)}, {1020, K::Static, T(20633)},
                                        {1022, K::Static, T(20634)}, {1024, K::Static, T(20635)},
                                        Host(1002, 40, 20), Host(1003, 40, 20), {1021, K::Combo}}));
  // The tick radios stand for the kinds 1 to 3: inside, outside, across. Kind 0 has no radio and
  // is expressed by clearing the box 1033.
  TXDialogTemplates::Register(WithLine(20547, 20731,
                                       {{1033, K::Check, T(20741)}, {1017, K::Radio, T(20742), F::kGroupStart},
                                        {1111, K::Radio, T(20743)}, {1112, K::Radio, T(20744)}}));
  // Two groups follow the line part: automatic or custom from 1040, and the five shapes from 1042.
  // Without the second kGroupStart, ticking a shape would clear the custom radio. The 16 x 16
  // hosts take the shape pictures in the same order as the shape radios.
  TXDialogTemplates::Register(WithLine(
      20549, 20731,
      {{1038, K::Check, T(20733)}, {1040, K::Radio, T(20505), F::kGroupStart}, {1041, K::Radio, T(20512)},
       {1042, K::Radio, T(20734), F::kGroupStart}, {1111, K::Radio, T(20735)}, {1112, K::Radio, T(20736)},
       {1113, K::Radio, T(20737)}, {1114, K::Radio, T(20738)}, Host(1043, 16, 16), Host(1044, 16, 16),
       Host(1045, 16, 16), Host(1046, 16, 16), Host(1133, 16, 16), {1134, K::Static, T(20507)},
       Host(1135, 40, 20)}));
  // Apart from the button 1004 the controls get no text here. The pictures 1016 to 1019 are the
  // buttons of the chart types 0 to 3, and the nine check boxes are those listed in
  // TXGraphOptionsPage::kBoxes.
  TXDialogTemplates::Register({20544, T(20938),
                               {{1004, K::Button, T(20952)}, {1020, K::Static}, {1021, K::Static},
                                {1016, K::Picture}, {1017, K::Picture}, {1018, K::Picture}, {1019, K::Picture},
                                {1005, K::Check}, {1006, K::Check}, {1009, K::Check}, {1010, K::Check},
                                {1011, K::Check}, {1012, K::Check}, {1013, K::Check}, {1014, K::Check},
                                {1015, K::Check}, {2000, K::Group}, {1007, K::Edit}}});
  TXDialogTemplates::Register({20545, T(20939),
                               {{1037, K::Tree}, {1048, K::Static}, {1022, K::Static}, {1024, K::Button},
                                {1025, K::Button}, {1028, K::Button}, {1038, K::Button}, {1043, K::Static},
                                {1049, K::Static}, {1055, K::Static}, {1050, K::Static}, {1051, K::Static},
                                {1053, K::Static}, {1054, K::Static}, {1052, K::Static}, {1002, K::Static},
                                {2001, K::Group}, {1066, K::Spin}, {1062, K::Spin}, {1063, K::Spin},
                                {1064, K::Spin}, {1065, K::Spin}, {1030, K::Check}, {1032, K::Check},
                                {1029, K::Check}, {1026, K::Radio, "", F::kGroupStart}, {1027, K::Radio},
                                {1044, K::Picture}, {1045, K::Picture}, {1046, K::Picture}, {1033, K::Picture},
                                {1034, K::Picture}, {1035, K::Picture}, {1036, K::Picture}}});
}

// ---- Pictures.

constexpr COLORREF kInk = RGB(0, 0, 0);
// In the chart pictures blue is the first series and red the second; green appears as the third
// slice of the large pie.
constexpr COLORREF kBlue = RGB(0, 64, 192);
constexpr COLORREF kRed = RGB(192, 32, 32);
constexpr COLORREF kGreen = RGB(0, 144, 64);
// The offset copy drawn behind a series to suggest depth.
constexpr COLORREF kShade = RGB(96, 96, 160);

using txformatdlg::FillSolid;
using txformatdlg::StrokeLine;

// Both pattern colours and the outline are c, which gives a plain shape in one colour. Callers
// list each corner once and leave the closing edge out. The pattern, colours and line stay set on
// the view afterwards.
void Polygon(CGUIView& v, std::vector<POINT> points, COLORREF c) {
  v.SetPattern(2);
  v.SetColors(c, c);
  v.SetLine(c, 0, 1);
  v.FillPolygon(points.data(), static_cast<int>(points.size()));
}

// The families of chart pictures (32 x 24): how the series are drawn and how
// they stack (0 side by side, 1 stacked, 2 stacked to 100 %), flat or in
// depth.
enum class Family { Area, Bars, Lines, Pie, Blank };

// Draws two fixed series of four values above a pair of axes whose corner is at (3, 21). The pie
// and the blank picture return before the axes and take no notice of stacking or depth.
void PaintChart(CGUIView& v, Family family, int stacking, bool depth) {
  const int left = 0, top = 0;
  // Depth moves the copy 3 pixels right and up. A 100 % stack is 18 high, so its top is at 21 - 18
  // = 3 and the copy just reaches row 0; a larger d or a higher stack would be cut off at the top.
  const int x0 = left + 3, y0 = top + 21, d = depth ? 3 : 0;
  const int heights[2][4] = {{6, 10, 8, 12}, {5, 4, 6, 3}};
  if (family == Family::Blank) return;
  if (family == Family::Pie) {
    // The three slices share the centre (16, 12), and neighbours share their outer corners (25,
    // 17), (7, 17) and (16, 2), so no gap opens between them. Moving a shared corner means
    // changing both slices.
    Polygon(v, {{left + 16, top + 12}, {left + 16, top + 2}, {left + 26, top + 8}, {left + 25, top + 17}}, kRed);
    Polygon(v, {{left + 16, top + 12}, {left + 25, top + 17}, {left + 16, top + 22}, {left + 7, top + 17}}, kBlue);
    Polygon(v, {{left + 16, top + 12}, {left + 7, top + 17}, {left + 6, top + 7}, {left + 16, top + 2}}, kGreen);
    return;
  }
  StrokeLine(v, x0, top + 2, x0, y0, kInk);
  StrokeLine(v, x0, y0, left + 30, y0, kInk);
  // Gives the height of a series' upper edge above the axis, not the thickness of its band. For i
  // = 0 the values are 6 and 5: side by side that gives 6 and 5, stacked 6 and 11, and at 100 % 6
  // * 18 / 11 = 9 and 18.
  auto level = [&](int series, int i) {
    const int a = heights[0][i], b = heights[1][i];
    if (stacking == 0) return series == 0 ? a : b;
    const int total = stacking == 2 ? 18 : a + b;
    const int scale = stacking == 2 ? 18 : 1;
    // Multiplying before the integer division matters: 6 / (6 + 5) on its own would be 0.
    const int first = stacking == 2 ? a * scale / (a + b) : a;
    return series == 0 ? first : total;
  };
  // The second series is painted first. Stacked areas both reach down to the axis, so the first
  // series has to cover the lower part of the second and leave just its band visible.
  for (int series = 1; series >= 0; --series) {
    const COLORREF c = series == 0 ? kBlue : kRed;
    if (family == Family::Bars) {
      for (int i = 0; i < 4; ++i) {
        // Columns are 7 pixels apart. Side by side, two bars of 3 leave a gap of 1; stacked, one
        // bar of 5 leaves a gap of 2.
        const int x = x0 + 2 + i * 7 + (stacking == 0 ? series * 3 : 0);
        const int w = stacking == 0 ? 3 : 5;
        // A stacked second bar stands on the first one. In the first column, simply stacked, blue
        // runs from row 15 to 21 and red from 10 to 15.
        const int bottom = stacking == 0 || series == 0 ? y0 : y0 - level(0, i);
        const RECT bar{x, y0 - level(series, i), x + w, bottom};
        // Drawn before the bar itself, so that just the strips above and to the right of it remain
        // visible.
        if (d) FillSolid(v, RECT{bar.left + d, bar.top - d, bar.right + d, bar.bottom - d}, kShade);
        FillSolid(v, bar, c);
      }
    } else {
      std::vector<POINT> points;
      for (int i = 0; i < 4; ++i) points.push_back(POINT{x0 + 2 + i * 8, y0 - level(series, i)});
      if (family == Family::Area) {
        // Closes the shape along the axis, right end first and then left. The reverse order would
        // make the outline cross itself.
        points.push_back(POINT{points.back().x, y0});
        points.push_back(POINT{points.front().x, y0});
        if (d) {
          std::vector<POINT> back = points;
          for (POINT& p : back) p = POINT{p.x + d, p.y - d};
          Polygon(v, back, kShade);
        }
        Polygon(v, points, c);
      } else {
        for (size_t i = 1; i < points.size(); ++i) {
          // Each segment joins a point to the one before it, which is why the loop starts at 1.
          if (d) StrokeLine(v, points[i - 1].x + d, points[i - 1].y - d, points[i].x + d, points[i].y - d, kShade, 2);
          StrokeLine(v, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, c, 2);
        }
      }
    }
  }
}

// A marker shape (16 x 16): 0 square, 1 diamond, 2 triangle, 3 cross, 4 circle.
void PaintMarker(CGUIView& v, int shape) {
  // The numbers are the shape values the marker page exchanges with its target, not the order in
  // which the pictures are registered.
  switch (shape) {
    case 0: FillSolid(v, RECT{4, 4, 12, 12}, kInk); break;
    case 1: Polygon(v, {{8, 3}, {13, 8}, {8, 13}, {3, 8}}, kInk); break;
    case 2: Polygon(v, {{8, 3}, {13, 12}, {3, 12}}, kInk); break;
    case 3:
      StrokeLine(v, 4, 4, 12, 12, kInk, 2);
      StrokeLine(v, 12, 4, 4, 12, kInk, 2);
      break;
    default:
      // An octagon is close enough to a circle at this size. As the default case it also serves a
      // number outside 0 to 4.
      Polygon(v, {{6, 3}, {10, 3}, {13, 6}, {13, 10}, {10, 13}, {6, 13}, {3, 10}, {3, 6}}, kInk);
      break;
  }
}

// The tree's images, 16 pixels each: 0-2 3-D lines, bars and areas, 3 a pie,
// 4-6 lines, bars and areas, 7 a line chart, 8 blank, 9-12 a series of a
// dimension, a detail, a measure and any other variable.
void PaintTreeImages(CGUIView& v) {
  // The index in this table is the index of the image in the strip. Entry 7 draws the same picture
  // as entry 4, but the two stay separate images.
  const struct {
    Family family;
    bool depth;
  } charts[] = {{Family::Lines, true},  {Family::Bars, true},  {Family::Area, true},  {Family::Pie, false},
                {Family::Lines, false}, {Family::Bars, false}, {Family::Area, false}, {Family::Lines, false}};
  for (int i = 0; i < 8; ++i) {
    const int left = i * 16;
    const Family f = charts[i].family;
    // At 16 pixels the pie has two slices and no axes, so it leaves the loop body before they are
    // drawn.
    if (f == Family::Pie) {
      Polygon(v, {{left + 8, 8}, {left + 8, 2}, {left + 14, 6}}, kRed);
      Polygon(v, {{left + 8, 8}, {left + 14, 6}, {left + 12, 13}, {left + 4, 13}}, kBlue);
      continue;
    }
    StrokeLine(v, left + 2, 2, left + 2, 14, kInk);
    StrokeLine(v, left + 2, 14, left + 14, 14, kInk);
    const int d = charts[i].depth ? 2 : 0;
    if (f == Family::Bars) {
      for (int k = 0; k < 3; ++k) {
        // The tops rise by 3 from bar to bar (12, 9, 6) while the bottom stays on the axis at 14.
        const RECT bar{left + 4 + k * 4, 12 - k * 3, left + 7 + k * 4, 14};
        if (d) FillSolid(v, RECT{bar.left + d, bar.top - d, bar.right + d, bar.bottom - d}, kShade);
        FillSolid(v, bar, kBlue);
      }
    } else if (f == Family::Area) {
      // This is the shape of the next statement moved by (+2, -2) by hand: (3, 10) becomes (5, 8).
      // Changing one requires changing the other.
      if (d) Polygon(v, {{left + 5, 8}, {left + 9, 4}, {left + 15, 7}, {left + 15, 12}, {left + 5, 12}}, kShade);
      Polygon(v, {{left + 3, 10}, {left + 7, 6}, {left + 13, 9}, {left + 13, 14}, {left + 3, 14}}, kBlue);
    } else {
      if (d) StrokeLine(v, left + 5, 9, left + 15, 3, kShade, 2);
      StrokeLine(v, left + 3, 11, left + 8, 7, kBlue, 2);
      StrokeLine(v, left + 8, 7, left + 13, 5, kBlue, 2);
    }
  }
  const COLORREF kinds[4] = {kBlue, kGreen, RGB(224, 128, 0), RGB(128, 128, 128)};
  // Images 9 to 12 are 8-pixel squares centred in their cells; the first spans x 148 to 156. Cell
  // 8 is left unpainted and so stays blank.
  for (int k = 0; k < 4; ++k) FillSolid(v, RECT{(9 + k) * 16 + 4, 4, (9 + k) * 16 + 12, 12}, kinds[k]);
}

// The painter captures its arguments by value, so it remains usable after this call has returned.
void RegisterChart(uint16_t id, Family family, int stacking, bool depth) {
  TXBitmapResources::Register(id, 32, 24, [=](CGUIView& v) { PaintChart(v, family, stacking, depth); });
}

void RegisterPictures() {
  // Chart kinds and subtypes (the data page's buttons, the type page's).
  RegisterChart(20529, Family::Lines, 0, false);
  // Several ids share one picture, such as 20531 with 20532 and 20550 with 20551, yet each needs
  // its own registration to be found.
  RegisterChart(20531, Family::Area, 0, false);
  RegisterChart(20532, Family::Area, 0, false);
  RegisterChart(20533, Family::Area, 1, false);
  RegisterChart(20534, Family::Area, 2, false);
  RegisterChart(20535, Family::Area, 0, true);
  RegisterChart(20536, Family::Area, 1, true);
  RegisterChart(20537, Family::Area, 2, true);
  RegisterChart(20538, Family::Area, 0, true);
  RegisterChart(20539, Family::Bars, 0, false);
  // The numbers 20546 to 20551 are also dialog template ids; bitmaps and templates are registered
  // separately and do not collide.
  RegisterChart(20546, Family::Bars, 0, false);
  RegisterChart(20547, Family::Bars, 1, false);
  RegisterChart(20548, Family::Bars, 2, false);
  RegisterChart(20549, Family::Bars, 0, true);
  RegisterChart(20550, Family::Bars, 1, true);
  RegisterChart(20551, Family::Bars, 1, true);
  RegisterChart(20552, Family::Bars, 2, true);
  RegisterChart(20553, Family::Bars, 0, true);
  RegisterChart(20554, Family::Lines, 0, false);
  RegisterChart(20555, Family::Lines, 0, false);
  RegisterChart(20556, Family::Lines, 1, false);
  RegisterChart(20557, Family::Lines, 2, false);
  RegisterChart(20558, Family::Lines, 0, true);
  RegisterChart(20569, Family::Pie, 0, false);
  // These two run opposite to the flat ones: 20570 is stacked to 100 % and 20571 simply stacked,
  // whereas 20556 is stacked and 20557 reaches 100 %.
  RegisterChart(20570, Family::Lines, 2, true);
  RegisterChart(20571, Family::Lines, 1, true);
  RegisterChart(20574, Family::Blank, 0, false);
  // Marker shapes in the order of their pictures: square, circle, diamond,
  // triangle, cross.
  const int shapes[5] = {0, 4, 1, 2, 3};
  // The second picture, 20565, is painted as shape 4, the circle. The marker page's kShapes has
  // the same order and has to change together with this one.
  for (int i = 0; i < 5; ++i) {
    const int shape = shapes[i];
    TXBitmapResources::Register(static_cast<uint16_t>(20564 + i), 16, 16,
                                [shape](CGUIView& v) { PaintMarker(v, shape); });
  }
  // The strip is 13 * 16 = 208 pixels wide; another image needs a wider strip as well as code in
  // the painter.
  TXBitmapResources::Register(3995, 13 * 16, 16, PaintTreeImages);
}

}  // namespace

// The function-local static runs its initialiser on the first call, and later calls pass over it.
// That lets the page constructors call this freely without registering an id twice.
void TXRegisterChartPageResources() {
  static const bool registered = [] {
    RegisterTemplates();
    RegisterPictures();
    return true;
  }();
  (void)registered;
}
