#pragma once
// Connections: the databases free-hand SQL providers read, named in the
// configuration section "Connections" (value name = connection name, string
// value = the database path under the data root).
//
// What a user is shown of a connection is its name, never where its
// database lies:
//
//   TXString name;
//   if (TXGetConnectionName("", provider->GetConnection(), name).Succeeded()) ...
//
// The first text names a server (empty: the local configuration, the only
// one served).

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// The name of the configured connection that `connection` designates;
// failure (and `name` untouched) for an unknown connection or server.
TXSuccess TXGetConnectionName(const TXString& server, const TXString& connection, TXString& name);
