// schema/indexsi.h
#pragma once
#include "schema/databaseguard.h"
#include "schema/displaystatus.h"

#include <QString>

#include <memory>

namespace kv::db {
class Container;
}

namespace kv::schema {

// The builder of database si: the container data/si.db created anew with the tables DAYIN,
// DAYITEM, SEQNO, WORDSET, WORDSET8, BRCARD and BRCITEM, their tags and the views DAYIN_V,
// DAYITEM_V, DAYIN_SV, DAYITEM_UV, WORDSET8_TV, BRCARD_SV, BRCITEM_V and BRCARD_V, all empty.
// Replaces an existing si and copies no rows; leaves sa alone. Refused, changing nothing,
// while a data session here or on another workstation has si open.
// `held`: the database already taken by the caller (see buildDatabase).
bool _indexsi(const QString& dataFolder, const NoteSink& note, QString* error, std::unique_ptr<DatabaseGuard> held = {});

bool MakeTable_DAYIN(db::Container& si, QString* error);
bool MakeTable_DAYITEM(db::Container& si, QString* error);
bool MakeTable_SEQNO(db::Container& si, QString* error);
bool MakeTable_WORDSET(db::Container& si, QString* error);
bool MakeTable_WORDSET8(db::Container& si, QString* error);
bool MakeTable_BRCARD(db::Container& si, QString* error);
bool MakeTable_BRCITEM(db::Container& si, QString* error);
bool MakeView_DAYIN_V(db::Container& si, QString* error);
bool MakeView_DAYITEM_V(db::Container& si, QString* error);
bool MakeView_DAYIN_SV(db::Container& si, QString* error);
bool MakeView_DAYITEM_UV(db::Container& si, QString* error);
bool MakeView_WORDSET8_TV(db::Container& si, QString* error);
bool MakeView_BRCARD_SV(db::Container& si, QString* error);
bool MakeView_BRCITEM_V(db::Container& si, QString* error);
bool MakeView_BRCARD_V(db::Container& si, QString* error);

} // namespace kv::schema
