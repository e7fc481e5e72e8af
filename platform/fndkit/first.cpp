/*
 * Keeps one table of class records by name and gives the root class its default behaviour.
 * Registrars put a record in when they are constructed and take it out when they are destroyed; in
 * between, a lookup by name hands out the record, and the record makes the object. The table is
 * reached under its mutex, while kinship is answered by walking base pointers, without the lock.
 */
#include "fndkit/first.h"

#include <map>
#include <mutex>
#include <new>
#include <string>

namespace {
struct Registry {
  std::mutex mu;
  std::map<std::string, const TXRuntimeClass*, std::less<>> byName;
};
Registry& TheRegistry() {
  // Built on first use, so a registrar in another source file can run before this file's own
  // statics.
  static Registry* r = new Registry;  // never destroyed: modules unregister during exit
  return *r;
}
}  // namespace

TXFirst* TXRuntimeClass::CreateObject() const {
  if (!m_pfnCreateObject) return nullptr;
  try {
    // Only running out of memory becomes null; another exception from the constructor reaches the
    // caller.
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool TXRuntimeClass::IsDerivedFrom(const TXRuntimeClass* base) const {
  // Records are compared by address, not by name. A null base matches nothing.
  for (const TXRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

const TXRuntimeClass* TXRuntimeClass::FromName(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const TXRuntimeClass*> TXRuntimeClass::All() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  std::vector<const TXRuntimeClass*> v;
  for (auto& [n, rc] : r.byName) v.push_back(rc);
  return v;
}

namespace txfndkit {
RuntimeClassRegistrar::RuntimeClassRegistrar(const TXRuntimeClass* rc) : m_rc(rc) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  // emplace leaves an existing entry alone, so the first record of a name stays.
  r.byName.emplace(rc->m_lpszClassName, rc);
}

RuntimeClassRegistrar::~RuntimeClassRegistrar() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mu);
  auto it = r.byName.find(m_rc->m_lpszClassName);
  // A registrar whose name was already taken must not remove the first one's record.
  if (it != r.byName.end() && it->second == m_rc) r.byName.erase(it);
}
}  // namespace txfndkit

TXFirst::~TXFirst() { txfndkit::NotifyFirstDestroyed(this); }
void TXFirst::AssertValid() const {}
void TXFirst::Dump() const {}
TXBool TXFirst::IsSerializable() const { return TXTrue; }
TXBool TXFirst::IsPersistent() const { return TXFalse; }
TXSuccess TXFirst::SerializeIn(TXArchiveIn&) { return TXSuccess::Success(); }
TXSuccess TXFirst::SerializeOut(TXArchiveOut&) { return TXSuccess::Success(); }
TXSuccess TXFirst::Common() { return TXSuccess::Success(); }

const TXRuntimeClass* TXFirst::GetThisClass() {
  // The null base pointer ends the walk in IsDerivedFrom.
  static const TXRuntimeClass rc{"TXFirst", static_cast<uint32_t>(sizeof(TXFirst)), nullptr, nullptr};
  return &rc;
}
const TXRuntimeClass* TXFirst::GetRuntimeClass() const { return GetThisClass(); }

bool TXFirst::IsKindOf(const TXRuntimeClass* rc) const { return GetRuntimeClass()->IsDerivedFrom(rc); }

static const txfndkit::RuntimeClassRegistrar tx_registrar_TXFirst(TXFirst::GetThisClass());
