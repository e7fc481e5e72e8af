// The conversion driver. Everything runs on the caller's thread; the new
// document exists between the sender's new-document request and either its
// hand-back to the caller or its closing (mode 2, unsaved) after an error.
#include "provhub/migration_agent.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "eventwire/bus.h"
#include "fndkit/file_descriptor.h"
#include "fndkit/file_kinds.h"
#include "gdm/general_data_manager.h"
#include "gdm/wizard_dp_key.h"
#include "layoutcore/model/report_fmt.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/model/wob_matrix_block_fmt.h"
#include "layoutcore/model/wob_table_block_fmt.h"
#include "provhub/conversion_context.h"
#include "provhub/domain_query.h"
#include "provhub/file_header.h"
#include "provhub/migration_texts.h"
#include "provhub/report_reader.h"
#include "textpool/text_pool.h"
#include "tx/list_of_values.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/user_doc_engine_interface.h"
#include "utilkit/app_mode.h"
#include "utilkit/date_time.h"
#include "v3reader/read_string.h"
#include "v3reader/request.h"
#include "widgetkit/message_box.h"
#include "widgetkit/progress_window.h"

namespace {

namespace fs = std::filesystem;

// Converts a 3.1 document into a new one: it finds the companion files by name, makes a data
// provider from the domain or from personal data, then turns each report file into a sheet.
// Open31Document is the entry; it holds this flag for the whole run, lets Convert do the work and
// decides at the end whether the document is kept. Errors are gathered in one list along the way,
// and a single entry is enough to discard the document. The provider has to exist before the
// report files are read, because their sheets are made on its name.
std::atomic<bool> g_converting{false};

// The limit itself is refused: a file of 59999 bytes is accepted, one of 60000 is not.
constexpr uint64_t kMaxSqlBytes = 60000;

// Used on both sides of file name comparisons, so that names match without case on file systems
// that distinguish it.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void Box(uint16_t id, const TXString& text) { (void)TXMessageBoxByIdWithText(id, text); }

// A copy of the personal data as the text provider reads it: UTF-8, a
// header line of the column names, tab-separated rows.
TXSuccess CopyPersonalData(const TXString& source, const std::vector<TXString>& names, const TXString& target) {
  std::vector<uint8_t> bytes;
  // Reads at most 1 GiB; a failed read ends the copy before anything is written.
  if (TXFileDescriptor(source).ReadAll(bytes, uint64_t{1} << 30).Failed()) return TXSuccess::Failure();
  std::string header;
  // The tab goes before each name but the first, so two names A and B give A, tab, B with no tab
  // at the end.
  for (size_t i = 0; i < names.size(); ++i) header += (i ? "\t" : "") + names[i].str();
  TXString body;
  // Only the rows are converted from code page 1252; the column names are joined in as they stand.
  if (!TX31ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "1252", body))
    return TXSuccess::Failure();
  const std::string text = header + "\n" + body.str();
  return TXFileDescriptor(target).WriteAll({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace

// Returns the full path with the name as spelled on disk, or an empty string when there is no
// match or the directory cannot be read. If two names differ only by case, the one listed first is
// taken.
TXString Find31File(const TXString& directory, const TXString& name) {
  std::error_code ec;
  const std::string wanted = Upper(name.str());
  for (auto it = fs::directory_iterator(directory.str(), ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (Upper(it->path().filename().string()) == wanted && it->is_regular_file(ec)) return it->path().string();
  return TXString();
}

// A shell sort in place, ascending by Compare. The gap is halved down to 1, so five names are
// sorted with gaps 2 and 1; the last pass with gap 1 is what guarantees the order.
void Sort31FileNames(std::vector<TXString>& names) {
  const int n = static_cast<int>(names.size());
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0; j -= gap) {
        // The elements before j in this gap chain are already in order, so the first pair that
        // fits ends the walk.
        if (names[static_cast<size_t>(j)].Compare(names[static_cast<size_t>(j + gap)].str()) <= 0) break;
        std::swap(names[static_cast<size_t>(j)], names[static_cast<size_t>(j + gap)]);
      }
}

// Returns bare file names without the directory; callers have to put it in front again.
std::vector<TXString> Find31ReportFiles(const TXString& directory, const TXString& document) {
  static const std::regex kReport("[.][emgEMG][0-9][0-9]$");
  std::vector<TXString> names;
  std::error_code ec;
  const std::string doc = Upper(document.str());
  for (auto it = fs::directory_iterator(directory.str(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The extension takes exactly four characters, dot included: for document SALES the name has
    // nine, so SALES.E01 passes and SALES2.E01 does not.
    if (name.size() != doc.size() + 4 || Upper(name.substr(0, doc.size())) != doc) continue;
    // This pattern guarantees the letter and two digits that Convert31ReportFile cuts from the
    // name without checking.
    if (std::regex_search(name, kReport) && it->is_regular_file(ec)) names.emplace_back(name);
    // Bounds the work in a folder with very many spellings of the same names; the scan stops once
    // 10001 are collected.
    if (names.size() > 10000) break;
  }
  Sort31FileNames(names);
  return names;
}

TXString Format31Progress(int i, int n) { return TXString::Formatted("   (%d/%d)", i, n); }

TXString TX31MigrationAgent::GetLogPath() { return TXGetDirectoryOfKind(kTXDirData) + "/31TO40.log"; }
bool TX31MigrationAgent::IsConverting() { return g_converting.load(); }
void TX31MigrationAgent::ResetForTests() {
  g_converting = false;
  TX31Registries::ResetForTests();
  TXSemanticDomainAgent::ResetForTests();
}

// Turns one report file into one sheet on the given provider. The name must end in a letter and
// two digits, as those from Find31ReportFiles do. A failure after NewSheet leaves the sheet in the
// document; that does no harm in a full conversion, because the recorded error makes
// Open31Document discard the document.
TXSuccess TX31MigrationAgent::Convert31ReportFile(const TXString& path, TXProgressWindow& status,
                                                  std::vector<uint16_t>& shared, TXUserDocEngine& doc,
                                                  const TXString& provider, int i, int n) {
  const TXString fileName = TXFileDescriptor(path).GetName();
  const std::string ext = fileName.str().substr(fileName.str().size() - 3);
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ext[0])));
  // The digits become the number in the sheet name: E07 gives 7, without the leading zero.
  const int number = (ext[1] - '0') * 10 + (ext[2] - '0');
  const uint16_t nameId = letter == 'E' ? tx31::kMsgTableName : letter == 'M' ? tx31::kMsgCrosstabName : tx31::kMsgChartName;
  const TXString reportName = TXTextPool::Get(nameId) + " " + TXString::FromLong(number);
  // Tables and crosstabs have their header checked before a sheet is made, so a refused file adds
  // none. Charts skip this check and go straight to their own reader.
  if (letter == 'E' || letter == 'M') {
    TX31FileHeader header;
    const TXFileDescriptor file(path);
    header.Read(&file);
    TXString name;
    if (header.Check(name).Failed()) return tx31::Make31Error(header.GetErrorId());
  }
  // A negative index means that no sheet was made; the chain below folds that, a missing sheet and
  // a missing report into one null test.
  const int index = doc.NewSheet(provider, reportName);
  TXReportSheet* sheet = index < 0 ? nullptr : doc.GetSheetByIndex(index);
  TXReportInterface* report = sheet ? sheet->GetReport() : nullptr;
  if (!report) return tx31::Make31Error(tx31::kMsgBadReportFile);
  sheet->SetName(reportName);
  const uint16_t statusId = letter == 'E' ? tx31::kMsgStatusTable : letter == 'G' ? tx31::kMsgStatusChart : tx31::kMsgStatusCrosstab;
  status.SetMessage(TXTextPool::Get(statusId) + " " + fileName + " ..." + Format31Progress(i, n));
  TXSuccess read = TXSuccess::Failure();
  if (letter == 'G') {
    read = Read31ChartReportFile(path, report, reportName, 1);
  } else {
    TXReportFmt* root = report->GetFormatRoot();
    if (!root) return tx31::Make31Error(tx31::kMsgBadReportFile);
    // Owns the block until the zone takes it, so each early return below frees it.
    std::unique_ptr<TXWOBBaseBlockFmt> block;
    if (letter == 'E') {
      auto table = std::make_unique<TXWOBTableBlockFmt>();
      if (table->InitStructure(report).Failed()) return tx31::Make31Error(tx31::kMsgBadReportFile);
      block = std::move(table);
      block->SetName(root->MakeUniqueBlockName(TXBlockFmt::kTable));
    } else {
      auto xt = std::make_unique<TXWOBMatrixBlockFmt>();
      if (xt->Init(report).Failed()) return tx31::Make31Error(tx31::kMsgBadReportFile);
      block = std::move(xt);
      block->SetName(root->MakeUniqueBlockName(TXBlockFmt::kCrosstab));
    }
    block->SetPosition({150, 150});
    // Either head may be absent; the band is then passed as null.
    TXSectionCapFmt* rowBand = root->GetRowHead() ? root->GetRowHead()->GetHeaderBand() : nullptr;
    TXSectionCapFmt* columnBand = root->GetColumnHead() ? root->GetColumnHead()->GetHeaderBand() : nullptr;
    // The block must be in the format tree before the file is read, since the reader is given only
    // the report and not the block.
    if (root->AddCellToZone(block.get(), rowBand, columnBand, 0).Failed())
      return tx31::Make31Error(tx31::kMsgBadReportFile);
    (void)block.release();  // the root's zone owns it
    // One reader serves both tables and crosstabs; the block added above is what differs.
    read = Read31TableReportFile(path, report, &status, &shared);
  }
  if (read.Failed()) {
    // A failure that carries no id of its own is reported as a bad report file, so that the caller
    // always has a text to show.
    const uint16_t id = tx31::ErrorIdOf(read);
    return tx31::Make31Error(id ? id : uint16_t{tx31::kMsgBadReportFile});
  }
  report->PropagateChangeLevel(6);
  return TXSuccess::Success();
}

// Does the conversion and leaves the cleaning up to Open31Document. For that reason doc and copy
// are set as soon as they are known and stay set on failure. The route forks on the domain lookup:
// with a domain the query is rebuilt on it, otherwise the personal data file becomes the provider.
TXSuccess TX31MigrationAgent::Convert(const TXFileDescriptor& file, bool silent, TXProgressWindow& status,
                                      TXUserDocEngine*& doc, TXString& copy, Errors& errors) {
  TXString queryPath = file.GetFullPath();
  const TXString directory = file.GetDirectory().IsEmpty() ? TXString(".") : file.GetDirectory();
  std::string base = file.GetName().str();
  // Cuts at the first dot, so A.B.REQ gives A; a name without a dot is taken whole. The companion
  // files are searched under this name.
  const std::string document = base.substr(0, base.find('.'));
  const TXString upperDoc = Upper(document);
  TXString sqlText;
  if (file.GetExtension().CompareNoCase("sql") == 0) {
    // Free-hand SQL replaces the query on the domain the query file names.
    const int64_t size = file.GetSize();
    std::vector<uint8_t> sql;
    // The size is tested before reading, and the read has the same limit in case the file has
    // grown since.
    if (size < 0 || static_cast<uint64_t>(size) >= kMaxSqlBytes || file.ReadAll(sql, kMaxSqlBytes - 1).Failed()) {
      if (!silent) Box(tx31::kMsgSqlTooLarge, TXTextPool::Get(tx31::kMsgSqlTooLarge));
      return tx31::Make31Error(tx31::kMsgSqlTooLarge);
    }
    if (!TX31ToUtf8(std::string_view(reinterpret_cast<const char*>(sql.data()), sql.size()), "1252", sqlText))
      return tx31::Make31Error(tx31::kMsgSqlTooLarge);
    // From here on the companion query file stands in for the SQL file: its header names the
    // domain, and the SQL text is carried along separately.
    queryPath = Find31File(directory, upperDoc + ".REQ");
    if (queryPath.IsEmpty()) {
      if (!silent) Box(tx31::kMsgMissingCompanion, TXTextPool::Format(tx31::kMsgMissingCompanion, {upperDoc + ".REQ"}));
      return tx31::Make31Error(silent ? tx31::kMsgSilentNoQuery : tx31::kMsgMissingCompanion);
    }
  }
  status.SetMessage(TXTextPool::Get(tx31::kMsgStatusStart));
  // A sender that is not an application client gives null here and ends as the same error as a
  // document that could not be made.
  auto* client = dynamic_cast<TXAppBusClient*>(const_cast<TXBusClient*>(m_pSender));
  TXDocEngine* engine = client ? client->NewDocument(1, 0) : nullptr;
  doc = dynamic_cast<TXUserDocEngine*>(engine);
  if (!doc) return tx31::Make31Error(tx31::kMsgCannotMake);
  // Header of the query file; the name found is the domain's.
  TX31FileHeader header;
  const TXFileDescriptor query(queryPath);
  header.Read(&query);
  // Set between Read and Check, so that the check treats the file as a query whatever type Read
  // left there.
  header.m_nFileType = tx31::kFileQuery;
  TXString domain;
  if (header.Check(domain).Failed()) return tx31::Make31Error(header.GetErrorId());
  const TXString personal = Find31File(directory, upperDoc + ".ASC");
  // Tested before the domain is looked up, so that a document without reports fails before a
  // provider is built.
  if (Find31ReportFiles(directory, document).empty()) return tx31::Make31Error(tx31::kMsgNoReportFile);
  status.SetMessage(TXTextPool::Get(tx31::kMsgStatusDomain));
  std::vector<uint16_t> shared;
  TXString providerName;
  TX31Domain* found = nullptr;
  TXString domainId;
  const TXSuccess lookup = Find31Domain(m_pSender, domain, found, domainId);
  if (found) {
    // The domain stays open until the reports are done and is released on success and failure
    // alike; made keeps the conversion's own result across the release.
    TXSuccess made = ConvertDomainQuery(*found, query, personal, sqlText, silent, status, *doc, shared, providerName,
                                        errors);
    if (made.Succeeded()) made = ConvertReportFiles(directory, document, status, shared, *doc, providerName, errors);
    (void)Release31Domain(m_pSender, found);  // the agent's own to answer: the conversion is done either way
    return made;
  }
  // A domain of the list that does not open is damaged, not missing.
  if (tx31::ErrorIdOf(lookup) == tx31::kMsgDomainNotOpened) return lookup;
  // Not found: the query is converted as a query on personal data; the
  // user may stop.
  if (!silent) {
    // Only an interactive run asks; a silent one goes on to the personal data by itself.
    const TXString text = TXTextPool::Format(tx31::kMsgAskMissingDomain,
                                             {domain + ".unv", TXGetDirectoryOfKind(kTXDirData)});
    if (TXQuestionBox(text, TXTextPool::Get(tx31::kMsgConversionCaption), kTXGoAhead, tx31::kMsgAskMissingDomain) ==
        kTXStay)
      return TXSuccess::Failure();
  }
  status.SetMessage(" ");
  if (personal.IsEmpty()) {
    if (!silent) Box(tx31::kMsgMissingCompanion, TXTextPool::Format(tx31::kMsgMissingCompanion, {upperDoc + ".ASC"}));
    return tx31::Make31Error(silent ? tx31::kMsgSilentNoPersonal : tx31::kMsgMissingCompanion);
  }
  TXDPParameterList list;
  list.m_technique = "DPASCC";
  list.m_name = TXString(document);
  status.SetMessage(TXTextPool::Get(tx31::kMsgStatusColumns));
  // When the definition does not read, this block is skipped and the report files are still
  // converted.
  if (Read31AsciiDefinition(&query, list.m_columnNames, list.m_columnTypes).Succeeded()) {
    status.SetMessage(TXTextPool::Get(tx31::kMsgStatusProvider));
    // The list gets the bare name, while copy holds the full path under the data root: for SALES
    // the file is SALES.ASC.tsv.
    const TXString copyName = upperDoc + ".ASC.tsv";
    // Set before the file is written, so that Open31Document can also remove a copy left half
    // written.
    copy = TXGetDataRoot() + "/" + copyName;
    list.m_path = copyName;
    TXGeneralDataManager* data = doc->GetDataManager();
    TXWizardDPKey key(list.m_technique);
    key.m_mode = "READ31";
    // The key carries the address of the local list as a number. The list is declared before the
    // key and so outlives it; a key kept beyond this function would point to freed memory.
    key.m_word3 = reinterpret_cast<uintptr_t>(&list);
    bool changed = false;
    // The order matters and the first failure stops the chain: the copy must be on disk before the
    // provider is set up and refreshed, and providerName is filled by the creation before the
    // later calls use it.
    if (!data || CopyPersonalData(personal, list.m_columnNames, copy).Failed() ||
        TXCreateDataProviderFromKey(*data, key, providerName).Failed() ||
        TXInitDataProviderFromList(*data, providerName, list).Failed() ||
        data->RefreshProvider(data->FindProvider(providerName), changed).Failed()) {
      // Recorded here under the query's name; Open31Document sees the same id at the end of the
      // list and does not add it a second time.
      errors.Add(tx31::kMsgNoProvider, query.GetName());
      return tx31::Make31Error(tx31::kMsgNoProvider);
    }
    (void)Convert31Variables(*doc, providerName, TXString(document), directory, &status, shared);  // no prompts here
  }
  return ConvertReportFiles(directory, document, status, shared, *doc, providerName, errors);
}

namespace {

// One list of values through the "LOV" engine: made, set up, filled from
// the query and released; the fill's own answer is not kept.
TXSuccess ConvertList(const TXBusClient* sender, void* context, int32_t index, const TX31Domain::Object& object,
                      const TX31Domain& domain, const TX31DomainQuery& query, const TXString& personal) {
  const TXSuccess failed = tx31::Make31Error(tx31::kMsgNoListOfValues);
  TXLovMessage make(sender);
  make.SetCreate();
  // Without an interface there is nothing to release, so this return may skip the release below.
  if (TXBus::SendMessage(make).Failed() || !make.m_pLov) return failed;
  TXListOfValuesInterface* lov = make.m_pLov;
  const bool setUp = lov->SetUp(context, index, object.lovFile, object.name, object.lovValues, domain.name).Succeeded();
  if (setUp) (void)lov->Convert(query.sql, query.answers, personal);  // a list left empty is the engine's to report
  // Sent even when the set-up failed, since the interface exists from the create message on.
  TXLovMessage release(sender);
  release.SetRelease(lov);
  const bool released = TXBus::SendMessage(release).Succeeded();
  return setUp && released ? TXSuccess::Success() : failed;
}

// The query of an object's list: its 3.1 query file read as a request on
// the domain; false when the file does not read or names what the domain
// lacks.
bool ListQuery(const TX31Domain& domain, const TXString& queryFile, TX31DomainQuery& out) {
  // Only the request is needed here; the flag about personal data is required by the call and not
  // used for lists.
  TX31Request request;
  bool dropPersonal = false;
  return TXConvert31Request(queryFile, request, dropPersonal).Succeeded() &&
         Create31Query(domain, request, out).Succeeded();
}

}  // namespace

// Converts the lists that have a query file in the folder. Objects without a usable one are passed
// over, but a list that the engine fails to make ends the walk and, through ConvertDomainQuery,
// the whole conversion.
TXSuccess TX31MigrationAgent::Convert31ListsOfValues(void* domain, const TXString& directory) {
  auto* d = static_cast<TX31Domain*>(domain);
  TXSemanticDomainAgent& agent = TXSemanticDomainAgent::Get();
  // The agent is attached only for the load and detached whether or not that succeeded, so the two
  // calls stay paired.
  agent.Attach(m_pSender);
  const bool loaded = d && agent.LoadListsOfValues(*d).Succeeded();
  agent.Detach(m_pSender);
  if (!loaded) return tx31::Make31Error(tx31::kMsgDomainNotOpened);
  for (const TX31Domain::Object* listed : agent.GetObjectsWithListsOfValues(*d)) {
    const TX31Domain::Object& o = *listed;
    // The names become file names of the folder: only plain ones.
    if (o.lovFile.IsEmpty() || !Is31PlainFileName(o.lovFile) || !Is31PlainFileName(o.name)) continue;
    // The list's files are found by the object's lovFile: a value of L1 leads to L1.REQ and, for
    // the personal data, L1.ASC.
    const TXString queryFile = Find31File(directory, o.lovFile + ".REQ");
    TX31DomainQuery query;
    if (queryFile.IsEmpty() || !ListQuery(*d, queryFile, query)) continue;
    const TXString personal = Find31File(directory, o.lovFile + ".ASC");
    if (TXSuccess r = ConvertList(m_pSender, nullptr, -1, o, *d, query, personal); r.Failed()) return r;
  }
  return TXSuccess::Success();
}

// Opens the domain itself, and so must release it on each path after Find31Domain succeeds. Query
// files come from the caller's finder instead of a fixed folder, and no personal data is passed
// on.
TXSuccess TX31MigrationAgent::Convert31ListOfValues(const TXString& domain, void* context, TX31LovQueryFinder find) {
  TX31Domain* opened = nullptr;
  TXString id;
  if (!find || Find31Domain(m_pSender, domain, opened, id).Failed()) return tx31::Make31Error(tx31::kMsgDomainNotOpened);
  TXSemanticDomainAgent& agent = TXSemanticDomainAgent::Get();
  if (agent.LoadListsOfValues(*opened).Failed()) {
    (void)Release31Domain(m_pSender, opened);  // failing already
    return tx31::Make31Error(tx31::kMsgDomainNotOpened);
  }
  const TX31Domain& d = *opened;
  // Walks the whole object list by index, because that index is handed to the engine together with
  // the context.
  for (size_t i = 0; i < d.objects.size(); ++i) {
    const TX31Domain::Object& o = d.objects[i];
    if (o.lovFile.IsEmpty() || !Is31PlainFileName(o.lovFile) || !Is31PlainFileName(o.name)) continue;
    TXString directory;
    const TXString queryFile = find(context, o.lovFile, directory);
    TX31DomainQuery query;
    if (queryFile.IsEmpty() || !ListQuery(d, queryFile, query)) continue;
    // The first list made ends the walk; one that fails is skipped.
    if (ConvertList(m_pSender, context, static_cast<int32_t>(i), o, d, query, TXString()).Succeeded()) break;
  }
  // The answer is that of the release: success does not tell that a list was made, since a walk in
  // which no object qualifies ends here too.
  return Release31Domain(m_pSender, opened);
}

// Builds the provider for a document whose domain was found. Lists of values come first, then the
// request is read and turned into SQL, the provider is made, the variables are converted and the
// provider is refreshed last. The caller keeps the domain open throughout.
TXSuccess TX31MigrationAgent::ConvertDomainQuery(const TXSemanticDomain& domain, const TXFileDescriptor& query,
                                                 const TXString& personal, const TXString& sqlText, bool silent,
                                                 TXProgressWindow& status, TXUserDocEngine& doc,
                                                 std::vector<uint16_t>& shared, TXString& providerName,
                                                 Errors& errors) {
  // The lists of values of the domain's objects first.
  const TXString folder = query.GetDirectory().IsEmpty() ? TXString(".") : query.GetDirectory();
  // The cast is needed because the list conversion loads the lists into the domain object through
  // a pointer that is not const.
  if (TXSuccess lists = Convert31ListsOfValues(const_cast<TX31Domain*>(&domain), folder);
      lists.Failed())
    return lists;
  status.SetMessage(TXTextPool::Get(tx31::kMsgStatusQuery));
  TX31Request request;
  bool dropPersonal = false;
  status.SetMessage(TXTextPool::Get(tx31::kMsgStatusRequest));
  if (TXConvert31Request(query.GetFullPath(), request, dropPersonal).Failed())
    return tx31::Make31Error(tx31::kMsgCannotMake);
  TX31DomainQuery q;
  // Fails when the request does not fit the domain; no provider has been made at that point.
  if (Create31Query(domain, request, q).Failed()) return tx31::Make31Error(tx31::kMsgCannotMake);
  if (!sqlText.IsEmpty()) {
    // The free-hand SQL stands for the query, with no parameters of its own.
    q.sql = sqlText;
    // Prompts and answers were built for the generated query and would not fit the replaced text;
    // both are cleared before they go into the list below.
    q.prompts.clear();
    q.answers.clear();
  }
  // Just a notice that the personal data is not used; the conversion continues either way.
  if (dropPersonal && !personal.IsEmpty() && !silent)
    Box(tx31::kMsgPersonalDropped, TXTextPool::Get(tx31::kMsgPersonalDropped));
  status.SetMessage(TXTextPool::Get(tx31::kMsgStatusPrompts));
  TXDPParameterList list;
  list.m_technique = "DPQTC";
  list.m_name = TXFileDescriptor(query).GetNameWithoutExtension();
  list.m_domainId = domain.id;
  list.m_sql = q.sql;
  list.m_connection = domain.connection;
  list.m_prompts = q.prompts;
  list.m_answers = q.answers;
  TXGeneralDataManager* data = doc.GetDataManager();
  TXWizardDPKey key(list.m_technique);
  key.m_mode = "READ31";
  // As on the personal data route, the key holds the address of the local list, which must stay
  // alive while the key is in use.
  key.m_word3 = reinterpret_cast<uintptr_t>(&list);
  bool changed = false;
  // No refresh in this chain, unlike the personal data route: the variables below still have to
  // supply the prompt answers.
  if (!data || TXCreateDataProviderFromKey(*data, key, providerName).Failed() ||
      TXInitDataProviderFromList(*data, providerName, list).Failed()) {
    errors.Add(tx31::kMsgNoProvider, query.GetName());
    return tx31::Make31Error(tx31::kMsgNoProvider);
  }
  // Prompts take the variables file's answers before the query runs.
  const TXString document = list.m_name;
  (void)Convert31Variables(doc, providerName, document, query.GetDirectory(), &status, shared, &request);
  // The first run of the query. Its failure is an error of the provider, not of a report, so no
  // report file is read after it.
  if (data->RefreshProvider(data->FindProvider(providerName), changed).Failed()) {
    errors.Add(tx31::kMsgNoProvider, query.GetName());
    return tx31::Make31Error(tx31::kMsgNoProvider);
  }
  return TXSuccess::Success();
}

// One bad file does not stop the others: each failure goes into errors and the result is still
// success. Callers must look at errors as well to know whether all sheets were made.
TXSuccess TX31MigrationAgent::ConvertReportFiles(const TXString& directory, const std::string& document,
                                                 TXProgressWindow& status, std::vector<uint16_t>& shared,
                                                 TXUserDocEngine& doc, const TXString& providerName,
                                                 Errors& errors) {
  // Report files, in the order of their sorted names.
  const std::vector<TXString> reports = Find31ReportFiles(directory, document);
  if (reports.empty()) return tx31::Make31Error(tx31::kMsgNoReportFile);
  for (size_t i = 0; i < reports.size(); ++i) {
    // The names come without their folder, which is put back here.
    const TXString path = directory + "/" + reports[i];
    // The count shown starts at 1, so the first of three files shows as (1/3).
    const TXSuccess r = Convert31ReportFile(path, status, shared, doc, providerName, static_cast<int>(i + 1),
                                            static_cast<int>(reports.size()));
    if (r.Failed()) errors.Add(tx31::ErrorIdOf(r) ? tx31::ErrorIdOf(r) : uint16_t{tx31::kMsgBadReportFile}, reports[i]);
  }
  return TXSuccess::Success();
}

// Shows a box for each error, or in a silent run appends the errors to the log. The lists ids and
// files are parallel; an entry without a file name or without a text is passed over.
void TX31MigrationAgent::ReportErrors(const Errors& errors, bool silent) const {
  std::ofstream log;
  bool logOpen = false;
  const std::string stars(39, '*');
  for (size_t i = 0; i < errors.ids.size(); ++i) {
    if (errors.files[i].IsEmpty()) continue;
    const TXString line = TXTextPool::Format(tx31::kMsgFileCaption, {errors.files[i]});
    const TXString text = TXTextPool::Get(errors.ids[i]);
    if (text.IsEmpty()) continue;
    if (!silent) {
      (void)TXMessageBoxByIdWithText(errors.ids[i], text + "\n" + line);
      continue;
    }
    // Opened only at the first error that has something to write, so a run without errors leaves
    // the log untouched. The heading is written once and names that first error's file; later
    // errors add just their text.
    if (!logOpen) {
      std::error_code ec;
      fs::create_directories(fs::path(GetLogPath().str()).parent_path(), ec);
      // Append mode keeps the entries of earlier runs.
      log.open(GetLogPath().str(), std::ios::app | std::ios::binary);
      if (!log) return;  // the rest of the report is dropped
      logOpen = true;
      TXString when;
      // A date that cannot be formatted leaves its line blank and does not hold up the report.
      if (TXDateTime::Now().Format("dd/mm/yyyy hh:nn:ss", when).Failed()) when = "";
      log << stars << "\n" << when.str() << "\n" << stars << "\n" << line.str() << "\n" << stars << "\n";
    }
    log << text.str() << "\n";
  }
}

// Returns the engine of the new document, or null when nothing was kept. Texts are registered
// first because even the busy message needs them.
TXDocEngine* TX31MigrationAgent::Open31Document(const TXFileDescriptor* file) {
  tx31::RegisterTexts();
  const bool silent = TXAppMode::IsSilent();
  // Tested before the flag is taken, so this return has nothing to give back.
  if (!file) return nullptr;
  bool expected = false;
  // Test and set in one step, so two callers cannot both get through. From here on each return has
  // to clear the flag, or later conversions would be refused as busy.
  if (!g_converting.compare_exchange_strong(expected, true)) {
    if (!silent) Box(tx31::kMsgBusy, TXTextPool::Get(tx31::kMsgBusy));
    return nullptr;
  }
  TXProgressWindow status;
  if (!status.Create(nullptr, TXTextPool::Get(tx31::kMsgConversionCaption))) {
    g_converting = false;
    return nullptr;
  }
  Errors errors;
  TXUserDocEngine* doc = nullptr;
  TXString copy;
  const TXSuccess out = Convert(*file, silent, status, doc, copy, errors);
  // Adds the final error unless the step that failed has just recorded the same id, which would
  // otherwise be reported twice.
  if (out.Failed() && tx31::ErrorIdOf(out) &&
      (errors.ids.empty() || errors.ids.back() != tx31::ErrorIdOf(out)))
    errors.Add(tx31::ErrorIdOf(out), file->GetName());
  ReportErrors(errors, silent);
  TXDocEngine* engine = doc ? doc->GetEngine() : nullptr;
  // All or nothing: Convert may succeed while the list holds the failure of one report file, and
  // the document is then dropped as well.
  const bool keep = doc && out.Succeeded() && errors.ids.empty();
  if (doc && keep) (void)doc->RefreshNow();  // the computed values follow; a failure shows in the sheets
  if (doc && !keep) {
    // The document's worker has to finish before the closing, or it could still be using the
    // document while it goes away.
    doc->WaitForWorker();
    if (auto* client = dynamic_cast<TXAppBusClient*>(const_cast<TXBusClient*>(m_pSender))) {
      TXSuccess closed;
      client->CloseDocument(closed, engine, 2);
      (void)closed;  // a document the framework cannot close stays its own
    }
    // Only a dropped document loses its copy of the personal data; a kept one goes on using that
    // file through its provider. Removal comes after the closing, when the provider no longer
    // needs it.
    if (!copy.IsEmpty()) (void)TXFileDescriptor(copy).Remove();  // a copy never written has nothing to remove
  }
  // Cleared last, after closing and removal, so that a new conversion cannot start in the middle
  // of the cleaning up.
  g_converting = false;
  return keep ? engine : nullptr;
}

// Reads one file into a report that the caller already has, outside a full conversion: there is no
// progress window and no shared list, hence the two nulls. Gives 1 on success and 0 for a missing
// file, a null report or a failed read; the reason is not passed on.
int TX31MigrationAgent::Read31ReportFile(const TXString& directory, const TXString& name, int32_t fileType,
                                         TXReportInterface* report) {
  (void)fileType;
  const TXString path = Find31File(directory, name);
  if (path.IsEmpty() || !report) return 0;
  return Read31TableReportFile(path, report, nullptr, nullptr).Succeeded() ? 1 : 0;
}
