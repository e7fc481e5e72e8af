/*
 * Chooses one item of an ordered list by the value of a formula, and reads and writes the list
 * with its formula. The alerter binds its formula text to a dictionary variable; Evaluate reads
 * that variable's computed value and takes it as a position among the items. Alerter and items
 * hold counted uses of dictionary variables, which their destructors give back, so the dictionary
 * must outlive them. It must also be set before any variable id is, since without one no use is
 * counted.
 */
#include "layoutcore/document/alerter.h"

#include <memory>

#include "calcweave/computed_block.h"
#include "calcweave/variable_dictionary_registry.h"
#include "cubestore/typed_value.h"
#include "dataforge/dictionary/formula_error.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "layoutaid/border.h"
#include "layoutaid/border_group.h"
#include "layoutaid/cell_style.h"

TX_IMPLEMENT_DYNCREATE(TXAlerterItem, TXFirst)
TX_IMPLEMENT_DYNCREATE(TXAlerter, TXFirst)

namespace {

// Archives at this version or lower hold item styles whose fill pattern
// predates the colour flags.
constexpr double kOldItemStyleVersion = 1.013;

// Id 0 stands for no variable, so callers may pass it, or a null dictionary, without a test of
// their own.
void Take(TXVariableDictionnary* dictionary, uint32_t v) {
  if (dictionary && v) dictionary->TakeUse(v);
}
void Release(TXVariableDictionnary* dictionary, uint32_t v) {
  if (dictionary && v) dictionary->ReleaseUse(v);
}

bool ValidOperator(int op) { return op >= TXAlerterItem::kNone && op <= TXAlerterItem::kLessOrEqual; }

}  // namespace

// ---------------------------------------------------------------------------
// TXAlerterItem

TXAlerterItem::TXAlerterItem() = default;

TXAlerterItem::~TXAlerterItem() {
  Release(m_dictionary, m_replacement);
  delete m_style;
}

// Replaces any style held with a new default one, whose borders all get the two lowest flag bits
// set; their other flags stay.
bool TXAlerterItem::InitDictionary(TXVariableDictionnary* dictionary) {
  if (!dictionary) return false;
  m_dictionary = dictionary;
  delete m_style;
  m_style = new TXCellStyle();
  TXBorderGroup* borders = m_style->GetBorderGroup();
  // The number of border levels is not asked for: the loop ends at the first level where none of
  // the four sides has a border.
  for (int level = 0;; ++level) {
    bool any = false;
    for (TXBorderSide side : {kTXBorderTop, kTXBorderBottom, kTXBorderLeft, kTXBorderRight}) {
      if (TXBorder* b = borders->GetPtrBorder(side, level)) {
        b->SetFlags(static_cast<uint8_t>(b->GetFlags() | 0x03));
        any = true;
      }
    }
    if (!any) break;
  }
  return true;
}

void TXAlerterItem::SetStyle(const TXCellStyle* style) {
  if (!style) return;
  // Copied before the old style is deleted, so the item's own style may be passed in.
  auto* copy = new TXCellStyle(*style);
  delete m_style;
  m_style = copy;
}

TXAlerterItem* TXAlerterItem::Clone() const {
  auto copy = std::make_unique<TXAlerterItem>();
  // The dictionary comes first, so that SetReplacementFormula counts the copy's own use of the
  // formula. An item without a dictionary cannot be cloned and gives null.
  if (!copy->InitDictionary(m_dictionary)) return nullptr;
  copy->SetStyle(m_style);
  copy->SetReplacementFormula(m_replacement);
  copy->m_kind = m_kind;
  copy->m_valueType = m_valueType;
  copy->SetOperators(m_operator1, m_value1, m_operator2, m_value2);
  return copy.release();
}

void TXAlerterItem::SetOperators(int operator1, const TXString& value1, int operator2, const TXString& value2) {
  m_operator1 = operator1;
  m_value1 = value1;
  m_operator2 = operator2;
  m_value2 = value2;
}

void TXAlerterItem::SetReplacementFormula(uint32_t formula) {
  // Taken before the old one is released: setting the same formula again must not drop its last
  // use in between.
  Take(m_dictionary, formula);
  Release(m_dictionary, m_replacement);
  m_replacement = formula;
}

TXSuccess TXAlerterItem::SerializeOut(TXArchiveOut& ar) {
  // The order and the 16-bit widths are the archive's format; SerializeIn must read them the same
  // way.
  ar << static_cast<uint16_t>(m_kind) << static_cast<uint16_t>(m_valueType)
     << static_cast<uint16_t>(m_operator1) << m_value1 << static_cast<uint16_t>(m_operator2) << m_value2;
  ar.WriteObject(m_style);
  ar << m_replacement;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXAlerterItem::SerializeIn(TXArchiveIn& ar) {
  // Everything is read into locals first, so a failed read or an unknown operator leaves the item
  // as it was.
  uint16_t kind = 0, type = 0, op1 = 0, op2 = 0;
  TXString value1, value2;
  ar >> kind >> type >> op1 >> value1 >> op2 >> value2;
  TXCellStyle* style = nullptr;
  ar.ReadObjectAs(style, true);
  // Owns the style read, so that the failing returns below free it.
  std::unique_ptr<TXCellStyle> held(style);
  uint32_t replacement = 0;
  ar >> replacement;
  if (!ar.IsValid()) return TXSuccess::Failure();
  if (!ValidOperator(op1) || !ValidOperator(op2)) {
    ar.SetFailed("alerter item: unknown comparison");
    return TXSuccess::Failure();
  }
  if (held && !ar.VersionAbove(kOldItemStyleVersion)) held->ResetPatternFromColorFlags();
  // The old formula must be released in the old dictionary, before the pointer changes. With the
  // id at 0, SetReplacementFormula further down has nothing to release in the new one.
  Release(m_dictionary, m_replacement);
  m_replacement = 0;
  m_dictionary = TXGetVariableDictionary();
  m_kind = kind;
  m_valueType = type;
  SetOperators(op1, value1, op2, value2);
  delete m_style;
  m_style = held.release();
  SetReplacementFormula(replacement);
  return TXSuccess::Success();
}

// ---------------------------------------------------------------------------
// TXAlerterItemList

void TXAlerterItemList::SetDictionaryAll(TXVariableDictionnary* dictionary) {
  m_dictionary = dictionary;
  for (int i = 0; i < GetSize(); ++i)
    if (TXAlerterItem* item = GetAt(i)) item->SetDictionary(dictionary);
}

// Deletes the item whether or not it is in the list, and clears the caller's pointer so that it
// does not dangle.
void TXAlerterItemList::Remove(TXAlerterItem*& item) {
  if (!item) return;
  const int i = Find(item);
  if (i >= 0) {
    RemoveAt(i);  // deletes it
  } else {
    delete item;
  }
  item = nullptr;
}

// ---------------------------------------------------------------------------
// TXAlerter

TXAlerter::TXAlerter() = default;

TXAlerter::~TXAlerter() {
  // The items release their formulas while the dictionary still lives.
  m_items.RemoveAll();
  Release(m_dictionary, m_variable);
  Release(m_dictionary, m_formulaVariable);
}

bool TXAlerter::InitDictionary(TXVariableDictionnary* dictionary) {
  if (!dictionary) return false;
  m_dictionary = dictionary;
  m_items.SetDictionary(dictionary);
  return true;
}

// Unlike InitDictionary, this also reaches the items already in the list. Use counts are not
// touched.
void TXAlerter::SetDictionaryAll(TXVariableDictionnary* dictionary) {
  if (!dictionary) return;
  m_dictionary = dictionary;
  m_items.SetDictionaryAll(dictionary);
}

void TXAlerter::Assign(const TXAlerter* other) {
  // Assigning to itself must stop here, since RemoveAll below would empty the very list being
  // copied.
  if (!other || other == this) return;
  // The ids are counted in this alerter's own dictionary, which is not replaced by the other's.
  // Taking comes before releasing because both alerters may hold the same ids.
  Take(m_dictionary, other->m_variable);
  Take(m_dictionary, other->m_formulaVariable);
  Release(m_dictionary, m_variable);
  Release(m_dictionary, m_formulaVariable);
  m_id = other->m_id;
  m_variable = other->m_variable;
  m_name = other->m_name;
  m_description = other->m_description;
  m_formula = other->m_formula;
  m_formulaVariable = other->m_formulaVariable;
  m_items.RemoveAll();
  for (int i = 0; i < other->m_items.GetSize(); ++i)
    if (const TXAlerterItem* item = other->m_items.GetAt(i))
      if (TXAlerterItem* copy = item->Clone()) m_items.Add(copy);
}

TXAlerter* TXAlerter::Clone() const {
  auto copy = std::make_unique<TXAlerter>();
  // Assign counts uses in the copy's dictionary, so that has to be set first.
  if (!copy->InitDictionary(m_dictionary)) return nullptr;
  copy->Assign(this);
  return copy.release();
}

void TXAlerter::SetVariable(uint32_t variable) {
  Take(m_dictionary, variable);
  Release(m_dictionary, m_variable);
  m_variable = variable;
}

bool TXAlerter::BindFormulaVariable() {
  // Released and cleared at the start, so each failing return leaves no variable bound.
  Release(m_dictionary, m_formulaVariable);
  m_formulaVariable = 0;
  if (!m_dictionary || m_formula.IsEmpty()) return false;
  // The dictionary's variable of this formula, named or not; else a new one.
  uint32_t v = m_dictionary->FindByFormula(m_formula.str());
  if (!v) {
    TXFormulaError err;
    v = m_dictionary->CreateFormulaVariable(m_formula.str(), TXString(), err);
  }
  // The id is stored only once its use is taken, so that the later release has a use to match.
  if (!v || !m_dictionary->TakeUse(v)) return false;
  m_formulaVariable = v;
  return true;
}

bool TXAlerter::SetFormula(const TXString& text) {
  // The text stays even when the binding fails; false then means that there is a formula text but
  // no variable for it.
  m_formula = text;
  return BindFormulaVariable();
}

// Changes the wording alone: the bound variable stays, and without one the text is refused.
bool TXAlerter::KeepFormulaText(const TXString& text) {
  if (!m_formulaVariable) return false;
  m_formula = text;
  return true;
}

bool TXAlerter::Evaluate(const TXComputedBlock* computed, int32_t p0, int32_t p1, const TXAlerterItem*& item,
                         int32_t index) const {
  // The result tells whether the value could be used, the item whether one was chosen. With three
  // items, 1 gives true and the second item, 3 or -1 gives true and null, and a value neither
  // numeric nor empty gives false.
  item = nullptr;
  if (!computed) return false;
  TXTypedValue value;
  // A failed read leaves an error value, which the kind test below refuses.
  (void)computed->GetValue(m_formulaVariable, p0, p1, value, index);
  switch (value.GetKind()) {
    case kTXValueEmpty: return true;
    case kTXValueLong:
    case kTXValueULong:
    case kTXValueDouble: {
      const int64_t position = value.ToLong();
      if (position >= 0 && position < m_items.GetSize()) item = m_items.GetAt(static_cast<int>(position));
      return true;
    }
    default: return false;
  }
}

TXSuccess TXAlerter::SerializeOut(TXArchiveOut& ar) {
  ar << m_id << m_variable << m_name << m_description;
  if (m_items.SerializeOut(ar).Failed()) return TXSuccess::Failure();
  ar << m_formula << m_formulaVariable;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXAlerter::SerializeIn(TXArchiveIn& ar) {
  // The items read take the current dictionary as theirs.
  TXVariableDictionnary* dictionary = TXGetVariableDictionary();
  int32_t id = -1;
  uint32_t variable = 0, formulaVariable = 0;
  TXString name, description, formula;
  ar >> id >> variable >> name >> description;
  // Read into a list of its own, so that a failure part way leaves this alerter's items in place.
  TXAlerterItemList items;
  if (items.SerializeIn(ar).Failed()) return TXSuccess::Failure();
  ar >> formula >> formulaVariable;
  if (!ar.IsValid()) return TXSuccess::Failure();
  // Both uses go back to the old dictionary before it is replaced. The zeros keep SetVariable and
  // BindFormulaVariable from releasing the old ids in the new one.
  Release(m_dictionary, m_variable);
  Release(m_dictionary, m_formulaVariable);
  m_variable = m_formulaVariable = 0;
  m_dictionary = dictionary;
  m_id = id;
  m_name = name;
  m_description = description;
  m_items.RemoveAll();
  // The items are then moved over from the front one by one, which keeps the order that Evaluate's
  // positions rest on.
  m_items.SetDictionary(dictionary);
  while (items.GetSize() > 0) m_items.Add(items.DetachAt(0));
  m_formula = formula;
  if (dictionary) {
    SetVariable(variable);
    // The stored id is the writer's; the variable is the one of the text.
    BindFormulaVariable();
  } else {
    // With no dictionary there is nothing to count or look up, so the stored ids are kept as read.
    m_variable = variable;
    m_formulaVariable = formulaVariable;
  }
  // A formula that could not be bound does not fail the read: the text is kept and its variable is
  // 0.
  return TXSuccess::Success();
}
