// Chart report files: the binary image is read whole into a buffer of its
// layout's size (zero-filled), its fields are read within the buffer, and a
// chart block is built from them in the report.
#include <cmath>
#include <cstring>

#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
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
#include "textpool/text_pool.h"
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

namespace {

struct Scale {
  int32_t flag = 0;
  double minimum = 0, maximum = 0, unit = 0;
};

// A scale of the image; false when a set scale holds no usable numbers.
template <typename Flag>
bool ReadScale(const Image& image, size_t min, size_t max, size_t unit, size_t flag, Scale& out) {
  out.flag = image.Get<Flag>(flag);
  out.minimum = image.Get<double>(min);
  out.maximum = image.Get<double>(max);
  out.unit = image.Get<double>(unit);
  if (!out.flag) return true;
  return std::isfinite(out.minimum) && std::isfinite(out.maximum) && std::isfinite(out.unit) &&
         out.minimum < out.maximum && out.unit >= 0;
}

void ApplyScale(TXGraphAxisFormat* axis, const Scale& scale, const TXFont& font) {
  if (!axis) return;
  if (scale.flag) {
    axis->SetMinimum(0, scale.minimum);
    axis->SetMaximum(0, scale.maximum);
    if (scale.unit > 0) axis->SetMajorUnit(0, scale.unit);  // no unit: the axis chooses one
  }
  axis->SetAxisLabelFont(font);
}

struct Series {
  TXString variable;
  TXString name;
  int16_t shape = 0;
  int16_t colour = 0;
  int16_t function = 0;
};

// The aggregate of a series of formulas: its name text and the function
// code of the data manager.
bool Aggregate(int16_t code, uint16_t& text) {
  static constexpr uint16_t kTexts[6] = {28370, 28369, 28372, 28452, 28373, 28374};
  if (code < 1 || code > 6) return false;
  text = kTexts[code - 1];
  return true;
}

// The variable "<aggregate>_<variable>" of the dictionary holding that
// aggregate of the variable: found when one with the same formula exists,
// else made; 0 when neither.
uint32_t AggregateVariable(TXVariableDictionnary& dict, int16_t code, const TXString& variable) {
  uint16_t text = 0;
  if (!Aggregate(code, text) || !dict.FindByName(variable.str())) return 0;
  const TXString aggregate = TXTextPool::Get(text);
  const TXString name(aggregate.str() + "_" + variable.str());
  const TXString formula = "=" + aggregate.str() + "(<" + variable.str() + ">)";
  if (const TXVariable existing = dict.FindByName(name.str())) {
    const TXVariableEntry* e = dict.GetEntry(existing);
    return e && e->m_formulaText == formula ? existing : 0;
  }
  TXFormulaError err;
  return dict.CreateFormulaVariable(formula.str(), name, err);
}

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
  Scale values, categories;
  // The value scale's flag is a 16-bit word: the formulas flag follows it.
  if (!ReadScale<int16_t>(image, kValueMin, kValueMax, kValueUnit, kValueScale, values) ||
      !ReadScale<int32_t>(image, kCategoryMin, kCategoryMax, kCategoryUnit, kCategoryScale, categories))
    return failed;
  const bool formulas = image.Get<int16_t>(kFormulas) != 0;
  std::vector<Series> series;
  for (int i = 0; i < count; ++i) {
    const size_t at = kSeries + kSeriesStride * static_cast<size_t>(i);
    series.push_back({image.Text(at + kSeriesVariable, kSeriesName - kSeriesVariable),
                      image.Text(at + kSeriesName, kSeriesStride - kSeriesName), image.Get<int16_t>(at + kSeriesShape),
                      image.Get<int16_t>(at + kSeriesColour), image.Get<int16_t>(at + kSeriesFunction)});
  }
  if (!report) return TXSuccess::Success();
  TXVariableDictionnary* dict = report->GetVariableDictionary();
  const uint32_t categoryVariable = dict ? dict->FindByName(category.str()) : 0;
  if (!categoryVariable) return failed;  // the value variable must exist
  TXArrayULong variables;
  variables.Add(categoryVariable);
  TXGraphBlockFmt* chart = report->BuildChartBlock(variables, POINT{150, 150}, nullptr, nullptr);
  if (!chart) return failed;
  if (chart->GetAxisVariableCount(0) == 0 && chart->InsertAxisVariable(0, 0, categoryVariable).Failed())
    return failed;
  chart->SetHeight(6000);
  chart->SetWidth(12000);
  // A series in a group of its own; a series of formulas shows the
  // aggregate of its variable.
  std::vector<const Series*> shown;
  for (const Series& s : series) {
    const uint32_t v = formulas ? AggregateVariable(*dict, s.function, s.variable) : dict->FindByName(s.variable.str());
    if (!v || chart->InsertSerieInGroup(chart->GetGroupCount(), 0, v).Failed()) continue;  // the data lack it
    shown.push_back(&s);
  }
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
  for (int g = 0; g < chart->GetGroupCount() && static_cast<size_t>(g) < shown.size(); ++g) {
    TXGraphGroup* group = chart->GetGroup(g);
    TXGraphSerie* serie = group ? group->GetSerie(0) : nullptr;
    if (!serie) continue;
    const Series& s = *shown[static_cast<size_t>(g)];
    group->SetType(type == 3 ? 4 : s.shape == 1 ? 2 : s.shape == 3 ? 1 : 3);
    group->SetSubType(0);
    group->SetGapWidth(5);
    group->SetOverlap(0);
    group->SetAxis(0);
    if (type == 2) {
      serie->SetDataPointNoBorder(0);
      TXGraphMarker marker;
      marker.SetStyleIndex(0);
      serie->SetMarker(0, marker);
    }
    if (!s.name.IsEmpty()) serie->SetName(s.name);
    // Series colours: codes outside the table keep the chart's.
    uint16_t rgb[3];
    if (!Map31ChartColour(s.colour, rgb)) continue;
    const TXColor colour{rgb[0], rgb[1], rgb[2]};
    GRAInterior fill;
    (void)serie->GetDataPointInterior(0, fill);  // a series without a fill of its own starts from none
    fill.SetForeColor(colour);
    fill.SetBackColor(colour);
    serie->SetDataPointInterior(0, fill);
    GRABorder border;
    if (type != 2 && serie->GetDataPointBorder(0, border)) {
      border.SetForeColor(colour);
      serie->SetDataPointBorder(0, border);
    }
  }
  chart->AssignGroupsToAxes();
  // The value scale goes to the axes that carry values, the category
  // scale to the category axis; every axis takes the file's label font.
  const TXFont axisFont = image.Font(layout.axisFont);
  ApplyScale(chart->GetAxis(0, 0), values, axisFont);
  ApplyScale(chart->GetAxis(0, 1), values, axisFont);
  ApplyScale(chart->GetAxis(1, 0), Scale{}, axisFont);
  ApplyScale(chart->GetAxis(2, 0), categories, axisFont);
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
