#pragma once
// The bus message record shared by every library of the system.
//
// A sender builds a message for a target engine, sets the command (and the
// result for command 2), sends it with TXBus::SendMessage and reads the result
// slot after a successful send:
//
//   TXReportMsg msg(this);            // resolves "REPORT" to its engine id
//   msg.m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(msg).Succeeded()) report = msg.GetReport();
//
// Commands, for every engine: 1 creates an instance for the sender into the
// result slot, 2 releases the instance in the result slot, 3 releases the
// engine itself after a successful 2 with an empty result, 4 probes the
// engine, 5 is engine-specific. Derived message classes add their extra fields
// after the result slot, in the order their engine reads them.

#include <cstdint>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXBusClient;

class TXMsg : public TXFirst {
  TX_DECLARE_DYNAMIC(TXMsg)
 public:
  enum : uint32_t {
    kCmdNew = 1,
    kCmdRelease = 2,
    kCmdReleaseEngine = 3,
    kCmdProbe = 4,
    kCmdSpecific = 5,
  };

  // A message from `sender` to the engine named `engineName`; the target is 0
  // when no engine of that name is known to the bus. Command, argument and
  // result start at 0.
  TXMsg(const TXBusClient* sender, std::string_view engineName);
  // A message to an engine id already resolved.
  TXMsg(const TXBusClient* sender, uint32_t targetId);
  ~TXMsg() override;

  void* GetResult() const { return m_pResult; }
  void* SetResult(void* result) { return m_pResult = result; }

  const TXBusClient* m_pSender = nullptr;
  uint32_t m_nTarget = 0;
  uint32_t m_nCommand = 0;
  uint32_t m_nArgument = 0;
  void* m_pResult = nullptr;
};

// Declares a typed message class for one engine: it adds no fields, resolves
// its engine name at construction and has typed accessors of the result slot.
//
//   TX_DECLARE_BUS_MSG(TXReportMsg, "REPORT", _TXReport, GetReport, SetReport)
#define TX_DECLARE_BUS_MSG(cls, engineName, ResultType, Getter, Setter)          \
  class cls : public TXMsg {                                                     \
   public:                                                                       \
    static constexpr const char* kEngineName = engineName;                       \
    explicit cls(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}      \
    ~cls() override {}                                                           \
    ResultType* Getter() const { return static_cast<ResultType*>(m_pResult); }   \
    ResultType* Setter(ResultType* r) {                                          \
      m_pResult = r;                                                             \
      return r;                                                                  \
    }                                                                            \
  };
