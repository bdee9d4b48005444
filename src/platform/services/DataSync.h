#pragma once
// What the data folder's storage needs beyond the file calls themselves.
//
// Natively the folder is on disk: a write that returned is kept (the files are
// synced and renamed whole), and the preference store runs SQLite's WAL. In a
// browser page the folder is a copy in memory of what is kept in the page's
// IndexedDB: a write is kept once the copy is stored again, and SQLite cannot
// share a WAL index there (no shared memory), so the store keeps a rollback
// journal, which the whole-folder store never leaves half applied.
namespace tb::DataSync {

// After a write that must outlive the process or the page (a preference
// commit, a snapshot, the sale file, a delete): natively nothing more is to
// do; in a page it asks for the folder to be stored, at once, one store at a
// time (DataFolderWeb.js).
void AfterDurableWrite();

// The journal mode the preference store asks SQLite for: "WAL" natively,
// "DELETE" in a page.
const char* PreferenceJournalMode();

}  // namespace tb::DataSync
