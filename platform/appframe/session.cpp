/*
 * Finds out who the user is and what they may do by trying one source after another until one
 * answers. A right is looked up anew on each call.
 */
#include "appframe/session.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "appframe/app_engine.h"
#include "appframe/doc_engine.h"
#include "settingsreg/registery_section.h"

TXUserObject::TXUserObject() {
  // An empty USER counts as unset, so the account lookup still gets its turn.
  if (const char* login = std::getenv("USER"); login && *login) {
    m_strName = login;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) {
    m_strName = pw->pw_name;
  } else {
    m_strName = "user";
  }
}

int TXSession::GetRight(uint32_t right) const {
  int value = 1;
  if (auto it = m_rights.find(right); it != m_rights.end()) {
    value = it->second;
  } else {
    TXRegisterySection rights = TXCfg_GetRootSection().GetSubSection(kRightsSection);
    int32_t stored = 0;
    // A failed read leaves 1, so a missing entry means held; a stored 9 becomes 3 at the return.
    if (!rights.IsNull() && rights.GetLongValue(TXString::FromLong(right), stored).Succeeded()) value = stored;
  }
  return value == 1 || value == 2 ? value : 3;
}

const TXSession* TXGetClientSession(const TXBusClient* client) {
  if (const auto* app = dynamic_cast<const TXAppBusClient*>(client)) return &app->GetSession();
  if (const auto* doc = dynamic_cast<const TXDocEngine*>(client))
    return doc->GetAppEngine() ? &doc->GetAppEngine()->GetSession() : nullptr;
  return nullptr;
}
