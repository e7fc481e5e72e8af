/*
 * Holds what a cell shows: a kind plus text, a variable, a picture file or an embedded object. The
 * variable and the object are both use-counted, and the setters, SetType and the destructor give
 * back uses through ReleaseVariable and ReleaseOleItem. m_bUseTaken records whether the dictionary
 * granted a use, because a variable number can be held without one.
 */
#include "layoutcore/model/value_creator.h"

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"
#include "layoutcore/document/ole_client_item.h"
#include "layoutcore/document/report.h"
#include "layoutcore/model/cell_fmt.h"

TX_IMPLEMENT_DYNCREATE(TXValueCreator, TXFirst)

TXValueCreator::~TXValueCreator() {
  ReleaseVariable();
  ReleaseOleItem();
}

void TXValueCreator::SetOleItem(CTXOleClientItem* item) {
  if (item) item->AddUse();  // first, so re-setting the held item keeps it alive
  ReleaseOleItem();
  m_pOleItem = item;
}

void TXValueCreator::ReleaseOleItem() {
  CTXOleClientItem* item = m_pOleItem;
  // Cleared before the release, so this holder no longer points at the item if the last use goes
  // and it is deleted.
  m_pOleItem = nullptr;
  if (item && item->Release() == 0) item->Delete(TRUE);
}

void TXValueCreator::RebindOleItem(TXCellFmt* cell, bool useLoadDocument) {
  if (m_nKind != static_cast<uint32_t>(kOleObject) || !m_pOleItem) return;
  TXReportInterface* report = cell ? cell->GetReport() : nullptr;
  // Cloned while the old item is still held, since releasing it first could delete the source. If
  // cloning fails, the holder ends up with no item.
  CTXOleClientItem* clone =
      TXCloneOleItem(*m_pOleItem, TXOleDocumentFor(report, useLoadDocument), dynamic_cast<_TXReport*>(report));
  // The old item loses this holder's use; it lives on with its other holders.
  ReleaseOleItem();
  if (clone) SetOleItem(clone);
}

TXSuccess TXValueCreator::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  return TXSuccess::Success();
}

void TXValueCreator::ReleaseVariable() {
  // Only a granted use is returned; a number kept without one is just forgotten.
  if (m_nVariable != 0 && m_bUseTaken && m_pDictionary) m_pDictionary->ReleaseUse(m_nVariable);
  m_nVariable = 0;
  m_bUseTaken = false;
}

void TXValueCreator::SetType(int kind) {
  if (m_nKind == static_cast<uint32_t>(kOleObject) && kind != kOleObject) ReleaseOleItem();
  // Switching between the name and value kinds keeps the variable and its use; any other kind
  // drops them.
  if (m_nVariable != 0 && kind != kVariableName && kind != kVariableValue) ReleaseVariable();
  m_nKind = static_cast<uint32_t>(kind);
}

// Returns true on refusal, when the dictionary is missing or grants no use, and the variable is
// then 0. Clearing with 0 returns false.
bool TXValueCreator::SetVariable(uint32_t variable) {
  ReleaseVariable();
  if (variable == 0) return false;
  if (!m_pDictionary || !m_pDictionary->TakeUse(variable)) return true;
  m_nVariable = variable;
  m_bUseTaken = true;
  return false;
}

void TXValueCreator::Bind(uint32_t variable, TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  m_nVariable = variable;
  m_bUseTaken = false;
  // 0xFFFFFFFF is kept as the variable but never registered, whereas an ordinary number that is
  // refused becomes 0.
  if (variable == 0 || variable == 0xFFFFFFFFu) return;
  m_bUseTaken = dictionary && dictionary->TakeUse(variable);
  if (!m_bUseTaken) m_nVariable = 0;
}

uint32_t TXValueCreator::GetVariable() const {
  return m_nKind == kVariableName || m_nKind == kVariableValue ? m_nVariable : 0;
}

TXValueCreator* TXValueCreator::Copy(TXCellFmt* owner) const {
  auto* copy = new TXValueCreator(owner);
  if (!copy->Init(m_pDictionary).Succeeded()) {
    delete copy;
    return nullptr;
  }
  copy->m_nKind = m_nKind;
  copy->m_text = m_text;
  copy->SetVariable(m_nVariable);
  copy->m_nIndex = m_nIndex;
  copy->m_pictureFile = m_pictureFile;
  // The copy shares the same item and takes its own use of it; no clone is made.
  copy->SetOleItem(m_pOleItem);
  return copy;
}

TXSuccess TXValueCreator::SerializeOut(TXArchiveOut& ar) {
  if (m_nKind == kOleObject) {
    if (!m_pOleItem) {
      // Writing the kind without its block would make the form unreadable.
      ar.SetFailed("value creator: an embedded-object cell holds no item");
      return TXSuccess::Failure();
    }
    m_text = m_pOleItem->GetItemName();
  }
  // Writes the raw member, not GetVariable(), which would give 0 for kinds other than name and
  // value.
  ar << static_cast<uint16_t>(m_nKind) << m_text << m_nVariable;
  if (m_nKind == kOleObject && !TXWriteOleItem(ar, *m_pOleItem)) return TXSuccess::Failure();
  if (m_nKind == kPicture || m_nKind == kPicture2) ar << m_pictureFile;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXValueCreator::SerializeIn(TXArchiveIn& ar) {
  uint16_t kind = 0;
  uint32_t variable = 0;
  ar >> kind >> m_text >> variable;
  if (!ar.IsValid()) return TXSuccess::Failure();
  CTXOleClientItem* item = nullptr;
  if (kind == kOleObject && !(item = TXReadOleItem(ar))) return TXSuccess::Failure();
  // Has to run while m_pDictionary still names the dictionary that granted the old use.
  ReleaseVariable();
  SetOleItem(item);
  m_nKind = kind;
  m_pDictionary = TXGetVariableDictionary();
  // A stored variable is kept even when the dictionary does not know it.
  m_nVariable = variable;
  // When no use is granted the flag stays false, so a later ReleaseVariable returns nothing for
  // the kept number.
  m_bUseTaken = variable != 0 && m_pDictionary && m_pDictionary->TakeUse(variable);
  if (kind == kPicture || kind == kPicture2) ar >> m_pictureFile;
  return TXSuccess::From(ar.IsValid());
}
