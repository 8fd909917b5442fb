// schema/viewdefs.cpp
#include "schema/viewdefs.h"

#include "schema/tabledefs.h"

namespace kv::schema {

namespace {

using db::ViewDef;
using db::ViewParam;

QStringList allColumns(const QString& table)
{
    QStringList names;
    if (const auto def = tableDefinition(table))
        for (const db::FieldDef& f : def->fields)
            names << f.name;
    return names;
}

ViewDef view(const QString& database, const char* name, const char* base, const char* where, QStringList orderBy,
             std::vector<ViewParam> params, QStringList keyFields, QStringList updatable, bool sendUpdates)
{
    ViewDef v;
    v.name = QString::fromLatin1(name);
    v.baseTable = QString::fromLatin1(base);
    v.where = QString::fromLatin1(where);
    v.orderBy = std::move(orderBy);
    v.params = std::move(params);
    v.keyFields = std::move(keyFields);
    v.updatableFields = std::move(updatable);
    v.sendUpdates = sendUpdates;
    v.settings = viewSettings(database + u'!' + v.baseTable.toLower(), sendUpdates);
    return v;
}

// A document window's header or detail: every field updatable, changes sent to the table.
ViewDef documentView(const QString& database, const char* name, const char* base, const char* where,
                     QStringList orderBy, std::vector<ViewParam> params, QStringList keyFields)
{
    return view(database, name, base, where, std::move(orderBy), std::move(params), std::move(keyFields),
                allColumns(QString::fromLatin1(base)), true);
}

// A pick list from a start value: the key compared as text in Big5 order, so a start value
// between two keys lists from the next key on and a blank one lists every row.
ViewDef pickView(const QString& database, const char* name, const char* base, const QString& key,
                 QStringList updatable = {})
{
    const QByteArray where = (key + QStringLiteral(" >= :pkeyvalue")).toLatin1();
    return view(database, name, base, where.constData(), {key}, {ViewParam{"pkeyvalue", "pkeyvalue"}}, {},
                std::move(updatable), false);
}

} // namespace

QList<QPair<QString, QString>> viewSettings(const QString& baseTables, bool sendUpdates)
{
    const QString t = QStringLiteral("true"), f = QStringLiteral("false");
    return {
        {QStringLiteral("updateMode"), QStringLiteral("1")},        // update in place
        {QStringLiteral("rowIdentification"), QStringLiteral("3")}, // key fields and changed fields
        {QStringLiteral("fetchMemo"), t},
        {QStringLiteral("sendUpdates"), sendUpdates ? t : f},
        {QStringLiteral("memoThreshold"), QStringLiteral("255")},
        {QStringLiteral("fetchSize"), QStringLiteral("100")},
        {QStringLiteral("rowLimit"), QStringLiteral("-1")},
        {QStringLiteral("baseTables"), baseTables},
        {QStringLiteral("prepared"), f},
        {QStringLiteral("compareMemo"), t},
        {QStringLiteral("fetchAsNeeded"), f},
        {QStringLiteral("comment"), QString()},
        {QStringLiteral("updateBatch"), QStringLiteral("1")},
        {QStringLiteral("shareConnection"), f},
        {QStringLiteral("simultaneousFetch"), f},
    };
}

std::vector<ViewDef> viewDefinitions(const QString& database)
{
    if (database.compare(u"sa", Qt::CaseInsensitive) == 0) {
        const QString sa = QStringLiteral("sa");
        return {
            // The employee pick list marks every field updatable, but sends nothing.
            pickView(sa, "SALES_SV", "SALES", QStringLiteral("salesno"), allColumns(QStringLiteral("sales"))),
            pickView(sa, "ADDR_SV", "ADDR", QStringLiteral("serno")),
            pickView(sa, "WITEM_SV", "WITEM", QStringLiteral("worktype")),
        };
    }
    if (database.compare(u"si", Qt::CaseInsensitive) == 0) {
        const QString si = QStringLiteral("si");
        return {
            documentView(si, "DAYIN_V", "DAYIN", "", {"tradeno"}, {}, {"tradeno"}),
            // The rows of the document in the current row of the window's dayin_v, identified
            // by their permanent row id so that renumbering line_no changes only a field.
            documentView(si, "DAYITEM_V", "DAYITEM", "tradeno = :tradeno", {"tradeno", "line_no"},
                         {ViewParam{"tradeno", "dayin_v.tradeno"}}, {"tradeno", "pkno"}),
            pickView(si, "DAYIN_SV", "DAYIN", QStringLiteral("tradeno")),
            view(si, "DAYITEM_UV", "DAYITEM", "", {"datadate", "tradeno"}, {}, {},
                 {"waddno1", "waddno2", "waddno3", "waddno21", "waddno22", "waddno23", "lateno2"}, false),
            view(si, "WORDSET8_TV", "WORDSET8", "line_no <> 0", {}, {}, {}, allColumns(QStringLiteral("wordset8")),
                 false),
            pickView(si, "BRCARD_SV", "BRCARD", QStringLiteral("brcno")),
            // Punch rows are identified by their row number: a renumbered row is found by its
            // old number and takes the new one.
            documentView(si, "BRCITEM_V", "BRCITEM", "brcno = :brcno", {"brcno", "line_no"},
                         {ViewParam{"brcno", "brcard_v.brcno"}}, {"brcno", "line_no"}),
            documentView(si, "BRCARD_V", "BRCARD", "", {"brcno"}, {}, {"brcno"}),
        };
    }
    return {};
}

std::optional<ViewDef> viewDefinition(const QString& name)
{
    for (const QString& database : databaseNames())
        for (ViewDef& def : viewDefinitions(database))
            if (def.name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(def);
    return std::nullopt;
}

std::vector<db::ViewFieldSettings> viewFieldSettings(const ViewDef& view)
{
    std::vector<db::ViewFieldSettings> fields;
    const auto base = tableDefinition(view.baseTable);
    if (!base)
        return fields;
    const QString prefix = databaseOf(view.baseTable) + u'!' + base->name.toLower() + u'.';
    for (const db::FieldDef& f : base->fields)
        fields.push_back(db::ViewFieldSettings{f.name, view.sendUpdates && view.keyFields.contains(f.name, Qt::CaseInsensitive),
                                               view.updatableFields.contains(f.name, Qt::CaseInsensitive), prefix + f.name,
                                               f.clause().section(u' ', 1)});
    return fields;
}

} // namespace kv::schema
