#pragma once
// TXGdmMsg: the message of the general data manager engine "GDM".
//
// After the result slot it carries the document's "GDM" sub-storage and the
// document engine that asks, and the engine's own words when a command fails. Command 1 makes a data manager for a new
// document, 5 one whose data is read from the storage, 2 releases the manager
// in the result slot:
//
//   TXGdmMsg msg(engine);
//   msg.m_nCommand = 5;
//   msg.m_pStorage = gdmStorage;
//   msg.m_pDocEngine = engine;
//   if (TXBus::SendMessage(msg).Succeeded()) manager = msg.GetDataManager();

#include "tx/msg.h"

class TXGeneralDataManager;
class TXStorage;

class TXGdmMsg : public TXMsg {
 public:
  static constexpr const char* kEngineName = "GDM";
  explicit TXGdmMsg(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXGdmMsg() override {}

  TXGeneralDataManager* GetDataManager() const { return static_cast<TXGeneralDataManager*>(m_pResult); }
  TXGeneralDataManager* SetDataManager(TXGeneralDataManager* m) {
    m_pResult = m;
    return m;
  }

  TXStorage* m_pStorage = nullptr;
  void* m_pDocEngine = nullptr;
  // Why the command failed ("the document's data is damaged"); empty when
  // the engine gave no reason.
  TXString m_strError;
};
