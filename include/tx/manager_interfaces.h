#pragma once
// The document's alerter and number-format managers and the template
// manager, as the document engine uses them.
//
// "ALERTERMGR" and "NUMBERFMTMGR" answer command 1 with a manager owned by
// the sender in the result slot, written as the interface pointer below
// (as "REPORT" writes its report as a TXReportInterface*); command 2 with
// that pointer in the slot deletes it. The engine reads and writes each
// manager's stream and hands the manager object itself to its reports:
//
//   auto* alerters = static_cast<TXAlerterManagerInterface*>(msg.GetResult());
//   alerters->InitDictionary(dictionary);
//   alerters->LoadFromStorage(*stream);        // the stream "AlerterManager"
//   _TXAlerterManager* forReports = alerters->GetManager();

#include "fndkit/stream.h"
#include "fndkit/success.h"

class _TXAlerterManager;
class _TXNumberFmtManager;
class _TXTemplateManager;
class TXVariableDictionnary;

class TXAlerterManagerInterface {
 public:
  virtual ~TXAlerterManagerInterface() = default;
  // The manager object the reports keep (may be null for a stand-in).
  virtual _TXAlerterManager* GetManager() = 0;
  // Binds the document's variable dictionary to the alerters.
  virtual void InitDictionary(TXVariableDictionnary* dictionary) = 0;
  // Reads or writes the stream "AlerterManager".
  virtual TXSuccess LoadFromStorage(TXVirtualInputStream& stream) = 0;
  virtual TXSuccess SaveToStorage(TXVirtualOutputStream& stream) = 0;
};

class TXNumberFmtManagerInterface {
 public:
  virtual ~TXNumberFmtManagerInterface() = default;
  virtual _TXNumberFmtManager* GetManager() = 0;
  // Reads or writes the stream "NumberFormatManager".
  virtual TXSuccess LoadFromStorage(TXVirtualInputStream& stream) = 0;
  virtual TXSuccess SaveToStorage(TXVirtualOutputStream& stream) = 0;
};

// A template manager lives for one application of a template.
class TXTemplateManagerInterface {
 public:
  virtual ~TXTemplateManagerInterface() = default;
  virtual _TXTemplateManager* GetManager() = 0;
};
