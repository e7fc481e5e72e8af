#pragma once
// _TXTemplateManager: saves reports as template files and applies templates
// to reports, for one application of a template ("TEMPLATEMGR" creates one
// for the sender with command 1 and deletes it with command 2).
//
// Only its construction exists so far: saving, reading and applying
// templates come with the template work.

#include "fndkit/bus_side_object.h"
#include "tx/manager_interfaces.h"

class _TXTemplateManager : public TXTemplateManagerInterface {
  TX_DECLARE_DYNCREATE(_TXTemplateManager)
 public:
  _TXTemplateManager();
  explicit _TXTemplateManager(const TXBusClient* owner);
  ~_TXTemplateManager() override;

  _TXTemplateManager* GetManager() override { return this; }
};
