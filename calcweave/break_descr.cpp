/*
 * Keeps break values per variable, each value with three option bytes, and the descriptor that
 * owns these entries. The values and the three option arrays run in parallel, so position i in all
 * four describes one value and adding or removing must touch them all. An entry registers its
 * variable's use in the dictionary and releases it before the variable or dictionary changes and
 * when it is destroyed. Both classes read their members back in the order they were written.
 */
#include "calcweave/break_descr.h"

#include "calcweave/dictionary_calls.h"
#include "calcweave/variable_dictionary_registry.h"

TX_IMPLEMENT_DYNCREATE(TXBreakVarDescr, TXCalcObject)
TX_IMPLEMENT_DYNCREATE(TXBreakDescriptor, TXCalcObject)

TXBreakVarDescr::TXBreakVarDescr() = default;

TXBreakVarDescr::~TXBreakVarDescr() {
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  (void)RemoveAllValues();
}

TXSuccess TXBreakVarDescr::Init(TXVariableDictionnary* dictionary, TXVariable variable) {
  m_pDictionary = dictionary;
  txcalc::TakeUse(m_pDictionary, variable);
  m_nVariable = variable;
  m_nKind = 1;
  return TXSuccess::Success();
}

TXBreakVarDescr* TXBreakVarDescr::Clone() const {
  auto* c = new TXBreakVarDescr;
  c->m_nKind = m_nKind;
  // Bind registers a use for the copy itself, so the original and the copy can be destroyed in
  // either order.
  c->Bind(m_nVariable, m_pDictionary);
  for (int i = 0; i < GetValueCount(); ++i)
    (void)c->AddValue(*m_values[static_cast<size_t>(i)], m_option1.GetAt(i), m_option2.GetAt(i), m_option3.GetAt(i));
  return c;
}

// Without a dictionary nothing changes. A variable the dictionary refuses leaves the entry with
// none, as the former one has already been released.
void TXBreakVarDescr::SetVariable(TXVariable variable) {
  if (!m_pDictionary) return;
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  m_nVariable = kTXNoVariable;
  if (txcalc::TakeUse(m_pDictionary, variable)) m_nVariable = variable;
}

bool TXBreakVarDescr::Bind(TXVariable variable, TXVariableDictionnary* dictionary) {
  // The variable held so far was registered in the former dictionary.
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  m_pDictionary = dictionary;
  m_nVariable = kTXNoVariable;
  // On refusal the new dictionary stays bound, but the entry holds no variable.
  if (!txcalc::TakeUse(m_pDictionary, variable)) return false;
  m_nVariable = variable;
  return true;
}

void TXBreakVarDescr::GetName(TXString& text) const { text.Format("Variable%l", static_cast<int64_t>(m_nVariable)); }

// The entry still owns the value. Each value is allocated separately, so the pointer survives
// later calls of AddValue and ends when that value is removed.
const TXTypedValue* TXBreakVarDescr::GetValue(int position) const {
  if (position < 0 || position >= GetValueCount()) return nullptr;
  return m_values[static_cast<size_t>(position)].get();
}

// The value is copied and appended without a check for duplicates.
TXSuccess TXBreakVarDescr::AddValue(const TXTypedValue& value, uint8_t option1, uint8_t option2, uint8_t option3) {
  m_values.push_back(std::make_unique<TXTypedValue>(value));
  m_option1.Add(option1);
  m_option2.Add(option2);
  m_option3.Add(option3);
  return TXSuccess::Success();
}

TXSuccess TXBreakVarDescr::RemoveValue(int position) {
  if (position >= 0 && position < GetValueCount()) m_values.erase(m_values.begin() + position);
  m_option1.RemoveAt(position);
  m_option2.RemoveAt(position);
  m_option3.RemoveAt(position);
  return TXSuccess::Success();
}

TXSuccess TXBreakVarDescr::RemoveAllValues() {
  // Going from the last position down keeps the remaining positions valid and avoids shifting
  // elements.
  for (int i = GetValueCount() - 1; i >= 0; --i) (void)RemoveValue(i);
  return TXSuccess::Success();
}

// The dictionary is not written; SerializeIn takes the registered one in its place.
TXSuccess TXBreakVarDescr::SerializeOut(TXArchiveOut& ar) {
  ar.WriteShort(m_nKind);
  ar << m_nVariable;
  ar << static_cast<uint32_t>(m_values.size());
  for (const auto& v : m_values)
    if (v->SerializeOut(ar).Failed()) return TXSuccess::Failure();
  if (m_option1.SerializeOut(ar).Failed() || m_option2.SerializeOut(ar).Failed() ||
      m_option3.SerializeOut(ar).Failed())
    return TXSuccess::Failure();
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXBreakVarDescr::SerializeIn(TXArchiveIn& ar) {
  // The release has to come before the dictionary pointer is replaced, since the use was
  // registered in the former dictionary.
  txcalc::ReleaseUse(m_pDictionary, m_nVariable);
  m_nVariable = kTXNoVariable;
  m_pDictionary = TXGetVariableDictionary();
  m_nKind = ar.ReadShort();
  uint32_t variable = 0;
  ar >> variable;
  if (!ar.IsValid()) return TXSuccess::Failure();
  m_nVariable = variable;
  txcalc::TakeUse(m_pDictionary, m_nVariable);

  // A value takes at least its 16-bit kind.
  uint32_t n = ar.ReadCount(2);
  // Values and options are read into locals and taken over only when complete. A failure from here
  // on leaves the former values and options in place, while the kind and variable are already the
  // ones read.
  std::vector<std::unique_ptr<TXTypedValue>> values;
  for (uint32_t i = 0; i < n && ar.IsValid(); ++i) {
    auto v = std::make_unique<TXTypedValue>();
    if (v->SerializeIn(ar).Failed()) break;
    values.push_back(std::move(v));
  }
  TXByteArray o1, o2, o3;
  if (!ar.IsValid() || o1.SerializeIn(ar).Failed() || o2.SerializeIn(ar).Failed() || o3.SerializeIn(ar).Failed())
    return TXSuccess::Failure();
  const int count = static_cast<int>(values.size());
  // Each value needs one byte in every option array, because Clone reads all three at the value's
  // position. Three values with options of 3, 3 and 2 bytes are rejected.
  if (o1.GetSize() != count || o2.GetSize() != count || o3.GetSize() != count) {
    ar.SetFailed("break values and their options differ in count");
    return TXSuccess::Failure();
  }
  m_values.swap(values);
  m_option1.Copy(o1);
  m_option2.Copy(o2);
  m_option3.Copy(o3);
  return TXSuccess::Success();
}

TXBreakDescriptor::TXBreakDescriptor() = default;
TXBreakDescriptor::~TXBreakDescriptor() = default;

TXSuccess TXBreakDescriptor::Init() {
  // This replaces the flags as a whole and leaves existing entries alone.
  m_nFlags = kInitBit;
  return TXSuccess::Success();
}

TXBreakDescriptor* TXBreakDescriptor::Clone() const {
  auto* c = new TXBreakDescriptor;
  c->m_nFlags = m_nFlags;
  for (int i = 0; i < m_entries.GetSize(); ++i) {
    const TXBreakVarDescr* e = m_entries.GetAt(i);
    // Null entries are copied as null, so positions match in both descriptors.
    c->m_entries.Add(e ? e->Clone() : nullptr);
  }
  return c;
}

TXSuccess TXBreakDescriptor::Clear() {
  m_entries.RemoveAll();  // last first
  return TXSuccess::Success();
}

TXSuccess TXBreakDescriptor::CollectVariables(TXDWordArray& variables) const {
  // Variables are appended to what the array already holds, in entry order and with repeats kept.
  for (int i = 0; i < m_entries.GetSize(); ++i)
    if (const TXBreakVarDescr* e = m_entries.GetAt(i)) variables.Add(e->GetVariable());
  return TXSuccess::Success();
}

// If several entries hold the variable, the first one is answered, and ChangeVariable therefore
// alters just that one.
int TXBreakDescriptor::IndexOf(TXVariable variable) const {
  for (int i = 0; i < m_entries.GetSize(); ++i) {
    const TXBreakVarDescr* e = m_entries.GetAt(i);
    if (e && e->GetVariable() == variable) return i;
  }
  return -1;
}

TXSuccess TXBreakDescriptor::ChangeVariable(TXVariable oldVariable, TXVariable newVariable) {
  int i = IndexOf(oldVariable);
  if (i < 0) return TXSuccess::Failure();
  // The entry keeps its values and options; only the variable they belong to changes.
  m_entries.GetAt(i)->SetVariable(newVariable);
  return TXSuccess::Success();
}

TXSuccess TXBreakDescriptor::RemoveAt(int position) {
  // Deleting the entry runs its destructor, which releases the variable's use in the dictionary.
  delete m_entries.DetachAt(position);
  return TXSuccess::Success();
}

TXSuccess TXBreakDescriptor::SerializeOut(TXArchiveOut& ar) {
  if (m_entries.SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << m_nFlags;
  return TXSuccess::From(ar.IsOk());
}

// Entries come before the flags, as in SerializeOut. If the entries fail to load, the flags keep
// their former value.
TXSuccess TXBreakDescriptor::SerializeIn(TXArchiveIn& ar) {
  if (m_entries.SerializeIn(ar).Failed()) return TXSuccess::Failure();
  ar >> m_nFlags;
  return TXSuccess::From(ar.IsValid());
}
