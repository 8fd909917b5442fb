// schema/indexsi.cpp
#include "schema/indexsi.h"

#include "schema/builder.h"

namespace kv::schema {

// Builds database si the way the sa builder does, from a list that pairs each progress note with
// the function for one table or view. The functions share one signature, container in and success
// out, so that the list can hold them all, and each adds nothing but the name it passes to
// makeTable or makeView. _indexsi owns no state: it forwards the list, the note sink, the error
// pointer and the hold to buildDatabase and returns its result.
bool MakeTable_DAYIN(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("DAYIN"), error); }
bool MakeTable_DAYITEM(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("DAYITEM"), error); }
bool MakeTable_SEQNO(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("SEQNO"), error); }
bool MakeTable_WORDSET(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("WORDSET"), error); }
bool MakeTable_WORDSET8(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("WORDSET8"), error); }
bool MakeTable_BRCARD(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("BRCARD"), error); }
bool MakeTable_BRCITEM(db::Container& si, QString* error) { return makeTable(si, QStringLiteral("BRCITEM"), error); }
// The name with its suffix is what identifies a view here: DAYIN_V and DAYIN_SV are two separate
// views and need a function and a step each.
bool MakeView_DAYIN_V(db::Container& si, QString* error) { return makeView(si, QStringLiteral("DAYIN_V"), error); }
bool MakeView_DAYITEM_V(db::Container& si, QString* error) { return makeView(si, QStringLiteral("DAYITEM_V"), error); }
bool MakeView_DAYIN_SV(db::Container& si, QString* error) { return makeView(si, QStringLiteral("DAYIN_SV"), error); }
bool MakeView_DAYITEM_UV(db::Container& si, QString* error) { return makeView(si, QStringLiteral("DAYITEM_UV"), error); }
bool MakeView_WORDSET8_TV(db::Container& si, QString* error) { return makeView(si, QStringLiteral("WORDSET8_TV"), error); }
bool MakeView_BRCARD_SV(db::Container& si, QString* error) { return makeView(si, QStringLiteral("BRCARD_SV"), error); }
bool MakeView_BRCITEM_V(db::Container& si, QString* error) { return makeView(si, QStringLiteral("BRCITEM_V"), error); }
bool MakeView_BRCARD_V(db::Container& si, QString* error) { return makeView(si, QStringLiteral("BRCARD_V"), error); }

// An _index run has already taken si before sa is rebuilt and passes that hold in here; a direct
// caller may omit it, and held is then null.
bool _indexsi(const QString& dataFolder, const NoteSink& note, QString* error, std::unique_ptr<DatabaseGuard> held)
{
    // The seven tables stand in the order tableDefinitions lists them, ahead of the eight views. A
    // new table or view needs both its function above and an entry here, and the note must be
    // worded by hand to match.
    return buildDatabase(dataFolder, QStringLiteral("si"),
                         {
                             {QStringLiteral("Creating table DAYIN..."), MakeTable_DAYIN},
                             {QStringLiteral("Creating table DAYITEM..."), MakeTable_DAYITEM},
                             {QStringLiteral("Creating table SEQNO..."), MakeTable_SEQNO},
                             {QStringLiteral("Creating table WORDSET..."), MakeTable_WORDSET},
                             {QStringLiteral("Creating table WORDSET8..."), MakeTable_WORDSET8},
                             {QStringLiteral("Creating table BRCARD..."), MakeTable_BRCARD},
                             {QStringLiteral("Creating table BRCITEM..."), MakeTable_BRCITEM},
                             {QStringLiteral("Creating view DAYIN_V..."), MakeView_DAYIN_V},
                             {QStringLiteral("Creating view DAYITEM_V..."), MakeView_DAYITEM_V},
                             {QStringLiteral("Creating view DAYIN_SV..."), MakeView_DAYIN_SV},
                             {QStringLiteral("Creating view DAYITEM_UV..."), MakeView_DAYITEM_UV},
                             {QStringLiteral("Creating view WORDSET8_TV..."), MakeView_WORDSET8_TV},
                             {QStringLiteral("Creating view BRCARD_SV..."), MakeView_BRCARD_SV},
                             {QStringLiteral("Creating view BRCITEM_V..."), MakeView_BRCITEM_V},
                             {QStringLiteral("Creating view BRCARD_V..."), MakeView_BRCARD_V},
                         },
                         note, error, std::move(held));
}

} // namespace kv::schema
