#pragma once
// The list-of-values engine "LOV" as the version 3.1 migration calls it.
// Command 1 makes an instance and leaves it in the message's extra field;
// command 2 releases the instance the message names:
//
//   TXLovMessage make(sender);
//   make.SetCreate();
//   if (TXBus::SendMessage(make).Succeeded() && make.m_pLov) {
//     (void)make.m_pLov->SetUp(nullptr, -1, "REGIONS", "Region", values, "Sales");
//     (void)make.m_pLov->Convert(sql, parameters, "");
//     TXLovMessage release(sender);
//     release.SetRelease(make.m_pLov);
//     (void)TXBus::SendMessage(release);
//   }
//
// The engine owns its instances.

#include <cstdint>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"
#include "tx/msg.h"

class TXListOfValuesInterface {
 public:
  virtual ~TXListOfValuesInterface();
  // The list of values of one domain object: its 3.1 file name, the object's
  // name, three values the object carries (passed through as they are) and
  // the domain's name. `context` and `index` are a caller's own (null and -1
  // when the domain's lists are converted as a whole).
  virtual TXSuccess SetUp(void* context, int32_t index, const TXString& file, const TXString& object,
                          const std::vector<TXString>& values, const TXString& domain) = 0;
  // Fills the list from the query that makes it: its SELECT, the values
  // bound to its parameters in order, and the personal-data file of the
  // list ("" when there is none).
  virtual TXSuccess Convert(const TXString& sql, const std::vector<TXString>& parameters,
                            const TXString& personalPath) = 0;
};

class TXLovMessage : public TXMsg {
 public:
  static constexpr const char* kEngineName = "LOV";
  explicit TXLovMessage(const TXBusClient* sender) : TXMsg(sender, kEngineName) {}
  ~TXLovMessage() override;
  void SetCreate() { m_nCommand = kCmdNew; }
  void SetRelease(TXListOfValuesInterface* lov) {
    m_nCommand = kCmdRelease;
    m_pLov = lov;
  }
  // The instance made by command 1, or the one command 2 releases.
  TXListOfValuesInterface* m_pLov = nullptr;
};
