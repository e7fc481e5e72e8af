#pragma once
// TXSession and TXUserObject: who uses the application.
//
// The session belongs to the application's bus client (TXAppBusClient). Its
// user object answers a kind and a name; the document summary takes its
// author from them:
//
//   const TXUserObject& user = appEngine->GetSession().GetUser();
//   if (user.GetKind() == 2) ... else author = user.GetName();
//
// The user is of kind 1 and named by the login name ($USER, else the
// account's name, else "user"). Tests set both.
//
// The session also holds the user's catalogue of semantic domains and the
// rights table. A right is answered from the table when it was set there,
// else from the configuration section "Rights" (value name = the right's
// number, number value 1 held, 2 or 3 not held), else it is held. The
// session of the application's bus client answers widgetkit's right test:
//
//   session.SetRight(27, 2);             // no SQL for this user
//   TXCheckUserRight(27);                // 2
//
// From any bus client, TXGetClientSession finds the session it works in
// (its own, or its application engine's for a document engine).

#include <cstdint>
#include <map>

#include "aidkit/domain_manager.h"
#include "fndkit/first.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXBusClient;

class TXUserObject {
 public:
  TXUserObject();
  // 1: a local user named by the login name.
  int32_t GetKind() const { return m_nKind; }
  const TXString& GetName() const { return m_strName; }
  void Set(int32_t kind, const TXString& name) {
    m_nKind = kind;
    m_strName = name;
  }

 private:
  int32_t m_nKind = 1;
  TXString m_strName;
};

class TXSession {
 public:
  // The configuration section of the rights.
  static constexpr const char* kRightsSection = "Rights";

  TXUserObject& GetUser() { return m_user; }
  const TXUserObject& GetUser() const { return m_user; }
  const TXString& GetUserName() const { return m_user.GetName(); }
  TXDomainCatalogue& GetDomainCatalogue() { return m_domains.GetCatalogue(); }
  const TXDomainCatalogue& GetDomainCatalogue() const { return m_domains.GetCatalogue(); }

  // 1 held, 2 or 3 not held (a stored value of another kind reads 3).
  int GetRight(uint32_t right) const;
  // Sets the right in the table, over the configuration.
  void SetRight(uint32_t right, int value) { m_rights[right] = value; }
  void ClearRights() { m_rights.clear(); }

  // 1 once the application's main window is up (received documents are
  // checked only then).
  int IsReady() const { return m_bReady ? 1 : 0; }
  void SetReady(bool ready) { m_bReady = ready; }
  // The session's mode word (0: a local session).
  int32_t GetMode() const { return m_nMode; }
  void SetMode(int32_t mode) { m_nMode = mode; }
  // The semantic-domain manager (over the catalogue above).
  TXDomainManager* GetDomainManager() { return &m_domains; }
  // The session's action for the change-of-login command (33205): nothing
  // to change in a local session, so it is only counted.
  void RunLoginAction(TXSuccess& result, TXBusClient* client) {
    (void)client;
    ++m_nLoginActions;
    result = TXSuccess::Success();
  }
  int GetLoginActionCount() const { return m_nLoginActions; }

 private:
  bool m_bReady = false;
  int32_t m_nMode = 0;
  int m_nLoginActions = 0;
  TXUserObject m_user;
  TXDomainManager m_domains;
  std::map<uint32_t, int> m_rights;
};

// The session a bus client works in: an application bus client's own, a
// document engine's application's; null for other clients.
const TXSession* TXGetClientSession(const TXBusClient* client);
