#pragma once
// Resource descriptions and the resource message.
//
// A document's resource description is made by an outside endpoint when the
// framework opens the document: the framework asks the document engine for
// its resource message (TXDocEngine::CreateResourceMsg), puts the document's
// container (and the parent description, none for a top-level document)
// into it and sends it with command 1; the endpoint hands back the
// description it made (GetResource). Command 2 with the same message deletes
// it again:
//
//   TXResourceMsg* msg = engine->CreateResourceMsg(engine);
//   msg->m_pContainer = container;
//   msg->m_nCommand = TXMsg::kCmdNew;
//   if (TXBus::SendMessage(*msg).Succeeded()) engine->AttachDocument(msg->GetResource(), ...);
//
// The framework calls SaveResource when it saves the document, after the
// engine saved its subordinates and before the container is committed.

#include <cstdint>
#include <string_view>

#include "fndkit/first.h"
#include "fndkit/success.h"
#include "tx/msg.h"

class TXBusClient;
class TXStorageContainer;

class TXResourceDesc : public TXFirst {
  TX_DECLARE_DYNAMIC(TXResourceDesc)
 public:
  // `owner` is the client that asked for the description (a document
  // engine); none of the three is owned.
  TXResourceDesc(const TXBusClient* owner, TXResourceDesc* parent, TXStorageContainer* container);
  ~TXResourceDesc() override;

  // The framework's hooks around the description's use; the defaults answer
  // success, the argument, success.
  virtual TXSuccess OpenResource();
  virtual uint32_t ResolveResourceId(uint32_t id);
  virtual TXSuccess CloseResource();
  // Writes what the description keeps into the container; success by default.
  virtual TXSuccess SaveResource(TXStorageContainer* container);

  const TXBusClient* GetOwner() const { return m_pOwner; }
  TXResourceDesc* GetParent() const { return m_pParent; }
  TXStorageContainer* GetContainer() const { return m_pContainer; }

 private:
  const TXBusClient* m_pOwner;
  TXResourceDesc* m_pParent;
  TXStorageContainer* m_pContainer;
};

// The message that carries a resource request to an endpoint: the parent
// description and the container go in, the made description comes out.
class TXResourceMsg : public TXMsg {
 public:
  TXResourceMsg(const TXBusClient* sender, std::string_view engineName, uint32_t argument);
  ~TXResourceMsg() override;

  void SetResource(TXResourceDesc* resource) { m_pResource = resource; }
  TXResourceDesc* GetResource() const { return m_pResource; }

  TXResourceDesc* m_pParentDesc = nullptr;
  TXStorageContainer* m_pContainer = nullptr;

 private:
  TXResourceDesc* m_pResource = nullptr;
};
