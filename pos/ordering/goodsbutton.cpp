// pos/ordering/goodsbutton.cpp
#include "pos/ordering/goodsbutton.h"

#include "pos/display/customerdisplay.h"
#include "pos/display/displaytext.h"
#include "pos/display/orderingdisplay.h"
#include "pos/display/secondscreen.h"
#include "pos/display/serialportcontrol.h"
#include "pos/engine/touchsupport.h"
#include "pos/host/salehost.h"
#include "pos/ordering/choicememo.h"
#include "pos/ordering/orderingpages.h"
#include "pos/sale/salelines.h"
#include "pos/source/nochannel.h"
#include "pos/source/possource.h"

#include "runtime/globals.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"

using kv::db::Value;

namespace kv::pos {

namespace {

using Fields = std::vector<std::pair<QString, Value>>;

void say(const QString& text)
{
    kv::runtime::msgbox(text);
}

const QString kChannelFailed = QStringLiteral("S 通道無法建立,請重新進入系統");
const QString kGrid1 = QStringLiteral("xbrowse1.grid1.column1.text1");

// One touch of a goods button, from the item's flags to the display. An object serves a single
// `run`: `attached_` is filled on the way and not emptied, so running it twice would add the
// set-meal lines again.
class Touch
{
public:
    Touch(SaleHost& host, const OpenSale& sale, const GoodsButton& b, const PromotionSteps& promotions)
        : host_(host), sale_(sale), lines_(*sale.lines), b_(b), promotions_(promotions),
          server_(host.hostProp(QStringLiteral("psqlquery")).toBool()), source_(host.saleSession(), server_)
    {
    }
    bool run();

private:
    QString table(const QString& local, const char* prefix = "ts_") const
    {
        // The prefix differs by table, `ts_` for the menu tables and `st_` for the goods master,
        // and is added in server mode alone.
        return server_ ? QString::fromLatin1(prefix) + local : local;
    }
    bool expandSetMeal(const QString& pmemo);
    double customerRate();
    // The walk over the sale's lines: their count, the quantity shown, the amount and the
    // discount lines' amount; with `keys` a line without a key gets the next one.
    struct Totals
    {
        qint64 count = 0;
        double qty = 0, amount = 0, discounts = 0;
    };
    Totals walk(bool keys);
    double showTotals(const Totals& t);
    void finish(qint64 bundle, double kbmark, double total, qint64 count);
    void showDisplay(double total, qint64 count);

    SaleHost& host_;
    OpenSale sale_;
    SaleLines lines_;
    GoodsButton b_;
    PromotionSteps promotions_;
    // Must stay declared before `source_`: members are initialised in the order of declaration,
    // and `source_` is built with this value.
    bool server_;
    PosSource source_;
    // The set meal's lines, collected before the goods line exists. Bundle, menu keys, line number
    // and sale number are added to them later in `run`, once these are known.
    std::vector<Fields> attached_;
};

// Turns the chosen keys of the memo into field lists in `attached_` and writes nothing to the
// sale. A failed read can therefore end the touch with no line to take back.
bool Touch::expandSetMeal(const QString& pmemo)
{
    std::vector<SourceRow> groups;
    if (!source_.rows(table(QStringLiteral("tsmmgp")),
                      {{QStringLiteral("tsmno"), Value::text(menuCode(b_.menu))},
                       {QStringLiteral("kpkno"), Value::number(b_.kind)},
                       {QStringLiteral("gpkno"), Value::number(b_.item)}},
                      {QStringLiteral("gtstno"), QStringLiteral("pkname")}, &groups)) {
        say(noChannelText());
        return false;
    }
    for (const SourceRow& g : groups) {
        const QString code = groupCode(g.text(QStringLiteral("gtstno")));
        std::vector<SourceRow> items;
        if (!source_.rows(table(QStringLiteral("tststgi")), {{QStringLiteral("gtstno"), Value::text(code)}},
                          {QStringLiteral("pkno"), QStringLiteral("pkgoodname"), QStringLiteral("goodno")}, &items,
                          QStringLiteral("line_no"))) {
            say(noChannelText());
            return false;
        }
        for (const SourceRow& i : items) {
            const QString key = choiceKey(code, i.number(QStringLiteral("pkno")));
            // The lines follow group and `line_no` order, whatever the order in which the items
            // were chosen.
            if (!pmemo.contains(key))
                continue;
            double q = memoQuantity(pmemo, key);
            // The quantity pad accepts 0, and an entry stored as "    0" becomes a line with
            // quantity 1 here.
            if (q == 0)
                q = 1;
            // The line carries no price of its own, as the items' added price is charged on the
            // goods line through `paddpri`. The leading '-' of the name matters too: `walk` leaves
            // such lines out of the quantity shown.
            attached_.push_back({{QStringLiteral("tradeqty"), Value::number(q, 3)},
                                 {QStringLiteral("tradeqty2"), Value::number(q, 3)},
                                 {QStringLiteral("okind"), Value::text(kAttached)},
                                 {QStringLiteral("goodname2"), Value::text(u'-' + i.text(QStringLiteral("pkgoodname")).trimmed())},
                                 {QStringLiteral("pmemo"), Value::text(key)},
                                 {QStringLiteral("goodno"), Value::text(i.text(QStringLiteral("goodno")))}});
        }
    }
    return true;
}

double Touch::customerRate()
{
    // The local table is searched with the number at its full 10 characters, the server with the
    // trimmed one.
    const QString ctmno = customerBox(host_).left(10).leftJustified(10, u' ');
    if (server_)
        return kv::runtime::getsqlname(Value::text(ctmno.trimmed()), QStringLiteral("st_ctm"), QStringLiteral("ctmno"),
                                       QStringLiteral("ctmno, discrate"), QStringLiteral("discrate"))
            .toDouble();
    SourceRow row;
    // A failed local read counts as a rate of 0, which the caller takes as no discount, so the
    // sale goes on at full price.
    if (!source_.first(QStringLiteral("ctm"), {{QStringLiteral("ctmno"), Value::text(ctmno)}}, {QStringLiteral("discrate")},
                       &row))
        return 0;
    return row.number(QStringLiteral("discrate"));
}

bool Touch::run()
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    auto& g = kv::runtime::globals();
    // 1-3. The menu goods item's flags; a stopped item ends here.
    const QString name = b_.goodname.trimmed();
    // A button without a name has nothing to sell, which is no failure.
    if (name.isEmpty())
        return true;
    // The line stores the goods number at 20 characters; the master is looked up with the trimmed
    // one.
    const QString goodno = b_.goodno.trimmed().left(20).leftJustified(20, u' ');
    const QString menu = menuCode(b_.menu);
    SourceRow item;
    if (!source_.first(table(QStringLiteral("tsmmg")),
                       {{QStringLiteral("tsmno"), Value::text(menu)},
                        {QStringLiteral("kpkno"), Value::number(b_.kind)},
                        {QStringLiteral("pkno"), Value::number(b_.item)}},
                       {}, &item)) {
        say(kChannelFailed);
        return false;
    }
    // A stopped item ends before the dialogs and before any key is taken, and the touch counts as
    // handled.
    if (item.number(QStringLiteral("stopmark")) == 1) {
        say(QStringLiteral("S 此商品已停售"));
        return true;
    }
    // 4. Flavour groups of the item, else of its kind.
    double groups = item.number(QStringLiteral("tstqty"));
    // "0" tells the dialog that the flavour groups are the item's own, "1" that they are those of
    // its kind.
    QString groupMark = QStringLiteral("0");
    // The kind is read just when the item has no groups, so an item's own groups replace the
    // kind's and are not merged with them.
    if (groups == 0) {
        SourceRow kind;
        if (!source_.first(table(QStringLiteral("tsmmk")),
                           {{QStringLiteral("tsmno"), Value::text(menu)}, {QStringLiteral("pkno"), Value::number(b_.kind)}},
                           {QStringLiteral("tstqty")}, &kind)) {
            say(kChannelFailed);
            return false;
        }
        if (kind.found()) {
            groups = kind.number(QStringLiteral("tstqty"));
            groupMark = QStringLiteral("1");
        }
    }
    // 5-6. The goods master's price and cost; the button's price first.
    SourceRow master;
    if (!source_.first(table(QStringLiteral("goods"), "st_"), {{QStringLiteral("goodno"), Value::text(goodno.trimmed())}},
                       {QStringLiteral("listprice"), QStringLiteral("cost"), QStringLiteral("scost")}, &master)) {
        say(noChannelText());
        return false;
    }
    // A setting picks which of the two costs is read. It stands only when the menu item was not
    // found, since a found item's own cost replaces it further down.
    double cost = master.number(markIs(QString(), 328, u'0') ? QStringLiteral("scost") : QStringLiteral("cost"));
    // A button price of 0 means the button has none: with a list price of 60, a button at 50 sells
    // at 50 and a button at 0 sells at 60.
    double base = b_.price > 0 ? b_.price : master.number(QStringLiteral("listprice"));
    // 7-8. The dialogs answer through the touch's variables.
    WorkingVariables answers;
    // All answers are preset, so a dialog that does not open or is closed early leaves blanks,
    // zeros and a false `lRet` and not the values of an earlier touch.
    for (const char* t : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
        answers.set(QString::fromLatin1(t), Value::text(QString()));
    for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice"})
        answers.set(QString::fromLatin1(n), Value::number(0, 4));
    answers.set(QStringLiteral("lRet"), Value::logical(false));
    const bool mobile = g.number(QStringLiteral("_xMobilemark")) == 1;
    const double pakmark = item.number(QStringLiteral("pakmark"));
    const double sizes = item.number(QStringLiteral("sizeqty"));
    // Sizes and flavours are asked for plain items; a nonzero `pakmark` skips this dialog.
    if ((sizes > 0 || groups > 0) && pakmark == 0) {
        hostCall(mobile ? QStringLiteral("mtsbomadd1") : QStringLiteral("tsbomadd1"),
                 {mobile ? 0 : 113, mobile ? 0 : 447, b_.kind, b_.item, menu, 1, groupMark});
        if (answers.value(QStringLiteral("lRet")).toBool()) {
            // A size price takes the place of the base price and is not added to it. 0 means that
            // no size with a price was chosen, so the base stays.
            if (answers.number(QStringLiteral("lnSizeprice")) != 0)
                base = answers.number(QStringLiteral("lnSizeprice"));
        } else {
            // The choice buttons write straight into these variables while the dialog is open, so
            // a dialog left without `lRet` has to have its half-made choices wiped. Otherwise they
            // would end up on the line.
            for (const char* t : {"lcSmemo", "lcSmemon", "lcOmemo", "lcOmemon", "lcPmemo", "lcPmemon"})
                answers.set(QString::fromLatin1(t), Value::text(QString()));
            for (const char* n : {"lnSizeprice", "lnOaddprice", "lnPaddprice"})
                answers.set(QString::fromLatin1(n), Value::number(0, 4));
        }
    }
    // 9-10. The set meal's contents become attached lines.
    if (pakmark == 1 && item.number(QStringLiteral("pakqty")) > 0) {
        // The mobile dialog is placed at 0, 0 and the other at 113, 447, as with the first dialog.
        hostCall(mobile ? QStringLiteral("mtsbomadd2") : QStringLiteral("tsbomadd2"),
                 {mobile ? 0 : 113, mobile ? 0 : 447, b_.kind, b_.item, menu, 1});
        // The memo decides here and not `lRet`: what it holds is expanded into attached lines.
        const QString pmemo = answers.text(QStringLiteral("lcPmemo"));
        if (!pmemo.trimmed().isEmpty() && !expandSetMeal(pmemo))
            return false;
    }
    // 11. Nothing chosen for an item that asks: no line, no key.
    auto blank = [&](const char* n) { return answers.text(QString::fromLatin1(n)).trimmed().isEmpty(); };
    // `lRet` matters as much as the memos: a dialog that was confirmed with nothing chosen still
    // gives a line, while one that was left does not.
    if (blank("lcOmemo") && blank("lcSmemo") && blank("lcPmemo") && (sizes != 0 || groups != 0 || pakmark != 0)
        && !answers.value(QStringLiteral("lRet")).toBool()) {
        host_.focusBox(kGrid1);
        return true;
    }
    // 12-13. The menu item's cost and discountability.
    if (item.found())
        cost = item.number(QStringLiteral("cost"));
    // With the setting off `notdis` is 0 for every item, so the item's own flag neither blocks the
    // discount below nor reaches the line.
    const double notdis = markIs(QStringLiteral("3"), 381, u'1') ? item.number(QStringLiteral("notdis")) : 0;
    // 14-17. Keys, line number and the goods line.
    const qint64 key = takeKey(*sale_.header);
    // The bundle number has its own counter, `bmaxno`. It goes into `bpkno` of the goods line and
    // of each attached line and is what ties them together.
    const qint64 bundle = takeKey(*sale_.header, QStringLiteral("bmaxno"));
    // The attached lines get the menu, kind and item of the set meal itself, so they can be traced
    // back to the button that brought them.
    for (Fields& a : attached_) {
        a.push_back({QStringLiteral("bpkno"), Value::integer(bundle)});
        a.push_back({QStringLiteral("tsmno"), Value::text(menu)});
        a.push_back({QStringLiteral("tskno"), Value::number(b_.kind)});
        a.push_back({QStringLiteral("tsgno"), Value::number(b_.item)});
    }
    const double lineNo = lines_.highestLineNo() + 1;
    const QString sizerem = answers.text(QStringLiteral("lcSmemon"));
    const QString orem = answers.text(QStringLiteral("lcOmemon"));
    // Size and flavours are joined by a slash: "L" and "Iced,Sweet" give "L/Iced,Sweet". Without a
    // size the text starts with the slash.
    QString rem = sizerem.trimmed();
    if (!orem.trimmed().isEmpty())
        rem += u'/' + orem.trimmed();
    const double oadd = answers.number(QStringLiteral("lnOaddprice"));
    const double padd = answers.number(QStringLiteral("lnPaddprice"));
    // A base of 50, flavours for 10 and set-meal items for 20 give a `saleprice` of 80, while
    // `saleprice2` keeps the 50.
    double saleprice = base + oadd + padd;
    // The discount, the second screen and the promotion steps below work on the line just added,
    // so nothing that moves the current line may come between.
    lines_.append({{QStringLiteral("tradeno"), sale_.header->field(QStringLiteral("tradeno"))},
                   {QStringLiteral("goodname2"), Value::text(name)},
                   {QStringLiteral("goodno"), Value::text(goodno)},
                   {QStringLiteral("tradeqty"), Value::number(1, 3)},
                   {QStringLiteral("saleprice2"), Value::number(base, 4)},
                   {QStringLiteral("saleprice"), Value::number(saleprice, 4)},
                   {QStringLiteral("pkno"), Value::integer(key)},
                   {QStringLiteral("bpkno"), Value::integer(bundle)},
                   {QStringLiteral("cost"), Value::number(cost, 4)},
                   {QStringLiteral("smemo"), Value::text(answers.text(QStringLiteral("lcSmemo")))},
                   {QStringLiteral("sizerem"), Value::text(sizerem)},
                   {QStringLiteral("omemo"), Value::text(answers.text(QStringLiteral("lcOmemo")))},
                   {QStringLiteral("orem"), Value::text(orem)},
                   {QStringLiteral("oaddpri"), Value::number(oadd, 4)},
                   {QStringLiteral("pmemo"), Value::text(answers.text(QStringLiteral("lcPmemo")))},
                   {QStringLiteral("pgrem"), Value::text(answers.text(QStringLiteral("lcPmemon")))},
                   {QStringLiteral("paddpri"), Value::number(padd, 4)},
                   {QStringLiteral("rem"), Value::text(rem)},
                   {QStringLiteral("line_no"), Value::number(lineNo, 1)},
                   {QStringLiteral("tsmno"), Value::text(menu)},
                   {QStringLiteral("tskno"), Value::number(b_.kind)},
                   {QStringLiteral("tsgno"), Value::number(b_.item)},
                   {QStringLiteral("notdis"), Value::number(notdis)},
                   {QStringLiteral("nosmark"), Value::number(item.number(QStringLiteral("nosmark")))}});
    // 18. The customer's discount on a discountable item; `saleprice2` keeps the base price.
    if (markIs(QStringLiteral("8"), 317, u'1') && notdis == 0) {
        // The rate is a percentage to pay: 80 at a rate of 90 becomes 72, added prices included. A
        // rate of 0 means no discount, not a free item.
        const double rate = customerRate();
        if (rate != 0) {
            saleprice = ROUND(saleprice * rate * 0.01, dec.pri);
            lines_.set(QStringLiteral("saleprice"), Value::number(saleprice, 4));
        }
    }
    // 19. The line mirrored on the second screen.
    const bool mirror = markIs(QStringLiteral("3"), 91, u'2') && markIs(QStringLiteral("8"), 390, u'1');
    // Reads whichever line is current when it is called, so the caller must stand on the right
    // line first.
    auto screenLine = [&]() {
        ScreenLine l;
        l.pkno = lines_.key();
        for (const char* f : {"goodname2", "okind", "gnote2", "rem", "tradeqty", "saleprice", "prtmark", "bpkno"})
            l.fields.push_back({QString::fromLatin1(f), lines_.get(QString::fromLatin1(f))});
        l.fields.push_back({QStringLiteral("pkno"), Value::integer(lines_.key())});
        return l;
    };
    if (mirror)
        SecondScreen(host_.saleSession()).appendLines({screenLine()});
    // 20. The promotion steps.
    PromotionOutcome outcome = PromotionOutcome::Kept;
    if (promotions_) {
        // The steps receive the line's key and the size text. They may move within the sale, hence
        // the return to the key right after.
        outcome = promotions_(host_, sale_, {menu, b_.item, key, sizerem});
        lines_.goToKey(key);
    }
    // The attached lines have not been added at this point, so taking back the goods line is
    // enough to clear the bundle from the sale.
    if (outcome == PromotionOutcome::Failed) {
        // The goods line goes as it came, so no set-meal line is dropped while its added
        // price stays charged; the keys stay used.
        if (lines_.goToKey(key))
            lines_.remove();
        lines_.goLast();
        return false;
    }
    // 22. A refused item: its line removed, the keys used, its mirror row marked deleted.
    if (outcome != PromotionOutcome::Kept) {
        say(outcome == PromotionOutcome::RefusedSale ? QStringLiteral("S 此商品為限時銷售")
                                                     : QStringLiteral("S 此商品為限時促銷"));
        if (mirror) {
            // The row is built while the refused line is still current. After `remove` its key and
            // fields could no longer be read from it.
            ScreenLine l = screenLine();
            l.fields.push_back({QStringLiteral("delmark"), Value::number(1)});
            SecondScreen(host_.saleSession()).refreshLines({l});
        }
        lines_.remove();
        lines_.goLast();
        // The order's counts stay as they were; its totals, current line, display and grid
        // cell are brought up to date as after any touch, so the display shows the last line.
        const double total = showTotals(walk(false));
        // The count passed on is the one in the host's box, because the count of this walk is not
        // written there on this path.
        finish(bundle, item.number(QStringLiteral("kbmark")), total,
               qint64(host_.boxValue(QStringLiteral("stextbox8")).toDouble()));
        return true;
    }
    // 21, 23. The attached lines follow without gaps; lines without a key get one.
    double next = lines_.highestLineNo() + 1;
    std::vector<ScreenLine> mirrored;
    for (Fields& a : attached_) {
        // The number is read afresh before this loop and not derived from `lineNo`, since the
        // promotion steps have had the sale in between. Attached lines then count up by 1.
        a.push_back({QStringLiteral("line_no"), Value::number(next++, 1)});
        a.push_back({QStringLiteral("tradeno"), sale_.header->field(QStringLiteral("tradeno"))});
        // The second screen's row needs its key at once. Without the mirror the line is added with
        // no key, and the walk below gives it one.
        if (mirror)
            a.push_back({QStringLiteral("pkno"), Value::integer(takeKey(*sale_.header))});
        lines_.append(a);
        if (mirror)
            mirrored.push_back(screenLine());
    }
    if (!mirrored.empty())
        SecondScreen(host_.saleSession()).appendLines(mirrored);
    // Runs after the last line is in, so that the keys are complete and the count and totals
    // include the attached lines.
    const Totals t = walk(true);
    // 24, 26. The host's boxes and totals.
    host_.setBoxValue(QStringLiteral("stextbox1"), Value::text(name));
    // The quantity box shows 1, the quantity the goods line was added with.
    host_.setBoxValue(QStringLiteral("stextbox10"), Value::number(1));
    host_.setBoxValue(QStringLiteral("stextbox8"), Value::number(double(t.count)));
    host_.setBoxValue(QStringLiteral("stextbox5"), Value::number(t.qty));
    const double total = showTotals(t);
    finish(bundle, item.number(QStringLiteral("kbmark")), total, t.count);
    return true;
}

Touch::Totals Touch::walk(bool keys)
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    Totals t;
    lines_.forEach([&] {
        // The key is taken from the sale's header, the same counter the goods line used, so
        // numbers do not repeat between them.
        if (keys && lines_.key() == 0)
            lines_.set(QStringLiteral("pkno"), Value::integer(takeKey(*sale_.header)));
        ++t.count;
        const QString okind = lines_.text(QStringLiteral("okind")).trimmed();
        const QString gname = lines_.text(QStringLiteral("goodname2"));
        // Discount lines, lines marked 刪, the service charge and attached lines are not goods
        // sold, so they stay out of the quantity. They still count as lines, and their amounts are
        // still summed.
        if (okind != kDiscount && okind != QStringLiteral("刪") && gname.trimmed() != QStringLiteral("服務費")
            && !gname.startsWith(u'-'))
            t.qty += ROUND(lines_.number(QStringLiteral("tradeqty")), 0);
        // Each line is rounded before it is summed. Two pieces at 50, a discount line of -10 and
        // an attached line at 0 give a count of 3, a quantity of 2, an amount of 90 and discounts
        // of -10.
        const double a = lineAmount(lines_.number(QStringLiteral("tradeqty")), lines_.number(QStringLiteral("saleprice")), dec.amo);
        t.amount += a;
        if (okind == kDiscount)
            t.discounts += a;
    });
    return t;
}

// 26. The amount and the discounts; the tax recomputed on a taxed invoice; the total shown.
double Touch::showTotals(const Totals& t)
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    host_.setBoxValue(QStringLiteral("getkey6"), Value::number(t.amount, 4));
    host_.setBoxValue(QStringLiteral("stextbox4"), Value::number(t.discounts, 4));
    // On other invoices the tax already in the host's box is used unchanged.
    double tax = host_.boxValue(QStringLiteral("getkey7")).toDouble();
    if (host_.boxValue(QStringLiteral("getkey11")).toText().trimmed() == QStringLiteral("三聯")) {
        // The rate comes from the sale's header when the setting asks for it and is 5 otherwise.
        // An amount of 1000 then gives a tax of 50 and a total of 1050.
        const double rate = markIs(QStringLiteral("4"), 235, u'!') ? sale_.header->field(QStringLiteral("taxrate")).toDouble() : 5;
        tax = ROUND(t.amount * rate * 0.01, dec.amo);
    }
    host_.setBoxValue(QStringLiteral("stextbox3"), Value::number(t.amount + tax, 4));
    return t.amount + tax;
}

// 27, 29. The current line: the quantity pad for an item that asks for it, else the last line.
void Touch::finish(qint64 bundle, double kbmark, double total, qint64 count)
{
    bool found = false;
    // Leaves the sale on the line that the display and the grid should show. `kbmark` 1 means the
    // bundle's goods line, otherwise it is the last line.
    if (kbmark == 1) {
        // The pad works on the current line: the walk stops on the bundle's first line.
        kv::db::Cursor& c = lines_.cursor();
        // The goods line was added before its attached lines, so the first match is the one whose
        // quantity is to be asked. The end test also covers a sale without lines.
        for (bool more = c.goTop() && !c.eof(); more; more = c.skip() && !c.eof())
            if (qint64(lines_.number(QStringLiteral("bpkno"))) == bundle) {
                found = true;
                break;
            }
        // The mobile screen gets the line position but no pad.
        if (found && kv::runtime::globals().number(QStringLiteral("_xMobilemark")) == 0)
            host_.clickHook(QStringLiteral("shape7"));
    }
    // Also reached with `kbmark` 1 when no line carries the bundle, for instance after a refused
    // item's line was removed.
    if (!found) {
        lines_.goLast();
        host_.refreshGrid();
        host_.focusBox(kGrid1);
    }
    // Has to come after the positioning above, as the display takes name, quantity and price from
    // the current line.
    showDisplay(total, count);
    // The focus ends in the second column in every case, even where the first column was focused
    // just before.
    host_.focusBox(QStringLiteral("xbrowse1.grid1.column2.text1"));
    host_.activateGridRow();
}

// 28. The customer display of the current line: the pole display (or the price display), or
// the second screen's summary; one setting chooses between them, never both.
void Touch::showDisplay(double total, qint64 count)
{
    const SaleDecimals dec = SaleDecimals::fromGlobals();
    // '1' means the serial displays and '2' the second screen; with another value nothing is
    // shown.
    const QChar where = markChar(QStringLiteral("3"), 91);
    const QChar layout = markChar(QStringLiteral("8"), 396);
    const double qty = lines_.number(QStringLiteral("tradeqty"));
    const double price = lines_.number(QStringLiteral("saleprice"));
    const double amount = lineAmount(qty, price, dec.amo);
    if (where == u'1') {
        SerialPortControl* pole = host_.serialControl(QStringLiteral("kvmscom"));
        const int port = host_.hostProp(QStringLiteral("pdispport")).toInt();
        // Layout '2' does not use the pole, so its port is not tried and a missing pole does not
        // stop the price display.
        if (layout != u'2') {
            // The port is tried first: one that will not open skips the display, silently.
            if (!pole)
                return;
            pole->setCommPort(port);
            if (!pole->setPortOpen(true))
                return;
            // The trial leaves the port closed again, and `writePoleDisplay` gets the port number
            // to work with.
            pole->setPortOpen(false);
        }
        if (layout == u'0' || layout == u'1') {
            // The display width is taken from two setting characters read together as one text.
            const int width = displayWidth(QString(markChar(QStringLiteral("8"), 397)) + markChar(QStringLiteral("8"), 398));
            // The layouts place the name as its field holds it, blanks to the field's width.
            QString name = lines_.text(QStringLiteral("goodname2"));
            const int field = lines_.cursor().fieldIndex(u"goodname2");
            // If the field is not found the name is used as it is, without padding.
            if (field >= 0)
                name = kv::db::padToWidth(name, lines_.cursor().fieldDef(field).width);
            const DisplayLine line{name, qty, price, amount, total};
            // A layout that yields no rows writes nothing, and the display keeps its former text.
            if (const auto rows = orderingPoleRows(layout, markChar(QStringLiteral("7"), 367), width, line, dec))
                writePoleDisplay(pole, port, *rows);
        } else {
            // Reached by layout '2' and by every other value except '0' and '1'. It writes to the
            // second serial control and shows price and total, without name or quantity.
            writePriceDisplay(host_.serialControl(QStringLiteral("kvmscom2")),
                              priceDisplayWrites(markIs(QStringLiteral("0"), 171, u'0'), price, total, dec));
        }
    } else if (where == u'2') {
        // The second line reads like "2 X 50=100", with the decimals of the settings. The paid and
        // returned cash are set to 0 because the order is still being taken.
        SecondScreen(host_.saleSession())
            .writeSummary({{QStringLiteral("scr_line1"), Value::text(lines_.text(QStringLiteral("goodname2")).trimmed()
                                                                     + lines_.get(QStringLiteral("rem")).toText().trimmed())},
                           {QStringLiteral("scr_line2"), Value::text(STR(qty, 13, dec.qty).trimmed() + QStringLiteral(" X ")
                                                                     + STR(price, 14, dec.pri).trimmed() + u'='
                                                                     + STR(amount, 14, dec.amo).trimmed())},
                           {QStringLiteral("scr_line3"), Value::text(QString())},
                           {QStringLiteral("ItemCount"), Value::integer(count)},
                           {QStringLiteral("Tamount"), Value::number(ROUND(total, dec.amo), 4)},
                           {QStringLiteral("Cashpay"), Value::number(0)},
                           {QStringLiteral("Retcash"), Value::number(0)}});
    }
}

} // namespace

bool goodsButtonTouch(SaleHost& host, const GoodsButton& button, const PromotionSteps& promotions)
{
    // Without an open sale there is nothing to add to, and the touch counts as handled.
    const std::optional<OpenSale> sale = openSale(host, QStringLiteral("outp_v"), QStringLiteral("opitem_v"));
    if (!sale)
        return true;
    return Touch(host, *sale, button, promotions).run();
}

} // namespace kv::pos
