// pos/engine/processitemengine.cpp
#include "pos/engine/processitemengine.h"

#include "pos/display/displaytext.h"
#include "pos/engine/touchreads.h"
#include "pos/engine/touchsupport.h"
#include "pos/host/salehost.h"
#include "pos/sale/pricing.h"
#include "pos/sale/salelines.h"
#include "pos/source/possource.h"

#include "runtime/language.h"
#include "runtime/lookups.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/pathmap.h"

#include <QDir>

using kv::db::FieldDef;
using kv::db::Value;

namespace kv::pos {

namespace {

// The option table of a process item: the item's options with their process names and the
// columns the dialog marks and fills.
class OptionTable
{
public:
    // Owns the work table it makes in the session: the destructor closes it, which covers every
    // early return of the caller, a cancelled dialog included.
    explicit OptionTable(kv::db::DataSession& s) : s_(s) {}
    ~OptionTable() { close(); }

    // Joins the columns of `prbitem` with those the dialog needs, makes a temporary table of them,
    // copies in the item's options and selects it. On failure it answers false with a table name
    // or the error text in `error`. It reads the local tables in both modes.
    bool build(const QString& goodno, QString* error)
    {
        const kv::db::Cursor* items = s_.cursor(QStringLiteral("prbitem"));
        std::optional<kv::db::TableDef> def;
        kv::db::FieldList fields;
        if (items) {
            fields = items->fields();
        } else if ((def = s_.tableDef(QStringLiteral("prbitem")))) {
            // With the table not open its definition still gives the columns. Only when that is
            // missing too does the build stop, with the table's name as the error.
            fields = def->fields;
        } else {
            *error = QStringLiteral("prbitem");
            return false;
        }
        const kv::db::Cursor* makei = s_.cursor(QStringLiteral("makei"));
        const int mk = makei ? makei->fieldIndex(u"mkname") : -1;
        // The process name takes the column form of `makei` where that table is open, otherwise a
        // text of 40 characters.
        fields.push_back(mk >= 0 ? makei->fieldDef(mk) : FieldDef::character(QStringLiteral("mkname"), 40));
        fields.push_back(FieldDef::numeric(QStringLiteral("chomk"), 1, 0));
        fields.push_back(FieldDef::numeric(QStringLiteral("saleprice"), 14, 4));
        fields.push_back(FieldDef::character(QStringLiteral("mkspec2"), 250));
        fields.push_back(FieldDef::character(QStringLiteral("pklist2"), 250));
        fields.push_back(FieldDef::character(QStringLiteral("pklist3"), 250));
        // Columns the item table shares with the added ones keep the added form.
        kv::db::FieldList unique;
        // Walks from the back and inserts at the front, so the last column of a name wins and the
        // order is kept. An item table with `goodno, saleprice` followed by the added `chomk,
        // saleprice` gives `goodno, chomk, saleprice`, with the added form of `saleprice`.
        for (auto it = fields.rbegin(); it != fields.rend(); ++it)
            if (kv::db::findField(unique, it->name) < 0)
                unique.insert(unique.begin(), *it);

        PosSource local(s_, false);
        std::vector<SourceRow> rows;
        if (!local.rows(QStringLiteral("prbitem"), {{QStringLiteral("goodno"), Value::text(goodno)}}, {}, &rows)) {
            *error = local.lastError();
            return false;
        }
        file_ = kv::runtime::tempfile(QStringLiteral("F"));
        alias_ = file_.section(u'\\', -1);
        const QString path = QDir::current().absoluteFilePath(kv::os::findPath(file_) + QStringLiteral(".dbf"));
        table_ = s_.createTable(path, unique, error, true);
        if (!table_)
            return false;
        alias_ = table_->alias();
        for (const SourceRow& r : rows) {
            table_->appendBlank();
            for (int i = 0; i < table_->fieldCount(); ++i) {
                const QString name = table_->fieldDef(i).name;
                // `mkspec` is left blank on purpose of the later read: processItem takes it as the
                // option's detail, so it holds only what was written while the dialog ran.
                if (r.has(name) && name.compare(u"mkspec", Qt::CaseInsensitive) != 0)
                    table_->replace(i, r.value(name));
            }
            SourceRow m;
            // The result is not checked: a process that cannot be read or does not exist leaves a
            // blank name, and the option is still offered.
            local.first(QStringLiteral("makei"), {{QStringLiteral("mkno"), r.value(QStringLiteral("mkno"))}},
                        {QStringLiteral("mkname")}, &m);
            table_->replace(QStringLiteral("mkname"), Value::text(m.text(QStringLiteral("mkname"))));
        }
        // The table is left selected on its first row for the dialog, so the caller has to select
        // its own table again afterwards.
        s_.select(alias_);
        table_->goTop();
        return true;
    }

    QString alias() const { return alias_; }
    QString file() const { return file_; }
    kv::db::Cursor* table() const { return table_; }

    // May be called more than once: the pointer is cleared, so the destructor does nothing after
    // an explicit close.
    void close()
    {
        if (table_) {
            s_.close(alias_);
            table_ = nullptr;
        }
    }

private:
    kv::db::DataSession& s_;
    kv::db::Cursor* table_ = nullptr;
    QString file_, alias_;
};

// One touch of a process tile. run finds customer, goods and price, then either adds an ordinary
// line itself or hands over to processItem for the dialog; both ways end in finish, except a
// cancelled dialog. src_ is built from server_, so server_ has to stay declared before it.
class ProcessTouch
{
public:
    ProcessTouch(SaleHost& host, const OpenSale& sale)
        : host_(host), s_(host.saleSession()), server_(host.hostProp(QStringLiteral("psqlquery")).toBool()),
          src_(s_, server_), header_(*sale.header), lines_(*sale.lines), dec_(SaleDecimals::fromGlobals()),
          english_(kv::runtime::isEnglish())
    {
    }
    bool run(const QString& code);

private:
    QString table(const QString& name) const { return server_ ? QStringLiteral("st_") + name : name; }
    bool read(const QString& name, const SourceKeys& keys, const QStringList& columns, SourceRow* row)
    {
        return readOrSay(src_, table(name), keys, columns, row);
    }
    // Looks the name up on the server or in the local goods table, as the touch's data source
    // says, and drops trailing blanks.
    QString goodsName(const QString& goodno) const
    {
        const Value v = server_ ? kv::runtime::getsqlname(Value::text(goodno), QStringLiteral("st_goods"),
                                                          QStringLiteral("goodno"), QStringLiteral("goodname"),
                                                          QStringLiteral("goodname"))
                                : kv::runtime::getfldname(s_, Value::text(goodno), QStringLiteral("goods"),
                                                          QStringLiteral("goodno"), QStringLiteral("goodname"));
        return kv::db::rtrim(v.toText());
    }
    // False when the dialog was cancelled: nothing changed.
    bool processItem(const QString& goodno, const SourceRow& goods, double cost, double highest, qint64* key);
    bool finish(std::optional<qint64> current, bool ordinary);

    SaleHost& host_;
    kv::db::DataSession& s_;
    bool server_;
    PosSource src_;
    kv::db::Cursor& header_;
    SaleLines lines_;
    SaleDecimals dec_;
    bool english_;
};

bool ProcessTouch::run(const QString& code)
{
    // Read before any line is added; new lines are numbered upwards from it.
    const double highest = lines_.highestLineNo();
    // 3. Customer.
    SourceRow ctm;
    if (!read(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(customerBox(host_))}},
              {QStringLiteral("outside"), QStringLiteral("discrate")}, &ctm))
        return false;
    const Customer customer = customerOf(ctm);
    // 4. Goods number.
    QString goodno;
    if (!goodsNumberOf(src_, table(QStringLiteral("goods")), code, &goodno))
        return false;
    // 5. The goods row.
    SourceRow goods;
    if (!read(QStringLiteral("goods"), {{QStringLiteral("goodno"), Value::text(goodno)}}, {}, &goods))
        return false;
    if (!goods.found()) {
        kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S 無此貨品,請重新輸入"),
                                                   QStringLiteral("S The absence of such goods, please re-enter")));
        // Unknown goods add nothing, but the totals are still renewed. Without a current key
        // finish shows the last line, and the hook may run as for an ordinary item.
        return finish(std::nullopt, true);
    }
    // 7. Price and cost.
    const double cost = goods.number(markIs(QString(), 328, u'1') ? QStringLiteral("scost") : QStringLiteral("cost"));
    // A setting outside 0 to 3 is treated as 0, so a 7 or a blank prices by rule 0.
    QChar ruleChar = markChar(QStringLiteral("6"), 352);
    if (ruleChar < u'0' || ruleChar > u'3')
        ruleChar = u'0';
    // The rule's price is used for ordinary items only; a process item takes its price from the
    // dialog.
    const RulePrice rule = rulePrice(ruleChar, goods, customer, 5, dec_.pri, {}, {});
    // 8. Ordinary item.
    if (goods.number(QStringLiteral("prmark")) == 0) {
        const QString word = attachWord(english_);
        if (markIs(QStringLiteral("6"), 333, u'1')) {
            const int g = lines_.cursor().fieldIndex(u"goodno"), k = lines_.cursor().fieldIndex(u"okind");
            // Looks for a line of the same goods that is not an attached one. Only its quantity
            // goes up, from 2 to 3 for instance, and the attached lines follow; its price and cost
            // stay as first entered.
            if (lines_.cursor().locate([&](const kv::db::Cursor& c) {
                    return kv::db::rtrim(c.field(g).toText()) == goodno && c.field(k).toText().trimmed() != word;
                })) {
                const qint64 key = lines_.key();
                const double qty = ROUND(lines_.number(QStringLiteral("tradeqty")) + 1, dec_.qty);
                lines_.set(QStringLiteral("tradeqty"), Value::number(qty, dec_.qty));
                lines_.followAttached(goodno, qty, word, dec_.qty);
                return finish(key, true);
            }
        }
        const qint64 key = takeKey(header_);
        // Two counters of the header are used: one numbers the line itself, `bmaxno` numbers the
        // group it belongs to. An ordinary item is a group of one.
        const qint64 bundle = takeKey(header_, QStringLiteral("bmaxno"));
        lines_.append({{QStringLiteral("line_no"), Value::number(highest + 1, 1)},
                       {QStringLiteral("goodno"), Value::text(goodno)},
                       {QStringLiteral("tradeqty"), Value::number(1)},
                       {QStringLiteral("saleprice"), Value::number(rule.price, dec_.pri)},
                       {QStringLiteral("saleprice2"), Value::number(rule.price, dec_.pri)},
                       {QStringLiteral("pkno"), Value::integer(key)},
                       {QStringLiteral("cost"), Value::number(cost, 4)},
                       {QStringLiteral("stax"), Value::number(goods.number(QStringLiteral("stax")), 4)},
                       {QStringLiteral("bpkno"), Value::integer(bundle)}});
        return finish(key, true);
    }
    // 9. Process item.
    qint64 key = 0;
    // Nothing was added, so the totals need no renewal. Only the selection has to go back to the
    // sale header, because the option table was selected for the dialog. The answer is true, since
    // no statement failed.
    if (!processItem(goodno, goods, cost, highest, &key)) {
        s_.select(QStringLiteral("outp_v"));
        return true;
    }
    return finish(key, false);
}

// Builds the option table, lets the host's dialog mark options and set quantity and price, then
// writes the item's line and one attached line per chosen option. Keys are taken only after the
// dialog was confirmed, so a cancelled one leaves no gap in the counters.
bool ProcessTouch::processItem(const QString& goodno, const SourceRow& goods, double cost, double highest, qint64* key)
{
    OptionTable options(s_);
    QString e;
    if (!options.build(goodno, &e)) {
        kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("W收銀主視窗未開啟 %1"),
                                                   QStringLiteral("WThe sales window has no %1 open"))
                                .arg(e));
        return false;
    }
    // The dialog and this method talk through these variables: the alias and file tell it where
    // the options are, the others are starting values it may overwrite. They must be set before
    // the call and read while `vars` still exists.
    WorkingVariables vars;
    vars.set(QStringLiteral("cTaliasprbitem"), Value::text(options.alias()));
    vars.set(QStringLiteral("cTfileprbitem"), Value::text(options.file()));
    vars.set(QStringLiteral("lnCancelmk"), Value::number(0));
    vars.set(QStringLiteral("lnPrtradeqty"), Value::number(0));
    vars.set(QStringLiteral("lnPramount"), Value::number(0));
    vars.set(QStringLiteral("lcPklist2"), Value::text(QString()));
    vars.set(QStringLiteral("lcPklist3"), Value::text(QString()));
    vars.set(QStringLiteral("lnTradeqty"), Value::number(1));
    vars.set(QStringLiteral("lnSaleprice"), Value::number(0));
    hostCall(markIs(QStringLiteral("7"), 26, u'0') ? QStringLiteral("prbom1") : QStringLiteral("prbom1k"));
    // Zero means cancelled, and zero is also the starting value, so a dialog that ends without
    // writing the variable counts as cancelled. Leaving here closes the option table through its
    // destructor.
    if (vars.number(QStringLiteral("lnCancelmk")) == 0)
        return false;
    kv::db::Cursor* t = options.table();
    // The pointer in `options` does not notice when the dialog closes the table, so the alias is
    // looked up in the session before the pointer is used. The item's line is then written without
    // options.
    if (!t || !s_.cursor(options.alias())) // the dialog closed it: no options
        t = nullptr;
    QString list1;
    struct Option
    {
        QString name;
        QString detail; // `mkspec`
    };
    std::vector<Option> chosen;
    if (t) {
        // Only options the dialog marked with 1 stay, so the loop below need not test the mark.
        t->deleteWhere([](const kv::db::Cursor& c) { return c.field(u"chomk").toDouble() != 1; });
        for (bool more = t->goTop() && !t->eof(); more; more = t->skip() && !t->eof()) {
            // Every key is followed by a comma, the last one too: options 12 and 15 give "12,15,".
            // With no options the list is empty.
            list1 += QString::number(t->field(u"pkno").toInt()) + u',';
            chosen.push_back({kv::db::rtrim(t->field(u"mkname").toText()).trimmed(),
                              kv::db::rtrim(t->field(u"mkspec").toText()).trimmed()});
        }
    }
    const double qty = vars.number(QStringLiteral("lnPrtradeqty"));
    // Used as the price of one unit: it goes into `saleprice`, which finish multiplies by the
    // quantity.
    const double price = vars.number(QStringLiteral("lnPramount"));
    *key = takeKey(header_);
    const qint64 bundle = takeKey(header_, QStringLiteral("bmaxno"));
    // The item's line comes first and carries the option list and the dialog's two texts. Its
    // `bpkno` is shared with the option lines below, which is what ties the group together.
    lines_.append({{QStringLiteral("line_no"), Value::number(highest + 1, 1)},
                   {QStringLiteral("goodno"), Value::text(goodno)},
                   {QStringLiteral("tradeqty"), Value::number(qty, dec_.qty)},
                   {QStringLiteral("saleprice"), Value::number(price, dec_.pri)},
                   {QStringLiteral("saleprice2"), Value::number(price, dec_.pri)},
                   {QStringLiteral("pkno"), Value::integer(*key)},
                   {QStringLiteral("cost"), Value::number(cost, 4)},
                   {QStringLiteral("stax"), Value::number(goods.number(QStringLiteral("stax")), 4)},
                   {QStringLiteral("pklist1"), Value::text(list1)},
                   {QStringLiteral("pklist2"), Value::text(vars.text(QStringLiteral("lcPklist2")))},
                   {QStringLiteral("pklist3"), Value::text(vars.text(QStringLiteral("lcPklist3")))},
                   {QStringLiteral("bpkno"), Value::integer(bundle)}});
    double lineNo = highest + 1;
    qint64 last = *key;
    for (const Option& o : chosen) {
        ++lineNo;
        ++last;
        // An option line repeats the item's quantity but has price 0, so it adds nothing to the
        // amount. It has no `goodno`, only a name with a leading dash, and its kind lets finish
        // leave it out of the quantity.
        lines_.append({{QStringLiteral("line_no"), Value::number(lineNo, 1)},
                       {QStringLiteral("goodname2"), Value::text(u'-' + o.name)},
                       {QStringLiteral("tradeqty"), Value::number(qty, dec_.qty)},
                       {QStringLiteral("saleprice"), Value::number(0)},
                       {QStringLiteral("saleprice2"), Value::number(0)},
                       {QStringLiteral("pkno"), Value::integer(last)},
                       {QStringLiteral("rem"), Value::text(o.detail)},
                       {QStringLiteral("okind"), Value::text(kAttached)},
                       {QStringLiteral("pklist1"), Value::text(list1)},
                       {QStringLiteral("bpkno"), Value::integer(bundle)}});
    }
    // Brings the header's counter up to the last key used above, 43 in that example. Without this
    // the next touch would hand out keys the option lines already have. With no options it writes
    // the item's own key again.
    header_.replace(QStringLiteral("imaxno"), Value::integer(last));
    options.close();
    // Every line is numbered again, in the view's order.
    int n = 0;
    lines_.forEach([&] { lines_.set(QStringLiteral("line_no"), Value::number(++n, 1)); });
    return true;
}

// Renews totals, tax, boxes and pole display from the lines as they stand. `current` is the key of
// the line to show, or empty for the last one; `ordinary` says whether the end hook may run. False
// means the goods' tax flags could not be read.
bool ProcessTouch::finish(std::optional<qint64> current, bool ordinary)
{
    // 10. Count, quantity without attached lines, amount.
    double qty = 0, amount = 0;
    lines_.forEach([&] {
        const double q = lines_.number(QStringLiteral("tradeqty"));
        // Example: an item of 2 with two options counts as 2 and not 6, since each option line
        // repeats the 2. The amount still runs over all lines.
        if (lines_.text(QStringLiteral("okind")).trimmed() != kAttached)
            qty += q;
        amount += lineAmount(q, lines_.number(QStringLiteral("saleprice")), dec_.amo);
    });
    qty = ROUND(qty, dec_.qty);
    amount = ROUND(amount, dec_.amo);
    showTouchTotals(host_, lines_, qty, amount, dec_);
    // 11. Taxable bases.
    const bool perLine = markIs(QStringLiteral("6"), 351, u'1');
    // These values hold when the setting is off: the whole amount is taxable and nothing is
    // zero-rated.
    InvoiceAmounts inv{amount, 0};
    if (perLine
        && !perGoodsAmounts(
            lines_, dec_.amo,
            [&](const QString& goodno, TaxFlags* f) {
                return goodsTaxFlags(src_, table(QStringLiteral("goods")), goodno, f);
            },
            [&] {
                return lineAmount(lines_.number(QStringLiteral("tradeqty")), lines_.number(QStringLiteral("saleprice")),
                                  dec_.amo);
            },
            &inv)) {
        // The totals shown above stay on the screen, but the header's taxable amounts, the tax and
        // the displays are not renewed.
        showNoChannel();
        return false;
    }
    header_.replace(QStringLiteral("taxamount"), Value::number(inv.taxable, dec_.amo));
    header_.replace(QStringLiteral("taxamount0"), Value::number(inv.zeroRated, dec_.amo));
    // 12. Tax.
    double tax = host_.boxValue(QStringLiteral("getkey7")).toDouble();
    const QString word = kv::runtime::localText(QStringLiteral("三聯"), QStringLiteral("Plus_tax"));
    if (host_.boxValue(QStringLiteral("getkey11")).toText().trimmed() == word) {
        const double rate = header_.field(u"taxrate").toDouble();
        // The rate comes from the sale's header in percent: 1000 taxable with 200 zero-rated at
        // rate 5 gives 800 * 5 * 0.01 = 40. If the setting is neither 0 nor 1, the starting values
        // above make the second form equal the whole amount too.
        tax = ROUND((markIs(QStringLiteral("6"), 351, u'0') ? amount : inv.taxable - inv.zeroRated) * rate * 0.01,
                    dec_.amo);
    }
    // 13. The current line.
    if (!current || !lines_.goToKey(*current))
        lines_.goLast();
    const QString name = lines_.atLine() ? goodsName(lines_.text(QStringLiteral("goodno"))) : QString();
    showSaleBoxes(host_, lines_, amount, tax, name, QStringLiteral("tradeqty"), 0, 12);
    // 14. Pole display.
    if (markIs(QStringLiteral("6"), 64, u'1')) {
        // One setting switches all three arguments together: the 30-column form or the 20-column
        // one.
        const bool full = markIs(QStringLiteral("6"), 67, u'0');
        const double lq = lines_.number(QStringLiteral("tradeqty")), lp = lines_.number(QStringLiteral("saleprice"));
        // On the server path the name just read is shown directly; locally it passes through
        // storedGoodsName first.
        const DisplayLine shown{server_ ? name : storedGoodsName(host_, name), lq, lp, lineAmount(lq, lp, dec_.amo),
                                amount + tax};
        showOnDisplay(host_, full ? u'1' : u'0', full ? u'0' : u'1', full ? 30 : 20, shown, false, dec_);
    }
    // 15. Hook, for an ordinary item.
    if (ordinary && markIs(QStringLiteral("6"), 377, u'1'))
        host_.clickHook(QStringLiteral("shape9"));
    return true;
}

} // namespace

// A blank code only selects the sale header again and answers true. Without an open sale the
// answer is false and nothing is changed. Otherwise one ProcessTouch does the work.
bool thobjprTouch(SaleHost& host, const QString& pgoodno)
{
    const QString code = pgoodno.trimmed();
    if (code.isEmpty()) {
        host.saleSession().select(QStringLiteral("outp_v"));
        return true;
    }
    const std::optional<OpenSale> sale = openSale(host, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!sale)
        return false;
    return ProcessTouch(host, *sale).run(code);
}

} // namespace kv::pos
