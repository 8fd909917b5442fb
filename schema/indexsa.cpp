// schema/indexsa.cpp
#include "schema/indexsa.h"

#include "schema/builder.h"

namespace kv::schema {

// Builds database sa from a list of steps, each pairing a progress note with a function that makes
// one table or view. Those functions only bind a name and pass the container and the error pointer
// on to makeTable or makeView. _indexsa gives the list to buildDatabase along with the note sink
// and the hold on the database.
bool MakeTable_SALES(db::Container& sa, QString* error) { return makeTable(sa, QStringLiteral("SALES"), error); }
bool MakeTable_ADDR(db::Container& sa, QString* error) { return makeTable(sa, QStringLiteral("ADDR"), error); }
bool MakeTable_WITEM(db::Container& sa, QString* error) { return makeTable(sa, QStringLiteral("WITEM"), error); }
bool MakeView_SALES_SV(db::Container& sa, QString* error) { return makeView(sa, QStringLiteral("SALES_SV"), error); }
bool MakeView_ADDR_SV(db::Container& sa, QString* error) { return makeView(sa, QStringLiteral("ADDR_SV"), error); }
bool MakeView_WITEM_SV(db::Container& sa, QString* error) { return makeView(sa, QStringLiteral("WITEM_SV"), error); }

// The hold is taken by value and moved on, so the caller gives it up; without one, a null pointer
// goes through.
bool _indexsa(const QString& dataFolder, const NoteSink& note, QString* error, std::unique_ptr<DatabaseGuard> held)
{
    return buildDatabase(dataFolder, QStringLiteral("sa"),
                         {
                             {QStringLiteral("Creating table SALES..."), MakeTable_SALES},
                             {QStringLiteral("Creating table ADDR..."), MakeTable_ADDR},
                             {QStringLiteral("Creating table WITEM..."), MakeTable_WITEM},
                             {QStringLiteral("Creating view SALES_SV..."), MakeView_SALES_SV},
                             {QStringLiteral("Creating view ADDR_SV..."), MakeView_ADDR_SV},
                             {QStringLiteral("Creating view WITEM_SV..."), MakeView_WITEM_SV},
                         },
                         note, error, std::move(held));
}

} // namespace kv::schema
