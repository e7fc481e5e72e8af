#include "layoutcore/document/alerter_manager.h"
#include "layoutcore/document/number_fmt_manager.h"

_TXAlerterManager::~_TXAlerterManager() = default;

int TXNumberFormatList::Find(const TXNumberFormat* format) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == format) return static_cast<int>(i);
  return -1;
}

int TXNumberFormatList::Add(TXNumberFormat* format) {
  m_items.push_back(format);
  return GetCount() - 1;
}

_TXNumberFmtManager::~_TXNumberFmtManager() = default;

int _TXNumberFmtManager::AddFormat(TXNumberFormat* format) {
  if (!format) return -1;
  int i = m_list.Find(format);
  return i >= 0 ? i : m_list.Add(format);
}
