/*
 * Native side: the hook does nothing and the journal is WAL.
 */
#include "platform/services/DataSync.h"

namespace tb::DataSync {

void AfterDurableWrite() {}

const char* PreferenceJournalMode() { return "WAL"; }

}  // namespace tb::DataSync
