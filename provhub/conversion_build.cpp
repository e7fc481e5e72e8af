// The process-wide registries of one read, the translation tables of the
// builders, and the passes that turn what a report file described into the
// report's variables and block: variables are named, translated, renamed
// when they collide with the document's, bound or created in the report's
// dictionary; then the block gets its columns (or axes and measures), their
// cells' styles, breaks, sorts, filters, page captions and alerters.
#include <algorithm>
#include <memory>

#include "calcweave/break_descr.h"
#include "calcweave/break_descr_list.h"
#include "calcweave/sort_descr_list.h"
#include "dataforge/dictionary/filter_list.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/variable_entry.h"
#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/axis_entry.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_zone_fmt.h"
#include "layoutcore/model/report_zone_fmt_list.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "provhub/conversion_context.h"
#include "provhub/migration_texts.h"
#include "textpool/text_pool.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "utilkit/dword_list.h"
#include "v3reader/read_string.h"
#include "widgetkit/progress_window.h"

namespace {

struct Registries {
  std::unique_ptr<TX31VariableRegistry> variables;
  std::unique_ptr<TX31FormulaVocabulary> vocabulary;
  std::unique_ptr<TX31FormulaKeywords> keywords;
  int32_t files = 0;
};
Registries& Shared() {
  static Registries r;
  return r;
}

}  // namespace

TX31VariableRegistry* TX31Registries::Variables() { return Shared().variables.get(); }
TX31FormulaVocabulary* TX31Registries::Vocabulary() { return Shared().vocabulary.get(); }
TX31FormulaKeywords* TX31Registries::Keywords() { return Shared().keywords.get(); }
int32_t TX31Registries::GetFileCount() { return Shared().files; }
int32_t TX31Registries::NextFile() { return ++Shared().files; }

bool TX31Registries::Create() {
  Registries& r = Shared();
  if (r.variables) return false;
  r.variables = std::make_unique<TX31VariableRegistry>();
  r.vocabulary = std::make_unique<TX31FormulaVocabulary>();
  r.keywords = std::make_unique<TX31FormulaKeywords>();
  return true;
}

void TX31Registries::Delete() {
  Registries& r = Shared();
  r.variables.reset();
  r.vocabulary.reset();
  r.keywords.reset();
}

void TX31Registries::ResetForTests() {
  Delete();
  Shared().files = 0;
}

TX31ConversionContext::TX31ConversionContext(TXReportInterface* report, TXBlockFmt* block, TXProgressWindow* status,
                                             std::vector<uint16_t>* shared)
    : m_report(report), m_block(block), m_status(status), m_shared(shared) {}

int32_t Map31BuiltinFormat(int32_t code) {
  static constexpr int32_t kTable[18] = {0, 9, 6, 2, 3, 4, 1, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21};
  return code >= 0 && code <= 17 ? kTable[code] : 0;
}
int32_t Map31HAlign(int32_t code) { return code == 1 ? 3 : code == 2 ? 4 : code == 3 ? 1 : 2; }
int32_t Map31VAlign(int32_t code) { return code == 1 ? 2 : code == 2 ? 1 : 3; }
int32_t Map31BorderStyle(int32_t code) {
  switch (code) {
    case 1: return 2;
    case 3: return 6;
    case 4: return 7;
    case 5: return 8;
    case 6: return 3;
    case 7: return 4;
    case 8: return 5;
    case 9: return 10;
    case 10: return 9;
    case 127: return 0;
    default: return 1;
  }
}

bool Map31ColourIndex(int32_t index, uint16_t rgb[3]) {
  static constexpr uint16_t kColours[16][3] = {
      {0, 0, 0},          {0xFF00, 0xFF00, 0xFF00}, {0xFF00, 0, 0},      {0, 0xFF00, 0},
      {0, 0, 0xFF00},     {0xFF00, 0xFF00, 0},      {0xFF00, 0, 0xFF00}, {0, 0xFF00, 0xFF00},
      {0x8000, 0, 0},     {0, 0x8000, 0},           {0, 0, 0x8000},      {0x8000, 0x8000, 0},
      {0x8000, 0, 0x8000}, {0, 0x8000, 0x8000},     {0xC000, 0xC000, 0xC000}, {0x8000, 0x8000, 0x8000}};
  if (index < 0 || index > 15) return false;
  std::copy(kColours[index], kColours[index] + 3, rgb);
  return true;
}

bool Map31ChartColour(int32_t code, uint16_t rgb[3]) {
  static constexpr uint16_t kColours[13][3] = {
      {0, 0, 0x8000},     {0, 0x8000, 0},     {0, 0x8000, 0x8000}, {0x8000, 0, 0},     {0x8000, 0, 0x8000},
      {0x8000, 0x8000, 0}, {0xC000, 0xC000, 0xC000}, {0x8000, 0x8000, 0x8000}, {0, 0, 0xFF00}, {0, 0xFF00, 0},
      {0, 0xFF00, 0xFF00}, {0xFF00, 0, 0},    {0xFF00, 0, 0xFF00}};
  if (code < 1 || code > 13) return false;
  std::copy(kColours[code - 1], kColours[code - 1] + 3, rgb);
  return true;
}

int32_t Map31AlerterCondition(int32_t code) {
  switch (code) {
    case 1: return 5;
    case 2: return 6;
    case 3: return 4;
    case 4: return 1;
    case 5: return 2;
    default: return 0;
  }
}

int32_t Map31NumberFormatKind(int32_t code) {
  static constexpr int32_t kTable[8] = {1, 3, 4, 5, 6, 7, 8, 11};
  return code >= 0 && code <= 7 ? kTable[code] : -1;
}

namespace {

TXVariableDictionnary* Dictionary(const TX31ConversionContext& ctx) {
  return ctx.m_report ? ctx.m_report->GetVariableDictionary() : nullptr;
}

void Status(const TX31ConversionContext& ctx, uint16_t title) {
  if (!ctx.m_status) return;
  ctx.m_status->SetTitle(TXTextPool::Get(title));
  ctx.m_status->SetMessage(TXTextPool::Get(tx31::kMsgPassText));
}

// The break variables of levels 1 .. level, as the level text names them.
TXString LevelText(const TX31ConversionContext& ctx, uint16_t aggregate, int level) {
  const bool running = aggregate >= 28444 && aggregate <= 28447;
  std::vector<std::string> names;
  for (const TX31Usage& u : ctx.m_usages)
    if (u.breakLevel > 0 && u.breakLevel <= level) names.push_back("<" + u.name.str() + ">");
  const std::string in = TXTextPool::Get(running ? 28481 : 28480).str() + " ";
  if (names.empty()) return TXString(in + TXTextPool::Get(running ? 28482 : 28474).str());
  std::string text = in + "(";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
  return TXString(text + ")");
}

void RenameVariable(TX31VariableRegistry& registry, TX31FormulaVocabulary& vocabulary, int32_t index,
                    const TXString& name) {
  TX31Variable* v = registry.Get(index);
  if (!v || v->name == name) return;
  const TXString old = v->name;
  registry.Rename(index, name);
  Rename31InFormulas(registry, vocabulary, old, name);
}

void BindVariables(TX31ConversionContext& ctx) {
  TX31VariableRegistry* registry = TX31Registries::Variables();
  TX31FormulaVocabulary* vocabulary = TX31Registries::Vocabulary();
  if (!registry || !vocabulary) return;
  TXVariableDictionnary* dict = Dictionary(ctx);
  // 1, 2: names, and old macro names replaced everywhere.
  registry->RebuildIndexes();
  for (int32_t i = 0; i < registry->GetCount(); ++i)
    if (TX31Variable* v = registry->Get(i); v && v->name.GetAt(0) == '{')
      RenameVariable(*registry, *vocabulary, i, Handle31MacroObjectName(v->name));
  // 3: levels.
  for (int32_t i = 0; i < registry->GetCount(); ++i)
    if (TX31Variable* v = registry->Get(i)) {
      int32_t first = -1;
      Find31FormulaLevel(*registry, *vocabulary, i, v->sectionLevel, v->breakLevel, first);
    }
  // 4: translation without levels.
  Status(ctx, tx31::kMsgPassTranslate);
  for (int32_t i = 0; i < registry->GetCount(); ++i)
    if (TX31Variable* v = registry->Get(i); v && v->kind == 2)
      Translate31Formula(nullptr, *registry, *v, *vocabulary, v->translated, 1);
  // 5: a calculation named like a different variable of the document is renamed.
  Status(ctx, tx31::kMsgPassCollisions);
  for (int32_t i = 0; dict && i < registry->GetCount(); ++i) {
    TX31Variable* v = registry->Get(i);
    if (!v || v->kind != 2) continue;
    v->calculation = Is31Calculation(v->translated, *vocabulary, *registry);
    const TXVariable existing = dict->FindByName(v->name.str());
    const TXVariableEntry* e = existing ? dict->GetEntry(existing) : nullptr;
    if (!v->calculation || !e) continue;
    TX31Variable probe = *v;
    TXString withLevels;
    TX31TranslationContext levels{[&](uint16_t a, int l) { return LevelText(ctx, a, l); }, TXString(), {}};
    Translate31Formula(&levels, *registry, probe, *vocabulary, withLevels, 1);
    if (e->m_formulaText == v->translated || e->m_formulaText == withLevels || e->m_formulaText == v->second)
      continue;
    const TXString renamed = "R" + TXString::FromLong(TX31Registries::GetFileCount()).str() + "_" + v->name.str();
    RenameVariable(*registry, *vocabulary, i, renamed);
    Translate31Formula(nullptr, *registry, *v, *vocabulary, v->translated, 1);
  }
  if (!dict) return;
  // 6: plain variables.
  Status(ctx, tx31::kMsgPassVariables);
  for (int32_t i = 0; i < registry->GetCount(); ++i)
    if (TX31Variable* v = registry->Get(i); v && v->kind == 1) v->dmVariable = dict->FindByName(v->name.str());
  // 7: formula variables, translated with their levels.
  TX31TranslationContext levels{[&](uint16_t a, int l) { return LevelText(ctx, a, l); }, TXString(),
                                ctx.m_shared ? *ctx.m_shared : std::vector<uint16_t>()};
  for (int32_t i = 0; i < registry->GetCount(); ++i) {
    TX31Variable* v = registry->Get(i);
    if (!v || v->kind != 2 || v->created) continue;
    TXString text;
    v->levels[0].clear();
    v->levels[1].clear();
    v->aggregateCount = 0;
    Translate31Formula(&levels, *registry, *v, *vocabulary, text, 0);
    v->translated = text;
    const TXVariable existing = dict->FindByName(v->name.str());
    const TXVariableEntry* e = existing ? dict->GetEntry(existing) : nullptr;
    if (e && e->m_formulaText == text) {
      v->dmVariable = existing;  // the same variable made by an earlier sheet
    } else {
      TXFormulaError err;
      v->dmVariable = dict->CreateFormulaVariable(text.str(), e ? TXString() : v->name, err);
    }
    v->created = true;
  }
}

uint32_t VariableOf(int32_t index) {
  TX31VariableRegistry* registry = TX31Registries::Variables();
  const TX31Variable* v = registry ? registry->Get(index) : nullptr;
  return v ? v->dmVariable : 0;
}

uint32_t VariableNamed(const TXString& name, TXVariableDictionnary* dict) {
  TX31VariableRegistry* registry = TX31Registries::Variables();
  const int32_t i = registry ? registry->Find(name) : -1;
  if (const uint32_t v = VariableOf(i)) return v;
  return dict ? dict->FindByName(name.str()) : 0;
}

// The cell's style, size and content from what the file said.
void Style(TXCellFmt& target, const TX31Cell& source, TXVariableDictionnary* dict, bool content) {
  if (TXCellStyle* style = target.GetCellStyle()) *style = source.style;
  if (source.width > 0) target.SetWidth(source.width);
  if (source.height > 0) target.SetHeight(source.height);
  if (!content) return;
  if (source.kind == 1 && source.variable >= 0) {
    if (const uint32_t v = VariableOf(source.variable)) (void)target.SetVariable(v, false);  // an empty cell stays
    return;
  }
  if (source.kind != 2 || source.formula.IsEmpty()) return;
  // Pass 10: a formula naming a variable shows it; another is a formula.
  if (const uint32_t v = VariableNamed(source.formula, nullptr)) {
    (void)target.SetVariable(v, false);
    return;
  }
  const TXString text = source.formula.GetAt(0) == '=' ? source.formula : "=" + source.formula.str();
  if (target.SetFormula(text).Failed()) (void)target.ClearContent();  // a formula that does not compile leaves the cell empty
  (void)dict;
}

TXCellFmt* CellAt(TXReportZoneFmt* zone, int position) {
  if (!zone) return nullptr;
  return dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, position, 0));
}

// The file's cells of a level's header or footer, line by line from the
// top of the zone (after its own lines are removed, with `replace`), each
// at the sum of the widths before it; a value cell without a variable that
// names a break shows that break's variable.
void PlaceLevelCells(TXReportZoneFmt& zone, const std::deque<TX31Cell>& cells, TXVariableDictionnary* dict,
                     const std::vector<uint32_t>& breakVariables, bool replace, int16_t lines) {
  if (cells.empty() && lines <= 0) return;
  if (replace) zone.RemoveAllLines(0, 0);
  int line = -1;
  int32_t x = 0;
  for (const TX31Cell& c : cells) {
    while (line < c.line) {
      if (zone.AddLine(0, 0, line + 1).Failed()) return;
      ++line;
      x = 0;
    }
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(dict).Failed()) continue;
    Style(*cell, c, dict, true);
    const size_t named = static_cast<size_t>(c.breakIndex) - 1;
    if (c.kind == 1 && !cell->GetVariable() && c.breakIndex > 0 && named < breakVariables.size())
      (void)cell->SetVariable(breakVariables[named], false);  // a cell left empty shows nothing
    cell->SetPosition({x, 0});
    x += cell->m_nWidth;
    if (zone.AddCell(cell.get(), -1, line, 0).Succeeded()) (void)cell.release();  // the zone owns it
  }
  // The lines the level's definition asks for, empty where the file gives no cells.
  for (; line + 1 < lines; ++line)
    if (zone.AddLine(0, 0, line + 1).Failed()) break;
  if (zone.GetLineCount(0, 0) == 0) (void)zone.AddLine(0, 0, -1);  // a band keeps one line
}

// The last zone read holds the body line; the first, when there are two or
// more, the column headers.
void BuildTable(TX31ConversionContext& ctx, TXWOBTableBlockFmt& table, TXVariableDictionnary* dict) {
  if (ctx.m_zones.empty()) return;
  const std::deque<TX31Cell>& body = ctx.m_zones.back();
  const std::deque<TX31Cell>* header = ctx.m_zones.size() > 1 ? &ctx.m_zones.front() : nullptr;
  std::vector<bool> breakLevels;
  for (const TX31Usage& u : ctx.m_usages)
    if (u.breakLevel > 0) {
      if (breakLevels.size() <= static_cast<size_t>(u.breakLevel)) breakLevels.resize(static_cast<size_t>(u.breakLevel) + 1);
      breakLevels[static_cast<size_t>(u.breakLevel)] = true;
    }
  int column = 0;
  // Body cells that carry a break go to the first line of their level's
  // header, before the level's own cells, in their order.
  std::vector<std::deque<TX31Cell>> moved(breakLevels.size());
  for (size_t i = 0; i < body.size(); ++i) {
    const TX31Cell& cell = body[i];
    if (cell.line != 0) continue;
    const auto level = static_cast<size_t>(cell.breakIndex);
    if (cell.breakIndex > 0 && level < breakLevels.size() && breakLevels[level]) {
      TX31Cell& at = moved[level].emplace_back(cell);
      at.breakIndex = 0;
      continue;
    }
    const uint32_t v = cell.kind == 1 ? VariableOf(cell.variable) : 0;
    if (cell.kind == 1 && !v) continue;  // a variable the data does not have
    if (table.InsertColumn(-1, v).Failed()) continue;
    TXCellFmt* bodyCell = CellAt(table.GetBodyZone(), column);
    if (bodyCell) Style(*bodyCell, cell, dict, cell.kind == 2);
    const std::vector<TXReportZoneFmt*> zones = table.GetColumnZones();
    TXReportZoneFmt* headZone = zones.empty() || zones.front() == table.GetBodyZone() ? nullptr : zones.front();
    if (header && i < header->size())
      if (TXCellFmt* head = CellAt(headZone, column)) Style(*head, (*header)[i], dict, true);
    ++column;
  }
  // A file whose first zone gives no titles makes a table without them:
  // the titles' band goes (the block's first section starts bare).
  if (!header || header->empty())
    if (TXReportZoneFmt* titles = table.GetLevelHeaderZone(0, 0)) titles->RemoveAllLines(0, 0);
  for (size_t level = 1; level < moved.size(); ++level) {
    if (moved[level].empty()) continue;
    if (ctx.m_breakHeaders.size() <= level) ctx.m_breakHeaders.resize(level + 1);
    ctx.m_breakHeaders[level].insert(ctx.m_breakHeaders[level].begin(), moved[level].begin(), moved[level].end());
  }
  // The lines the file asks of the block's first section header: the
  // column titles' band, empty lines below the titles (a break takes the
  // band down with its lines).
  if (TXReportZoneFmt* titles = table.GetLevelHeaderZone(0, 0))
    while (titles->GetLineCount(0, 0) < ctx.m_titleLines)
      if (titles->AddLine(0, 0, -1).Failed()) break;
  // Breaks by level, then sorts.
  std::vector<const TX31Usage*> breaks;
  for (const TX31Usage& u : ctx.m_usages)
    if (u.breakLevel > 0) breaks.push_back(&u);
  std::stable_sort(breaks.begin(), breaks.end(), [](auto* a, auto* b) { return a->breakLevel < b->breakLevel; });
  int index = 1;
  std::vector<uint32_t> breakVariables;  // of the levels made so far
  for (const TX31Usage* u : breaks) {
    const uint32_t v = VariableNamed(u->name, dict);
    if (!v) continue;
    TXAxisEntry entry(-1, -1, 0, v);
    if (table.AddBreak(index, &entry).Failed()) continue;
    breakVariables.push_back(v);
    const auto level = static_cast<size_t>(u->breakLevel);
    const TX31BreakLevel* file = level < ctx.m_breaks.size() ? &ctx.m_breaks[level] : nullptr;
    TXBreakDescrList* list = table.GetBreakList(0);
    TXBreakDescriptor* brk = list ? list->GetAt(index) : nullptr;
    if (brk && file) brk->m_nFlags = (brk->m_nFlags & ~file->given) | (file->flags & file->given);
    // Without a definition the usage record's flags say bits 2 and 3.
    if (brk && (!file || file->headerLines < 0)) {
      constexpr uint32_t kBit2 = 1u << 2, kBit3 = 1u << 3;
      brk->m_nFlags = (brk->m_nFlags & ~(kBit2 | kBit3)) | (u->flag8 ? 0 : kBit2) | (u->flagColon ? 0 : kBit3);
    }
    // The level's header and footer as the file gives them. The header
    // also holds the column titles the break brought down: the file's
    // lines go above them. A footer is the file's cells, or none when it
    // has neither cells nor lines asked for it.
    TXSectionFmt* section = TXSectionFmt::GetNth(table.GetRowHead(), index);
    for (const bool header : {true, false}) {
      const std::vector<std::deque<TX31Cell>>& cells = header ? ctx.m_breakHeaders : ctx.m_breakFooters;
      const std::deque<TX31Cell> none;
      const std::deque<TX31Cell>& own = level < cells.size() ? cells[level] : none;
      const int16_t lines = file ? (header ? file->headerLines : file->footerLines) : 0;
      if (!section) break;
      if (!header && own.empty() && lines <= 0) {
        section->SetFooterCaption(nullptr);
        if (brk) brk->m_nFlags &= ~TXBreakDescriptor::kFooterBand;
        continue;
      }
      TXReportZoneFmt* zone = header ? table.GetLevelHeaderZone(index, 0) : table.GetLevelFooterZone(index, 0);
      // A footer without cells of its own keeps the totals the break made.
      if (zone && (header || !own.empty())) PlaceLevelCells(*zone, own, dict, breakVariables, !header, lines);
    }
    ++index;
  }
  (void)table.Relayout();  // the levels' own lines take their heights
}

void BuildCrosstab(TX31ConversionContext& ctx, TXWOBMatrixBlockFmt& xt, TXVariableDictionnary* dict) {
  for (int axis : {0, 1}) {
    for (const TX31Usage& u : ctx.m_usages) {
      if (u.role != (axis == 0 ? 10 : 11)) continue;
      const uint32_t v = VariableNamed(u.name, dict);
      if (!v) continue;
      TXAxisEntry entry(-1, -1, -1, v);
      (void)xt.AddLevel(axis, -1, &entry);  // a variable that may not stand on an axis is left out
    }
  }
  (void)xt.Validate();  // always succeeds
  static const std::deque<TX31Cell> kNone;
  int k = 0;
  for (const TX31Cell& cell : ctx.m_zones.empty() ? kNone : ctx.m_zones.back()) {
    const uint32_t v = cell.kind == 1 ? VariableOf(cell.variable) : 0;
    if (!v) continue;
    TXAxisEntry entry(-1, -1, 0, v);
    if (xt.InsertObject(0, k, &entry).Failed()) continue;
    if (TXCellFmt* made = CellAt(xt.GetBodyZone(), k)) Style(*made, cell, dict, false);
    ++k;
  }
  // Breaks by level on their axis, once the measures stand: total lines
  // of the rows (role 10), total columns of the columns.
  std::vector<const TX31Usage*> breaks;
  for (const TX31Usage& u : ctx.m_usages)
    if (u.breakLevel > 0) breaks.push_back(&u);
  std::stable_sort(breaks.begin(), breaks.end(), [](auto* a, auto* b) { return a->breakLevel < b->breakLevel; });
  int index[2] = {1, 1};
  for (const TX31Usage* u : breaks) {
    const uint32_t v = VariableNamed(u->name, dict);
    const int axis = u->role == 10 ? 0 : 1;
    TXAxisEntry entry(axis, -1, 0, v);
    if (!v || index[axis] > 9 || xt.AddBreak(index[axis], &entry).Failed()) continue;  // left out
    // The total line (or column) under the measures takes the cells of the
    // level's footer the file gives, in order.
    const auto level = static_cast<size_t>(u->breakLevel);
    TXReportZoneFmt* totals = xt.GetLevelFooterZone(index[axis], axis);
    for (size_t p = 0; totals && level < ctx.m_breakFooters.size() && p < ctx.m_breakFooters[level].size(); ++p) {
      const TX31Cell& from = ctx.m_breakFooters[level][p];
      const int at = static_cast<int>(p);
      auto* cell = dynamic_cast<TXCellFmt*>(axis == 0 ? totals->GetCell(0, 0, at, 0) : totals->GetCell(0, 0, 0, at));
      if (from.line == 0 && cell) Style(*cell, from, dict, true);
    }
    ++index[axis];
  }
}

void AddSortsAndFilters(TX31ConversionContext& ctx, TXBlockFmt& block, TXVariableDictionnary* dict) {
  std::vector<const TX31Usage*> sorts;
  for (const TX31Usage& u : ctx.m_usages)
    if (u.sortIndex > 0) sorts.push_back(&u);
  std::stable_sort(sorts.begin(), sorts.end(), [](auto* a, auto* b) { return a->sortIndex < b->sortIndex; });
  for (const TX31Usage* u : sorts) {
    const uint32_t v = VariableNamed(u->name, dict);
    TXSortDescrList* list = block.GetSortDescrList(u->role == 10 ? 0 : 1);
    if (!v || !list) continue;
    const int32_t direction = u->sortOrder == 1 ? 1 : 0;
    (void)list->AddSort(dict, v, direction);  // a variable that cannot be sorted is left unsorted
  }
  TXFilterList* filters = block.GetFilterList();
  for (const TX31Usage& u : ctx.m_usages) {
    // A filtered variable: its condition, or the values of its list.
    if (!filters || u.option == 0 || (u.condition.IsEmpty() && u.values.empty())) continue;
    const uint32_t v = VariableNamed(u.name, dict);
    TXFilterEntry* e = v ? filters->AddEntry(v) : nullptr;
    if (!e) continue;
    if (!u.condition.IsEmpty()) e->SetCondition(u.condition);
    for (const TXTypedValue& value : u.values) e->AddValue(value);
  }
}

void AddPageCells(const std::deque<TX31Cell>& cells, TXPageCapFmt* caption, TXVariableDictionnary* dict) {
  if (!caption) return;
  for (const TX31Cell& c : cells) {
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(dict).Failed()) continue;
    Style(*cell, c, dict, true);
    cell->SetPosition({c.position, c.line});
    if (caption->AddItemToZone(cell.get(), 0, 0, 0).Succeeded()) (void)cell.release();  // the caption owns it
  }
}

// The pictures as embedded objects of the report: inert items holding the
// object's bytes, each in a cell of the report's own zone at its rectangle.
void AddPictures(TX31ConversionContext& ctx, TXReportFmt& root, TXVariableDictionnary* dict) {
  auto* report = dynamic_cast<_TXReport*>(ctx.m_report);
  if (!report) return;
  TXSectionCapFmt* rowBand = root.GetRowHead() ? root.GetRowHead()->GetHeaderBand() : nullptr;
  TXSectionCapFmt* columnBand = root.GetColumnHead() ? root.GetColumnHead()->GetHeaderBand() : nullptr;
  for (const TX31Picture& p : ctx.m_pictures) {
    auto item = std::make_unique<CTXOleClientItem>(TXOleDocumentFor(report, false), report);
    item->SetUserType(p.className);
    item->SetNativeData(Make31ObjectBytes(p));
    item->SetExtent(SIZE{(p.right - p.left) * 254 / 1440, (p.bottom - p.top) * 254 / 1440});
    auto cell = std::make_unique<TXCellFmt>();
    if (cell->Init(dict).Failed() || cell->SetOleObject(item.get()).Failed()) continue;
    (void)item.release();  // the cell's value creator holds it
    cell->SetPosition({p.left, p.top});
    cell->SetWidth(std::max(p.right - p.left, 1));
    cell->SetHeight(std::max(p.bottom - p.top, 1));
    if (root.AddCellToZone(cell.get(), rowBand, columnBand, 0).Succeeded()) (void)cell.release();  // the zone owns it
  }
}

void AddAlerters(TX31ConversionContext& ctx, TXReportBlockFmt& block) {
  TXReportSheetInterface* sheet = ctx.m_report ? ctx.m_report->GetReportSheet() : nullptr;
  _TXAlerterManager* manager = sheet ? sheet->GetAlerterManager() : nullptr;
  if (!manager) return;
  for (const TX31AlerterRead& a : ctx.m_alerters) {
    const uint32_t v = VariableOf(a.variable);
    const TX31Variable* record = TX31Registries::Variables() ? TX31Registries::Variables()->Get(a.variable) : nullptr;
    if (!v || !record || a.op < 1 || a.op > 6 || a.name.IsEmpty()) continue;
    bool number = false;
    const double value = a.value.ToDouble(&number);
    if (!number) continue;  // conditions on numbers only: the value goes into a formula
    static constexpr const char* kOps[] = {"<", "<=", "=", "<>", ">", ">="};
    const TXString formula = "=If (<" + record->name.str() + "> " + kOps[a.op - 1] + " " +
                             TXString::FromDouble(value).str() + ") Then (0) Else (99)";
    const uint16_t back[3] = {0xFF00, 0xFF00, 0xC000};
    const int position = manager->AddConditionAlerter(a.name, v, a.op, TXString::FromDouble(value), formula, back);
    TXAlerter* made = position >= 0 ? manager->GetAt(position) : nullptr;
    if (!made) continue;
    // The item takes the style of its template: what the template defines.
    TXAlerterItem* item = made->GetItems().GetSize() > 0 ? made->GetItems().GetAt(0) : nullptr;
    if (item && a.templateIndex >= 0 && static_cast<size_t>(a.templateIndex) < ctx.m_templates.size())
      item->SetStyle(&ctx.m_templates[static_cast<size_t>(a.templateIndex)].style);
    TXDWordList ids;
    ids.AddTail(static_cast<uint32_t>(made->GetId()));
    for (TXReportZoneFmt* zone : {block.GetBodyZone()})
      for (int i = 0; zone && i < zone->GetCellCount(0, 0, 0); ++i)
        if (auto* cell = dynamic_cast<TXCellFmt*>(zone->GetCell(0, 0, i, 0)); cell && cell->GetVariable() == v)
          cell->SetAlerters(ids);
  }
}

}  // namespace

std::vector<uint8_t> Make31ObjectBytes(const TX31Picture& picture) {
  std::vector<uint8_t> bytes(8, 0);
  auto put16 = [&](size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
  };
  put16(0, 8);
  size_t at = 2;
  for (const TXString* name : {&picture.document, &picture.className, &picture.item}) {
    put16(at, bytes.size());  // names are short (read below 1024 bytes each)
    at += 2;
    bytes.insert(bytes.end(), name->str().begin(), name->str().end());
    bytes.push_back(0);
  }
  const int32_t words[7] = {148,
                            1039,
                            picture.linked ? 2 : 1,
                            picture.descriptorC,
                            (picture.right - picture.left) * 254 / 1440,
                            (picture.bottom - picture.top) * 254 / 1440,
                            picture.descriptorE};
  const size_t descriptor = bytes.size();
  bytes.resize(descriptor + 148, 0);
  for (size_t i = 0; i < 7; ++i)
    for (size_t b = 0; b < 4; ++b)
      bytes[descriptor + 4 * i + b] = static_cast<uint8_t>((static_cast<uint32_t>(words[i]) >> (8 * b)) & 0xFF);
  return bytes;
}

void Run31Passes(TX31ConversionContext& ctx) {
  ctx.m_passesDone = true;
  BindVariables(ctx);
  TXVariableDictionnary* dict = Dictionary(ctx);
  TXReportFmt* root = ctx.m_report ? ctx.m_report->GetFormatRoot() : nullptr;
  if (!dict || !root) return;
  TXBlockFmt* block = ctx.m_block;
  if (!block) {
    // The first block of the root's first zone.
    if (TXReportZoneFmt* zone = root->GetBodyZone())
      for (int i = 0; !block && i < zone->GetCellCount(0, 0, 0); ++i)
        block = dynamic_cast<TXBlockFmt*>(zone->GetCell(0, 0, i, 0));
  }
  Status(ctx, tx31::kMsgPassCells);
  if (auto* table = dynamic_cast<TXWOBTableBlockFmt*>(block)) BuildTable(ctx, *table, dict);
  else if (auto* xt = dynamic_cast<TXWOBMatrixBlockFmt*>(block)) BuildCrosstab(ctx, *xt, dict);
  if (block) AddSortsAndFilters(ctx, *block, dict);
  AddPageCells(ctx.m_pageHeader, root->GetPageHeader(), dict);
  AddPageCells(ctx.m_pageFooter, root->GetPageFooter(), dict);
  AddPictures(ctx, *root, dict);
  if (block) TXBlockFmt::PropagateChangeLevel(block, TXBlockFmt::kLevelContent);
  ctx.m_block = block;
}

void Finish31Report(TX31ConversionContext& ctx) {
  if (!ctx.m_passesDone) Run31Passes(ctx);
  if (auto* block = dynamic_cast<TXReportBlockFmt*>(ctx.m_block)) AddAlerters(ctx, *block);
}
