#pragma once
// TXBlockDialogService: the report's service through which outside callers
// make the working objects of the block dialogs (edit sessions, ranking
// editors, format targets), run the dialogs over them and free them. The
// report makes and deletes it (CreateDialogs, DeleteDialogs).
//
//   TXBlockDialogService* service = report->GetDialogs();
//   TXRankingEditor* editor = nullptr;
//   (void)service->CreateRankingEditor(&editor);
//   editor->InitFromIndexes(block, item, -1, -1);
//   int16_t result = service->RunRankingDialog(editor);   // 1 OK
//   (void)service->DeleteRankingEditor(editor);
//
// Each create answers success and puts the object (null when it cannot be
// made) in its out; each delete answers failure for null, except the first.
// A run answers the dialog's result, -1 when its dialog is not built or has
// nothing to run over.

#include <cstdint>

#include "fndkit/success.h"

class TXAggregateChoice;
class TXBlockEditSession;
class TXBlockFormatTarget;
class TXRankingEditor;
class TXStructureNode;

class TXBlockDialogService {
 public:
  TXBlockDialogService() = default;
  virtual ~TXBlockDialogService();

  // calcweave's block-option proxy (TXAggregateProxy), which the caller
  // binds to an owner with Init; its aggregates dialog runs over it (or
  // over any other choice of aggregates).
  virtual TXSuccess CreateBlockOptions(TXAggregateChoice** out);
  virtual TXSuccess DeleteBlockOptions(TXAggregateChoice* options);
  virtual int16_t RunBlockOptionsDialog(TXAggregateChoice* options);
  // The break-level dialog on the node's block: the value within 1 to
  // `maximum`, written back on OK.
  virtual int16_t RunValueDialog(int axis, void* argument2, void* argument3, void* data, int maximum, int* value,
                                 TXStructureNode* node);
  virtual TXSuccess CreateEditSession(TXBlockEditSession** out);
  virtual TXSuccess DeleteEditSession(TXBlockEditSession* session);
  // The filter dialog is not built here.
  virtual int16_t RunFilterDialog(TXBlockEditSession* session);
  virtual TXSuccess CreateRankingEditor(TXRankingEditor** out);
  virtual TXSuccess DeleteRankingEditor(TXRankingEditor* editor);
  // The ranking dialog in service mode (no Apply button).
  virtual int16_t RunRankingDialog(TXRankingEditor* editor);
  virtual TXSuccess CreateBlockFormatTarget(TXBlockFormatTarget** out);
  virtual TXSuccess DeleteBlockFormatTarget(TXBlockFormatTarget* target);
  // The Format sheet over the target, titled by its block kind.
  virtual int16_t RunBlockFormatSheet(TXBlockFormatTarget* target);

  // The sheet title of a block kind: 1, 3 → 20527; 2, 4 → 20528; 5 →
  // 20529; else 20526.
  static uint32_t BlockSheetTitle(int32_t kind);
};
