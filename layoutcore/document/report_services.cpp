/*
 * Keeps one process-wide table of functions whose default entries do nothing or give neutral
 * answers, so a call works before a layer installs its own. Callers get the table by reference, so
 * an installed entry holds until it is replaced or reset.
 */
#include "layoutcore/document/report_services.h"

namespace {

TXReportServices Neutral() {
  TXReportServices s;
  s.GetDictionary = [](TXDataManager*) -> TXVariableDictionnary* { return nullptr; };
  s.GetDataVersion = [](TXVariableDictionnary*) { return 0; };
  s.GetRemovedVariables = [](TXVariableDictionnary*, TXArrayULong& out) { out.RemoveAll(); };
  s.SetCurrentDictionary = [](TXVariableDictionnary*) {};
  s.GetResourceText = [](uint32_t) { return TXString(); };
  s.GetCommandText = [](uint32_t, int) { return TXString(); };
  s.IsInterfaceThread = [] { return true; };
  s.PostToView = [](TXReportController*, uint32_t) {};
  return s;
}

}  // namespace

TXReportServices& TXGetReportServices() {
  static TXReportServices services = Neutral();
  return services;
}

void TXReportServices::ResetForTests() { TXGetReportServices() = Neutral(); }
