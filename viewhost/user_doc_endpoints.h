#pragma once
// viewhost's two bus endpoints and the module entry that creates them.
//
// The module loader calls the entry (ordinal 2) once with its bus context
// and list; the entry appends the "USERDOCENG" endpoint, then the
// "USERDOCRES" endpoint:
//
//   USERDOCENG  1  a new document engine for the sender (an application
//                  engine) into the result slot, as a TXDocEngine*
//               2  deletes the engine in the result slot (when there is one)
//               5  the document template and OLE registration: not built
//                  (no GUI yet), answers failure
//   USERDOCRES  1, 5  a TXUserDocStorage for the message's sender (the
//                  document engine), parent description and container, as
//                  the message's resource
//               2  deletes the message's resource
//
// Every other command answers failure and changes nothing.

#include <cstdint>

#include "eventwire/bus_endpoint.h"

class TXUserDocEngineEndpoint : public TXBusEndpoint {
 public:
  explicit TXUserDocEngineEndpoint(TXBusContext* context);
  ~TXUserDocEngineEndpoint() override;
  TXSuccess OnMessage(TXMsg& msg) override;
  void OnLoad() override;
  void OnUnload() override;
  int IsAvailable() const override;
  uint32_t GetEngineId() const { return m_nEngineId; }
  // True once command 5 made the template holder.
  bool HasTemplateHolder() const { return m_bTemplateHolder; }

 private:
  uint32_t m_nEngineId;
  bool m_bTemplateHolder = false;
};

class TXUserDocResEndpoint : public TXBusEndpoint {
 public:
  explicit TXUserDocResEndpoint(TXBusContext* context);
  ~TXUserDocResEndpoint() override;
  TXSuccess OnMessage(TXMsg& msg) override;
  void OnLoad() override;
  void OnUnload() override;
  int IsAvailable() const override;
  uint32_t GetEngineId() const { return m_nEngineId; }

 private:
  uint32_t m_nEngineId;
};

namespace txviewhost {
// The endpoint entry (exported as ordinal 2).
void CreateUserDocEndpoints(TXBusContext* context, TXBusEndpointList* list);
}  // namespace txviewhost
