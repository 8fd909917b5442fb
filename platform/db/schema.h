// platform/db/schema.h
#pragma once
#include "platform/db/field.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::db {

// An index tag. The key is a list of columns, ordered by each column's own kind: text in Big5
// byte order with trailing blanks ignored, numbers as numbers, dates in date order (a blank date
// before every date). `expression` is the key as the program writes it (for the catalogue and
// dumps): "tradeno+str(line_no,6,1)" is kept as the columns tradeno, line_no.
struct TagDef
{
    QString name;
    QString expression;
    QStringList columns;
};

struct TableDef
{
    QString name;
    FieldList fields;
    std::vector<TagDef> tags;
};

// A named parameter of a stored view and where its value comes from when the view is queried:
// "alias.field" takes the field of another cursor's current row in the same data session; a
// plain name asks the caller (a variable or a form property such as pkeyvalue).
struct ViewParam
{
    QString name;
    QString source;
};

// A stored view over exactly one base table of its container.
struct ViewDef
{
    QString name;
    QString baseTable;
    QString where;          // SQLite condition over the base table's columns, parameters as :name
    QStringList orderBy;    // columns; empty keeps the base table's record order
    std::vector<ViewParam> params;
    QStringList keyFields;
    QStringList updatableFields;
    bool sendUpdates = false;
    QList<QPair<QString, QString>> settings; // the stored view settings, in their order
};

// The four stored settings of one view field.
struct ViewFieldSettings
{
    QString name;
    bool keyField = false;
    bool updatable = false;
    QString updateName; // "si!dayitem.tradeno"
    QString dataType;   // "C(10)", "N(7,2)", "D"
};

} // namespace kv::db
