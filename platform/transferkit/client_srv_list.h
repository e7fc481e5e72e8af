#pragma once
// transferkit's server and user lists: the batch servers a repository
// connection reaches, each with its users. The send dialog marks the users
// it picks.
//
//   TXClientSrvList servers;
//   if (TXFillClientSrvList(connection, reference, servers).Failed() || servers.IsEmpty()) ...

#include <cstdint>
#include <memory>
#include <vector>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXRepositoryConnection;

struct TXClientSrvUsersInfo {
  int32_t id = 0;
  TXString name;
  bool marked = false;
};

class TXClientSrvInfo {
 public:
  int32_t GetServerId() const { return m_id; }
  int32_t GetServerKey() const { return m_key; }
  const TXString& GetName() const { return m_name; }
  int GetUserCount() const { return static_cast<int>(m_users.size()); }
  TXClientSrvUsersInfo* GetUser(int i) { return i >= 0 && i < GetUserCount() ? m_users[i].get() : nullptr; }
  TXClientSrvUsersInfo* FindUser(int32_t id);
  void ClearMarks();

  int32_t m_id = 0;
  int32_t m_key = 0;
  TXString m_name;
  std::vector<std::unique_ptr<TXClientSrvUsersInfo>> m_users;
};

class TXClientSrvList {
 public:
  int GetCount() const { return static_cast<int>(m_servers.size()); }
  bool IsEmpty() const { return m_servers.empty(); }
  TXClientSrvInfo* Get(int i) { return i >= 0 && i < GetCount() ? m_servers[i].get() : nullptr; }
  TXClientSrvInfo* Add(std::unique_ptr<TXClientSrvInfo> server);

 private:
  std::vector<std::unique_ptr<TXClientSrvInfo>> m_servers;
};

// Replaces the list with the servers the connection reaches.
TXSuccess TXFillClientSrvList(TXRepositoryConnection* connection, int32_t referenceValue, TXClientSrvList& list);
