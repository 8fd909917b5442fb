// pos/sale/salelines.h: the open sale as the goods tiles change it
#pragma once
#include "pos/sale/posnumbers.h"

#include "platform/db/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace kv::db {
class Cursor;
}

namespace kv::pos {

// Line kinds (`okind`).
inline const QString kAttached = QStringLiteral("附");
inline const QString kPromotion = QStringLiteral("促");
inline const QString kDiscount = QStringLiteral("折");
// The attached-line word a tile recognises: "Attach" under the English switch.
QString attachWord(bool english);

// The header's key counters hand out keys: the counter is raised and stored first, then the
// new value is used, so a key is never handed out twice, even when its line is given up.
qint64 takeKey(kv::db::Cursor& header, const QString& counter = QStringLiteral("imaxno"));

// The line view of the open sale (`opitem_v`, `rentitem_v`): its rows in the view's order,
// rows removed from the sale hidden, with the columns found once for the many walks a touch
// makes over every line.
class SaleLines
{
public:
    explicit SaleLines(kv::db::Cursor& lines);
    kv::db::Cursor& cursor() const { return c_; }
    bool has(const QString& field) const { return col(field) >= 0; }

    // Calls `f` on every line from the first to the last, each current in turn; the pointer
    // ends at the end of the view.
    void forEach(const std::function<void()>& f) const;
    qint64 count() const;
    double highestLineNo() const; // 0 for an empty sale
    double lastLineNo() const;    // line number of the sale's last line, 0 for an empty sale

    // Positioning: the line with a key, the last line. False (at the end) when there is none.
    bool goToKey(qint64 pkno) const;
    bool goLast() const;
    bool atLine() const; // a line is current

    // The current line's fields; a column the view lacks reads null and is not written.
    kv::db::Value get(const QString& field) const;
    double number(const QString& field) const;
    QString text(const QString& field) const; // without trailing blanks
    qint64 key() const;                       // `pkno`
    bool set(const QString& field, const kv::db::Value& value);
    bool setNumber(const QString& field, double value) { return set(field, kv::db::Value::number(value, 6)); }
    bool setText(const QString& field, const QString& value) { return set(field, kv::db::Value::text(value)); }
    // Appends a line of blanks with the given fields; it becomes current.
    bool append(const std::vector<std::pair<QString, kv::db::Value>>& fields);
    // Removes the current line from the sale (hidden from every walk from then on).
    bool remove();

    // Attached lines follow their main line: every line whose `prodno` is the goods number and
    // whose kind is the attached word takes VAL(`gnote15`) times the new quantity.
    void followAttached(const QString& goodno, double mainQty, const QString& word, int qtyDecimals);

private:
    int col(const QString& field) const;
    kv::db::Cursor& c_;
    mutable QHash<QString, int> cols_;
};

// The line amount: quantity times price, rounded to the amount decimals.
inline double lineAmount(double qty, double price, int amoDecimals)
{
    return ROUND(qty * price, amoDecimals);
}

// The goods flags of the taxable amounts.
struct TaxFlags
{
    int notaxmk = 0;
    int staxmk = 0;
    int shmark = 0;
    int zmark = 0;
    double stax = 0;
};

// The sale's amounts for its invoice: the taxable amount and the zero-rated amount.
struct InvoiceAmounts
{
    double taxable = 0;
    double zeroRated = 0;
};

// From each line's goods flags: lines of goods that are not tax-free add their amount, special
// tax not kept in the amount is taken off, zero-rated goods add their amount to the zero-rated
// part. `flags` answers false when its read failed, which ends the pass (false); a goods item
// it does not find counts with all flags 0. `amountOf` gives a line's amount.
bool perGoodsAmounts(const SaleLines& lines, int amoDecimals,
                     const std::function<bool(const QString& goodno, TaxFlags* flags)>& flags,
                     const std::function<double()>& amountOf, InvoiceAmounts* out);

} // namespace kv::pos
