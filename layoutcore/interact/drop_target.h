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

TXDropSession* Get_GblDropTarget();
void Set_GblDropTarget(TXDropSession* session);
