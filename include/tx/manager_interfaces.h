#pragma once
// The document's alerter and number-format managers and the template
// manager, as the document engine uses them.
//
// "ALERTERMGR" and "NUMBERFMTMGR" answer command 1 with a manager owned by
// the sender in the result slot, written as the interface pointer below
// (as "REPORT" writes its report as a TXReportInterface*); command 2 with
// that pointer in the slot deletes it. Each interface is a bus-side object
// (owned by the bus client that asked for it, or by none). The engine reads and writes each
// manager's stream and hands the manager object itself to its reports:
//
//   auto* alerters = static_cast<TXAlerterManagerInterface*>(msg.GetResult());
//   alerters->InitDictionary(dictionary);
//   alerters->LoadFromStorage(*stream);        // the stream "AlerterManager"
//   _TXAlerterManager* forReports = alerters->GetManager();

#include <cstdint>

#include "fndkit/bus_side_object.h"
#include "fndkit/stream.h"
#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class _TXAlerterManager;
class _TXNumberFmtManager;
class _TXTemplateManager;
class TXVariableDictionnary;
class TXReportInterface;

class TXAlerterManagerInterface : public TXBusSideObject {
 public:
  TXAlerterManagerInterface() = default;
  explicit TXAlerterManagerInterface(const TXBusClient* owner) : TXBusSideObject(owner) {}
  ~TXAlerterManagerInterface() override = default;
  // The manager object the reports keep (may be null for a stand-in).
  virtual _TXAlerterManager* GetManager() = 0;
  // Binds the document's variable dictionary to the alerters.
  virtual void InitDictionary(TXVariableDictionnary* dictionary) = 0;
  // Reads or writes the stream "AlerterManager".
  virtual TXSuccess LoadFromStorage(TXVirtualInputStream& stream) = 0;
  virtual TXSuccess SaveToStorage(TXVirtualOutputStream& stream) = 0;

  // What callers without the alerter classes may do (the program, the
  // document's tools); a stand-in that holds no alerters keeps the defaults.
  // The alerters in order; the id, name and formula text of one (false
  // outside the list).
  virtual int GetAlerterCount() { return 0; }
  virtual bool DescribeAlerter(int /*position*/, int32_t& /*id*/, TXString& /*name*/, TXString& /*formula*/) {
    return false;
  }
  // A new alerter on the variable with one condition (operator code 1-6 and
  // its value) and its formula, whose item gets `backColor` as its back
  // colour (three 16-bit channels); its position, or -1 when it cannot be
  // made (no dictionary, a formula that does not compile).
  virtual int AddConditionAlerter(const TXString& /*name*/, uint32_t /*variable*/, int /*comparison*/,
                                  const TXString& /*value*/, const TXString& /*formula*/,
                                  const uint16_t (& /*backColor*/)[3]) {
    return -1;
  }
};

class TXNumberFmtManagerInterface : public TXBusSideObject {
 public:
  TXNumberFmtManagerInterface() = default;
  explicit TXNumberFmtManagerInterface(const TXBusClient* owner) : TXBusSideObject(owner) {}
  ~TXNumberFmtManagerInterface() override = default;
  virtual _TXNumberFmtManager* GetManager() = 0;
  // Reads or writes the stream "NumberFormatManager".
  virtual TXSuccess LoadFromStorage(TXVirtualInputStream& stream) = 0;
  virtual TXSuccess SaveToStorage(TXVirtualOutputStream& stream) = 0;

  // What callers without the format classes may do; a stand-in that holds
  // no formats keeps the defaults. The number of positions; the rebuilt
  // format string at one ("" for an empty position or outside the list).
  virtual int GetFormatCount() { return 0; }
  virtual TXString GetFormatString(int /*position*/) { return TXString(); }
  // The position of a format of that kind and format string, appended when
  // no equal format is listed; -1 when it cannot be added.
  virtual int AddFormatString(int /*kind*/, const TXString& /*formatString*/) { return -1; }
};

// A template manager lives for one application of a template.
class TXTemplateManagerInterface : public TXBusSideObject {
 public:
  TXTemplateManagerInterface() = default;
  explicit TXTemplateManagerInterface(const TXBusClient* owner) : TXBusSideObject(owner) {}
  ~TXTemplateManagerInterface() override = default;
  virtual _TXTemplateManager* GetManager() = 0;

  // Gives the report the layout of template `number` (the file
  // "<number>.tpl" of the templates folder under the data root); when the
  // template cannot be applied, the report builds its default layout with
  // the mode text, and that is the result.
  virtual TXSuccess ApplyTemplateNumber(int32_t /*number*/, TXReportInterface* /*report*/, const TXString& /*mode*/) {
    return TXSuccess::Failure();
  }
  // The same for the template file at `path`.
  virtual TXSuccess ApplyTemplateFile(const TXString& /*path*/, TXReportInterface* /*report*/, const TXString& /*mode*/) {
    return TXSuccess::Failure();
  }
};
