#include "layoutcore/model/value_creator.h"

#include "calcweave/variable_dictionary_registry.h"
#include "dataforge/dictionary/variable_dictionnary.h"
#include "fndkit/archive.h"

TX_IMPLEMENT_DYNCREATE(TXValueCreator, TXFirst)

TXValueCreator::~TXValueCreator() { ReleaseVariable(); }

TXSuccess TXValueCreator::Init(TXVariableDictionnary* dictionary) {
  m_pDictionary = dictionary;
  return TXSuccess::Success();
}

void TXValueCreator::ReleaseVariable() {
  if (m_nVariable != 0 && m_bUseTaken && m_pDictionary) m_pDictionary->ReleaseUse(m_nVariable);
  m_nVariable = 0;
  m_bUseTaken = false;
}

void TXValueCreator::SetType(int kind) {
  if (m_nVariable != 0 && kind != kVariableName && kind != kVariableValue) ReleaseVariable();
  m_nKind = static_cast<uint32_t>(kind);
}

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
  return copy;
}

TXSuccess TXValueCreator::SerializeOut(TXArchiveOut& ar) {
  if (m_nKind == kOleObject) {
    ar.SetFailed("value creator: embedded objects cannot be stored yet");
    return TXSuccess();
  }
  ar << static_cast<uint16_t>(m_nKind) << m_text << m_nVariable;
  if (m_nKind == kPicture || m_nKind == kPicture2) ar << m_pictureFile;
  return TXSuccess::From(ar.IsOk());
}

TXSuccess TXValueCreator::SerializeIn(TXArchiveIn& ar) {
  uint16_t kind = 0;
  uint32_t variable = 0;
  ar >> kind >> m_text >> variable;
  if (!ar.IsValid()) return TXSuccess();
  if (kind == kOleObject) {
    ar.SetFailed("value creator: embedded objects cannot be read yet");
    return TXSuccess();
  }
  ReleaseVariable();
  m_nKind = kind;
  m_pDictionary = TXGetVariableDictionary();
  // A stored variable is kept even when the dictionary does not know it.
  m_nVariable = variable;
  m_bUseTaken = variable != 0 && m_pDictionary && m_pDictionary->TakeUse(variable);
  if (kind == kPicture || kind == kPicture2) ar >> m_pictureFile;
  return TXSuccess::From(ar.IsValid());
}
