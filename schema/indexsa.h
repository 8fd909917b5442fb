// schema/indexsa.h
#pragma once
#include "schema/databaseguard.h"
#include "schema/displaystatus.h"

#include <QString>

#include <memory>

namespace kv::db {
class Container;
}

namespace kv::schema {

// The builder of database sa: the container data/sa.db created anew with the tables SALES,
// ADDR and WITEM, their tags and the pick views SALES_SV, ADDR_SV and WITEM_SV, all empty.
// Replaces an existing sa and copies no rows; leaves si alone. Refused, changing nothing,
// while a data session here or on another workstation has sa open: callers close their
// databases first. `dataFolder` is the folder data beneath the working folder.
// `held`: the database already taken by the caller (see buildDatabase).
bool _indexsa(const QString& dataFolder, const NoteSink& note, QString* error, std::unique_ptr<DatabaseGuard> held = {});

bool MakeTable_SALES(db::Container& sa, QString* error);
bool MakeTable_ADDR(db::Container& sa, QString* error);
bool MakeTable_WITEM(db::Container& sa, QString* error);
bool MakeView_SALES_SV(db::Container& sa, QString* error);
bool MakeView_ADDR_SV(db::Container& sa, QString* error);
bool MakeView_WITEM_SV(db::Container& sa, QString* error);

} // namespace kv::schema
