// The data folder in a browser page: every write that matters asks the page's
// script (DataFolderWeb.js) to store the folder into IndexedDB. The call only
// asks: the store runs after this frame returns to the browser, on the folder
// as the frame left it.
#include <emscripten/emscripten.h>

#include "platform/services/DataSync.h"

namespace tb::DataSync {

void AfterDurableWrite() {
    EM_ASM({
        if (typeof Module['tbSyncData'] === 'function') Module['tbSyncData']();
    });
}

const char* PreferenceJournalMode() { return "DELETE"; }

}  // namespace tb::DataSync
