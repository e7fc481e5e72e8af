#pragma once
// The block wizard behind "DOCWIZ_ADDBLOCK": an insertion in a report view
// (mouse modes 1-3) asks it which variables the new block shows.
//
//   TXAddBlockWizardMsg msg(nullptr);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   msg.m_pDataSource = dictionary;          // the report's variables
//   msg.m_pVariables = &chosen;              // receives the chosen variables
//   msg.m_pContext = &context;               // the section's break variables
//   if (TXBus::SendMessage(msg).Succeeded() && msg.GetWizard()->Run(2) == 1) ...
//   // then command 2 with the wizard in the result, and command 3
//
// Kinds: 1 a chart of the chosen variables, 2 a block the report builds
// from them, 3 a table description the wizard gives.

#include <cstdint>

#include "fndkit/containers.h"
#include "tx/msg.h"

class TXAddBlockWizard {
 public:
  virtual ~TXAddBlockWizard() = default;
  // 1 when the user finished; the chosen variables are then in the
  // message's list.
  virtual int Run(int kind) = 0;
  // Kind 3: the table's section variables and columns.
  virtual bool GetTableDescription(TXArrayULong& sections, TXArrayULong& columns) = 0;
};

class TXAddBlockWizardMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "DOCWIZ_ADDBLOCK";
  explicit TXAddBlockWizardMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  TXAddBlockWizard* GetWizard() const { return static_cast<TXAddBlockWizard*>(m_pResult); }
  // The three words: the report's variable dictionary, the list that
  // receives the chosen variables, the context list.
  void* m_pDataSource = nullptr;
  TXArrayULong* m_pVariables = nullptr;
  const TXArrayULong* m_pContext = nullptr;
};
