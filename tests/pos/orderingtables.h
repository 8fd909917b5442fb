// tests/pos/orderingtables.h: the ordering screen's tables (menus, kinds, goods rows, sizes,
// flavour and set-meal groups and items, the promotions of the ordering screen, holidays and
// tastes), locally; their server twins with "ts_" are in ts_tables.sql
#pragma once
#include "tests/pos/postables.h"

namespace kvtest {

// Back colour, font colour and font string of a row, under the family's three names.
inline FieldList looksFields(const char* back, const char* fore, const char* font)
{
    return {N(back, 10), N(fore, 10), C(font, 40)};
}

inline FieldList withLooks(FieldList f, const char* back, const char* fore, const char* font)
{
    for (const FieldDef& d : looksFields(back, fore, font))
        f.push_back(d);
    return f;
}

inline std::vector<TableDef> orderingTables()
{
    std::vector<TableDef> t;
    t.push_back({QStringLiteral("tsmenu"), withLooks({C("tsmno", 10), C("tsmname", 30)}, "tsmbcolor", "tsmcolor", "tsmfont"),
                 {}});
    t.push_back({QStringLiteral("tsmmk"),
                 withLooks({C("tsmno", 10), N("pkno", 8), N("line_no", 6, 1), C("mkdname", 30), N("tstqty", 4)},
                           "tskbcolor", "tskcolor", "tskfont"),
                 {}});
    t.push_back({QStringLiteral("tsmmg"),
                 withLooks({C("tsmno", 10), N("kpkno", 8), N("pkno", 8), N("line_no", 6, 1), C("goodno", 20),
                            C("goodname2", 60), N("listprice", 12, 4), N("pakmark", 1), N("tstqty", 4), N("sizeqty", 4),
                            N("pakqty", 4), N("stopmark", 1), N("kbmark", 1), N("nosmark", 1), N("cost", 12, 4),
                            N("notdis", 1)},
                           "tsgbcolor", "tsgcolor", "tsgfont"),
                 {}});
    t.push_back({QStringLiteral("tsmmgs"),
                 {C("tsmno", 10), N("kpkno", 8), N("gpkno", 8), N("line_no", 6, 1), N("pkno", 10), C("sizename", 30),
                  N("listprice", 12, 4)},
                 {}});
    t.push_back({QStringLiteral("tsmmgt"),
                 {C("tsmno", 10), N("kpkno", 8), N("gpkno", 8), N("line_no", 6, 1), C("gtstno", 20)},
                 {}});
    t.push_back({QStringLiteral("tsmmkt"), {C("tsmno", 10), N("kpkno", 8), N("line_no", 6, 1), C("gtstno", 20)}, {}});
    t.push_back({QStringLiteral("tstst"), {C("gtstno", 20), C("gtstname", 30)}, {}});
    t.push_back({QStringLiteral("tststm"),
                 withLooks({C("gtstno", 20), N("pkno", 10), N("line_no", 6, 1), C("tstname", 60), N("addprice", 12, 4),
                            N("oneflag", 1), N("maxflag", 3)},
                           "bbackcolor", "gfontcolor", "gfontname"),
                 {}});
    t.push_back({QStringLiteral("tsmmgp"),
                 {C("tsmno", 10), N("kpkno", 8), N("gpkno", 8), N("line_no", 6, 1), C("gtstno", 20), C("pkname", 60)},
                 {}});
    t.push_back({QStringLiteral("tststgi"),
                 withLooks({C("gtstno", 20), N("pkno", 10), N("line_no", 6, 1), C("pkgoodname", 60), N("addprice", 12, 4),
                            N("oneflag", 1), N("maxflag", 3), N("qtyflag", 1), N("dflag", 1), C("goodno", 20),
                            N("minflag", 3), N("pkqty", 5)},
                           "bbackcolor", "gfontcolor", "gfontname"),
                 {}});
    // One name, two layouts: the set-meal group header (gtstno, addmark, taddpri) of the
    // order-item dialog and the light screen's set-meal contents (tsmno, pkno, goodname ...).
    t.push_back({QStringLiteral("tststg"),
                 {C("gtstno", 20), N("addmark", 1), N("taddpri", 12, 4), C("tsmno", 10), N("pkno", 8),
                  C("goodname", 60), N("saleprice", 12, 4), N("igpkno", 8), C("gtsmno", 10)},
                 {}});
    auto window = [](FieldList f) {
        for (const FieldDef& d : {D("begdate"), D("enddate"), N("beghour", 2), N("begmin", 2), N("endhour", 2),
                                  N("endmin", 2), N("promprice", 12, 4), N("promdis", 6, 2)})
            f.push_back(d);
        for (int i = 1; i <= 8; ++i)
            f.push_back(FieldDef::numeric(QStringLiteral("day%1").arg(i), 1));
        return f;
    };
    t.push_back({QStringLiteral("promotion3"), window({C("tsmno", 10), N("gpkno", 8), C("gsize", 30)}), {}});
    t.push_back({QStringLiteral("promotion4"),
                 window({C("tsmno", 10), N("gpkno", 8), N("dstype", 1), N("setamo", 14, 4)}), {}});
    t.push_back({QStringLiteral("promotion5"),
                 window({C("tsmno", 10), N("gpkno", 8), C("promno", 10), N("line_no", 6, 1), C("tsmno2", 10),
                         N("gpkno2", 8), N("tradeqty", 10, 2), N("tradeqty2", 10, 2), C("goodname2", 60),
                         C("mkdname", 30), N("saleprice", 12, 4)}),
                 {}});
    t.push_back({QStringLiteral("taste"), {C("tasteno", 10), C("taname", 30), N("taprice", 12, 4)}, {}});
    return t;
}

// The ordering screen's columns of the goods tiles' promotion tables, which both read.
inline FieldList orderingPromotionColumns(bool quantity)
{
    FieldList f{C("tsmno", 10), N("gpkno", 8), C("gsize", 30)};
    if (quantity) {
        f.push_back(C("tsmno2", 10));
        f.push_back(N("gpkno2", 8));
    } else {
        f.push_back(N("day9", 1));
    }
    return f;
}

inline TableDef holitemTable()
{
    return {QStringLiteral("holitem"), {D("holdate"), C("holname", 30)}, {}};
}

// The server twin of a table ("ts_" and its name, the same columns; numbers default to 0 as
// a shop's server gives them, dates may be null), in SQL both test servers take.
inline QStringList serverTwinSql(const TableDef& t, const QString& prefix = QStringLiteral("ts_"))
{
    QStringList cols;
    for (const FieldDef& f : t.fields) {
        switch (f.type) {
        case kv::db::FieldType::Numeric:
            cols << QStringLiteral("%1 numeric(%2,%3) DEFAULT 0").arg(f.name).arg(f.width).arg(f.decimals);
            break;
        case kv::db::FieldType::Integer:
            cols << QStringLiteral("%1 integer DEFAULT 0").arg(f.name);
            break;
        case kv::db::FieldType::Date:
            cols << QStringLiteral("%1 date").arg(f.name);
            break;
        default:
            cols << QStringLiteral("%1 varchar(%2)").arg(f.name).arg(f.width);
        }
    }
    return {QStringLiteral("DROP TABLE IF EXISTS %1%2").arg(prefix, t.name),
            QStringLiteral("CREATE TABLE %1%2 (%3)").arg(prefix, t.name, cols.join(QStringLiteral(", ")))};
}

} // namespace kvtest
