#pragma once

// The continuations of the workflow's main road: the workflow menu (frmMain), where clients and items
// are saved when their steps return with OK, and a client's item list (frmJewelrys), where items are
// copied to another client. They steer frmMain through its control names (cmdJewelry, lblJewelry,
// cmdDetails, lblDetails, cmdCertificate, lblCertificate, cmdNext and the pointer imgPointL).

#include "appraisaldb/records/Records.h"

#include <cstdint>

namespace platform::ui {
class Form;
}

namespace workflow {

// Codes the workflow menu stores when it opens a step.
inline constexpr int16_t kClientStep = 1;
inline constexpr int16_t kJewelryStep = 2; // also the Search step
inline constexpr int16_t kDetailsStep = 3;
inline constexpr int16_t kPrintStep = 4;
// Codes the item list stores when it opens the client finder for a copy.
inline constexpr int16_t kCopyCurrentItem = 1;
inline constexpr int16_t kCopyAllItems = 2;

// The step that opened with code has closed; numDialogOK tells how. A save that fails keeps the menu's
// pointer on the step that failed; a client that could not be saved comes back in the client editor as
// it was typed, and its Next tries the save again.
void ContinueMainSteps(platform::ui::Form* form, int16_t code);
// The destination client of a copy has been chosen (or the choice cancelled); a destination client that
// could not be saved comes back in the client editor, as for the menu.
void ContinueJewelrys(platform::ui::Form* form, int16_t code);

// ---- The saves behind them, without a window ----

// Ended: the save met a damaged file and the program has ended ("DB61"); nothing more is shown.
enum class ClientSave { Unchanged, Added, Updated, Failed, Ended };
// Writes curClient in a transaction: added when its id is -1, rewritten when numDataChanged is set,
// else nothing. A failed add leaves the id at -1 (and no picture stored under the id it had); a failed
// rewrite keeps the id. The writes report their own failures; a commit that fails shows "DB23".
ClientSave SaveCurrentClient();

// The item save of a step that returned with OK: numDataChanged marks the item changed; a changed item
// is written as a new version that replaces the stored one (one operation), "DB2", and the mark is
// cleared. A failed save keeps the mark, the item in memory and the stored version. No save for a client
// that is not stored (a failure too: the item stays changed). Ended as for the client.
// Dropped: the stored item had been deleted by another program and the user chose not to store it
// again; the item in memory is no longer marked changed and keeps its id, so a save of a later change of it
// asks again.
enum class ItemSave { Unchanged, Saved, Failed, Ended, Dropped };
ItemSave SaveCurrentItem();

// The delete of an item of the current client's list: where another program saved it again since the
// list was read, the user is asked whether to delete it as it is stored now ("DB106"); where it is gone
// already, the user is told ("DB107"). True when the item is no longer stored (the list drops it).
bool DeleteListedItem(const appraisaldb::JewelryRecord& listed);

} // namespace workflow
