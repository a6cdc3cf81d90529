#pragma once

// The SQLite engine's own calls (backups, the name order, change counts), taken from the
// libsqlite3 that the Qt driver loads with the first connection. The program does not link
// libsqlite3 itself: its relocations would be made at every start before the window comes up.
#include <sqlite3.h>

namespace Sqlite {

struct Calls {
    decltype(&sqlite3_backup_init) backup_init;
    decltype(&sqlite3_backup_step) backup_step;
    decltype(&sqlite3_backup_finish) backup_finish;
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close) close;
    decltype(&sqlite3_errcode) errcode;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_errstr) errstr;
    decltype(&sqlite3_sleep) sleep;
    decltype(&sqlite3_total_changes64) total_changes64;
    decltype(&sqlite3_get_autocommit) get_autocommit;
    decltype(&sqlite3_create_collation_v2) create_collation_v2;
};

// Resolved once, on first use from any thread; the library stays loaded.
const Calls& calls();

} // namespace Sqlite
