/*
 * Makes, runs and frees the working objects of the block dialogs on behalf of callers that hold
 * only pointers to them. A caller creates an object, fills it itself, passes it to the matching
 * run function and then to the matching delete. The service keeps no reference to any of them, so
 * ownership stays with the caller throughout. The dialogs live on the stack of the run function
 * and are gone when it returns.
 */
#include "layoutcore/interact/block_dialog_service.h"

#include <new>

#include "calcweave/aggregate_dlg.h"
#include "layoutcore/formatdlg/block_format_target.h"
#include "layoutcore/formatdlg/format_opener.h"
#include "layoutcore/interact/block_edit_session.h"
#include "layoutcore/dialogs/break_dlgs.h"
#include "layoutcore/dialogs/filter_dlgs.h"
#include "layoutcore/dialogs/ranking_dlg.h"
#include "layoutcore/interact/ranking_editor.h"
#include "layoutcore/interact/structure_node.h"
#include "layoutcore/model/block_fmt.h"

namespace {
// Success only means that there was a place to put the pointer. When memory runs out the result is
// still success and *out is null, so callers must test the pointer.
template <class T>
TXSuccess Make(T** out) {
  if (!out) return TXSuccess::Failure();
  *out = new (std::nothrow) T();
  return TXSuccess::Success();
}
template <class T>
TXSuccess Free(T* object) {
  if (!object) return TXSuccess::Failure();
  delete object;
  return TXSuccess::Success();
}
}  // namespace

TXBlockDialogService::~TXBlockDialogService() = default;

uint32_t TXBlockDialogService::BlockSheetTitle(int32_t kind) {
  switch (kind) {
    case 1:
    case 3: return 20527;
    case 2:
    case 4: return 20528;
    case 5: return 20529;
    default: return 20526;
  }
}

// The proxy goes through a local of its own type because Make creates the type its argument points
// to, and a TXAggregateProxy** does not convert to a TXAggregateChoice**.
TXSuccess TXBlockDialogService::CreateBlockOptions(TXAggregateChoice** out) {
  TXAggregateProxy* proxy = nullptr;
  const TXSuccess made = Make(&proxy);
  if (out) *out = proxy;
  return made;
}

// Deleting null does nothing, so null counts as success here, whereas Free refuses it.
TXSuccess TXBlockDialogService::DeleteBlockOptions(TXAggregateChoice* options) {
  delete options;
  return TXSuccess::Success();
}

int16_t TXBlockDialogService::RunBlockOptionsDialog(TXAggregateChoice* options) {
  if (!options) return -1;
  TXAggregateDlg dialog(options);
  return dialog.DoModal();
}

// The three untyped arguments are ignored. A node whose format is not a block is refused like a
// null node.
int16_t TXBlockDialogService::RunValueDialog(int axis, void*, void*, void*, int maximum, int* value,
                                             TXStructureNode* node) {
  auto* block = node ? dynamic_cast<TXBlockFmt*>(node->GetFormat()) : nullptr;
  if (!block || !value) return -1;
  TXDialog20522 dialog(nullptr, axis, nullptr, block);
  dialog.SetValue(*value);
  // The upper bound never drops below the lower one: a maximum of 0 or -5 gives the range 1 to 1.
  dialog.SetRange(1, maximum < 1 ? 1 : maximum);
  const int16_t result = static_cast<int16_t>(dialog.DoModal());
  // Any result other than 1 leaves the caller's value as it was.
  if (result == 1) *value = dialog.GetValue();
  return result;
}

TXSuccess TXBlockDialogService::CreateEditSession(TXBlockEditSession** out) { return Make(out); }
TXSuccess TXBlockDialogService::DeleteEditSession(TXBlockEditSession* session) { return Free(session); }
int16_t TXBlockDialogService::RunFilterDialog(TXBlockEditSession* session) {
  if (!session) return -1;
  TXVariableValuesDlg dialog(session);
  return dialog.DoModal();
}
TXSuccess TXBlockDialogService::CreateRankingEditor(TXRankingEditor** out) { return Make(out); }
TXSuccess TXBlockDialogService::DeleteRankingEditor(TXRankingEditor* editor) { return Free(editor); }

int16_t TXBlockDialogService::RunRankingDialog(TXRankingEditor* editor) {
  if (!editor) return -1;
  TXRankingDlg dialog(editor, 1);
  return static_cast<int16_t>(dialog.DoModal());
}

TXSuccess TXBlockDialogService::CreateBlockFormatTarget(TXBlockFormatTarget** out) { return Make(out); }
TXSuccess TXBlockDialogService::DeleteBlockFormatTarget(TXBlockFormatTarget* target) { return Free(target); }

int16_t TXBlockDialogService::RunBlockFormatSheet(TXBlockFormatTarget* target) {
  if (!target) return -1;
  const TXFormatSheetOpening how{target, BlockSheetTitle(target->GetBlockKind()), nullptr, 21069};
  return TXRunFormatSheet(how);
}
