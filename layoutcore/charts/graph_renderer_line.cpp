/*
 * Draws XY charts, where a point's horizontal place comes from a measure instead of a category
 * slot. CreateScales puts a value scale into the category slot; the label methods then treat that
 * axis as a row of ticks, and DrawXYLines maps each data row through both scales. The scales have
 * to exist before points are drawn, because DrawXYLines uses the category one directly.
 */
#include "layoutcore/charts/graph_renderer_line.h"

#include <algorithm>
#include <vector>

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/graph_engine.h"
#include "layoutcore/charts/graph_serie.h"
#include "layoutcore/charts/graphic_scene.h"
#include "widgetkit/draw/chart_surface.h"

void TXGraphRendererLine::GetGroupDrawType(int, int32_t& type, int32_t& subtype) {
  // Each group reports type 2, subtype 0, whatever its own type says.
  type = 2;
  subtype = 0;
}

void TXGraphRendererLine::AddLegendKey(const RECT& key, TXGraphValueLabel* entry, TXGraphicFrame* keyFrame) {
  AddLineLegendKey(key, entry, keyFrame);
}

void TXGraphRendererLine::CreateScales() {
  // Built from the category axis's own format, so x can be linear or logarithmic like y.
  CreateValueScale(m_pBlock->GetAxis(2, 0), m_categoryScale);
  CreateValueScale(0);
  CreateValueScale(1);
}

void TXGraphRendererLine::DrawGroup(int g) { DrawXYLines(g, 0); }

void TXGraphRendererLine::DrawXYLines(int g, int32_t) {
  TXGraphGroup* group = m_pBlock->GetGroup(g);
  const uint32_t measure = m_pBlock->GetData1Variable();
  int32_t rows = 0, dependents = 0;
  TXAxisScale* yScale = nullptr;
  POINT o{0, 0};
  // Without a measure on the category axis no points are drawn, while the axes still are. The
  // category count of the group frame serves here as the number of data rows.
  if (!measure || !GetGroupFrame(group, rows, dependents, yScale, o) || rows <= 0) return;
  for (int j = 0; j < group->GetSerieCount(); ++j) {
    TXGraphSerie* serie = group->GetSerie(j);
    for (int32_t k = 0; k < dependents; ++k) {
      TXGraphicGroup* element = GetPointElement(g, j, k);
      TXContextGraphic* context = element ? element->GetEffectiveContext() : nullptr;
      // Points are joined only when the element's context has a border; otherwise the markers
      // stand alone.
      const bool joined = context && context->GetBorder();
      bool drawn = false;  // the previous row's point (false: the line breaks)
      POINT last{0, 0};
      for (int32_t row = 0; row < rows; ++row) {
        double y = 0;
        TXTypedValue xValue;
        bool xRead = false;
        int32_t xPos = 0, yPos = 0;
        if (m_pEngine->GetCellValue(serie, k, row, y).Failed() ||
            m_pEngine->GetItemValue(measure, m_pBlock->GetData1Index(), row, 0, xValue).Failed()) {
          // An unreadable or unplaceable row breaks the line, so its neighbours are not joined
          // across the gap.
          drawn = false;
          continue;
        }
        const double x = xValue.ToDouble(&xRead);
        if (!xRead || m_categoryScale->ValueToPos(x, xPos).Failed() || yScale->ValueToPos(y, yPos).Failed()) {
          drawn = false;
          continue;
        }
        // With x on 0..300 over 3075 units, 48 gives xPos 492; yPos is subtracted because y grows
        // downwards.
        const POINT point{o.x + xPos, o.y - yPos};
        TXGraphicGroup* holder = AddValueGroup(element, serie, row, k);
        if (drawn && joined) DrawClippedSegment(last.x, last.y, point.x, point.y, holder);
        DrawMarker(point.x, point.y, serie, holder, true, nullptr);
        DrawDataLabel(element, group, serie, k, y, 0, false, point);
        last = point;
        drawn = true;
      }
    }
  }
}

void TXGraphRendererLine::GetCategoryLabelSize(SIZE& size) {
  size = SIZE{0, 0};
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(2, 0);
  if (!axis || !axis->IsVisible() || !m_categoryScale) return;
  size = MeasureTicks(axis, *m_categoryScale);
  // Reserves the gap of 100 that DrawCategoryLabels leaves below the plot.
  size.cy += 100;
}

void TXGraphRendererLine::DrawCategoryLabels(TXGraphicGroup* parent) {
  TXGraphAxisFormat* axis = m_pBlock->GetAxis(2, 0);
  TXChartSurface* device = GetDevice();
  if (!parent || !axis || !m_categoryScale) return;
  TXGraphicGroup* group = AddAxisValueGroup(parent, axis, 0, -1, -1, -1, -1);
  if (!group) return;
  POINT o{0, 0};
  GetAxisOrigin(0, o);
  // Inclusive, as n intervals have n + 1 ticks: three steps to 300 label 0, 100, 200 and 300.
  for (int i = 0; i <= m_categoryScale->GetIntervalCount(); ++i) {
    TXString text;
    const double value = m_categoryScale->TickValue(i);
    TXContextGraphic* context = FormatTick(axis, value, text);
    const SIZE s = TXMeasureLabelExtent(device, 0, 0, text);
    int32_t pos = 0;
    if (m_categoryScale->ValueToPos(value, pos).Succeeded()) {
      const LONG left = o.x + pos - s.cx / 2, top = m_plotRect.bottom + 100;
      group->AddChild(new TXTextElement(text, RECT{left, top, left + s.cx, top + s.cy}, context, 0));
    }
    // FormatTick leaves the release to its caller, so this also runs for a tick that got no
    // position.
    TXContextGraphic::Release(context);
  }
}
