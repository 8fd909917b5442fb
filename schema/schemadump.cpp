// schema/schemadump.cpp
#include "schema/schemadump.h"

#include "schema/databaseguard.h"
#include "schema/tabledefs.h"
#include "schema/viewdefs.h"

#include "platform/db/container.h"

#include <functional>
#include <vector>

namespace kv::schema {

namespace {

using db::TableDef;
using db::ViewDef;
using db::ViewFieldSettings;

// Prints a database as text from either of two sources. dumpDatabase reads what a container on
// disk holds and dumpDefinitions reads the program's own definitions; both fill a Listing, and
// format alone turns it into lines, so the layout cannot differ between them. rows runs parallel
// to tables and fields parallel to views, by index, so whatever adds to one vector of a pair must
// add to the other.
struct Listing
{
    QString database;
    std::vector<TableDef> tables;
    std::vector<qint64> rows;
    std::vector<ViewDef> views;
    std::vector<std::vector<ViewFieldSettings>> fields;
};

QString yesNo(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

QString format(const Listing& l)
{
    QString out = QStringLiteral("DATABASE %1\n").arg(l.database.toUpper());
    for (size_t i = 0; i < l.tables.size(); ++i) {
        const TableDef& t = l.tables[i];
        out += QStringLiteral("TABLE %1 (%2 columns, %3 rows)\n").arg(t.name).arg(t.fields.size()).arg(l.rows[i]);
        int n = 0;
        // Numbers start at 1 for each table and are padded to three characters, so the clauses
        // line up up to column 999.
        for (const db::FieldDef& f : t.fields)
            out += QStringLiteral("  %1 %2\n").arg(++n, 3).arg(f.clause());
        // Passing the strings to arg in one call substitutes them in a single pass, so a percent
        // sign inside an expression is not taken for a placeholder.
        for (const db::TagDef& tag : t.tags)
            out += QStringLiteral("  TAG %1 ON %2 [%3]\n").arg(tag.name, tag.expression, tag.columns.join(u','));
    }
    for (size_t i = 0; i < l.views.size(); ++i) {
        const ViewDef& v = l.views[i];
        out += QStringLiteral("VIEW %1 OF %2\n").arg(v.name, v.baseTable);
        out += QStringLiteral("  WHERE %1\n").arg(v.where);
        out += QStringLiteral("  ORDER BY %1\n").arg(v.orderBy.join(u", "));
        for (const db::ViewParam& p : v.params)
            out += QStringLiteral("  PARAM %1 FROM %2\n").arg(p.name, p.source);
        out += QStringLiteral("  KEY %1\n").arg(v.keyFields.join(u", "));
        out += QStringLiteral("  UPDATABLE %1\n").arg(v.updatableFields.join(u", "));
        out += QStringLiteral("  SEND UPDATES %1\n").arg(yesNo(v.sendUpdates));
        for (const auto& s : v.settings)
            out += QStringLiteral("  SET %1 = %2\n").arg(s.first, s.second);
        for (const ViewFieldSettings& f : l.fields[i])
            out += QStringLiteral("  FIELD %1 key=%2 updatable=%3 updatename=%4 datatype=%5\n")
                       .arg(f.name, yesNo(f.keyField), yesNo(f.updatable), f.updateName, f.dataType);
    }
    return out;
}

} // namespace

QString dumpDatabase(const QString& dataFolder, const QString& database, QString* error)
{
    const auto c = db::Container::open(containerPath(dataFolder, database), false, error);
    if (!c)
        return {};
    Listing l;
    l.database = database;
    // A name without a readable definition is left out together with its row count, which keeps
    // both vectors the same length.
    for (const QString& name : c->tables()) {
        if (auto def = c->table(name)) {
            l.tables.push_back(*def);
            l.rows.push_back(c->rowCount(name));
        }
    }
    for (const QString& name : c->views()) {
        if (auto def = c->view(name)) {
            l.views.push_back(*def);
            l.fields.push_back(c->viewFields(name));
        }
    }
    return format(l);
}

QString dumpDefinitions(const QString& database)
{
    Listing l;
    l.database = database;
    l.tables = tableDefinitions(database);
    // One zero per table, because format reads rows at every table's index.
    l.rows.assign(l.tables.size(), 0);
    l.views = viewDefinitions(database);
    for (const ViewDef& v : l.views)
        l.fields.push_back(viewFieldSettings(v));
    return format(l);
}

} // namespace kv::schema
