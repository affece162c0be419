/*
 * Adds the interface's fixed texts; a wording can change here alone, but a key is also named by
 * its users.
 */
#include "game/sound/StringsTemplate.h"

void StringsTemplate::AddRows(Rows& rows) {
    rows.Add(StringsTemplate("@1001", "TAP TO START"));
    rows.Add(StringsTemplate("@1002", "FAILED"));
    rows.Add(StringsTemplate("@1003", "REPLAY"));
    rows.Add(StringsTemplate("@1004", "VICTORY"));
    rows.Add(StringsTemplate("@1005", "NEXT"));
    rows.Add(StringsTemplate("@1006", "LEVEL"));
}
