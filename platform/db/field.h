// platform/db/field.h
#pragma once
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kv::db {

// Column types: C(width) text, N(width,dec) number, I integer, D date, T date-time, L logical,
// M memo, G picture.
enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Integer = 'I',
    Date = 'D',
    DateTime = 'T',
    Logical = 'L',
    Memo = 'M',
    General = 'G'
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Character;
    int width = 0;    // C: bytes in Big5; N: characters with sign and decimal point
    int decimals = 0; // N only

    static FieldDef character(const QString& name, int width) { return {name, FieldType::Character, width, 0}; }
    static FieldDef numeric(const QString& name, int width, int dec = 0) { return {name, FieldType::Numeric, width, dec}; }
    static FieldDef of(const QString& name, FieldType type) { return {name, type, 0, 0}; }

    // A column clause as the program writes it: "imptext C(250)", "workno2 N(7,2)", "d D".
    static std::optional<FieldDef> parse(const QString& clause, QString* error = nullptr);
    QString clause() const;

    // The declared SQLite type that carries the definition, and back.
    QString declType() const;
    static std::optional<FieldDef> fromDeclType(const QString& name, const QString& decl);

    Value blank() const;

    // The value as this field stores it: text cut to the width (never inside a character) and
    // right-trimmed; numbers rounded half away from zero to the decimals, keeping fewer decimals
    // when only those fit; kinds converted within their family (integer and number, date and
    // date-time, text and memo). A whole part that does not fit, a wrong kind or a null is
    // refused with a message, and *out is left alone.
    bool fit(const Value& in, Value* out, QString* error) const;

    bool operator==(const FieldDef& o) const
    {
        return name.compare(o.name, Qt::CaseInsensitive) == 0 && type == o.type && width == o.width
            && decimals == o.decimals;
    }
};

using FieldList = std::vector<FieldDef>;

// Index of a field by name, without case; -1 when absent.
int findField(const FieldList& fields, QStringView name);

// A number fitted into N(width, decimals); false when the whole part does not fit.
bool fitNumber(double v, int width, int decimals, double* out, int* decimalsOut);

// The number as text, right-aligned in width characters with dec decimals, fewer decimals
// when the whole part needs the room, asterisks when even that does not fit.
QString numberToText(double v, int width, int decimals);

} // namespace kv::db
