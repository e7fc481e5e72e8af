/*
 * Gives resource descriptions and their request message their plain base behaviour: the
 * constructor just stores borrowed pointers, and the hooks succeed without using them.
 */
#include "appframe/resource_desc.h"

TX_IMPLEMENT_DYNAMIC(TXResourceDesc, TXFirst)

TXResourceDesc::TXResourceDesc(const TXBusClient* owner, TXResourceDesc* parent, TXStorageContainer* container)
    : m_pOwner(owner), m_pParent(parent), m_pContainer(container) {}

TXResourceDesc::~TXResourceDesc() = default;

TXSuccess TXResourceDesc::OpenResource() { return TXSuccess::Success(); }
uint32_t TXResourceDesc::ResolveResourceId(uint32_t id) { return id; }
TXSuccess TXResourceDesc::CloseResource() { return TXSuccess::Success(); }
TXSuccess TXResourceDesc::SaveResource(TXStorageContainer*) { return TXSuccess::Success(); }

TXResourceMsg::TXResourceMsg(const TXBusClient* sender, std::string_view engineName, uint32_t argument)
    : TXMsg(sender, engineName) {
  // Set in the body because the field is inherited from TXMsg, and a member initializer cannot
  // name it.
  m_nArgument = argument;
}

TXResourceMsg::~TXResourceMsg() = default;
