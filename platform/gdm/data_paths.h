#pragma once
// Where data providers find their sources.
//
// Every source path comes from a document, so it is outside input: it must
// be relative, without "." or ".." components, and is resolved under the data
// root, fndkit's TXGetDataRoot (which a test sets with TXSetDataRoot); what
// it names, once symbolic links are followed, must be a regular file inside
// the data root.
//
// Connections (free-hand SQL providers) are named in the configuration
// section "Connections": value name = connection name, string value = the
// database path relative to the data root.
//
//   TXString path, error;
//   if (TXResolveDataPath("sales/2026.txt", path, error).Succeeded()) ...
//   if (TXResolveConnection("Sales", path, error).Succeeded()) ...

#include "fndkit/file_descriptor.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

// A relative path made absolute under the data root, with every symbolic
// link resolved; failure (with a message) for an empty, absolute or escaping
// path, for a file that does not exist, for one whose real path lies outside
// the data root, and for anything but a regular file.
TXSuccess TXResolveDataPath(const TXString& relative, TXString& absolute, TXString& error);

// The database file of a named connection (resolved as above).
TXSuccess TXResolveConnection(const TXString& connection, TXString& absolute, TXString& error);
