#pragma once
// Test helper: the program's sample document and the whole-document pass
// that hostile copies of it go through.
//
// FillSampleDocument gives a new document what the program's sample job
// gives it: a personal-data provider "Sales" over sales.tsv in the data root
// (refreshed) and two report sheets over it, "Sales" and "By region", with a
// title. ExerciseDocument does with an open document what a user does: it
// asks every sheet for its report, reads the summary and the data, and
// saves. Neither needs the framework to have a file: tests and the fuzz
// target run them over documents held in memory.
//
//   TXDocEngine* doc = app.NewDocumentInMemory(&file, why);
//   std::string error;
//   ASSERT_TRUE(txsample::FillSampleDocument(AsUserDoc(doc), error)) << error;

#include <memory>
#include <string>

#include "appframe/doc_engine.h"
#include "gdm/general_data_manager.h"
#include "tx/report_interface.h"
#include "tx/report_sheet_interface.h"
#include "tx/summary_info_interface.h"
#include "tx/user_doc_engine_interface.h"

namespace txsample {

inline bool FillSampleDocument(TXUserDocEngine* doc, std::string& why) {
  auto provider = std::make_unique<TXTextFileProvider>();
  provider->SetName("Sales");
  provider->SetPath("sales.tsv");
  TXGeneralDataManager* data = doc->GetDataManager();
  if (!data->AddProvider(std::move(provider))) return why = "the provider name is taken", false;
  bool changed = false;
  if (data->Refresh(changed).Failed()) return why = data->GetLastError().str(), false;
  if (doc->NewSheet("Sales", "Sales") < 0 || doc->NewSheet("Sales", "By region") < 0)
    return why = "a report sheet could not be made", false;
  doc->SetActiveSheet(0);
  doc->GetSummaryInfo()->SetTitle("Sample sales");
  return true;
}

// The number of sheets whose report could be had; then a save, whose
// outcome is the answer's second half.
struct Exercise {
  int reports = 0;
  bool saved = false;
};

inline Exercise ExerciseDocument(TXDocEngine* engine) {
  Exercise e;
  auto* doc = dynamic_cast<TXUserDocEngine*>(engine);
  if (!doc) return e;
  for (int i = 0; i < doc->GetSheetCount(); ++i) {
    TXReportSheet* sheet = doc->GetSheetByIndex(i);
    if (sheet && sheet->GetReport()) ++e.reports;
  }
  if (TXSummaryInfoInterface* s = doc->GetSummaryInfo()) (void)s->GetRevisionText();
  if (TXGeneralDataManager* data = doc->GetDataManager()) (void)data->GetProviderCount();
  e.saved = engine->Save().Succeeded();
  return e;
}

}  // namespace txsample
