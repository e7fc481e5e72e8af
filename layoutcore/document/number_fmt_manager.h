#pragma once
// _TXNumberFmtManager: the user number formats of one document, in a list
// whose positions cells keep.
//
// This first form keeps the list of formats (not owned here) and adds a
// format without duplicates; the formats themselves and the process context
// come with the number-format work, and until then the stream holds an empty
// list (a stream with formats is refused, not lost silently).
//
//   int i = manager->AddFormat(format);   // the existing position when listed

#include <vector>

#include "fndkit/bus_object.h"
#include "tx/manager_interfaces.h"

class TXNumberFormat;

// The formats of a manager, by position.
class TXNumberFormatList {
 public:
  int GetCount() const { return static_cast<int>(m_items.size()); }
  TXNumberFormat* GetAt(int i) const {
    return i >= 0 && i < GetCount() ? m_items[static_cast<size_t>(i)] : nullptr;
  }
  // The position of the format; -1 when absent.
  int Find(const TXNumberFormat* format) const;
  int Add(TXNumberFormat* format);

 private:
  std::vector<TXNumberFormat*> m_items;
};

class _TXNumberFmtManager : public TXBusObject, public TXNumberFmtManagerInterface {
 public:
  _TXNumberFmtManager() = default;
  explicit _TXNumberFmtManager(const TXBusClient* owner) : TXBusObject(owner) {}
  ~_TXNumberFmtManager() override;

  TXNumberFormatList& GetList() { return m_list; }
  // The format's position, appending it when it is not listed; -1 for null.
  int AddFormat(TXNumberFormat* format);

  _TXNumberFmtManager* GetManager() override { return this; }
  // The stream "NumberFormatManager": an archive without a format header.
  TXSuccess SaveToStorage(TXVirtualOutputStream& stream) override;
  TXSuccess LoadFromStorage(TXVirtualInputStream& stream) override;

 private:
  TXNumberFormatList m_list;
};
