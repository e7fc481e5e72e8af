#pragma once
// TXFirst, the root of every model object, and runtime-class records.
//
// Every persistent class declares itself with TX_DECLARE_DYNCREATE in its
// body and TX_IMPLEMENT_DYNCREATE(Class, Base) in one .cpp; the record is
// registered by a static initialiser, so archives can create the class by
// name. Abstract classes use TX_DECLARE_DYNAMIC / TX_IMPLEMENT_DYNAMIC: they
// take part in IsKindOf but cannot be created by name.
//
//   class TXThing : public TXFirst {
//     TX_DECLARE_DYNCREATE(TXThing)
//    public:
//     TXSuccess SerializeIn(TXArchiveIn& ar) override;
//     TXSuccess SerializeOut(TXArchiveOut& ar) override;
//   };
//   TX_IMPLEMENT_DYNCREATE(TXThing, TXFirst)          // in thing.cpp
//
//   TXFirst* p = TXRuntimeClass::FromName("TXThing")->CreateObject();

#include <cstdint>
#include <string_view>
#include <vector>

#include "fndkit/success.h"

class TXFirst;
class TXArchiveIn;
class TXArchiveOut;

struct TXRuntimeClass {
  const char* m_lpszClassName;
  uint32_t m_nObjectSize;
  TXFirst* (*m_pfnCreateObject)();  // null for abstract classes
  const TXRuntimeClass* m_pBaseClass;

  // A new object of this class, or null when it cannot be created.
  TXFirst* CreateObject() const;
  // True when this class is `base` or derives from it.
  bool IsDerivedFrom(const TXRuntimeClass* base) const;

  // The registered class of that name, or null.
  static const TXRuntimeClass* FromName(std::string_view name);
  // Names of every registered class (for diagnostics and tests).
  static std::vector<const TXRuntimeClass*> All();
};

namespace txfndkit {
// Called by every TXFirst's destructor: the archives reading on this thread
// forget an object of theirs that dies while they are open.
void NotifyFirstDestroyed(const TXFirst* object);

// Registers a record for the lifetime of the object (a module's classes leave
// the registry when the module is unloaded). A second class of an existing
// name does not replace the first.
class RuntimeClassRegistrar {
 public:
  explicit RuntimeClassRegistrar(const TXRuntimeClass* rc);
  ~RuntimeClassRegistrar();
  RuntimeClassRegistrar(const RuntimeClassRegistrar&) = delete;
  RuntimeClassRegistrar& operator=(const RuntimeClassRegistrar&) = delete;

 private:
  const TXRuntimeClass* m_rc;
};
}  // namespace txfndkit

class TXFirst {
 public:
  TXFirst() = default;
  TXFirst(const TXFirst&) = default;
  TXFirst& operator=(const TXFirst&) = default;
  virtual ~TXFirst();

  // Root operations of the foundation library; no-ops by default.
  virtual void AssertValid() const;
  virtual void Dump() const;
  virtual TXBool IsSerializable() const;
  virtual const TXRuntimeClass* GetRuntimeClass() const;
  virtual TXBool IsPersistent() const;
  // Stored form. The defaults read and write nothing and succeed.
  virtual TXSuccess SerializeIn(TXArchiveIn& ar);
  virtual TXSuccess SerializeOut(TXArchiveOut& ar);
  // The common operation; answers success unless a class says otherwise.
  virtual TXSuccess Common();

  bool IsKindOf(const TXRuntimeClass* rc) const;
  static const TXRuntimeClass* GetThisClass();

  uint8_t m_bFlag = 1;  // set to 1 by construction; read by the bus record
};

#define TX_RUNTIME_CLASS(cls) (cls::GetThisClass())

#define TX_DECLARE_DYNAMIC(cls)                           \
 public:                                                  \
  static const TXRuntimeClass* GetThisClass();            \
  const TXRuntimeClass* GetRuntimeClass() const override; \
                                                          \
 private:

#define TX_DECLARE_DYNCREATE(cls)                         \
 public:                                                  \
  static const TXRuntimeClass* GetThisClass();            \
  const TXRuntimeClass* GetRuntimeClass() const override; \
  static TXFirst* CreateObject();                         \
                                                          \
 private:

#define TX_IMPLEMENT_RUNTIMECLASS_(cls, base, create)                                              \
  const TXRuntimeClass* cls::GetThisClass() {                                                      \
    static const TXRuntimeClass rc{#cls, static_cast<uint32_t>(sizeof(cls)), create,              \
                                   base::GetThisClass()};                                          \
    return &rc;                                                                                    \
  }                                                                                                \
  const TXRuntimeClass* cls::GetRuntimeClass() const { return cls::GetThisClass(); }               \
  static const ::txfndkit::RuntimeClassRegistrar tx_registrar_##cls(cls::GetThisClass());

#define TX_IMPLEMENT_DYNAMIC(cls, base) TX_IMPLEMENT_RUNTIMECLASS_(cls, base, nullptr)

#define TX_IMPLEMENT_DYNCREATE(cls, base)              \
  TXFirst* cls::CreateObject() { return new cls(); }   \
  TX_IMPLEMENT_RUNTIMECLASS_(cls, base, &cls::CreateObject)
