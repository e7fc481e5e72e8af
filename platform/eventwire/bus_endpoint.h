#pragma once
// Named bus endpoints: ready-made receivers that a module creates in its
// endpoint entry and appends to the loader's list. The loader binds each
// endpoint of the list to its engine id, notifies it (OnLoad) and, at exit,
// notifies it again (OnUnload) and deletes it.
//
//   class TXMyEndpoint : public TXBusEndpoint {
//    public:
//     explicit TXMyEndpoint(TXBusContext* ctx) : TXBusEndpoint(ctx, "MYENGINE") {}
//     TXSuccess OnMessage(TXMsg& msg) override;
//   };

#include <cstdint>
#include <vector>

#include "fndkit/first.h"
#include "fndkit/tx_string.h"

class TXMsg;

// What a module's endpoint entry is given of the bus; opaque to modules.
struct TXBusContext {
  uint32_t m_nGeneration = 0;
};

class TXBusEndpoint : public TXFirst {
  TX_DECLARE_DYNAMIC(TXBusEndpoint)
 public:
  // Resolves the id of `engineName` now, so the endpoint knows it before any
  // message arrives; the id is 0 when the bus does not know the name.
  TXBusEndpoint(TXBusContext* context, std::string_view engineName);
  ~TXBusEndpoint() override;

  // The engine id this endpoint serves (0: none).
  virtual uint32_t GetEndpointId() const;
  // Answers a message addressed to the endpoint's engine; failure by default.
  virtual TXSuccess OnMessage(TXMsg& msg);
  // Called by the loader after the endpoint was bound, and before it is deleted.
  virtual void OnLoad();
  virtual void OnUnload();
  // Answers 1 while the endpoint can take messages.
  virtual int IsAvailable() const;

  TXBusContext* GetContext() const { return m_pContext; }
  const TXString& GetEngineName() const { return m_strEngineName; }

 private:
  TXBusContext* m_pContext;
  TXString m_strEngineName;
  uint32_t m_nEngineId;
};

// The list a module's endpoint entry appends to. Does not own the endpoints:
// the loader deletes them at exit.
class TXBusEndpointList {
 public:
  void Append(TXBusEndpoint* endpoint) {
    if (endpoint) m_items.push_back(endpoint);
  }
  size_t GetCount() const { return m_items.size(); }
  TXBusEndpoint* GetAt(size_t i) const { return i < m_items.size() ? m_items[i] : nullptr; }
  const std::vector<TXBusEndpoint*>& Items() const { return m_items; }
  void Clear() { m_items.clear(); }

 private:
  std::vector<TXBusEndpoint*> m_items;
};
