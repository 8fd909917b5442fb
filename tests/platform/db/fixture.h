// A small data folder: si with document rows like dayitem, sa with employees like sales.
#pragma once
#include "platform/db/container.h"
#include "platform/db/session.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

namespace fixture {

using namespace kv::db;

// Builds a small data folder for the database tests: two document tables and three views in si.db,
// and an employee table in sa.db. makeDataFolder creates each container in its own block, so each
// handle is let go before a test opens the folder with a DataSession. The table functions return a
// fresh definition by value, which lets addViews take its field names from dayitemLike. The
// helpers check with QVERIFY2, which on failure returns from the helper only, so the calling test
// runs on after it.
inline TableDef dayitemLike()
{
    // Tests append rows by position, so this field order is part of their data: tradeno, datadate,
    // salesno, line_no, workno, rem, pkno. The str(line_no,6,1) in the first tag repeats the width
    // and decimals of the line_no field.
    return TableDef{QStringLiteral("DAYITEM"),
                    {FieldDef::character(QStringLiteral("tradeno"), 10), FieldDef::of(QStringLiteral("datadate"), FieldType::Date),
                     FieldDef::character(QStringLiteral("salesno"), 10), FieldDef::numeric(QStringLiteral("line_no"), 6, 1),
                     FieldDef::numeric(QStringLiteral("workno"), 7, 2), FieldDef::character(QStringLiteral("rem"), 100),
                     FieldDef::of(QStringLiteral("pkno"), FieldType::Integer)},
                    {TagDef{QStringLiteral("dayitemn"), QStringLiteral("tradeno+str(line_no,6,1)"),
                            {QStringLiteral("tradeno"), QStringLiteral("line_no")}},
                     TagDef{QStringLiteral("dayitemds"), QStringLiteral("dtos(datadate)+salesno"),
                            {QStringLiteral("datadate"), QStringLiteral("salesno")}}}};
}

inline TableDef dayinLike()
{
    return TableDef{QStringLiteral("DAYIN"),
                    {FieldDef::character(QStringLiteral("tradeno"), 10), FieldDef::of(QStringLiteral("tradedate"), FieldType::Date),
                     FieldDef::character(QStringLiteral("importfile"), 80), FieldDef::of(QStringLiteral("imaxno"), FieldType::Integer)},
                    {TagDef{QStringLiteral("dayinn"), QStringLiteral("tradeno"), {QStringLiteral("tradeno")}}}};
}

inline TableDef salesLike()
{
    return TableDef{QStringLiteral("SALES"),
                    {FieldDef::character(QStringLiteral("salesno"), 10), FieldDef::character(QStringLiteral("salesname"), 20),
                     FieldDef::of(QStringLiteral("kclock"), FieldType::Logical), FieldDef::of(QStringLiteral("remark"), FieldType::Memo)},
                    {TagDef{QStringLiteral("salesn"), QStringLiteral("salesno"), {QStringLiteral("salesno")}}}};
}

// The views of a document window and of a pick list.
inline void addViews(Container& si)
{
    ViewDef header{QStringLiteral("DAYIN_V"), QStringLiteral("dayin"), QString(), {QStringLiteral("tradeno")}, {},
                   {QStringLiteral("tradeno")}, {QStringLiteral("tradeno"), QStringLiteral("tradedate"),
                                                 QStringLiteral("importfile"), QStringLiteral("imaxno")},
                   true, {}};
    // Rows are listed by tradeno and line_no but identified by tradeno and pkno, so a line can be
    // renumbered and keep its identity. The parameter comes from the current row of dayin_v, which
    // must therefore be open before this view.
    ViewDef detail{QStringLiteral("DAYITEM_V"), QStringLiteral("dayitem"), QStringLiteral("tradeno = :tradeno"),
                   {QStringLiteral("tradeno"), QStringLiteral("line_no")},
                   {ViewParam{QStringLiteral("tradeno"), QStringLiteral("dayin_v.tradeno")}},
                   {QStringLiteral("tradeno"), QStringLiteral("pkno")}, {}, true, {}};
    // Makes each field updatable, the key fields included, and follows the table definition when a
    // field is added to it.
    for (const FieldDef& f : dayitemLike().fields)
        detail.updatableFields << f.name;
    // A list to choose from: it has no key or updatable fields and its update flag is false, so
    // its edits stay in the cursor.
    ViewDef pick{QStringLiteral("DAYIN_SV"), QStringLiteral("dayin"), QStringLiteral("tradeno >= :pkeyvalue"),
                 {QStringLiteral("tradeno")}, {ViewParam{QStringLiteral("pkeyvalue"), QStringLiteral("pkeyvalue")}}, {}, {},
                 false, {}};
    QString e;
    QVERIFY2(si.createView(header, &e), qPrintable(e));
    QVERIFY2(si.createView(detail, &e), qPrintable(e));
    QVERIFY2(si.createView(pick, &e), qPrintable(e));
}

inline void makeDataFolder(const QString& data)
{
    QDir().mkpath(data);
    QString e;
    {
        auto si = Container::create(data + QStringLiteral("/si.db"), &e);
        QVERIFY2(si, qPrintable(e));
        QVERIFY2(si->createTable(dayinLike(), &e), qPrintable(e));
        QVERIFY2(si->createTable(dayitemLike(), &e), qPrintable(e));
        addViews(*si);
    }
    {
        auto sa = Container::create(data + QStringLiteral("/sa.db"), &e);
        QVERIFY2(sa, qPrintable(e));
        QVERIFY2(sa->createTable(salesLike(), &e), qPrintable(e));
    }
}

// Each name derives from its code, so A1 is stored as "name A1"; tests compare against that text.
// The exec result must be 1, one row inserted for each code.
inline void addSales(DataSession& s, const QStringList& codes)
{
    QString e;
    for (const QString& c : codes)
        QVERIFY2(s.exec(QStringLiteral("INSERT INTO sales(salesno, salesname, kclock) VALUES(?, ?, 1)"),
                        {Value::text(c), Value::text(QStringLiteral("name ") + c)}, &e) == 1,
                 qPrintable(e));
}

} // namespace fixture
