#pragma once
// The drag-and-drop session of the process: at most one exists at a time
// (GUI thread only). The controller's drop-target entries register and
// drop it; the sessions are drag_session.h's.
//
//   if (!Get_GblDropTarget()) ...              // no drag in progress
//   Set_GblDropTarget(session);                // registered (not owned)

class TXDragSession;  // drag_session.h

// The session registered for the current process; null when none.
TXDragSession* Get_GblDropTarget();
// Registers the session for the current process (null clears it).
void Set_GblDropTarget(TXDragSession* session);
// Get_GblDropTarget; the argument is not read.
TXDragSession* TXFindDragSession(const void* any);
