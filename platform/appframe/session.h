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

#include <cstdint>

#include "fndkit/tx_string.h"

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
  TXUserObject& GetUser() { return m_user; }
  const TXUserObject& GetUser() const { return m_user; }

 private:
  TXUserObject m_user;
};
