/*
 * Holds the alerters in an owning list and numbers them from one counter shared by adding and
 * cloning, so removing an alerter does not free its id. Saving writes the counter beside the
 * alerters; loading reads into locals, checks the ids against the counter and only then replaces
 * the members. A dictionary must be set before LoadFromStorage or AddConditionAlerter, since both
 * build objects that hold uses of its variables.
 */
#include "layoutcore/document/alerter_manager.h"

#include "calcweave/variable_dictionary_registry.h"
#include <memory>

#include "fndkit/archive.h"
#include "layoutaid/cell_style.h"

TX_IMPLEMENT_DYNCREATE(_TXAlerterManager, TXBusSideObject)

_TXAlerterManager::_TXAlerterManager() = default;

_TXAlerterManager::_TXAlerterManager(const TXBusClient* owner) : TXAlerterManagerInterface(owner) {}

_TXAlerterManager::~_TXAlerterManager() = default;

_TXAlerterManager& _TXAlerterManager::operator=(const _TXAlerterManager& other) {
  if (&other != this) (void)other.CopyTo(*this);  // a copy always succeeds
  return *this;
}

void _TXAlerterManager::InitDictionary(TXVariableDictionnary* dictionary) {
  if (dictionary) m_dictionary = dictionary;
}

int _TXAlerterManager::AddAlerter(TXAlerter* alerter) {
  if (!alerter) return -1;
  // The counter moves first, so the first alerter after Clear gets id 1. The answered position is
  // separate, 0 for that one, and shifts when an earlier alerter is removed.
  alerter->SetId(++m_counter);
  return m_alerters.Add(alerter);
}

int _TXAlerterManager::GetAlerterIndex(const TXAlerter* alerter) const {
  return alerter ? m_alerters.Find(alerter) : -1;
}

TXAlerter* _TXAlerterManager::FindById(int32_t id) const {
  for (int i = 0; i < m_alerters.GetSize(); ++i)
    if (TXAlerter* a = m_alerters.GetAt(i); a && a->GetId() == id) return a;
  return nullptr;
}

TXAlerter* _TXAlerterManager::FindByName(const TXString& name) const {
  for (int i = 0; i < m_alerters.GetSize(); ++i)
    if (TXAlerter* a = m_alerters.GetAt(i); a && a->GetName() == name) return a;
  return nullptr;
}

void _TXAlerterManager::RemoveAt(int position) {
  if (position >= 0 && position < m_alerters.GetSize()) m_alerters.RemoveAt(position);
}

void _TXAlerterManager::Remove(TXAlerter*& alerter) {
  if (!alerter) return;
  const int i = m_alerters.Find(alerter);
  if (i >= 0) {
    m_alerters.RemoveAt(i);
  } else {
    delete alerter;
  }
  alerter = nullptr;
}

TXAlerter* _TXAlerterManager::CloneWithNewId(const TXAlerter* alerter) {
  // Clone keeps the source's id, which is then overwritten. A null source or a failed clone leaves
  // the counter where it was.
  TXAlerter* copy = alerter ? alerter->Clone() : nullptr;
  if (copy) copy->SetId(++m_counter);
  return copy;
}

void _TXAlerterManager::Clear() {
  m_alerters.RemoveAll();
  m_counter = 0;
}

TXSuccess _TXAlerterManager::CopyTo(_TXAlerterManager& target) const {
  if (&target == this) return TXSuccess::Success();
  // Clear comes first because it also zeroes the target's counter, set again below. With ids 1 and
  // 2 and counter 2 copied, the target's next alerter gets 3.
  target.Clear();
  target.InitDictionary(m_dictionary);
  target.m_active = m_active;
  target.m_counter = m_counter;
  target.m_name = m_name;
  for (int i = 0; i < m_alerters.GetSize(); ++i)
    if (const TXAlerter* a = m_alerters.GetAt(i))
      if (TXAlerter* copy = a->Clone()) target.m_alerters.Add(copy);
  return TXSuccess::Success();
}

TXSuccess _TXAlerterManager::SerializeOut(TXArchiveOut& ar) {
  if (TXBusSideObject::SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << m_counter;
  ar.WriteShort(m_active);
  ar << m_name;
  if (m_alerters.SerializeOut(ar).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess _TXAlerterManager::SerializeIn(TXArchiveIn& ar) {
  if (TXBusSideObject::SerializeIn(ar).Failed()) return TXSuccess::Failure();
  int32_t counter = 0;
  TXString name;
  ar >> counter;
  const int32_t active = ar.ReadShort();
  ar >> name;
  // Read into a list of its own so that a damaged stream changes nothing.
  TXOwnedPtrArrayOf<TXAlerter> read;
  if (read.SerializeIn(ar).Failed() || !ar.IsValid()) return TXSuccess::Failure();
  // Every id must stay below the counter, or the next alerter would repeat one.
  for (int i = 0; i < read.GetSize(); ++i) {
    const TXAlerter* a = read.GetAt(i);
    if (counter < 0 || (a && a->GetId() > counter)) {
      ar.SetFailed("alerters: an id beyond the id counter");
      return TXSuccess::Failure();
    }
  }
  // All checks are passed, so the members may change now. Detaching from the front keeps the
  // stored order and takes ownership away from the local list, which then has nothing to delete.
  m_counter = counter;
  m_active = active;
  m_name = name;
  m_alerters.RemoveAll();
  while (read.GetSize() > 0) m_alerters.Add(read.DetachAt(0));
  return TXSuccess::Success();
}

TXSuccess _TXAlerterManager::SaveToStorage(TXVirtualOutputStream& stream) {
  TXArchiveOut ar(stream, kTXHeaderlessVersion);
  if (SerializeOut(ar).Failed()) return TXSuccess::Failure();
  return TXSuccess::From(ar.Flush() && ar.IsOk());
}

TXSuccess _TXAlerterManager::LoadFromStorage(TXVirtualInputStream& stream) {
  if (!m_dictionary) return TXSuccess::Failure();
  TXVariableDictionnary* previous = TXGetVariableDictionary();
  // Objects read from the archive find their dictionary through the registry, so this manager's
  // own is set there during the read. The previous one is put back after a failed read too.
  TXSetVariableDictionary(m_dictionary);
  TXArchiveIn ar(stream, kTXHeaderlessVersion);
  TXSuccess r = SerializeIn(ar);
  TXSetVariableDictionary(previous);
  return r;
}

bool _TXAlerterManager::DescribeAlerter(int position, int32_t& id, TXString& name, TXString& formula) {
  const TXAlerter* a = GetAt(position);
  if (!a) return false;
  id = a->GetId();
  name = a->GetName();
  formula = a->GetFormulaText();
  return true;
}

int _TXAlerterManager::AddConditionAlerter(const TXString& name, uint32_t variable, int comparison,
                                           const TXString& value, const TXString& formula,
                                           const uint16_t (&backColor)[3]) {
  // Both objects stay in a unique_ptr until handed over, so an early return deletes what was
  // built. The dictionary must precede SetVariable, which takes a use in it.
  auto alerter = std::make_unique<TXAlerter>();
  if (!alerter->InitDictionary(m_dictionary)) return -1;
  alerter->SetName(name);
  alerter->SetVariable(variable);
  auto item = std::make_unique<TXAlerterItem>();
  if (!item->InitDictionary(m_dictionary)) return -1;
  item->SetKind(1);
  item->SetOperators(comparison, value, TXAlerterItem::kNone, TXString());
  TXCellStyle style;
  style.SetBackColor(TXRptColor(backColor[0], backColor[1], backColor[2]));
  item->SetStyle(&style);
  alerter->GetItems().Add(item.release());
  // A text that does not compile returns before AddAlerter: no id is spent, and the alerter is
  // deleted together with its item.
  if (!alerter->SetFormula(formula)) return -1;
  return AddAlerter(alerter.release());
}
