#include "layoutcore/document/template_manager.h"

TX_IMPLEMENT_DYNCREATE(_TXTemplateManager, TXBusSideObject)

_TXTemplateManager::_TXTemplateManager() = default;
_TXTemplateManager::_TXTemplateManager(const TXBusClient* owner) : TXTemplateManagerInterface(owner) {}
_TXTemplateManager::~_TXTemplateManager() = default;
