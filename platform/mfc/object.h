#pragma once
// The class library's object root: CObject with runtime-class records that
// tell an object's class, test derivation and create objects by class name
// (what archives need to read an object back), and the exceptions the
// library raises.
//
//   class CTXOleClientItem : public COleClientItem {
//     DECLARE_SERIAL(CTXOleClientItem)
//     ...
//   };
//   IMPLEMENT_SERIAL(CTXOleClientItem, COleClientItem, 1)
//
//   CObject* o = CRuntimeClass::FromName("CTXOleClientItem")->CreateObject();
//
// Exceptions are thrown by value (catch by reference), not as heap
// pointers: nothing has to remember to delete them.

#include <exception>

#include "win32/win_types.h"

class CObject;
class CArchive;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // Null when the class is not dynamically creatable.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
  // A registered class by name (registered by the IMPLEMENT_ macros), or null.
  static const CRuntimeClass* FromName(const char* className);
  // Registration at static initialisation; a name registered twice keeps
  // the first record.
  static void Register(const CRuntimeClass* rc);
};

class CObject {
 public:
  virtual ~CObject() = default;
  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  bool IsKindOf(const CRuntimeClass* rc) const { return GetRuntimeClass()->IsDerivedFrom(rc); }
  bool IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }
  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name) \
 public:                      \
  static const CRuntimeClass class##name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(name) DECLARE_DYNCREATE(name)

#define TX_IMPLEMENT_RUNTIMECLASS(name, base, schema, create)                                               \
  const CRuntimeClass name::class##name = {#name, static_cast<int>(sizeof(name)), schema, create,           \
                                           RUNTIME_CLASS(base)};                                            \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }                        \
  static const bool tx_registered_##name = (CRuntimeClass::Register(RUNTIME_CLASS(name)), true);

#define IMPLEMENT_DYNAMIC(name, base) TX_IMPLEMENT_RUNTIMECLASS(name, base, 0xFFFF, nullptr)
#define IMPLEMENT_DYNCREATE(name, base)                  \
  CObject* name::CreateObject() { return new name; }     \
  TX_IMPLEMENT_RUNTIMECLASS(name, base, 0xFFFF, name::CreateObject)
#define IMPLEMENT_SERIAL(name, base, schema)             \
  CObject* name::CreateObject() { return new name; }     \
  TX_IMPLEMENT_RUNTIMECLASS(name, base, schema, name::CreateObject)

class CException : public std::exception {
 public:
  const char* what() const noexcept override { return "class library exception"; }
};

class CMemoryException : public CException {
 public:
  const char* what() const noexcept override { return "out of memory"; }
};

class CArchiveException : public CException {
 public:
  enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(Cause cause = generic) : m_cause(cause) {}
  const char* what() const noexcept override;
  Cause m_cause;
};

class COleException : public CException {
 public:
  explicit COleException(LONG sc) : m_sc(sc) {}
  const char* what() const noexcept override { return "OLE error"; }
  LONG m_sc;
};
