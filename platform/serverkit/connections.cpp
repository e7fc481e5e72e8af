/*
 * Checks a connection name against the configuration's Connections section and returns that same
 * name, reading the stored path only as proof that the entry exists.
 */
#include "serverkit/connections.h"

#include "settingsreg/registery_section.h"

TXSuccess TXGetConnectionName(const TXString& server, const TXString& connection, TXString& name) {
  if (!server.IsEmpty() || connection.IsEmpty()) return TXSuccess::Failure();
  TXRegisterySection section = TXCfg_GetRootSection().GetSubSection("Connections");
  TXString path;
  if (section.IsNull() || section.GetStringValue(connection, path).Failed()) return TXSuccess::Failure();
  name = connection;
  return TXSuccess::Success();
}
