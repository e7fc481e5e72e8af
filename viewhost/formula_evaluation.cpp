// Evaluating one formula against the document's data: a temporary variable
// in the document's dictionary, computed in a one-item block structure by a
// calculator of its own over a temporary, unlisted sheet. Everything made
// here is taken down again on every road, so the dictionary and the sheet
// list are as before.
#include <memory>

#include "calcweave/block_descr.h"
#include "calcweave/report_calculator.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/general_data_manager.h"
#include "notetext/note_text.h"
#include "viewhost/report_sheet.h"
#include "viewhost/report_sheets_list.h"
#include "viewhost/user_doc_engine.h"

namespace {

constexpr int32_t kTemporarySheetNumber = 2147483647;
constexpr uint32_t kTextNoTemporaryVariable = 28652;

// The error text of a value's error code.
uint32_t ErrorTextOf(uint32_t code) {
  struct Entry {
    uint32_t code, text;
  };
  static constexpr Entry kTexts[] = {{7, 20874},  {10, 20878}, {13, 20877}, {14, 20871},
                                     {15, 20872}, {16, 20879}, {17, 20880}, {18, 20881}};
  for (const Entry& e : kTexts)
    if (e.code == code) return e.text;
  return 20873;
}

// Deletes the temporary variable when it goes.
struct TemporaryVariable {
  TXVariableDictionnary* dictionary;
  TXVariable variable;
  ~TemporaryVariable() {
    if (variable) (void)dictionary->DeleteVariable(variable);
  }
};

}  // namespace

TXSuccess _TXUserDocEngine::EvaluateFormula(const TXString& formula, TXTypedValue& value, TXString& errorText) {
  errorText.Empty();
  TXDictionaryHolder* holder = m_pDataManager ? m_pDataManager->GetDictionaryHolder() : nullptr;
  TXVariableDictionnary* dictionary = holder ? holder->GetDictionary() : nullptr;
  if (!dictionary) return TXSuccess::Failure();
  TXFormulaError err;
  if (dictionary->CheckFormula(formula.str(), err).Failed()) {
    errorText = err.m_message;
    return TXSuccess::Failure();
  }
  if (dictionary->OpenForTemporaryVariable().Failed()) {
    errorText = TXNoteText::Get(kTextNoTemporaryVariable);
    return TXSuccess::Failure();
  }
  TemporaryVariable temporary{dictionary, dictionary->CreateTemporaryVariable(formula.str(), true, true, true, err)};
  if (!temporary.variable) {
    errorText = err.m_message;
    return TXSuccess::Failure();
  }

  auto structure = std::make_unique<TXBlockDescr>();
  if (structure->Init(dictionary).Failed()) return TXSuccess::Failure();
  structure->m_strName = "###TempForEvalFormula";
  structure->m_nAxisCount = 2;
  structure->m_nNumber = 0;
  structure->m_nKind = 2;
  for (int axis = 0; axis < 2; ++axis) {
    auto level = std::make_unique<TXMetricDescr>();
    if (level->Init(dictionary).Failed()) return TXSuccess::Failure();
    structure->GetLevelList(axis)->Add(level.release());
  }
  TXBlockItemList* items = structure->GetItemList();
  const int itemIndex = items->GetSize();
  if (!items->CreateItem(temporary.variable, 0, 0, 0)) return TXSuccess::Failure();
  (void)structure->Prepare();

  // The calculator binds the sheet's report as the context of the document
  // keywords; the sheet is never listed, so saving does not see it.
  auto sheet = std::make_unique<_TXReportSheet>(m_pSheets ? m_pSheets->GetSheetsStorage() : nullptr, this,
                                                kTemporarySheetNumber);
  TXReportInterface* report = sheet->GetReport();
  auto calculator = std::make_unique<TXReportCalculator>();
  TXSuccess computed = calculator->Init(m_pDataManager->GetDataManager(), structure.get(), structure->m_strName, "0");
  if (computed.Succeeded()) computed = calculator->RegisterDocumentVariables(report);
  if (computed.Succeeded()) computed = calculator->Compute();
  TXTypedValue result;
  if (computed.Succeeded() &&
      calculator->GetValue(temporary.variable, 0, 0, result, itemIndex).Succeeded())
    value = result;
  else
    value = TXTypedValue::FromError(18);
  if (value.IsError()) errorText = TXNoteText::Get(ErrorTextOf(value.GetErrorCode()));
  calculator.reset();
  structure.reset();
  sheet.reset();
  return TXSuccess::Success();
}
