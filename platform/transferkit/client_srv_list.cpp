/*
 * Turns the server rows of a repository connection into server objects that own their users, and
 * searches or unmarks the users of one server.
 */
#include "transferkit/client_srv_list.h"

#include "repository/repository.h"

TXClientSrvUsersInfo* TXClientSrvInfo::FindUser(int32_t id) {
  // With a repeated id the first user wins.
  for (auto& u : m_users)
    if (u->id == id) return u.get();
  return nullptr;
}

void TXClientSrvInfo::ClearMarks() {
  for (auto& u : m_users) u->marked = false;
}

TXClientSrvInfo* TXClientSrvList::Add(std::unique_ptr<TXClientSrvInfo> server) {
  m_servers.push_back(std::move(server));
  // The list holds pointers, so this one stays valid while the list grows.
  return m_servers.back().get();
}

TXSuccess TXFillClientSrvList(TXRepositoryConnection* connection, int32_t referenceValue, TXClientSrvList& list) {
  // Emptied before the checks, so a failure leaves an empty list; pointers obtained from the old
  // content are dead from here on.
  list = TXClientSrvList();
  if (!connection) return TXSuccess::Failure();
  std::vector<TXServerRow> rows;
  if (connection->ListServers(referenceValue, rows).Failed()) return TXSuccess::Failure();
  for (TXServerRow& row : rows) {
    auto info = std::make_unique<TXClientSrvInfo>();
    info->m_id = row.id;
    info->m_key = row.key;
    info->m_name = row.name;
    for (TXServerUserRow& u : row.users) {
      auto user = std::make_unique<TXClientSrvUsersInfo>();
      user->id = u.id;
      user->name = u.name;
      info->m_users.push_back(std::move(user));
    }
    list.Add(std::move(info));
  }
  return TXSuccess::Success();
}
