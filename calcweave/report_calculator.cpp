#include "calcweave/report_calculator.h"

#include "calcweave/block_descr.h"

TXReportCalculator::~TXReportCalculator() = default;

TXSuccess TXReportCalculator::Init(TXDataManager* dataManager, TXBlockDescr* root, const TXString& name,
                                   const TXString& numberText) {
  if (!dataManager) return TXSuccess();
  m_pDataManager = dataManager;
  m_strName = name;
  m_strNumber = numberText;
  if (!root || root->GetParent()) return TXSuccess();
  m_pRoot = root;
  return TXSuccess::Success();
}

TXSuccess TXReportCalculator::RegisterDocumentVariables(TXReportInterface* report) {
  m_pReport = report;
  return TXSuccess::Success();
}

TXSuccess TXReportCalculator::Compute() { return TXSuccess::From(m_pDataManager && m_pRoot); }
