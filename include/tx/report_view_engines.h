#pragma once
// Two outside engines a report view's commands reach over the bus.
//
// "DOCWIZ_TEMPLATE" applies a template to a report: command 1 carries the
// report's data-source object and the report after the result slot and
// answers a wizard whose outcome tells whether it applied one; the sender
// then releases it (command 2) and the engine (command 3):
//
//   TXTemplateWizardMsg msg(report);
//   msg.m_nCommand = TXMsg::kCmdNew;
//   msg.m_pDataSource = source;
//   msg.m_pReport = report;
//   if (TXBus::SendMessage(msg).Succeeded()) applied = msg.GetWizard()->GetOutcome() == 1;
//
// "DEEPSIFTER" takes a document to mine: command 5, sent by the document,
// answers an object that attaches to it.

#include <cstdint>

#include "tx/msg.h"

class TXDocEngineInterface;
class TXReportInterface;

class TXTemplateWizard {
 public:
  virtual ~TXTemplateWizard();
  // 1 when a template was applied.
  virtual int16_t GetOutcome() = 0;
};

class TXTemplateWizardMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "DOCWIZ_TEMPLATE";
  explicit TXTemplateWizardMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXTemplateWizardMsg() override;
  TXTemplateWizard* GetWizard() const { return static_cast<TXTemplateWizard*>(m_pResult); }

  void* m_pDataSource = nullptr;
  TXReportInterface* m_pReport = nullptr;
};

class TXDataMiningObject {
 public:
  virtual ~TXDataMiningObject();
  virtual void Attach(TXDocEngineInterface* document) = 0;
};

inline constexpr const char* kTXDataMiningEngineName = "DEEPSIFTER";
