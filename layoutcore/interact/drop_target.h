#pragma once
// The drag-and-drop session of the process: at most one exists at a time
// (GUI thread only). The controller's drop-target entries register and
// drop it; the sessions themselves belong to mouse editing.
//
//   if (!Get_GblDropTarget()) ...              // no drag in progress
//   Set_GblDropTarget(session);                // registered (not owned)

class TXDropSession {
 public:
  virtual ~TXDropSession() = default;
  // Whether the session has done its work and may be deleted.
  virtual bool IsFinished() const = 0;
};

// The session registered for the current process; null when none.
TXDropSession* Get_GblDropTarget();
// Registers the session for the current process (null clears it).
void Set_GblDropTarget(TXDropSession* session);
// Get_GblDropTarget; the argument is not read.
TXDropSession* TXFindDragSession(const void* any);
