#include "serverkit/connections.h"

#include "settingsreg/registery_section.h"

TXSuccess TXGetConnectionName(const TXString& server, const TXString& connection, TXString& name) {
  if (!server.IsEmpty() || connection.IsEmpty()) return TXSuccess();
  TXRegisterySection section = TXCfg_GetRootSection().GetSubSection("Connections");
  TXString path;
  if (section.IsNull() || section.GetStringValue(connection, path).Failed()) return TXSuccess();
  name = connection;
  return TXSuccess::Success();
}
