// pos/sale/salelines.cpp
#include "pos/sale/salelines.h"

#include "platform/db/cursor.h"

#include <algorithm>

using kv::db::Value;

namespace kv::pos {

// Reads and changes the lines of the open sale through a cursor that the caller owns. Every walk
// and positioning call moves that one cursor, and get, set and remove act on whatever line it
// stands on, so a caller must position again after a walk. perGoodsAmounts totals the invoice
// amounts over the same cursor.
QString attachWord(bool english)
{
    return english ? QStringLiteral("Attach") : kAttached;
}

qint64 takeKey(kv::db::Cursor& header, const QString& counter)
{
    // A counter of 7 is stored as 8 and 8 is returned. The header cursor must already stand on the
    // sale's row.
    const qint64 key = header.field(counter).toInt() + 1;
    header.replace(counter, Value::integer(key));
    return key;
}

SaleLines::SaleLines(kv::db::Cursor& lines) : c_(lines) {}

int SaleLines::col(const QString& field) const
{
    const QString k = field.toLower();
    auto it = cols_.constFind(k);
    // A column that is not found is remembered too, so one added to the view later would not be
    // noticed by this object.
    if (it == cols_.cend())
        it = cols_.insert(k, c_.fieldIndex(field));
    return *it;
}

void SaleLines::forEach(const std::function<void()>& f) const
{
    if (!c_.goTop())
        return;
    while (!c_.eof()) {
        // `f` may change the line but must leave the cursor on it, since the skip goes on from
        // wherever it stands.
        f();
        c_.skip();
    }
}

qint64 SaleLines::count() const
{
    return c_.recCount();
}

double SaleLines::highestLineNo() const
{
    double most = 0;
    bool any = false;
    const int i = col(QStringLiteral("line_no"));
    forEach([&] {
        const double n = c_.field(i).toDouble();
        if (!any || n > most)
            most = n;
        any = true;
    });
    // Negative line numbers count as 0.
    return any ? std::max(most, 0.0) : 0;
}

double SaleLines::lastLineNo() const
{
    // Last in the view's order, which need not be the highest number.
    return goLast() ? number(QStringLiteral("line_no")) : 0;
}

bool SaleLines::goToKey(qint64 pkno) const
{
    const int i = col(QStringLiteral("pkno"));
    return i >= 0 && c_.locate([i, pkno](const kv::db::Cursor& c) { return c.field(i).toInt() == pkno; });
}

bool SaleLines::goLast() const
{
    return c_.goBottom() && !c_.eof();
}

bool SaleLines::atLine() const
{
    return !c_.eof() && !c_.bof() && c_.recCount() > 0;
}

Value SaleLines::get(const QString& field) const
{
    const int i = col(field);
    return i < 0 ? Value() : c_.field(i);
}

double SaleLines::number(const QString& field) const
{
    return get(field).toDouble();
}

QString SaleLines::text(const QString& field) const
{
    return kv::db::rtrim(get(field).toText());
}

qint64 SaleLines::key() const
{
    return get(QStringLiteral("pkno")).toInt();
}

bool SaleLines::set(const QString& field, const Value& value)
{
    const int i = col(field);
    return i >= 0 && c_.replace(i, value);
}

bool SaleLines::append(const std::vector<std::pair<QString, Value>>& fields)
{
    if (!c_.appendBlank())
        return false;
    // The result of each set is ignored: a field the view lacks is passed over and the append
    // still succeeds.
    for (const auto& f : fields)
        set(f.first, f.second);
    return true;
}

bool SaleLines::remove()
{
    return c_.deleteRow();
}

void SaleLines::followAttached(const QString& goodno, double mainQty, const QString& word, int qtyDecimals)
{
    const int prodno = col(QStringLiteral("prodno")), okind = col(QStringLiteral("okind")),
              note = col(QStringLiteral("gnote15")), qty = col(QStringLiteral("tradeqty"));
    if (prodno < 0 || okind < 0 || note < 0 || qty < 0)
        return;
    forEach([&] {
        // The goods number is compared without trailing blanks, so `goodno` must come without
        // them. With "2" in `gnote15` and a main quantity of 3, the attached line gets 6.
        if (kv::db::rtrim(c_.field(prodno).toText()) == goodno && c_.field(okind).toText().trimmed() == word)
            c_.replace(qty, Value::number(ROUND(VAL(c_.field(note).toText()) * mainQty, qtyDecimals), qtyDecimals));
    });
}

bool perGoodsAmounts(const SaleLines& lines, int amoDecimals,
                     const std::function<bool(const QString& goodno, TaxFlags* flags)>& flags,
                     const std::function<double()>& amountOf, InvoiceAmounts* out)
{
    InvoiceAmounts a;
    bool ok = true;
    kv::db::Cursor& c = lines.cursor();
    if (c.goTop()) {
        while (ok && !c.eof()) {
            // Fresh for every line, so goods that are not found do not inherit the flags of the
            // line before.
            TaxFlags f;
            if (!flags(lines.text(QStringLiteral("goodno")), &f)) {
                ok = false;
                break;
            }
            // `amountOf` takes no argument and must read the current line without moving the
            // cursor.
            const double amount = amountOf();
            if (f.notaxmk == 0)
                a.taxable += amount;
            // Each line's special tax is rounded by itself: 3 pieces at 1.5 with 0 decimals take
            // off 5, not 4.5.
            if (f.staxmk == 1 && f.shmark == 0)
                a.taxable -= ROUND(lines.number(QStringLiteral("tradeqty")) * f.stax, amoDecimals);
            if (f.zmark == 1)
                a.zeroRated += amount;
            c.skip();
        }
    }
    // `out` is written only after a full pass, so a failed read leaves the caller's amounts
    // untouched.
    if (ok)
        *out = {ROUND(a.taxable, amoDecimals), ROUND(a.zeroRated, amoDecimals)};
    return ok;
}

} // namespace kv::pos
