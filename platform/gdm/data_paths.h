#pragma once
// Where data providers find their sources.
//
// Every source path comes from a document, so it is outside input: it must
// be relative, without "." or ".." components, and is resolved under the data
// root. The data root is $TX_DATA_ROOT when set, else the current folder; a
// test sets it directly.
//
// Connections (free-hand SQL providers) are named in the configuration
// section "Connections": value name = connection name, string value = the
// database path relative to the data root.
//
//   TXString path, error;
//   if (TXResolveDataPath("sales/2026.txt", path, error).Succeeded()) ...
//   if (TXResolveConnection("Sales", path, error).Succeeded()) ...

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// The data root in use; SetDataRoot("") returns to the environment's.
TXString TXGetDataRoot();
void TXSetDataRoot(const TXString& folder);

// A relative path made absolute under the data root; failure (with a
// message) for an empty, absolute or escaping path.
TXSuccess TXResolveDataPath(const TXString& relative, TXString& absolute, TXString& error);

// The database file of a named connection (resolved as above).
TXSuccess TXResolveConnection(const TXString& connection, TXString& absolute, TXString& error);
