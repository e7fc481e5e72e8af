#pragma once
// The "GDM" engine's commands, as the document engine sends them:
//   1  a new document: a new general data manager over the "GDM" storage;
//   5  a stored document: the same, with its data loaded from the storage;
//   2  release: the manager is deleted and the slot cleared.
// A bus adapter forwards the message's command, its two extra fields (the
// storage and the document engine) and its result slot.
//
//   TXGeneralDataManager* gdm = nullptr;
//   if (TXGdmEngine::Command(5, gdmStorage, engine, gdm).Succeeded()) ...
//   TXGdmEngine::Command(2, nullptr, engine, gdm);     // gdm is null again

#include <cstdint>

#include "fndkit/success.h"
#include "fndkit/tx_string.h"

class TXGeneralDataManager;
class TXStorage;

class TXGdmEngine {
 public:
  // Failure for an unknown command, a missing storage (1, 5), a damaged
  // stored document (5; nothing is created) or a release of nothing (2);
  // `why`, when given, then says why.
  static TXSuccess Command(int32_t command, TXStorage* storage, void* documentEngine,
                           TXGeneralDataManager*& manager, TXString* why = nullptr);
};
