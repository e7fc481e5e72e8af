// Template files: written from a report (seven parts, committed only when
// all were written), read back, applied over a report whose variables have
// other names (mapped by role, computing the same values), and damaged
// templates refused with their error code, the report left as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "block_fixture.h"
#include "calcweave/block_descr.h"
#include "calcweave/report_calculator.h"
#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_entry.h"
#include "fndkit/file_descriptor.h"
#include "fndkit/process_registry.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/report.h"
#include "layoutcore/document/report_fakes_testing.h"
#include "layoutcore/document/template_manager.h"
#include "layoutcore/model/cell_fmt.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/report_style_description.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "calcweave/computed_block.h"
#include <map>
#include "storecon/scoped_stream.h"
#include "storecon/storage.h"
#include "storecon/storage_container.h"
#include "widgetkit/draw/picture.h"
#include "widgetkit/user_agent.h"
#include "widgetkit/widgetkit.h"

namespace {

using txfixture::N;
using txfixture::S;

// One document: its data (two columns) and a report over it.
struct Document {
  // The report is declared after the data, engine and sheet it is built on, so a Document going
  // out of scope destroys the report first and those objects after it.
  DocumentData data;
  FakeEngine engine;
  FakeSheet sheet;
  std::unique_ptr<_TXReport> report;
  uint32_t dimension = 0, measure = 0;

  // The frame name ties the two provider variables to the rows stored below under the same name.
  // The ASSERTs only leave Make itself, so after a failure the calling test still runs on,
  // possibly with a null report.
  void Make(const char* dimensionName, const char* measureName, const char* frame) {
    sheet.engine = &engine;
    dimension = data.dictionary.AddProviderVariable(dimensionName, kTXRoleDimension, kTXDataText, frame);
    measure = data.dictionary.AddProviderVariable(measureName, kTXRoleMeasure, kTXDataNumber, frame);
    for (uint32_t v : {dimension, measure}) data.dictionary.GetEntry(v)->m_subtype = 5;
    data.dictionary.SetIndependentFlag(true);
    // East comes twice, so a sum per region has to add rows: East 10 + 7 = 17, West 5, North 1.
    // Every Document gets the same rows, which lets a test compare results of two documents whose
    // columns are named differently.
    ASSERT_NE(txfixture::ProvideFrame(data.DataManager()->GetStoreHolder()->GetStore(), data.dictionary, frame,
                                      {dimension, measure},
                                      {{S("East"), N(10)}, {S("West"), N(5)}, {S("East"), N(7)}, {S("North"), N(1)}}),
              nullptr);
    sheet.alerters.InitDictionary(&data.dictionary);
    report = std::make_unique<_TXReport>();
    ASSERT_TRUE(report->InitNew(data.DataManager(), &sheet).Succeeded());
  }
  // A level on the dimension whose zone shows the measure.
  void Lay() {
    TXReportFmt* root = report->GetFormatRoot();
    TXAxisEntry entry(-1, -1, -1, dimension);
    ASSERT_TRUE(root->AddLevel(0, -1, &entry).Succeeded());
    // Nothing here deletes the cell; it is left to the format root once AddItemToZone has taken
    // it.
    auto* cell = new TXCellFmt();
    ASSERT_TRUE(cell->Init(&data.dictionary).Succeeded());
    ASSERT_TRUE(cell->InitWithVariable(measure, 1600, 300, nullptr).Succeeded());
    ASSERT_TRUE(root->AddItemToZone(cell, 1, 0, 0).Succeeded());
  }
  // The root computed: each row's level value and the measure's sum.
  std::vector<std::string> Rows() {
    // An empty result stands for any failure on the way: no structure, a failed Init or a failed
    // Compute. A caller must therefore check that its expected rows are not empty, or two failures
    // would compare as equal.
    TXBlockDescr* structure = report->GetFormatRoot()->BuildCalcStructure();
    if (!structure) return {};
    TXReportCalculator calc;
    // The counter outlives the call, so each calculation gets its own name (T1, T2, ...) even when
    // the same data manager is computed again.
    static int n = 0;
    const std::string name = "T" + std::to_string(++n);
    // Compute runs only when Init succeeded, because || stops at the first failure.
    if (calc.Init(data.DataManager(), structure, name.c_str(), "0").Failed() || calc.Compute().Failed()) return {};
    return txfixture::RootRows(calc, structure);
  }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Raised before use, so the first test runs as process 995001 and the next as 995002; no two
    // tests in one run share an id in the process registry.
    static pid_t next = 995000;
    TXSetProcessIdForTests(++next);
    TXBus::ResetForTests();
    TXWidgetKit::ResetForTests();
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/tx_templates_XXXXXX";
    const char* made = mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    dir = made;
    // Templates looked up by name are sought below the data root; pointing it at the temporary
    // directory keeps such lookups away from a real installation.
    TXSetDataRoot(dir.c_str());
    path = dir + "/sales.tpl";
  }
  void TearDown() override {
    // The reports go first, while the bus, the dictionary registry and the number-format context
    // still exist. The rest of each Document is destroyed only with the fixture, after TearDown.
    source.report.reset();
    target.report.reset();
    TXBus::ResetForTests();
    // Both registries are emptied here because the dictionaries belong to the source and target
    // documents, which end with the fixture; a pointer kept past that would reach the next test.
    TXSetVariableDictionary(nullptr);
    TXVariableDictionnary::SetCurrent(nullptr);
    TXReleaseNumberFormatContext();
    TXSetDataRoot("");
    TXWidgetKit::ResetForTests();
    TXSetProcessIdForTests(0);
    std::error_code ec;
    // With an error_code the removal reports failure through ec instead of throwing out of
    // TearDown.
    std::filesystem::remove_all(dir, ec);
  }

  std::string dir, path;
  Document source, target;
};

TEST_F(TemplateTest, ATemplateSavedFromAReportHasItsSevenPartsAndAppliesByRole) {
  source.Make("Region", "Revenue", "DP1");
  source.Lay();
  // Computed before the save, as the reference for the target's rows at the end of the test.
  const std::vector<std::string> expected = source.Rows();
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(source.report->SaveAsTemplate(path.c_str()).Succeeded());

  // Seven parts, each with its stream; the preview is a PNG picture.
  TXFileDescriptor file(path.c_str());
  {
    // The container lives only in this block, so the file is released before the managers below
    // open it themselves.
    std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 2, 1));
    ASSERT_NE(c, nullptr);
    const std::pair<const char*, const char*> parts[] = {
        {"PrevCont", "Preview"},          {"DescrCont", "Description"}, {"StylesContainer", "Styles"},
        {"ReportFmtCont", "ReportFmt"},   {"DictCont", "Dictionary"},   {"AlertCont", "AlertItemCont"},
        {"FormatNumberCont", "FormatNumberItemCont"}};
    for (const auto& [storage, stream] : parts) {
      // Asserted and not merely expected, since the sub-storage opened next is used without a null
      // check.
      ASSERT_TRUE(c->HasSubStorage(storage)) << storage;
      TXStorage* s = c->OpenSubStorage(storage);
      EXPECT_TRUE(s->HasStream(stream)) << storage;
      ASSERT_TRUE(c->CloseSubStorage(s).Succeeded());
    }
  }
  _TXTemplateManager reader;
  EXPECT_EQ(reader.HasPreview(&file), 1);
  TXPicture* preview = reader.GetPreview(&file);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetWidth(), 160);  // portrait A4
  EXPECT_EQ(preview->GetHeight(), 220);
  // The same pointer shows that the picture was kept. The manager owns it, so the test must not
  // delete it, unlike the dictionary below, which is handed over and goes into a unique_ptr.
  EXPECT_EQ(reader.GetPreview(&file), preview);  // read once
  TXPicture blank;
  // A blank picture of the same size makes the comparison meaningful: the bytes cannot differ
  // merely because the dimensions do.
  ASSERT_TRUE(blank.RenderBlank(160, 220));
  EXPECT_NE(preview->GetPngBytes(), blank.GetPngBytes());  // the printed page shows
  std::unique_ptr<TXVariableDictionnary> dict(reader.LoadDictionary(&file));
  ASSERT_NE(dict, nullptr);
  EXPECT_NE(dict->FindByName("Region"), 0u);
  // A manager that has loaded nothing yet, so the list comes from its own read of the file and not
  // from what the reader already holds.
  _TXTemplateManager lister;
  const TXArrayULong* used = lister.GetTemplateVariables(&file);
  ASSERT_NE(used, nullptr);
  // The two are Region, used by the level, and Revenue, used by the cell in its zone.
  EXPECT_EQ(used->GetSize(), 2);

  // Applied over data whose columns have other names: mapped by role.
  target.Make("Area", "Sales", "DP2");
  // Taken after target.Make, just before the application: loading a template replaces the
  // registered dictionary for a while, and the check below wants this very pointer back.
  TXVariableDictionnary* before = TXGetVariableDictionary();
  _TXTemplateManager manager;
  ASSERT_TRUE(manager.ApplyTemplate(&file, target.report.get(), "").Succeeded());
  EXPECT_EQ(manager.GetErrorCode(), 0);
  EXPECT_EQ(TXGetVariableDictionary(), before);  // given back
  TXReportFmt* root = target.report->GetFormatRoot();
  EXPECT_EQ(root->GetLevelCount(0), 1);
  // No name matches between the documents, so the level can only reach Area through the role:
  // Region and Area are both dimensions.
  EXPECT_EQ(root->GetLevelVariable(0, 0), target.dimension);
  EXPECT_EQ(target.Rows(), expected);
}

// Each region's sum of the measure in the report's one table, computed.
std::map<std::string, std::string> RegionTotals(Document& d) {
  // The totals are read from the computed block, not from the format: find the calculation block
  // nested for the table, find in it the items holding the region and the sum, then walk the rows.
  // An empty map means that one of these steps failed.
  std::map<std::string, std::string> totals;
  TXReportFmt* root = d.report->GetFormatRoot();
  std::vector<TXBlockFmt*> blocks;
  root->CollectBlocks(blocks, false);
  // The order matters: the calculation structure is asked for only after Compute has succeeded.
  // Anything but exactly one block is refused, since blocks[0] is taken as the table below.
  if (blocks.size() != 1 || d.report->Compute().Failed() || !root->GetCalcStruct()) return totals;
  TXBlockDescr* nested = nullptr;
  TXBlockItemList* items = root->GetCalcStruct()->GetItemList();
  // A nested calculation block belongs to the table when its owner is the table's format block.
  for (int i = 0; i < items->GetSize(); ++i)
    if (TXBlockDescr* n = items->GetAt(i)->GetNestedBlock(); n && n->GetOwner() == blocks[0]) nested = n;
  if (!nested) return totals;
  int sumItem = -1, dimensionItem = -1;
  TXVariable sum = 0;
  for (int i = 0; i < nested->GetItemList()->GetSize(); ++i) {
    TXVariable v = 0;
    if (nested->GetItemList()->GetAt(i)->GetVariable(v).Failed()) continue;
    // The total is a variable of its own, not the measure, so it is recognised by kind, aggregate
    // code and the measure it sums. Comparing with d.measure also proves, for the target, that the
    // aggregate now sums Sales. A later matching sum replaces an earlier one, while the dimension
    // keeps its first item.
    const TXVariableEntry* e = d.data.dictionary.GetEntry(v);
    if (e && e->GetKind() == kTXKindAggregate && e->m_aggCode == kTXAggSum && e->m_aggMeasure == d.measure)
      sumItem = i, sum = v;
    if (v == d.dimension && dimensionItem < 0) dimensionItem = i;
  }
  if (sumItem < 0 || dimensionItem < 0) return totals;
  TXComputedBlock cells(d.report->GetCalculator(), nested);
  cells.SetAxisPosition(TXAxisPosition(0, 0));
  for (int32_t r = 0; r < cells.GetCount(0); ++r) {
    TXTypedValue name, value;
    // A value that cannot be read drops the rows gathered so far, so a partial map is never
    // compared.
    if (cells.GetValue(d.dimension, r, 0, name, dimensionItem).Failed() ||
        cells.GetValue(sum, r, 0, value, sumItem).Failed())
      return {};
    // Keyed by region, for example "East" to "17"; if a region came on several rows, the last
    // would stand.
    totals[txfixture::Text(name)] = txfixture::Text(value);
  }
  return totals;
}

TEST_F(TemplateTest, ATableWithABreakTotalAppliedOverRenamedColumnsComputesTheSameTotals) {
  source.Make("Region", "Revenue", "DP1");
  TXArrayULong none, columns;
  columns.Add(source.dimension);
  columns.Add(source.measure);
  TXWOBTableBlockFmt* table =
      source.report->BuildTableBlock(none, columns, POINT{150, 1050}, nullptr, nullptr, nullptr, 1);
  ASSERT_NE(table, nullptr);
  const TXAxisEntry measure(-1, 0, 1, source.measure);
  ASSERT_TRUE(table->AddAggregate(&measure, 1, false, "SUM").Succeeded());
  const std::map<std::string, std::string> expected = {{"East", "17"}, {"North", "1"}, {"West", "5"}};
  // Checked on the source before saving, so that a later mismatch points at the template and not
  // at how the table was built.
  ASSERT_EQ(RegionTotals(source), expected);
  ASSERT_TRUE(source.report->SaveAsTemplate(path.c_str()).Succeeded());

  target.Make("Area", "Sales", "DP2");
  TXFileDescriptor file(path.c_str());
  _TXTemplateManager manager;
  ASSERT_TRUE(manager.ApplyTemplate(&file, target.report.get(), "").Succeeded());
  EXPECT_EQ(manager.GetErrorCode(), 0);
  EXPECT_EQ(RegionTotals(target), expected);
}

// Only the styles road (no full application): a damaged "Styles" stream is
// error 2 and changes no style; a sound one replaces the description.
TEST_F(TemplateTest, TheStylesRoadRefusesADamagedStylesStreamAndChangesNoStyle) {
  source.Make("Region", "Revenue", "DP1");
  source.Lay();
  ASSERT_TRUE(source.report->SaveAsTemplate(path.c_str()).Succeeded());
  target.Make("Area", "Sales", "DP2");
  TXFileDescriptor file(path.c_str());
  {
    _TXTemplateManager manager;
    TXReportStyleDescription* before = target.report->GetStyleDescription();
    // Flags 0 leave out kFullApplication, so only the styles are applied. The description object
    // is replaced, which is why comparing pointers is enough.
    ASSERT_TRUE(manager.ApplyTemplateWithFlags(0, &file, target.report.get()).Succeeded());
    EXPECT_NE(target.report->GetStyleDescription(), before);
  }
  {
    std::unique_ptr<TXStorageContainer> w(TXStorageContainer::Open(&file, 2, 0, 1));
    ASSERT_NE(w, nullptr);
    TXStorage* styles = w->OpenSubStorage("StylesContainer");
    ASSERT_NE(styles, nullptr);
    {
      // The inner block ends the writer before its sub-storage is closed; only then is the
      // container committed, which is what puts the junk into the file.
      TXScopedStreamWriter writer(styles, "Styles");
      const char junk[] = "not a styles stream";
      writer.Out().Write(junk, sizeof junk);
      ASSERT_TRUE(writer.Close().Succeeded());
    }
    ASSERT_TRUE(w->CloseSubStorage(styles).Succeeded());
    ASSERT_TRUE(w->Commit().Succeeded());
  }
  // Read again, because the successful application above has already replaced the first
  // description.
  TXReportStyleDescription* before = target.report->GetStyleDescription();
  TXReportFmt* root = target.report->GetFormatRoot();
  _TXTemplateManager manager;
  EXPECT_FALSE(manager.ApplyTemplateWithFlags(0, &file, target.report.get()).Succeeded());
  EXPECT_EQ(manager.GetErrorCode(), _TXTemplateManager::kErrorStyles);
  EXPECT_EQ(target.report->GetStyleDescription(), before);
  EXPECT_EQ(target.report->GetFormatRoot(), root);
}

// A named formula keeps its name unless the report has it: M, then M_1,
// M_2; a report formula with the same translated text is used instead.
TEST_F(TemplateTest, NamedFormulasAreTranslatedUnderAFreeName) {
  source.Make("Region", "Revenue", "DP1");
  source.Lay();
  TXFormulaError err;
  const uint32_t doubled = source.data.dictionary.CreateFormulaVariable("=<Revenue> * 2", "M", err);
  ASSERT_NE(doubled, 0u);
  auto* cell = new TXCellFmt();
  ASSERT_TRUE(cell->Init(&source.data.dictionary).Succeeded());
  ASSERT_TRUE(cell->InitWithVariable(doubled, 1600, 300, nullptr).Succeeded());
  // The formula has to be shown by a cell: the test later looks for its translation among the
  // cells of the target.
  ASSERT_TRUE(source.report->GetFormatRoot()->AddItemToZone(cell, 1, 0, 0).Succeeded());
  ASSERT_TRUE(source.report->SaveAsTemplate(path.c_str()).Succeeded());
  TXFileDescriptor file(path.c_str());
  struct Case {
    const char* name;
    bool sameFormula;
    const char* expected;
  } cases[] = {{"taken twice", false, "M_2"}, {"same formula there", true, "M_1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case, since an application may add formulas to the dictionary and so
    // change which names are free.
    Document other;
    other.Make("Area", "Sales", "DP2");
    ASSERT_NE(other.data.dictionary.CreateFormulaVariable("=<Sales> + 1", "M", err), 0u);
    ASSERT_NE(other.data.dictionary.CreateFormulaVariable(c.sameFormula ? "=<Sales> * 2" : "=<Sales> + 2", "M_1", err), 0u);
    _TXTemplateManager manager;
    ASSERT_TRUE(manager.ApplyTemplate(&file, other.report.get(), "").Succeeded());
    EXPECT_EQ(manager.GetErrorCode(), 0);
    std::vector<TXCellFmt*> cells;
    other.report->GetFormatRoot()->CollectCells(cells, true);
    bool shown = false;
    // Judged by the variable a cell resolves to, so a formula that was created but is shown
    // nowhere would not pass.
    for (TXCellFmt* c2 : cells)
      if (const TXVariableEntry* e = c2->ResolveVariable(); e && e->m_name == c.expected) shown = true;
    EXPECT_TRUE(shown);
    other.report.reset();
  }
}

// A sheet that may lack the document's managers.
class PartialSheet : public FakeSheet {
 public:
  // Switching one off makes its getter return null, which is how a save meets a part it cannot
  // write.
  bool withAlerters = true, withFormats = true;
  _TXAlerterManager* GetAlerterManager() override { return withAlerters ? &alerters : nullptr; }
  _TXNumberFmtManager* GetNumberFmtManager() override { return withFormats ? &numberFormats : nullptr; }
};

TEST_F(TemplateTest, ASaveThatCannotWriteAPartCommitsNothing) {
  source.Make("Region", "Revenue", "DP1");
  TXFileDescriptor file(path.c_str());
  const struct {
    const char* name;
    bool alerters, formats;
  } cases[] = {{"no alerter manager", false, true}, {"no number-format manager", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the report, so the report is destroyed while its sheet still exists.
    PartialSheet sheet;
    sheet.engine = &source.engine;
    sheet.withAlerters = c.alerters;
    sheet.withFormats = c.formats;
    _TXReport report;
    ASSERT_TRUE(report.InitNew(source.data.DataManager(), &sheet).Succeeded());
    _TXTemplateManager manager(1, &report);
    // The manager keeps the pointer, not a copy, so the descriptor must outlive its use by the
    // manager.
    manager.SetFile(&file);
    EXPECT_FALSE(manager.SaveToFile().Succeeded());
    // Alerters and number formats are the last two parts written, so earlier parts had already
    // succeeded; still no file may appear.
    EXPECT_FALSE(file.Exists());
  }
  // No file named: nothing to write.
  _TXTemplateManager unnamed(1, source.report.get());
  // This report has both managers, so the missing file is what stops the save: SetFile was not
  // called and the manager's name is empty.
  EXPECT_FALSE(unnamed.SaveToFile().Succeeded());
  EXPECT_FALSE(source.report->SaveAsTemplate("").Succeeded());
}

// Each damaged template fails with error 1 (reading); the report keeps its
// format root through ApplyTemplateWithFlags, and ApplyTemplate gives it
// its default layout instead.
TEST_F(TemplateTest, DamagedTemplatesAreRefusedAndLeaveTheReportAsItWas) {
  source.Make("Region", "Revenue", "DP1");
  source.Lay();
  ASSERT_TRUE(source.report->SaveAsTemplate(path.c_str()).Succeeded());
  std::ifstream in(path, std::ios::binary);
  // The intact file is kept in memory and written back at the start of each case, so damage from
  // one case does not carry over into the next.
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  target.Make("Area", "Sales", "DP2");
  struct Case {
    const char* name;
    const char* removePart;   // a sub-storage taken out
    const char* breakStream;  // "part/stream" written over with junk
    bool notAContainer;
  } cases[] = {
      {"not a compound file", nullptr, nullptr, true},
      {"no description", "DescrCont", nullptr, false},
      {"no dictionary", "DictCont", nullptr, false},
      {"no alerters", "AlertCont", nullptr, false},
      {"bad description header", nullptr, "DescrCont/Description", false},
      {"lying format archive", nullptr, "ReportFmtCont/ReportFmt", false},
      {"damaged dictionary", nullptr, "DictCont/Dictionary", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the container is opened.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << (c.notAContainer ? std::string("junk") : good);
    TXFileDescriptor file(path.c_str());
    if (!c.notAContainer) {
      std::unique_ptr<TXStorageContainer> w(TXStorageContainer::Open(&file, 2, 0, 1));
      ASSERT_NE(w, nullptr);
      // The braces keep the if statement inside the ASSERT macro apart from this one.
      if (c.removePart) { ASSERT_TRUE(w->RemoveSubStorage(c.removePart).Succeeded()); }
      if (c.breakStream) {
        // "<sub-storage>/<stream>": the stream made unreadable.
        const std::string where = c.breakStream;
        // Split at the slash: "DescrCont/Description" gives the part DescrCont and the stream
        // Description.
        const std::string part = where.substr(0, where.find('/')), stream = where.substr(where.find('/') + 1);
        TXStorage* s = w->OpenSubStorage(part.c_str());
        ASSERT_NE(s, nullptr);
        {
          TXScopedStreamWriter writer(s, stream.c_str());
          ASSERT_TRUE(writer.IsOpen());
          const char junk[] = "\x05\0\0\0V9.99junkjunkjunk";
          // The size comes from sizeof because the junk contains zero bytes; strlen would stop
          // after the first byte.
          writer.Out().Write(junk, sizeof junk);
          ASSERT_TRUE(writer.Close().Succeeded());
        }
        ASSERT_TRUE(w->CloseSubStorage(s).Succeeded());
      }
      ASSERT_TRUE(w->Commit().Succeeded());
    }
    // The same target serves all cases, so its root is read anew each time and must still be there
    // after the refusal.
    TXReportFmt* root = target.report->GetFormatRoot();
    TXVariableDictionnary* before = TXGetVariableDictionary();
    _TXTemplateManager manager;
    // 990 is every application flag except kDefaultFlags and kNoRoles: 1023 - 1 - 32. It includes
    // kFullApplication, so the whole template is read and not just its styles.
    EXPECT_FALSE(manager.ApplyTemplateWithFlags(_TXTemplateManager::kApplyFlags, &file, target.report.get()).Succeeded());
    EXPECT_EQ(manager.GetErrorCode(), _TXTemplateManager::kErrorReading);
    EXPECT_EQ(target.report->GetFormatRoot(), root);
    // The registered dictionary must be given back on the failing path too, wherever the reading
    // stopped.
    EXPECT_EQ(TXGetVariableDictionary(), before);
    // The user is told, once per failed application.
    const auto log = TXUserAgent::Get().GetLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().question.templateId, static_cast<int>(_TXTemplateManager::kTextFailed));
    // Emptied so that the next case cannot pass on the message left by this one.
    TXUserAgent::Get().ClearLog();
  }
}

}  // namespace
