#pragma once
// TXDataManager: the data manager of a document, and TXStoreHolder, which
// gives the document's local result store.
//
// The data manager gives the store holder and the variable dictionary (the
// dictionary is not owned here; null until one is set). The store holder
// owns the store and gives its identity as an integer.
//
//   TXDataManager dm;
//   TXLocalResultStore* ldb = dm.GetStoreHolder()->GetStore();
//   int64_t id = dm.GetStoreHolder()->GetStoreId();

#include <cstdint>
#include <memory>

#include "dataforge/local_result_store.h"

class TXVariableDictionnary;

class TXStoreHolder {
 public:
  TXStoreHolder() : m_store(std::make_unique<TXLocalResultStore>()) {}
  TXLocalResultStore* GetStore() const { return m_store.get(); }
  // The store's identity; 0 without a store.
  int64_t GetStoreId() const { return m_store ? m_store->GetId() : 0; }

 private:
  std::unique_ptr<TXLocalResultStore> m_store;
};

class TXDataManager {
 public:
  TXStoreHolder* GetStoreHolder() { return &m_holder; }
  TXVariableDictionnary* GetDictionary() const { return m_dictionary; }
  void SetDictionary(TXVariableDictionnary* dictionary) { m_dictionary = dictionary; }

 private:
  TXStoreHolder m_holder;
  TXVariableDictionnary* m_dictionary = nullptr;
};
