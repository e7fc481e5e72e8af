#pragma once
// The dialog templates and texts of the Format sheet's chart pages (legend,
// scale, line, area, axis line, markers, chart type and chart data) and the
// pictures they show, drawn in code. The pages call
// TXRegisterChartPageResources before their first run; it registers
// everything once.
//
// Pictures (bitmap ids, 32 x 24 unless said): the chart kinds and subtypes
// of the chart type and data pages (20529 lines, 20531-20538 areas flat and
// in depth, 20539 and 20546-20553 bars, 20554-20558, 20570 and 20571 lines,
// 20569 a pie, 20574 blank); the marker shapes 20564-20568 (16 x 16:
// square, circle, diamond, triangle, cross); 3995 the data page's tree
// images (13 of 16 pixels: 0-2 3-D lines, bars, areas, 3 a pie, 4-6 lines,
// bars, areas, 7 a line chart, 8 blank, 9-12 series of a dimension, a
// detail, a measure, another variable).

void TXRegisterChartPageResources();
