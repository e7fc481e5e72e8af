// Chart report files: the binary image is read whole into a buffer of its
// layout's size (zero-filled), its fields are read within the buffer, and a
// chart block is built from them in the report.
#include <cstring>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/file_descriptor.h"
#include "layoutaid/font.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_components.h"
#include "layoutcore/charts/graph_serie.h"
#include "provhub/chart_layout.h"
#include "provhub/conversion_context.h"
#include "provhub/migration_texts.h"
#include "provhub/report_reader.h"
#include "tx/report_interface.h"
#include "v3reader/read_string.h"

namespace {

using namespace tx31chart;

struct Image {
  std::span<const uint8_t> bytes;
  template <typename T>
  T Get(size_t offset) const {
    T v{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
    return v;
  }
  // The NUL-terminated text of a slot, within the slot.
  TXString Text(size_t offset, size_t room) const {
    if (offset >= bytes.size()) return TXString();
    room = std::min(room, bytes.size() - offset);
    const auto* p = reinterpret_cast<const char*>(bytes.data() + offset);
    const size_t n = strnlen(p, room);
    TXString out;
    return TX31ToUtf8(std::string_view(p, n), "1252", out) ? out : TXString();
  }
  TXFont Font(size_t offset) const {
    int32_t height = Get<int16_t>(offset);
    if (height < 0) height = -height;
    // Heights are pixels of a 96-dpi screen; points are 72 a inch.
    const auto points = static_cast<uint16_t>(std::clamp(height * 72 / 96, 1, 400));
    uint8_t style = 0;
    if (Get<int16_t>(offset + kFontWeight) == 700) style |= 1;
    if (Get<uint8_t>(offset + kFontItalic)) style |= 2;
    if (Get<uint8_t>(offset + kFontItalic + 1)) style |= 4;
    if (Get<uint8_t>(offset + kFontItalic + 2)) style |= 8;
    TXString face = Text(offset + kFontFace, kFontFaceRoom);
    return TXFont(face.IsEmpty() ? TXString("Arial") : face, points, style);
  }
};

}  // namespace

TXSuccess Apply31ChartImage(std::span<const uint8_t> bytes, TXReportInterface* report) {
  const TXSuccess failed = tx31::Make31Error(tx31::kMsgBadReportFile);
  const Layout& layout = bytes.size() == kLargeLayoutSize ? kLarge : kSmall;
  if (bytes.size() != layout.size) return failed;
  const Image image{bytes};
  const int16_t count = image.Get<int16_t>(kSeriesCount);
  if (count < 0 || static_cast<size_t>(count) > MaxSeries(layout)) return failed;
  const TXString category = image.Text(kValueVariable, kValueMin - kValueVariable);
  if (category.IsEmpty()) return failed;
  std::vector<TXString> series;
  std::vector<int16_t> colours;
  for (int i = 0; i < count; ++i) {
    const size_t at = kSeries + kSeriesStride * static_cast<size_t>(i);
    series.push_back(image.Text(at + kSeriesVariable, kSeriesName - kSeriesVariable));
    colours.push_back(image.Get<int16_t>(at + kSeriesColour));
  }
  if (!report) return TXSuccess::Success();
  TXVariableDictionnary* dict = report->GetVariableDictionary();
  const uint32_t categoryVariable = dict ? dict->FindByName(category.str()) : 0;
  if (!categoryVariable) return failed;  // the value variable must exist
  TXArrayULong variables;
  variables.Add(categoryVariable);
  std::vector<int16_t> shown;  // the colour codes of the series the chart gets
  for (size_t i = 0; i < series.size(); ++i)
    if (const uint32_t v = dict->FindByName(series[i].str())) {
      variables.Add(v);
      shown.push_back(colours[i]);
    }
  TXGraphBlockFmt* chart = report->BuildChartBlock(variables, POINT{150, 150}, nullptr, nullptr);
  if (!chart) return failed;
  chart->SetHeight(6000);
  chart->SetWidth(12000);
  const int16_t kind = image.Get<int16_t>(kKind);
  const int type = kind == 2 ? 1 : kind == 3 ? 3 : kind == 4 ? 2 : 0;
  if (report->SetChartType(chart, type).Failed()) return failed;
  if (kind == 2) {
    chart->SetRotation(45);
    chart->SetElevation(45);
  }
  std::string title;
  const TXString lines[3] = {image.Text(layout.title1, layout.title2 - layout.title1),
                             image.Text(layout.title2, layout.title3 - layout.title2),
                             image.Text(layout.title3, layout.titleFont - layout.title3)};
  for (int i = 0; i < 3; ++i) {
    title += lines[i].str();
    if (i < 2 && !lines[i + 1].IsEmpty() && !title.empty()) title += "\r\n";
  }
  // Series colours: the fill of each series' own format (codes outside
  // the table keep the chart's).
  for (int i = 0; i < chart->GetSerieCount() && static_cast<size_t>(i) < shown.size(); ++i) {
    uint16_t rgb[3];
    TXGraphSerie* serie = chart->GetSerie(i);
    if (!serie || !Map31ChartColour(shown[static_cast<size_t>(i)], rgb)) continue;
    GRAInterior fill;
    (void)serie->GetDataPointInterior(0, fill);  // a series without a fill of its own starts from none
    fill.SetForeColor(TXColor{rgb[0], rgb[1], rgb[2]});
    fill.SetBackColor(TXColor{rgb[0], rgb[1], rgb[2]});
    serie->SetDataPointInterior(0, fill);
  }
  const bool legend = kind != 3;
  if (report->ShowChartParts(chart, title.empty() ? 0 : 1, legend ? 1 : 0).Failed()) return failed;
  if (legend && chart->GetLegend()) chart->GetLegend()->SetFont(image.Font(layout.legendFont));
  if (!title.empty() && chart->GetTitle()) {
    chart->GetTitle()->SetFormula(title);
    chart->GetTitle()->SetFont(image.Font(layout.titleFont));
  }
  return TXSuccess::Success();
}

TXSuccess Read31ChartReportFile(const TXString& path, TXReportInterface* report, const TXString& name, int flag) {
  (void)name, (void)flag;
  (void)TX31Registries::NextFile();
  const TXFileDescriptor file(path);
  const int64_t size = file.GetSize();
  if (size < 0) return tx31::Make31Error(tx31::kMsgBadReportFile);
  const size_t room = static_cast<uint64_t>(size) < kLargeFrom ? kSmallLayoutSize : kLargeLayoutSize;
  std::vector<uint8_t> bytes;
  // A file larger than its layout is not read.
  if (static_cast<uint64_t>(size) > room || file.ReadAll(bytes, room).Failed() ||
      bytes.size() != static_cast<size_t>(size))
    return tx31::Make31Error(tx31::kMsgBadReportFile);
  bytes.resize(room, 0);
  return Apply31ChartImage(bytes, report);
}
