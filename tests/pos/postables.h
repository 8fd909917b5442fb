// tests/pos/postables.h: the tables of the point-of-sale application the tiles work on
#pragma once
#include "platform/db/container.h"
#include "platform/db/schema.h"

#include <QDir>
#include <QString>

#include <vector>

namespace kvtest {

using kv::db::FieldDef;
using kv::db::FieldList;
using kv::db::TableDef;
using kv::db::TagDef;
using kv::db::Value;

// Defines the columns of the test point-of-sale tables in code and creates the databases from
// them. Small helpers turn a name and a width into field and tag definitions, one builder per
// table joins them into a TableDef, and makePosDatabase writes the tables to si.db, lays the sale
// and rental views over them and makes sa.db last. The builders that back a view are called twice,
// once for the table and once for the view's updatable fields, so a column added in a builder
// reaches both. The include at the end supplies the functions that are only declared here.
inline FieldDef C(const char* n, int w) { return FieldDef::character(QString::fromLatin1(n), w); }
inline FieldDef N(const char* n, int w, int d = 0) { return FieldDef::numeric(QString::fromLatin1(n), w, d); }
inline FieldDef D(const char* n) { return FieldDef::of(QString::fromLatin1(n), kv::db::FieldType::Date); }
inline FieldDef I(const char* n) { return FieldDef::of(QString::fromLatin1(n), kv::db::FieldType::Integer); }
inline TagDef tag(const char* name, const char* column)
{
    // The column goes in twice, as the second member and as the sole entry of the list, so this
    // helper only makes tags over one bare column.
    return {QString::fromLatin1(name), QString::fromLatin1(column), {QString::fromLatin1(column)}};
}

// --- the tables of the point-of-sale application, one builder per family ------------------
// Goods master, with the fields of every goods tile (sale, rental, weighing, lending, and the
// commission, unit and loyalty fields of the later tiles).
inline TableDef goodsTable(const QString& name = QStringLiteral("goods"))
{
    // The name is a parameter so that the same layout can be created under another table name. The
    // plain listprice here is followed by listprice1 to listprice9 from the loop, ten price
    // columns in all.
    FieldList f{C("goodno", 20),   C("gbarcode", 20), C("goodname", 20),  C("kindno", 10),  N("listprice", 12, 4)};
    for (int i = 1; i <= 9; ++i)
        f.push_back(FieldDef::numeric(QStringLiteral("listprice%1").arg(i), 12, 4));
    for (const FieldDef& d : {N("discrate", 6, 2), N("limitprice", 12, 4), N("cost", 12, 4), N("scost", 12, 4),
                              N("quantity", 12, 3), N("safeqty", 12, 3), C("photopath", 100), N("pgmark", 1),
                              N("weightmk", 1), N("wgw", 10, 3), N("gw", 10, 3), N("cobmk", 1), N("notaxmk", 1),
                              N("staxmk", 1), N("stax", 10, 4), N("shmark", 1), N("zmark", 1)})
        f.push_back(d);
    // Quantity and price columns are added in pairs, maxqty1, mprice1, maxqty2, mprice2 and so on
    // up to 10, which makes twenty columns.
    for (int i = 1; i <= 10; ++i) {
        f.push_back(FieldDef::numeric(QStringLiteral("maxqty%1").arg(i), 10, 2));
        f.push_back(FieldDef::numeric(QStringLiteral("mprice%1").arg(i), 12, 4));
    }
    for (const FieldDef& d : {N("prmark", 1), C("unitp", 10), N("stopmark", 1), N("tunitqty", 8, 2), C("spec", 30),
                              C("unit", 10), C("wunit", 10), N("wgprice", 12, 4), C("ctmno", 10), C("btradeno", 10),
                              D("bedate"), N("bommark", 1), N("peoplemk", 1), C("pgoodno", 20), N("pqty", 10, 3),
                              N("pointtype", 1), N("pointqty", 10, 2), N("repeat", 1)})
        f.push_back(d);
    for (int i = 1; i <= 5; ++i)
        f.push_back(FieldDef::numeric(QStringLiteral("gdrate%1").arg(i), 6, 2));
    return {name, f, {tag("goodn", "goodno"), tag("goodbc", "gbarcode")}};
}

inline TableDef ctmTable()
{
    return {QStringLiteral("ctm"),
            {C("ctmno", 10), C("ctmname", 20), N("outside", 2), N("discrate", 6, 2), C("vipno", 20), C("mobtel", 20),
             D("enddate"), C("attention", 40), N("prepay", 12, 2), C("photo01", 100)},
            {tag("ctmn", "ctmno")}};
}

inline TableDef endsalesTable()
{
    return {QStringLiteral("endsales"), {C("goodno", 20), N("gmark", 1), D("besdate"), D("eesdate")}, {}};
}

inline TableDef cgitemTable()
{
    return {QStringLiteral("cgitem"), {C("goodno", 20), C("ctmno", 10), N("saleprice", 12, 4), D("edate")}, {}};
}

// The sale lines: the open sale's lines (`opitem_v`) and the saved lines of earlier sales.
inline FieldList saleLineFields()
{
    FieldList f{C("tradeno", 10),  D("tradedate"),     C("ctmno", 10),     N("line_no", 6, 1),  N("pkno", 8),
                C("goodno", 20),   C("goodname2", 60), N("tradeqty", 12, 3), N("saleprice", 12, 4),
                N("saleprice2", 12, 4), N("cost", 12, 4), N("stax", 10, 4), C("okind", 6), C("prodno", 20),
                C("gnote15", 20),  N("discrate", 6, 2), C("rem", 60),      N("gamount", 14, 4), N("bpkno", 8),
                C("pklist1", 250), C("pklist2", 250),  C("pklist3", 250),  N("tunitqty", 8, 2), C("goodno2", 20),
                N("tradeqty2", 12, 3), N("wtradeqty", 12, 3), N("peopleqty", 6), N("oaddpri", 12, 4),
                N("paddpri", 12, 4), N("listprice", 12, 4), N("amount", 14, 4), N("oprice", 12, 4),
                N("oamount", 14, 4), N("pointqty", 10, 2), N("prtmark", 1), C("gnote2", 40)};
    for (int i = 1; i <= 5; ++i)
        f.push_back(FieldDef::numeric(QStringLiteral("rate%1").arg(i), 6, 2));
    // the ordering screen's choices and its menu keys
    for (const FieldDef& d : {C("smemo", 10), C("sizerem", 30), C("omemo", 250), C("orem", 250), C("pmemo", 250),
                              C("pgrem", 250), C("tsmno", 10), N("tskno", 8), N("tsgno", 8), N("notdis", 1),
                              N("nosmark", 1)})
        f.push_back(d);
    // the light screen's menu name and its companion discount's marks
    for (const FieldDef& d : {C("mkdname", 30), N("datakind", 1), C("discname", 30)})
        f.push_back(d);
    return f;
}

inline TableDef opitemTable()
{
    return {QStringLiteral("opitem"), saleLineFields(), {}};
}

// PosFixture::sale fills only tradeno, tradedate, imaxno and taxrate of this header, so a test
// that depends on another column has to set it itself.
inline TableDef outpTable()
{
    return {QStringLiteral("outp"),
            {C("tradeno", 10), D("tradedate"), C("ctmno", 10), N("imaxno", 8), N("bmaxno", 8), N("taxrate", 6, 2),
             N("taxamount", 14, 4), N("taxamount0", 14, 4), N("recptype", 2), C("curtype", 6), N("exrate", 10, 4),
             C("tradetime", 5), C("sendtype", 6)},
            {}};
}

inline TableDef rentTable()
{
    return {QStringLiteral("rent"),
            {C("tradeno", 10), D("tradedate"), C("ctmno", 10), N("imaxno", 8), N("taxamount", 14, 4)},
            {}};
}

// There is no saleprice2 here, and saleLines relies on that to recognise a rental line and skip
// the columns that only sale lines have.
inline TableDef rentitemTable()
{
    return {QStringLiteral("rentitem"),
            {C("tradeno", 10), N("line_no", 6, 1), N("pkno", 8), C("goodno", 20), N("rentqty", 12, 3),
             N("tradeqty", 12, 3), N("saleprice", 12, 4), C("unitp", 10)},
            {}};
}

inline TableDef bomTable()
{
    return {QStringLiteral("bom"), {C("prodno", 20)}, {tag("bomn", "prodno")}};
}

// Rows belong to the bom row with the same prodno; goodno and bomqty give one component and its
// quantity, and line_no has one decimal as in the sale lines.
inline TableDef bitemTable()
{
    return {QStringLiteral("bitem"), {C("prodno", 20), N("line_no", 6, 1), C("goodno", 20), N("bomqty", 10, 3)}, {}};
}

// The number of day flags differs between the promotion tables, so the caller passes it: 8 gives
// day1 to day8, 10 gives day1 to day10. The price and the discount follow the flags.
inline FieldList promotionFields(int days)
{
    FieldList f{C("goodno", 20), D("begdate"), D("enddate"), N("beghour", 2), N("begmin", 2), N("endhour", 2),
                N("endmin", 2)};
    for (int i = 1; i <= days; ++i)
        f.push_back(FieldDef::numeric(QStringLiteral("day%1").arg(i), 1));
    f.push_back(N("promprice", 12, 4));
    f.push_back(N("promdis", 6, 2));
    return f;
}

// The ordering screen's columns of the promotion tables (orderingtables.h).
inline FieldList orderingPromotionColumns(bool quantity); // defined in orderingtables.h

inline TableDef promotion1Table()
{
    FieldList f = promotionFields(10);
    // promotionFields(10) has already added day9, so a day9 among the ordering columns is left
    // out; a table cannot have two columns of one name.
    for (const FieldDef& d : orderingPromotionColumns(false))
        if (d.name != u"day9")
            f.push_back(d);
    return {QStringLiteral("promotion1"), f, {}};
}

inline TableDef promotion2Table()
{
    // The flags stop at day8 here, so the ordering columns can be appended without the day9 test
    // that promotion1 needs.
    FieldList f = promotionFields(8);
    f.push_back(C("goodno2", 20));
    f.push_back(N("tradeqty", 10, 2));
    f.push_back(N("tradeqty2", 10, 2));
    for (const FieldDef& d : orderingPromotionColumns(true))
        f.push_back(d);
    return {QStringLiteral("promotion2"), f, {}};
}

// mkno is the link to makei, which holds the name for each mkno, so both columns must keep the
// same type and width.
inline TableDef prbitemTable()
{
    return {QStringLiteral("prbitem"), {C("goodno", 20), N("pkno", 6), C("mkno", 10), C("mkspec", 60)}, {}};
}

inline TableDef makeiTable()
{
    return {QStringLiteral("makei"), {C("mkno", 10), C("mkname", 30)}, {}};
}

// The second customer screen's tables, free tables in the working folder.
inline FieldList screenSummaryFields()
{
    // PosFixture creates a .dbf file from this list, and a DBF field name holds at most ten
    // characters, so keep new names within that length.
    return {D("DATADATE"),   C("scr_line1", 100), C("scr_line2", 100), C("scr_line3", 100), I("ItemCount"),
            N("Tamount", 14, 4), N("Cashpay", 14, 4), N("Retcash", 14, 4), I("Autoexit"), C("ctmno", 10),
            C("vipno", 20),  C("mobtel", 20),     D("enddate"),         C("ctmname", 20),   C("attention", 40),
            N("prepay", 14, 4), C("photopath", 100)};
}

// Also written to a .dbf file, with the same limit of ten characters on names. The keys are
// integer fields here, while the sale lines of si.db hold them as numerics.
inline FieldList screenLineFields()
{
    return {I("pkno"),   I("bpkno"),  C("goodname2", 60), C("okind", 6), C("gnote2", 40), C("rem", 60),
            N("tradeqty", 12, 3), N("saleprice", 12, 4), N("prtmark", 1), N("tunitqty", 8, 2), N("delmark", 1)};
}

// Declared ahead because makePosDatabase and makeSaDatabase call these two before the header with
// their definitions is included at the end of the file.
inline std::vector<TableDef> orderingTables(); // orderingtables.h
inline TableDef holitemTable();

inline bool makeSaDatabase(const QString& folder, QString* error)
{
    auto sa = kv::db::Container::create(QDir(folder).filePath(QStringLiteral("sa.db")), error);
    // A container that could not be created ends the test here, so createTable is never called on
    // null and the caller gets false.
    return sa && sa->createTable(holitemTable(), error);
}

// The point-of-sale database of the tests in `folder`: si.db with every table above and the
// sale views `outp_v`, `opitem_v` (over `opitem`), `rent_v`, `rentitem_v`; sa.db with the holidays.
inline bool makePosDatabase(const QString& folder, QString* error)
{
    // The tables have to exist before the views that name them as their base. The first failure
    // returns false and leaves in the folder whatever was made up to then.
    auto si = kv::db::Container::create(QDir(folder).filePath(QStringLiteral("si.db")), error);
    if (!si)
        return false;
    for (const TableDef& t : {goodsTable(), ctmTable(), endsalesTable(), cgitemTable(), opitemTable(), outpTable(),
                              rentTable(), rentitemTable(), bomTable(), bitemTable(), promotion1Table(),
                              promotion2Table(), prbitemTable(), makeiTable()})
        if (!si->createTable(t, error))
            return false;
    for (const TableDef& t : orderingTables())
        if (!si->createTable(t, error))
            return false;
    auto view = [&](const char* name, const char* base, const char* where, std::vector<kv::db::ViewParam> params,
                    const TableDef& def, const QStringList& keys) {
        kv::db::ViewDef v{QString::fromLatin1(name), QString::fromLatin1(base), QString::fromLatin1(where), {},
                          params, keys, {}, true, {}};
        // Every field of def becomes updatable, so def must describe the base table itself;
        // passing the builder that created the table keeps the two in step.
        for (const FieldDef& f : def.fields)
            v.updatableFields << f.name;
        return si->createView(v, error);
    };
    // The header views take their key from ptradeno, while the line views take theirs from the
    // tradeno field of outp_v or rent_v, so the lines depend on the header view. The chain stops
    // at the first view that fails, and sa.db is made only after all four have succeeded.
    return view("outp_v", "outp", "tradeno = :ptradeno", {{QStringLiteral("ptradeno"), QStringLiteral("ptradeno")}},
                outpTable(), {QStringLiteral("tradeno")})
        && view("opitem_v", "opitem", "tradeno = :tradeno", {{QStringLiteral("tradeno"), QStringLiteral("outp_v.tradeno")}},
                opitemTable(), {QStringLiteral("tradeno"), QStringLiteral("pkno")})
        && view("rent_v", "rent", "tradeno = :ptradeno", {{QStringLiteral("ptradeno"), QStringLiteral("ptradeno")}},
                rentTable(), {QStringLiteral("tradeno")})
        && view("rentitem_v", "rentitem", "tradeno = :tradeno",
                {{QStringLiteral("tradeno"), QStringLiteral("rent_v.tradeno")}}, rentitemTable(),
                {QStringLiteral("tradeno"), QStringLiteral("pkno")})
        && makeSaDatabase(folder, error);
}

} // namespace kvtest

#include "tests/pos/orderingtables.h"
