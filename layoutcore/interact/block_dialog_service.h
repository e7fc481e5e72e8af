#pragma once
// TXBlockDialogService: the report's dialog service; its operations make the
// data objects of the report dialogs and run them. The report makes and
// deletes it (CreateDialogs, DeleteDialogs).
//
// This first form has no operations; they come with the dialog work.

class TXBlockDialogService {
 public:
  TXBlockDialogService() = default;
  ~TXBlockDialogService();
};
