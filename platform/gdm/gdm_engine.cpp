/*
 * Creates, loads and deletes general data managers by command number, handing ownership to the
 * caller through the `manager` slot.
 */
#include "gdm/gdm_engine.h"

#include <memory>

#include "gdm/general_data_manager.h"

TXSuccess TXGdmEngine::Command(int32_t command, TXStorage* storage, void* /*documentEngine*/,
                               TXGeneralDataManager*& manager, TXString* why) {
  switch (command) {
    case 1:
    case 5: {
      if (!storage) {
        if (why) *why = "the document has no storage for its data";
        return TXSuccess::Failure();
      }
      // The unique_ptr keeps ownership until the load has succeeded, so a failed load deletes the
      // new manager and leaves the caller's slot as it was.
      auto gdm = std::make_unique<TXGeneralDataManager>();
      gdm->SetStorage(storage);
      if (command == 5 && !gdm->LoadData().Succeeded()) {
        if (why) *why = gdm->GetLastError();
        return TXSuccess::Failure();
      }
      manager = gdm.release();
      return TXSuccess::Success();
    }
    case 2:
      if (!manager) return TXSuccess::Failure();
      delete manager;
      manager = nullptr;
      return TXSuccess::Success();
    default:
      return TXSuccess::Failure();
  }
}
