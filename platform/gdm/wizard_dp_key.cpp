/*
 * Creates a data provider from a wizard key and fills in its definition in a second call. The two
 * steps are linked by the provider's name: the first reports it, the second looks it up in the
 * manager.
 */
#include "gdm/wizard_dp_key.h"

#include <memory>

#include "gdm/data_provider.h"
#include "gdm/general_data_manager.h"

TXSuccess TXCreateDataProviderFromKey(TXGeneralDataManager& manager, const TXWizardDPKey& key, TXString& name) {
  // The third word is read as a list address in any mode, so it must be 0 or point to a live list.
  const auto* list = reinterpret_cast<const TXDPParameterList*>(key.m_word3);
  if (key.m_mode == "READ31" && (!list || list->m_technique != key.m_technique)) return TXSuccess::Failure();
  if (key.m_technique != "DPASCC" && key.m_technique != "DPQTC") return TXSuccess::Failure();
  std::unique_ptr<TXDataProvider> provider = TXDataProvider::Create(key.m_technique);
  if (!provider) return TXSuccess::Failure();
  // The name is set before the manager takes ownership; afterwards the provider is reached only
  // through the returned pointer.
  if (list) provider->SetName(list->m_name);
  TXDataProvider* added = manager.AddProvider(std::move(provider));
  if (!added) return TXSuccess::Failure();
  name = added->GetName();
  return TXSuccess::Success();
}

TXSuccess TXInitDataProviderFromList(TXGeneralDataManager& manager, const TXString& name,
                                     const TXDPParameterList& list) {
  TXDataProvider* provider = manager.FindProvider(name);
  if (!provider || list.m_technique != provider->GetTypeCode() ||
      list.m_columnNames.size() != list.m_columnTypes.size())
    return TXSuccess::Failure();
  provider->SetPath(list.m_path);
  // The two techniques use different parts of the list; declared columns are stored only for
  // "DPASCC".
  if (list.m_technique == "DPQTC") {
    if (list.m_prompts.size() != list.m_answers.size()) return TXSuccess::Failure();
    provider->SetSql(list.m_sql);
    provider->SetConnection(list.m_connection);
    provider->SetDomainId(list.m_domainId);
    provider->GetPrompts() = list.m_prompts;
    provider->GetAnswers() = list.m_answers;
    return TXSuccess::Success();
  }
  provider->GetDeclaredNames() = list.m_columnNames;
  provider->GetDeclaredTypes().assign(list.m_columnTypes.begin(), list.m_columnTypes.end());
  return TXSuccess::Success();
}
