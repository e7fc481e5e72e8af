/*
 * Keeps the map from class names to runtime-class records, and answers creation, derivation and
 * exception texts. Register fills the map and FromName looks names up in it, both under one mutex.
 * The map holds bare pointers, so a registered record must stay alive as long as lookups can
 * happen.
 */
#include "mfc/object.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct Registry {
  std::mutex mu;
  std::map<std::string, const CRuntimeClass*> byName;
};

Registry& R() {
  // Made on first use, because records register from static initialisers in several source files,
  // whose order is not fixed. It is not deleted, so it stays usable while statics are destroyed.
  static auto* r = new Registry();
  return *r;
}

}  // namespace

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  // The walk starts at this record, so a class counts as derived from itself. Records are compared
  // by address, not by name.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
  if (!className) return nullptr;
  std::lock_guard lk(R().mu);
  auto it = R().byName.find(className);
  return it == R().byName.end() ? nullptr : it->second;
}

void CRuntimeClass::Register(const CRuntimeClass* rc) {
  if (!rc || !rc->m_lpszClassName) return;
  std::lock_guard lk(R().mu);
  R().byName.emplace(rc->m_lpszClassName, rc);
}

const char* CArchiveException::what() const noexcept {
  switch (m_cause) {
    case endOfFile:
      return "archive: unexpected end of data";
    case badIndex:
      return "archive: bad object reference";
    case badClass:
      return "archive: unknown or unexpected class";
    case badSchema:
      return "archive: unsupported schema";
    default:
      return "archive error";
  }
}
