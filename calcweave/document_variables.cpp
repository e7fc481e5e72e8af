/*
 * Supplies the values behind the document keywords and adds the keywords to a dictionary. A table
 * pairs each name with its value function, and registration walks that table. At evaluation a
 * function goes from the calling thread's calculator to the report, then to the document engine,
 * data manager or owner's session, allowing for a null at each step. Functions that take arguments
 * clear them off the call's stack before pushing their one value. Those without arguments report
 * success even when they have only a default to push, except the provider count, which fails
 * without a data manager.
 */
#include "calcweave/document_variables.h"

#include <cmath>
#include <vector>

#include "aidkit/domain_catalogue.h"
#include "appframe/session.h"
#include "calcweave/report_calculator.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "serverkit/connections.h"
#include "textpool/text_pool.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "utilkit/date_time.h"
#include "utilkit/number_formatter.h"
#include "widgetkit/user_rights.h"

namespace {

// The order here is the order of registration. The array's size is taken with std::size and
// registration loops over the whole array, so a new keyword needs just a line here and its value
// function.
const TXDocumentKeyword kKeywords[] = {
    {"NUMBEROFPAGES", TXFunctionDefinition::Make(&TXDocVarNumberOfPages)},
    {"PAGE", TXFunctionDefinition::Make(&TXDocVarPage)},
    {"AUTHOR", TXFunctionDefinition::Make(&TXDocVarAuthor)},
    {"NUMBEROFROWS", TXFunctionDefinition::Make(&TXDocVarNumberOfRows)},
    {"CONNECTION", TXFunctionDefinition::Make(&TXDocVarConnection)},
    {"DATAPROVIDERSQL", TXFunctionDefinition::Make(&TXDocVarDataProviderSql)},
    {"DOMAIN", TXFunctionDefinition::Make(&TXDocVarDomain)},
    {"DATAPROVIDERTYPE", TXFunctionDefinition::Make(&TXDocVarDataProviderType)},
    {"NUMBEROFDATAPROVIDERS", TXFunctionDefinition::Make(&TXDocVarNumberOfDataProviders)},
    {"LASTEXECUTIONDATE", TXFunctionDefinition::Make(&TXDocVarLastExecutionDate)},
    {"LASTEXECUTIONTIME", TXFunctionDefinition::Make(&TXDocVarLastExecutionTime)},
    {"DOCUMENTNAME", TXFunctionDefinition::Make(&TXDocVarDocumentName)},
    {"DOCUMENTDATE", TXFunctionDefinition::Make(&TXDocVarDocumentDate)},
    {"DOCUMENTTIME", TXFunctionDefinition::Make(&TXDocVarDocumentTime)},
    {"USERRESPONSE", TXFunctionDefinition::Make(&TXDocVarUserResponse)},
    {"CURRENTUSER", TXFunctionDefinition::Make(&TXDocVarCurrentUser)},
    {"LASTPRINTDATE", TXFunctionDefinition::Make(&TXDocVarLastPrintDate)},
};

// The type names of the provider type codes (gdm's texts).
const struct {
  const char* code;
  // An id, turned into text through TXTextPool at the moment of the call, so the table itself
  // holds no display text.
  uint32_t text;
} kProviderTypes[] = {{"DPSQLC", 21112}, {"DPASCC", 21114}, {"DPSPC", 21115}, {"DPQTC", 21113}};

// Looked up afresh on every call and never cached, because the calculator of the thread can differ
// between evaluations. Null when no calculator is set or when it has no report.
TXReportInterface* CurrentReport() {
  TXReportCalculator* calc = TXGetVariableContext();
  return calc ? calc->GetReport() : nullptr;
}

// Null when there is no report, so callers need just one test before using the engine.
TXDocEngineInterface* CurrentEngine() {
  TXReportInterface* report = CurrentReport();
  return report ? report->GetDocEngine() : nullptr;
}

// The summary may be read only after a true result. With no engine the argument is left as the
// caller made it.
bool CurrentSummary(TXDocumentSummary& summary) {
  TXDocEngineInterface* engine = CurrentEngine();
  return engine && engine->GetDocumentSummary(summary);
}

// The session of the report's owner.
const TXSession* OwnerSession() {
  // The session belongs to the report's owner, found through the calculator, so a null result is
  // possible and callers test for it.
  TXReportInterface* report = CurrentReport();
  return report ? TXGetClientSession(report->GetOwner()) : nullptr;
}

// Pushes the arguments in order, then pops them last first; a popped
// reference is replaced by the value of its variable. `values` comes back
// in argument order. False when the stack refuses a push or a pop.
bool PopArguments(const TXArgumentList& args, TXCall& call, std::vector<TXTypedValue>& values) {
  // Going through the stack lets the call itself resolve references below. A refused push ends the
  // attempt at once.
  for (const TXTypedValue& a : args)
    if (call.Push(a).Failed()) return false;
  // Sized before the pops so that each one can be stored at its own index, and anything the caller
  // had in the vector is dropped.
  values.assign(args.size(), TXTypedValue());
  // The last argument lies on top, so the index counts down. With two arguments the body runs with
  // i = 1 and then i = 0, which restores argument order; with none it does not run at all.
  for (size_t i = args.size(); i-- > 0;) {
    TXTypedValue v;
    if (call.Pop(v).Failed()) return false;
    if (v.GetKind() == kTXValueReference) {
      // EvaluateTop works on the stack, so the reference has to go back there first; the pop that
      // follows takes the result off again and keeps the stack level for the next argument.
      if (call.Push(v).Failed() || call.EvaluateTop().Failed() || call.Pop(v).Failed()) return false;
    }
    values[i] = v;
  }
  return true;
}

// The provider of the current report's general data manager whose name is
// the first argument's text; null when there is none.
TXDataProvider* FindProvider(const TXTypedValue& nameValue) {
  TXDocEngineInterface* engine = CurrentEngine();
  TXGeneralDataManager* data = engine ? engine->GetDataManager() : nullptr;
  if (!data) return nullptr;
  const TXString name = nameValue.GetText();
  // The first match in index order wins if two providers share a name.
  for (int i = 0; i < data->GetProviderCount(); ++i)
    if (TXDataProvider* p = data->GetProvider(i); p && p->GetName() == name) return p;
  return nullptr;
}

// The provider named by the one argument of a call; null when missing.
TXDataProvider* ProviderArgument(const TXArgumentList& args, TXCall& call, bool& stackOk) {
  std::vector<TXTypedValue> values;
  // All arguments are popped, though only the first is used; an empty list gives null with stackOk
  // still true.
  stackOk = PopArguments(args, call, values);
  return stackOk && !values.empty() ? FindProvider(values[0]) : nullptr;
}

// Pushes the value; the report is success when `found` and the push
// succeeded.
void Answer(TXSuccess& out, TXCall& call, const TXTypedValue& value, bool found) {
  // The push happens even when nothing was found, so a failed lookup still leaves a value on the
  // stack. Success needs both: found = true with a refused push is a failure too.
  const TXSuccess pushed = call.Push(value);
  out = TXSuccess::From(found && pushed.Succeeded());
}

TXTypedValue DateTimeValue(const TXDateTime& t) {
  // A date that was never set becomes the default typed value instead of being converted to a day
  // number.
  if (!t.IsValid()) return TXTypedValue();
  return TXTypedValue::FromDateTime(t.GetDate().GetDayNumber(), t.GetTime().GetSeconds());
}

TXString TimeText(int32_t seconds) {
  TXString text;
  // The default time formatter under the current settings.
  (void)TXFormattingService::FormatTime(nullptr, seconds, text);
  return text;
}

// A value shown only to a user who holds the right.
bool Refused(uint32_t right) { return TXCheckUserRight(right) != kTXRightHeld; }

}  // namespace

const TXDocumentKeyword* TXGetDocumentKeywords(int& count) {
  // The array has no end marker, so the count is needed to walk it. It has static storage: the
  // caller must not free it.
  count = static_cast<int>(std::size(kKeywords));
  return kKeywords;
}

void TXAddDocumentKeywords(TXVariableDictionnary& dictionary) {
  for (const TXDocumentKeyword& k : kKeywords)
    if (!dictionary.NameExists(k.name)) dictionary.AddFunctionVariable(k.name, k.definition);
  // The keywords are never stored: a reopened document's formulas that
  // call them could not compile when its dictionary was read.
  (void)dictionary.CompileInvalidFormulas();
}

void RegisterDocumentVariables(TXReportCalculator* calculator, TXSuccess& out, TXReportInterface* report) {
  // A null calculator is answered here; the remaining checks are left to the calculator's own
  // method. The previous content of out is overwritten in either case.
  out = calculator ? calculator->RegisterDocumentVariables(report) : TXSuccess::Failure();
}

// ---------------------------------------------------------------------------
// Without arguments

void TXDocVarNumberOfPages(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  // Without a report the value is -1, and the call still succeeds, so a formula sees a number and
  // not an error.
  TXReportInterface* report = CurrentReport();
  (void)call.Push(TXTypedValue::FromDouble(report ? report->GetNumberOfPages() : -1));
  out = TXSuccess::Success();
}

void TXDocVarPage(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  // As with the page count, -1 stands for no report and is not reported as a failure.
  TXReportInterface* report = CurrentReport();
  (void)call.Push(TXTypedValue::FromDouble(report ? report->GetCurrentPage() : -1));
  out = TXSuccess::Success();
}

void TXDocVarAuthor(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  TXDocumentSummary summary;
  (void)call.Push(TXTypedValue::FromString(CurrentSummary(summary) ? summary.author.str() : ""));
  out = TXSuccess::Success();
}

void TXDocVarNumberOfDataProviders(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  TXDocEngineInterface* engine = CurrentEngine();
  TXGeneralDataManager* data = engine ? engine->GetDataManager() : nullptr;
  const uint32_t count = data ? static_cast<uint32_t>(data->GetProviderCount()) : 0;
  // The flag separates two zeros: a data manager without providers gives 0 with success, a missing
  // manager gives 0 with failure.
  Answer(out, call, TXTypedValue::FromULong(count), data != nullptr);
}

void TXDocVarDocumentName(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  TXString name;
  TXDocumentSummary summary;
  // The summary's file name counts only once the document has been saved. Before that, or when the
  // summary cannot be read, the engine's name is used; with no engine the text stays empty.
  if (CurrentSummary(summary) && summary.lastSaved.IsValid()) {
    name = summary.fileName;
  } else if (TXDocEngineInterface* engine = CurrentEngine()) {
    name = engine->GetDocumentName();
  }
  (void)call.Push(TXTypedValue::FromString(name.str()));
  out = TXSuccess::Success();
}

void TXDocVarDocumentDate(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  TXDocumentSummary summary;
  TXTypedValue value;
  // A document without a valid save date shows its creation date; if that is invalid too, or there
  // is no summary, the default value is pushed.
  if (CurrentSummary(summary)) value = DateTimeValue(summary.lastSaved.IsValid() ? summary.lastSaved : summary.created);
  (void)call.Push(value);
  out = TXSuccess::Success();
}

void TXDocVarDocumentTime(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  TXDocumentSummary summary;
  TXString text;
  // There is no fallback to the creation time here: without a valid save the text is empty.
  if (CurrentSummary(summary) && summary.lastSaved.IsValid()) text = TimeText(summary.lastSaved.GetTime().GetSeconds());
  (void)call.Push(TXTypedValue::FromString(text.str()));
  out = TXSuccess::Success();
}

void TXDocVarCurrentUser(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  const TXSession* session = OwnerSession();
  (void)call.Push(TXTypedValue::FromString(session ? session->GetUserName().str() : ""));
  out = TXSuccess::Success();
}

void TXDocVarLastPrintDate(TXSuccess& out, const TXArgumentList&, TXCall& call) {
  TXDocumentSummary summary;
  (void)call.Push(CurrentSummary(summary) ? DateTimeValue(summary.lastPrinted) : TXTypedValue());
  out = TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// With a data provider's name

void TXDocVarNumberOfRows(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  // A count of 0 with success means a provider without rows; 0 with failure means that no provider
  // has the given name.
  Answer(out, call, TXTypedValue::FromULong(p ? static_cast<uint32_t>(p->GetRowCount()) : 0), p != nullptr);
}

void TXDocVarConnection(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  // Tested after the arguments were popped, so the error value is pushed onto a stack that no
  // longer holds them.
  if (Refused(kTXRightConnection)) {
    Answer(out, call, TXTypedValue::FromError(1), false);
    return;
  }
  // Only the connection's name: its database path is never shown.
  TXString name;
  // The result of the name lookup is dropped: success depends on the provider being found, not on
  // its connection having a name.
  if (p) (void)TXGetConnectionName(TXString(), p->GetConnection(), name);
  Answer(out, call, TXTypedValue::FromString(name.str()), p != nullptr);
}

void TXDocVarDataProviderSql(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  // A refused user gets the same error value and failure whether or not the provider exists.
  if (Refused(kTXRightDataProviderSql)) {
    Answer(out, call, TXTypedValue::FromError(1), false);
    return;
  }
  Answer(out, call, TXTypedValue::FromString(p ? p->GetSql().str() : ""), p != nullptr);
}

void TXDocVarDomain(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  TXString name;
  const TXSession* session = OwnerSession();
  // Success needs a provider, a session and a domain name known to its catalogue. The order
  // matters, since the session and provider are dereferenced in the last test.
  const bool found = p && session && TXGetDomainName(session->GetDomainCatalogue(), p->GetDomainId(), name);
  Answer(out, call, TXTypedValue::FromString(name.str()), found);
}

void TXDocVarDataProviderType(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  TXString text;
  // A type code outside the table leaves the text empty, yet the call succeeds because the
  // provider itself was found.
  if (p)
    for (const auto& t : kProviderTypes)
      if (TXString(p->GetTypeCode()) == t.code) text = TXTextPool::Get(t.text);
  Answer(out, call, TXTypedValue::FromString(text.str()), p != nullptr);
}

void TXDocVarLastExecutionDate(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  TXTypedValue value;
  // Date and time are combined into one value; without a provider the default value goes out
  // together with a failure.
  if (p) value = TXTypedValue::FromDateTime(p->GetLastExecutionDate(), p->GetLastExecutionTime());
  Answer(out, call, value, p != nullptr);
}

void TXDocVarLastExecutionTime(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  bool stackOk = false;
  const TXDataProvider* p = ProviderArgument(args, call, stackOk);
  Answer(out, call, TXTypedValue::FromString(p ? TimeText(p->GetLastExecutionTime()).str() : ""), p != nullptr);
}

void TXDocVarUserResponse(TXSuccess& out, const TXArgumentList& args, TXCall& call) {
  std::vector<TXTypedValue> values;
  // Two arguments are required, the provider's name and the prompt; further ones are popped and
  // ignored.
  const bool stackOk = PopArguments(args, call, values) && values.size() >= 2;
  // The prompt: a text names it, a number gives its position.
  const TXTypedValue prompt = stackOk ? values[1] : TXTypedValue();
  const TXDataProvider* p = stackOk ? FindProvider(values[0]) : nullptr;
  int64_t position = -1;
  switch (prompt.GetKind()) {
    case kTXValueString:
      if (p)
        for (size_t i = 0; i < p->GetPrompts().size(); ++i)
          if (p->GetPrompts()[i] == prompt.GetText()) {
            // The first prompt with this text wins. The break leaves just the loop; the one after
            // it leaves the switch.
            position = static_cast<int64_t>(i);
            break;
          }
      break;
    case kTXValueLong:
    case kTXValueULong:
    case kTXValueDouble: {
      const double d = prompt.ToDouble();
      // Positions count from 0 and fractions are cut: 2.7 gives 2, while -1.5 gives -1 and is
      // rejected below. The bound of 1e15 and the finite test come first because casting a NaN or
      // an out-of-range double to an integer is undefined.
      position = std::isfinite(d) && std::fabs(d) < 1e15 ? static_cast<int64_t>(std::trunc(d)) : -1;
      break;
    }
    default:
      // A prompt that is neither text nor number is answered with an error value, without looking
      // at the provider's answers.
      Answer(out, call, TXTypedValue::FromError(1), false);
      return;
  }
  // Prompts and answers share their index, but the range is tested against the answers, so a
  // prompt that has no answer yet is a failure.
  const bool found = p && position >= 0 && position < static_cast<int64_t>(p->GetAnswers().size());
  Answer(out, call, TXTypedValue::FromString(found ? p->GetAnswers()[static_cast<size_t>(position)].str() : ""), found);
}
