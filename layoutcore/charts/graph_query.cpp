// BuildGraphQuery: the block structure a chart is computed from, derived
// from its data axes, series and title, with every column index written
// back into the chart.

#include <string>
#include <vector>

#include "calcweave/block_descr.h"
#include "calcweave/block_item.h"
#include "calcweave/metric_descr.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/formula_text.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "dataforge/dictionary/vocabulary_texts.h"
#include "layoutcore/charts/graph_block_fmt.h"
#include "textpool/text_pool.h"

namespace {
constexpr uint32_t kTextMin = 28373;
constexpr uint32_t kTextMax = 28374;
constexpr uint32_t kTextIn = 28480;
constexpr uint32_t kTextBody = 28475;
constexpr uint32_t kTextReport = 28474;

// The names above are the formula vocabulary's, registered with it.
const TXTextEntry kChartTexts[] = {{TXGraphBlockFmt::kTextNoName, "Chart Title"}};
[[maybe_unused]] const bool kRegistered =
    (TXRegisterVocabularyTexts(), TXTextPool::RegisterTable("layoutcore-charts", kChartTexts));

std::string Text(uint32_t id) { return TXTextPool::Get(id).str(); }

TXString NameOf(const TXVariableDictionnary& dict, uint32_t v) {
  const TXVariableEntry* e = dict.GetEntry(v);
  return e ? e->m_name : TXString();
}

// The formula variable of a text, named "___$<block id><text>" in the
// dictionary; 0 when the text does not compile.
uint32_t FormulaVariable(TXVariableDictionnary& dict, int blockId, const std::string& text) {
  if (text.empty()) return 0;
  const TXString name(("___$" + std::to_string(blockId) + text).c_str());
  if (const uint32_t existing = dict.FindByName(name.c_str())) return existing;
  TXFormulaError err;
  return dict.CreateFormulaVariable(text, name, err);
}

// "=%s(%s)": a data extreme over the extent text.
std::string DataExtreme(bool maximum, const std::string& extent) {
  if (extent.empty()) return std::string();
  return "=" + Text(maximum ? kTextMax : kTextMin) + "(" + extent + ")";
}

// "=%s(%s %s %s)%s %s": a series extreme over the chart's body, in the
// report. The body is named by the chart's break variables where it has
// some: "Body" would take the context of the extreme's own item, which
// stands at the top of the block (the whole report, a single value).
std::string SeriesExtreme(bool maximum, const TXString& name, const std::string& body) {
  if (name.IsEmpty()) return std::string();
  return "=" + Text(maximum ? kTextMax : kTextMin) + "(" + TXQuoteFormulaName(name.c_str()).str() + " " +
         Text(kTextIn) + " " + (body.empty() ? Text(kTextBody) : body) + ")" + Text(kTextIn) + " " +
         Text(kTextReport);
}

// "(<b1>,<b2>)": the break variables of both data axes; empty without any.
std::string BodyContext(const TXVariableDictionnary& dict, TXBlockDescr& s) {
  std::string joined;
  for (int axis = 0; axis < 2; ++axis) {
    TXMetricDescrList* levels = s.GetLevelList(axis);
    for (int l = 0; levels && l < levels->GetSize(); ++l)
      if (TXMetricDescr* level = levels->GetAt(l))
        for (int k = 0; k < level->GetSize(); ++k)
          joined += (joined.empty() ? "" : ",") + TXQuoteFormulaName(NameOf(dict, level->GetAt(k)).c_str()).str();
  }
  return joined.empty() ? joined : "(" + joined + ")";
}

// The extent of the data-1 measure: the measure, or the measure in the
// break variables of axis 0's levels up to its break level and of axis 1's top.
std::string ExtentText(const TXVariableDictionnary& dict, TXBlockDescr& s, uint32_t measure, int f0) {
  std::vector<TXString> breaks;
  for (int axis = 0; axis < 2; ++axis) {
    TXMetricDescrList* levels = s.GetLevelList(axis);
    const int count = axis == 0 ? f0 + 1 : 1;
    for (int l = 0; levels && l < count && l < levels->GetSize(); ++l)
      if (TXMetricDescr* level = levels->GetAt(l))
        for (int k = 0; k < level->GetSize(); ++k) breaks.push_back(NameOf(dict, level->GetAt(k)));
  }
  const TXString name = NameOf(dict, measure);
  if (name.IsEmpty()) return std::string();
  const std::string quoted = TXQuoteFormulaName(name.c_str()).str();
  if (breaks.empty()) return quoted;
  std::string joined;
  for (size_t i = 0; i < breaks.size(); ++i) joined += (i ? "," : "") + TXQuoteFormulaName(breaks[i].c_str()).str();
  return "(" + quoted + " " + Text(kTextIn) + " (" + joined + "))";
}
}  // namespace

TXSuccess BuildGraphQuery(TXGraphBlockFmt* block, TXBlockDescr* s) {
  TXVariableDictionnary* dict = block ? block->GetDictionary() : nullptr;
  TXBlockItemList* items = s ? s->GetItemList() : nullptr;
  if (!dict || !items) return TXSuccess::Failure();
  for (int i = items->GetSize() - 1; i >= 0; --i) items->RemoveAt(i);
  block->SetData1Variable(0);
  block->SetData1Index(-1);
  int c = -1;
  int f[2] = {0, 0};
  auto append = [&](uint32_t v, int32_t level0, int32_t level1) {
    if (!items->CreateItem(v, level0, level1, 0)) return false;
    ++c;
    return true;
  };

  for (int a = 0; a < 2; ++a) {
    TXMetricDescrList* levels = s->GetLevelList(a);
    if (!levels) return TXSuccess::Failure();
    for (int i = levels->GetSize() - 1; i >= 0; --i) levels->RemoveAt(i);
    auto top = std::make_unique<TXMetricDescr>();
    if (top->Init(dict).Failed()) return TXSuccess::Failure();
    levels->Add(top.release());
    std::vector<int32_t>& columns = block->GetColumnIndexes(a);
    columns.clear();

    int measures = 0, dimensions = 0;
    for (int i = block->GetAxisVariableCount(a) - 1; i >= 0; --i) {
      const uint32_t v = block->GetAxisVariable(a, i);
      const TXVariableEntry* e = dict->GetEntry(v);
      if (!e) {
        (void)block->RemoveAxisVariable(a, i);  // vanished from the dictionary
        continue;
      }
      if (e->GetType() == 2) ++measures;
      else ++dimensions;
    }
    if (block->GetAxisVariableCount(a) == 0) continue;
    s->m_nAxisCount = a + 1;
    auto level = std::make_unique<TXMetricDescr>();
    if (level->Init(dict).Failed()) return TXSuccess::Failure();
    const bool pickData1 = a == 0 && block->GetData1Variable() == 0;
    for (int i = 0; i < block->GetAxisVariableCount(a); ++i) {
      const uint32_t v = block->GetAxisVariable(a, i);
      const TXVariableEntry* e = dict->GetEntry(v);
      const bool measure = e->GetType() == 2;
      if (((e->GetKind() == 5 || e->GetKind() == 6) && !measure) || (measure && dimensions == 0)) {
        if (level->AddVariable(v).Failed()) return TXSuccess::Failure();
        ++dimensions;
      }
      if (measure && pickData1) {
        if (measures == 1) block->SetData1Variable(v);
        --measures;
      }
    }
    if (level->GetSize() > 0) {
      levels->Add(level.release());
      f[a] = 1;
    }
    for (int i = 0; i < block->GetAxisVariableCount(a); ++i) {
      const uint32_t v = block->GetAxisVariable(a, i);
      if (!append(v, a == 0 ? f[0] : 0, a == 1 ? f[1] : 0)) return TXSuccess::Failure();
      columns.push_back(c);
      if (a == 0 && v == block->GetData1Variable()) block->SetData1Index(c);
    }
  }

  const int id = block->GetBlockId();
  if (const uint32_t data1 = block->GetData1Variable()) {
    const std::string extent = ExtentText(*dict, *s, data1, f[0]);
    const uint32_t v0 = FormulaVariable(*dict, id, DataExtreme(false, extent));
    const uint32_t v1 = FormulaVariable(*dict, id, DataExtreme(true, extent));
    if (!v0 || !v1) return TXSuccess::Failure();
    block->SetData3Variable(v0);
    block->SetData2Variable(v1);
    if (!append(v0, 0, 0)) return TXSuccess::Failure();
    block->SetData3Index(c);
    if (!append(v1, 0, 0)) return TXSuccess::Failure();
    block->SetData2Index(c);
  } else {
    block->SetData3Index(-1);
    block->SetData2Index(-1);
  }

  const std::string body = BodyContext(*dict, *s);
  for (int g = 0; g < block->GetGroupCount(); ++g) {
    TXGraphGroup* group = block->GetGroup(g);
    for (int i = group->GetSerieCount() - 1; i >= 0; --i) {
      TXGraphSerie* serie = group->GetSerie(i);
      const TXVariableEntry* e = dict->GetEntry(serie->GetVariable());
      if (!e) {
        delete serie;  // its variable vanished: it leaves its group and the chart
        continue;
      }
      const TXString name = e->m_name;
      if (!append(serie->GetVariable(), f[0], f[1])) return TXSuccess::Failure();
      serie->SetColumnIndex(c);
      const uint32_t vmin = FormulaVariable(*dict, id, SeriesExtreme(false, name, body));
      const uint32_t vmax = FormulaVariable(*dict, id, SeriesExtreme(true, name, body));
      const int32_t code = e->GetDataType() == kTXDataNumber ? 3 : 1;  // Sum, or Count of a non-number
      const uint32_t vagg = FormulaVariable(*dict, id, TXMakeAggregateFormula(name.c_str(), code).str());
      if (!vmin || !vmax || !vagg) return TXSuccess::Failure();
      serie->SetMinVariable(vmin);
      serie->SetMaxVariable(vmax);
      serie->SetAggregateVariable(vagg);
      if (!append(vmin, 0, 0)) return TXSuccess::Failure();
      serie->SetMinColumn(c);
      if (!append(vmax, 0, 0)) return TXSuccess::Failure();
      serie->SetMaxColumn(c);
      if (!append(vagg, 0, 0)) return TXSuccess::Failure();
      serie->SetAggregateColumn(0, c);
      if (block->HasSeriesAxisVariables()) {
        if (!append(vagg, f[0], 0)) return TXSuccess::Failure();
        serie->SetAggregateColumn(1, c);
        if (!append(vagg, f[0], f[1])) return TXSuccess::Failure();
        serie->SetAggregateColumn(2, c);
      }
    }
  }

  if (TXGraphTitleFormat* title = block->GetTitle()) {
    if (!append(title->GetFormulaVariable(), 0, 0)) return TXSuccess::Failure();
    title->SetColumnIndex(c);
  }
  return TXSuccess::Success();
}
