#pragma once
// TXReportServices: what the report asks of the layers not built yet
// (dataforge's data manager and dictionary, utilkit's texts and thread test,
// widgetkit's command table and window messages), behind one table of
// functions.
//
// Each entry starts with a neutral answer (no dictionary, version 0, empty
// texts, the interface thread); the owning layer, or a test, installs its
// own:
//
//   TXReportServices& s = TXGetReportServices();
//   s.GetDictionary = [](TXDataManager* dm) { return ...; };
//   ...
//   TXReportServices::ResetForTests();      // back to the neutral answers
//
// Every call goes through the table, so replacing an entry is the whole
// wiring.

#include <cstdint>
#include <functional>

#include "fndkit/containers.h"
#include "fndkit/tx_string.h"

class TXDataManager;
class TXVariableDictionnary;
class TXReportController;

struct TXReportServices {
  // dataforge: the data manager's variable dictionary (null when none).
  std::function<TXVariableDictionnary*(TXDataManager*)> GetDictionary;
  // dataforge: the dictionary's data version number.
  std::function<int(TXVariableDictionnary*)> GetDataVersion;
  // dataforge: the variables removed since the document was stored.
  std::function<void(TXVariableDictionnary*, TXArrayULong&)> GetRemovedVariables;
  // dataforge: makes the dictionary the current one of the process.
  std::function<void(TXVariableDictionnary*)> SetCurrentDictionary;
  // utilkit: the resource text of an id ("" when none).
  std::function<TXString(uint32_t)> GetResourceText;
  // widgetkit: the command's text of a kind 0, 1, 2 ("" when none).
  std::function<TXString(uint32_t, int)> GetCommandText;
  // utilkit: true on the interface thread.
  std::function<bool()> IsInterfaceThread;
  // widgetkit: posts a window message (no parameters) to the controller's window.
  std::function<void(TXReportController*, uint32_t)> PostToView;

  // Back to the neutral answers.
  static void ResetForTests();
};

TXReportServices& TXGetReportServices();
