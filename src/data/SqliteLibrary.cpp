#include "data/SqliteLibrary.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <type_traits>

namespace Sqlite {

const Calls& calls() {
    static const Calls loaded = [] {
        // The library the driver loaded, found by its soname (loaded here should no connection
        // have been opened yet). Without it no connection could have been opened either.
        void* library = dlopen(SQLITE_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            qFatal("The SQLite library %s could not be loaded: %s", SQLITE_SONAME, dlerror());
        Calls c{};
        const auto take = [library](auto& call, const char* name) {
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(dlsym(library, name));
            if (!call)
                qFatal("The SQLite library %s has no %s.", SQLITE_SONAME, name);
        };
        take(c.backup_init, "sqlite3_backup_init");
        take(c.backup_step, "sqlite3_backup_step");
        take(c.backup_finish, "sqlite3_backup_finish");
        take(c.open_v2, "sqlite3_open_v2");
        take(c.close, "sqlite3_close");
        take(c.errcode, "sqlite3_errcode");
        take(c.errmsg, "sqlite3_errmsg");
        take(c.errstr, "sqlite3_errstr");
        take(c.sleep, "sqlite3_sleep");
        take(c.total_changes64, "sqlite3_total_changes64");
        take(c.get_autocommit, "sqlite3_get_autocommit");
        take(c.create_collation_v2, "sqlite3_create_collation_v2");
        return c;
    }();
    return loaded;
}

} // namespace Sqlite
