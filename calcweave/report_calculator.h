#pragma once
// TXReportCalculator: computes a report's blocks into frames of the
// document's local result store.
//
// The report initialises it with the data manager and the root block
// structure, registers its document variables and computes:
//
//   TXReportCalculator calc;
//   if (calc.Init(dm, rootStructure, "Sheet1", "0").Succeeded() &&
//       calc.RegisterDocumentVariables(report).Succeeded())
//     calc.Compute();
//
// This first form binds its inputs and checks them; planning and execution
// come with the calculator work, and Compute then has nothing to run.

#include "calcweave/calc_object.h"
#include "fndkit/tx_string.h"

class TXDataManager;
class TXBlockDescr;
class TXReportInterface;

class TXReportCalculator : public TXCalcObject {
 public:
  TXReportCalculator() = default;
  ~TXReportCalculator() override;

  // Failure without a data manager; stores it and the two texts; failure
  // without a root structure or with one that has a parent (what was stored
  // stays stored). May be repeated.
  TXSuccess Init(TXDataManager* dataManager, TXBlockDescr* root, const TXString& name,
                 const TXString& numberText);
  // Binds the report whose document variables the calculator serves; success.
  TXSuccess RegisterDocumentVariables(TXReportInterface* report);
  // Failure before a successful Init; success otherwise.
  TXSuccess Compute();

  TXDataManager* GetDataManager() const { return m_pDataManager; }
  TXBlockDescr* GetRootStructure() const { return m_pRoot; }
  TXReportInterface* GetReport() const { return m_pReport; }
  const TXString& GetNameText() const { return m_strName; }
  const TXString& GetNumberText() const { return m_strNumber; }

 private:
  TXDataManager* m_pDataManager = nullptr;
  TXBlockDescr* m_pRoot = nullptr;
  TXReportInterface* m_pReport = nullptr;
  TXString m_strNumber;
  TXString m_strName;
};
