#include "layoutcore/interact/drop_target.h"

#include "fndkit/process_registry.h"

namespace {
// Built when the module is loaded: the source view, the target view and the
// element that started a block drag all find the one session here.
TXProcessKeyed<TXDragSession*> g_dropSession;
}  // namespace

TXDragSession* Get_GblDropTarget() { return g_dropSession.Get(); }
void Set_GblDropTarget(TXDragSession* session) { g_dropSession.Set(session); }
TXDragSession* TXFindDragSession(const void*) { return Get_GblDropTarget(); }
