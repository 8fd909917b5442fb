// platform/db/field.cpp
#include "platform/db/field.h"

#include "platform/db/big5.h"

#include <QRegularExpression>

#include <cmath>

namespace kv::db {

namespace {

// Turns column definitions into text and back, and makes values fit the column they are stored in.
// A definition is read from a program clause by parse or from a declared SQLite type by
// fromDeclType, and clause and declType write those two forms again. Values go through
// FieldDef::fit, which checks the kind and converts; its numbers go through fitNumber, as those of
// numberToText do, so storing and printing give up decimals by the same rule.
int wholeDigits(double a)
{
    // a >= 0, already rounded; digits of its whole part, at least one
    double w = std::floor(a);
    int n = 1;
    while (w >= 10.0) {
        w = std::floor(w / 10.0);
        ++n;
    }
    return n;
}

QString typeName(FieldType t)
{
    return QString(QChar(char(t)));
}

} // namespace

// Tries the full decimals first and gives up one at a time until sign, digits and point fit.
// 12345.678 in N(7,2) needs 8 characters as 12345.68, so it becomes 12345.7 with *decimalsOut = 1.
// Both outputs are left alone on failure.
bool fitNumber(double v, int width, int decimals, double* out, int* decimalsOut)
{
    if (!std::isfinite(v))
        return false;
    for (int d = decimals; d >= 0; --d) {
        // Each try rounds v itself, not the last result, so errors do not add up. The length is
        // taken after rounding because that can add a digit: 99.96 in width 4 becomes 100.0, still
        // too long, and then 100.
        const double r = roundHalfAway(v, d);
        const int len = (r < 0 ? 1 : 0) + wholeDigits(std::fabs(r)) + (d > 0 ? d + 1 : 0);
        if (len <= width) {
            *out = r == 0.0 ? 0.0 : r; // no negative zero
            *decimalsOut = d;
            return true;
        }
    }
    return false;
}

QString numberToText(double v, int width, int decimals)
{
    double r = 0;
    int d = 0;
    if (!fitNumber(v, width, decimals, &r, &d))
        return QString(width, u'*');
    return QString::number(r, 'f', d).rightJustified(width, u' ');
}

int findField(const FieldList& fields, QStringView name)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The pattern splits the clause into name, type letter in either case, width and decimals; the
// checks after it enforce the limits. Only C and N need a width, up to 254 and 20.
std::optional<FieldDef> FieldDef::parse(const QString& clause, QString* error)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+([CNIDTLMGcnidtlmg])\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const auto m = re.match(clause);
    if (!m.hasMatch()) {
        if (error)
            *error = QStringLiteral("Bad column definition: %1").arg(clause);
        return std::nullopt;
    }
    FieldDef f;
    f.name = m.captured(1);
    f.type = FieldType(m.captured(2).toUpper().at(0).toLatin1());
    const bool hasWidth = m.capturedLength(3) > 0;
    f.width = hasWidth ? m.captured(3).toInt() : 0;
    f.decimals = m.capturedLength(4) > 0 ? m.captured(4).toInt() : 0;
    const bool needsWidth = f.type == FieldType::Character || f.type == FieldType::Numeric;
    if (needsWidth && (!hasWidth || f.width <= 0 || f.width > (f.type == FieldType::Numeric ? 20 : 254))) {
        if (error)
            *error = QStringLiteral("Bad width in column definition: %1").arg(clause);
        return std::nullopt;
    }
    // One digit and the point must remain beside the decimals: N(5,3) holds 9.999, while N(5,4) is
    // refused.
    if (f.type == FieldType::Numeric && f.decimals > 0 && f.decimals > f.width - 2) {
        if (error)
            *error = QStringLiteral("Bad decimals in column definition: %1").arg(clause);
        return std::nullopt;
    }
    // A width written on another type, as in "d D(8)", is accepted and dropped, so equal columns
    // compare equal.
    if (!needsWidth) {
        f.width = 0;
        f.decimals = 0;
    }
    if (f.type != FieldType::Numeric)
        f.decimals = 0;
    return f;
}

QString FieldDef::clause() const
{
    switch (type) {
    case FieldType::Character: return QStringLiteral("%1 C(%2)").arg(name).arg(width);
    case FieldType::Numeric:
        return decimals ? QStringLiteral("%1 N(%2,%3)").arg(name).arg(width).arg(decimals)
                        : QStringLiteral("%1 N(%2)").arg(name).arg(width);
    default: return name + u' ' + typeName(type);
    }
}

// The declared types keep SQLite's affinity right (TEXT, REAL, INTEGER, BLOB) and carry the
// program's type with its width.
QString FieldDef::declType() const
{
    // SQLite finds the affinity by looking for words inside the declared type, with INT tested
    // first, so a new name here must not contain INT by accident.
    switch (type) {
    case FieldType::Character: return QStringLiteral("TEXT_C(%1)").arg(width);
    case FieldType::Numeric: return QStringLiteral("REAL_N(%1,%2)").arg(width).arg(decimals);
    case FieldType::Integer: return QStringLiteral("INT_I");
    case FieldType::Date: return QStringLiteral("TEXT_D");
    case FieldType::DateTime: return QStringLiteral("TEXT_T");
    case FieldType::Logical: return QStringLiteral("INT_L");
    case FieldType::Memo: return QStringLiteral("TEXT_M");
    case FieldType::General: return QStringLiteral("BLOB_G");
    }
    return {};
}

// The letter after the underscore decides the type: REAL_N(7,2) gives Numeric, width 7, decimals
// 2. Case and spaces do not matter, and a foreign type such as VARCHAR(20) gives no definition.
std::optional<FieldDef> FieldDef::fromDeclType(const QString& name, const QString& decl)
{
    static const QRegularExpression re(QStringLiteral(R"(^(TEXT|REAL|INT|BLOB)_([CNIDTLMG])(?:\((\d+)(?:,(\d+))?\))?$)"));
    const auto m = re.match(decl.trimmed().toUpper().remove(u' '));
    if (!m.hasMatch())
        return std::nullopt;
    FieldDef f;
    f.name = name;
    f.type = FieldType(m.captured(2).at(0).toLatin1());
    f.width = m.capturedLength(3) ? m.captured(3).toInt() : 0;
    f.decimals = m.capturedLength(4) ? m.captured(4).toInt() : 0;
    return f;
}

Value FieldDef::blank() const
{
    switch (type) {
    case FieldType::Character: return Value::text(QString());
    case FieldType::Numeric: return Value::number(0.0, decimals);
    case FieldType::Integer: return Value::integer(0);
    case FieldType::Date: return Value::date(QDate());
    case FieldType::DateTime: return Value::dateTime(QDateTime());
    case FieldType::Logical: return Value::logical(false);
    case FieldType::Memo: return Value::memo(QString());
    case FieldType::General: return Value::blob(QByteArray());
    }
    return {};
}

// Every refusal returns through the refuse lambda before *out is written, so a caller may keep its
// old value there.
bool FieldDef::fit(const Value& in, Value* out, QString* error) const
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2 %3 (%4)").arg(why, name, in.debugText(), clause());
        return false;
    };
    if (in.isNull())
        return refuse(QStringLiteral("Null value for a column that takes none"));
    switch (type) {
    case FieldType::Character: {
        if (!in.isTextual())
            return refuse(QStringLiteral("Data type mismatch"));
        const QString t = in.toText();
        // A UTF-16 unit is counted as at most two bytes, so five units always pass in C(10)
        // without the Big5 measuring. Longer text, or text ending in a space, takes the slower cut
        // and trim below.
        if (t.isEmpty() || (t.size() * 2 <= width && !t.endsWith(u' '))) {
            *out = in.kind() == ValueKind::Text ? in : Value::text(t); // already as stored
            return true;
        }
        *out = Value::text(rtrim(cutToWidth(t, width)));
        return true;
    }
    case FieldType::Memo:
        if (!in.isTextual())
            return refuse(QStringLiteral("Data type mismatch"));
        *out = Value::memo(in.toText());
        return true;
    case FieldType::Numeric: {
        if (!in.isNumeric())
            return refuse(QStringLiteral("Data type mismatch"));
        // Zero skips the fitting, which also turns a negative zero into a plain one.
        if (in.toDouble() == 0.0) {
            *out = Value::number(0.0, decimals);
            return true;
        }
        double r = 0;
        int d = 0;
        // The value may be rounded to d decimals, fewer than declared, yet it is stored below with
        // the column's own decimals. NaN and infinity are refused here too.
        if (!fitNumber(in.toDouble(), width, decimals, &r, &d))
            return refuse(QStringLiteral("Numeric overflow"));
        *out = Value::number(r, decimals);
        return true;
    }
    case FieldType::Integer: {
        if (!in.isNumeric())
            return refuse(QStringLiteral("Data type mismatch"));
        const double r = in.kind() == ValueKind::Integer ? double(in.toInt()) : roundHalfAway(in.toDouble(), 0);
        // The range is that of a 32-bit integer and is tested after rounding: 2147483647.4 passes,
        // 2147483647.5 does not.
        if (r < -2147483648.0 || r > 2147483647.0)
            return refuse(QStringLiteral("Numeric overflow"));
        *out = Value::integer(qint64(r));
        return true;
    }
    case FieldType::Date:
        if (in.kind() != ValueKind::Date && in.kind() != ValueKind::DateTime)
            return refuse(QStringLiteral("Data type mismatch"));
        *out = Value::date(in.toDate());
        return true;
    case FieldType::DateTime:
        if (in.kind() != ValueKind::Date && in.kind() != ValueKind::DateTime)
            return refuse(QStringLiteral("Data type mismatch"));
        *out = Value::dateTime(in.toDateTime());
        return true;
    case FieldType::Logical:
        // No number stands in for a logical value; 0 and 1 are refused.
        if (in.kind() != ValueKind::Logical)
            return refuse(QStringLiteral("Data type mismatch"));
        *out = in;
        return true;
    case FieldType::General:
        if (in.kind() != ValueKind::Blob)
            return refuse(QStringLiteral("Data type mismatch"));
        *out = in;
        return true;
    }
    return refuse(QStringLiteral("Unknown column type"));
}

} // namespace kv::db
