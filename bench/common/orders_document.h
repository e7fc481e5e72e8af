// The document the report benchmarks measure, made as the program makes
// one: a personal-data provider "Orders" over orders.tsv under the data
// root, refreshed, and one sheet holding a table of the given columns.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"
#include "layoutcore/document/report.h"
#include "storecon/memory_storage_file.h"
#include "tx/user_doc_engine_interface.h"

struct TXOrdersDocument {
  TXDocEngine* engine = nullptr;  // what the application closes
  TXUserDocEngine* doc = nullptr;
  _TXReport* report = nullptr;
};

// Answers the document and its one report, or nulls after printing why
// under the benchmark's name.
inline TXOrdersDocument TXMakeOrdersDocument(const char* bench, TXAppEngine& app, TXMemoryStorageFile& memory,
                                             std::initializer_list<const char*> columnNames) {
  TXString why;
  TXDocEngine* engine = app.NewDocumentInMemory(&memory, why);
  auto* doc = dynamic_cast<TXUserDocEngine*>(engine);
  auto provider = std::make_unique<TXTextFileProvider>();
  provider->SetName("Orders");
  provider->SetPath("orders.tsv");
  bool changed = false;
  if (!doc || !doc->GetDataManager()->AddProvider(std::move(provider)) ||
      doc->GetDataManager()->Refresh(changed).Failed() || doc->NewSheet("Orders", "Orders") < 0) {
    std::fprintf(stderr, "%s: the document could not be made\n", bench);
    return {};
  }
  auto* report = dynamic_cast<_TXReport*>(doc->GetSheetByIndex(0)->GetReport());
  TXVariableDictionnary* dict = report ? report->GetVariableDictionary() : nullptr;
  if (!dict) return {};
  TXArrayULong sections, columns;
  for (const char* name : columnNames) columns.Add(dict->FindByName(name));
  if (!report->BuildTableBlock(sections, columns, POINT{150, 150}, nullptr, nullptr, nullptr, 0)) {
    std::fprintf(stderr, "%s: the table could not be made\n", bench);
    return {};
  }
  return {engine, doc, report};
}
