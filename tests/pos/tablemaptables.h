// tests/pos/tablemaptables.h: the tables of the table map and of the light ordering screen.
// Three databases, each in a folder of its own, since they share names in different layouts:
// the light screen's `tsmenu` is not the ordering screen's, and the area-row map keeps one
// wide `tstable` row per area where the per-table map keeps one row per table. The server
// twins are made from the same definitions (`serverTwinSql`, "st_" or "ts_").
#pragma once
#include "tests/pos/orderingtables.h"

#include "pos/tables/tableactions.h"

#include <QHash>
#include <QSet>

namespace kvtest {

// --- the per-table map ------------------------------------------------------------------
inline TableDef tstableTable()
{
    return {QStringLiteral("tstable"),
            {C("areano", 10),   C("tableno", 20),   N("pkno", 5),       N("line_no", 6, 1), C("tablename", 30),
             N("tbtype", 2),    N("tbtop", 12, 4),  N("tbleft", 12, 4), N("tbwidth", 12, 4), N("tbHeight", 12, 4),
             N("tbcolor", 10),  C("tbfont", 40),    N("tbpamt", 5),     N("usetime", 5),    C("nowcond", 10),
             C("intime", 5),    N("inpeople", 5),   N("Tamount", 14, 4), N("prncond", 1),   N("savemark", 1),
             N("opmark", 1),    C("opuser", 30),    N("paylock", 1),    N("tablebind", 1),  C("btableno", 20),
             N("kvmark", 1),    N("sonmark", 1),    N("mpkno", 5),      C("mtableno", 20),  N("acttop", 12, 4),
             N("actleft", 12, 4), N("actWidth", 12, 4), N("actheight", 12, 4)},
            {}};
}

inline TableDef toutpTable() { return {QStringLiteral("toutp"), {C("tradeno", 10), C("deskno", 20)}, {}}; }
inline TableDef tsareaTable() { return {QStringLiteral("tsarea"), {C("areano", 10), N("imaxno", 8)}, {}}; }
// The operator map: locally `psusermark`, on the server `ts_usermark`.
inline TableDef usermarkTable(const QString& name = QStringLiteral("psusermark"))
{
    return {name, {C("logno", 20), C("salesno", 10)}, {}};
}

// --- the area-row map: one status row per area, a column group per table `pkno` 1..n -------
inline TableDef areaRowTable(int tables)
{
    FieldList f{C("areano", 10), N("usetime", 5)};
    for (int n = 1; n <= tables; ++n) {
        f.push_back(FieldDef::character(QStringLiteral("ttime%1").arg(n), 5));
        f.push_back(FieldDef::numeric(QStringLiteral("tmqty%1").arg(n), 5));
        f.push_back(FieldDef::numeric(QStringLiteral("tamo%1").arg(n), 14, 4));
        f.push_back(FieldDef::numeric(QStringLiteral("tabcolor%1").arg(n), 10));
        f.push_back(FieldDef::character(QStringLiteral("opuser%1").arg(n), 30));
    }
    return {QStringLiteral("tstable"), f, {}};
}

// --- the light ordering screen ------------------------------------------------------------
inline std::vector<TableDef> lightTables()
{
    std::vector<TableDef> t;
    t.push_back({QStringLiteral("tsmenu"),
                 withLooks({C("tsmno", 10), C("tsmname", 30), N("showmk", 1), N("tindex", 6)}, "tsmbcolor", "tsmcolor",
                           "tsmfont"),
                 {}});
    t.push_back({QStringLiteral("tsmenui"),
                 withLooks({C("tsmno", 10), N("pkno", 8), C("goodname", 60), N("saleprice", 12, 4), N("tiindex", 6),
                            C("goodno", 20), N("cost", 12, 4), N("goodtype", 1), D("probdate"), D("proedate"),
                            N("proprice", 12, 4), N("nodismk", 1), N("weightmk", 1), N("mebprice", 12, 4)},
                           "tsgbcolor", "tsgcolor", "tsgfont"),
                 {}});
    t.push_back({QStringLiteral("tsfset"), {C("tsmno", 10), N("pkno", 8), C("fsetno", 10)}, {}});
    // The light screen reads `tststg` as a set meal's contents (its ordering layout is the
    // group header); the columns are those of the ordering fixture so one twin serves both.
    for (const TableDef& d : orderingTables())
        if (d.name == u"tststg")
            t.push_back(d);
    t.push_back({QStringLiteral("promo"),
                 {C("promono", 10), N("promtype", 1), C("tsmno", 10), N("pkno", 8), D("pbdate"), D("pedate"),
                  C("pbtime", 5), C("petime", 5), N("forhere", 1), N("togo", 1), N("delivery", 1), C("mtsmno", 10),
                  N("mpkno", 8), N("promt2", 1), N("mprice", 12, 4), N("mdis", 12, 4)},
                 {}});
    t.push_back({QStringLiteral("taste"),
                 withLooks({C("tasteno", 10), C("taname", 30), N("taprice", 12, 4)}, "tstbcolor", "tstcolor", "tstfont"),
                 {}});
    return t;
}

// The server-only customers the light screen reads for its member price (as "st_ctm").
inline TableDef lightCustomerTable() { return {QStringLiteral("ctm"), {C("ctmno", 10), N("discrate", 6, 2)}, {}}; }

enum class MapData { PerTable, AreaRow, Light };

// The tables of one kind of data, local names.
inline std::vector<TableDef> mapTables(MapData kind, int areaRowTables = 12)
{
    switch (kind) {
    case MapData::PerTable:
        return {tstableTable(), toutpTable(), tsareaTable(), usermarkTable()};
    case MapData::AreaRow:
        return {areaRowTable(areaRowTables), toutpTable()};
    case MapData::Light:
        break;
    }
    return lightTables();
}

// The server twins of one kind of data: the map's tables as "st_" (the operator map as
// `ts_usermark`, the area rows as `ts_tstable`), the light screen's as "ts_" with `st_ctm`.
inline QStringList mapServerSql(MapData kind, int areaRowTables = 12)
{
    QStringList sql;
    for (const TableDef& t : mapTables(kind, areaRowTables)) {
        if (t.name == u"psusermark")
            sql << serverTwinSql(usermarkTable(QStringLiteral("usermark")), QStringLiteral("ts_"));
        else if (kind == MapData::PerTable)
            sql << serverTwinSql(t, QStringLiteral("st_"));
        else if (kind == MapData::AreaRow && t.name == u"toutp")
            sql << serverTwinSql(t, QStringLiteral("st_"));
        else
            sql << serverTwinSql(t, QStringLiteral("ts_"));
    }
    if (kind == MapData::Light)
        sql << serverTwinSql(lightCustomerTable(), QStringLiteral("st_"));
    return sql;
}

// si.db of one kind of data in `folder` (made when missing).
inline bool makeMapDatabase(const QString& folder, MapData kind, QString* error, int areaRowTables = 12)
{
    QDir().mkpath(folder);
    auto si = kv::db::Container::create(QDir(folder).filePath(QStringLiteral("si.db")), error);
    if (!si)
        return false;
    for (const TableDef& t : mapTables(kind, areaRowTables))
        if (!si->createTable(t, error))
            return false;
    return true;
}

// --- the map window as the table actions see it: properties, timer and buttons as values ---
class TestMapHost : public kv::pos::tables::TableActionHost
{
public:
    explicit TestMapHost(kv::db::DataSession& s) : s_(s)
    {
        props = {{QStringLiteral("pcmdtype"), 0},      {QStringLiteral("ppklist"), QString()},
                 {QStringLiteral("poldpkno"), 0},      {QStringLiteral("poldtableno"), QString()},
                 {QStringLiteral("poldtradeno"), QString()}, {QStringLiteral("paddtableno"), QString()},
                 {QStringLiteral("paddtablepk"), 0},   {QStringLiteral("pnowareano"), QStringLiteral("A")},
                 {QStringLiteral("psqlquery"), false}};
    }
    kv::db::DataSession& mapSession() override { return s_; }
    QVariant mapProp(const QString& name) const override { return props.value(name); }
    void setMapProp(const QString& name, const QVariant& value) override { props[name] = value; }
    void setTimer(bool on) override { timer = on; }
    bool hasButton(int pkno) const override { return buttons.contains(pkno); }
    void setFrame(int pkno, kv::pos::tables::Frame frame) override { frames[pkno] = frame; }
    void clearMoveSource(int pkno) override { cleared << pkno; frames[pkno] = kv::pos::tables::Frame::None; }
    void addButton(const kv::pos::tables::ActionFace& face) override
    {
        buttons << face.pkno;
        faces[face.pkno] = face;
    }
    void setFace(const kv::pos::tables::ActionFace& face) override { faces[face.pkno] = face; }
    void removeButton(int pkno) override { buttons.remove(pkno); }

    int command() const { return props.value(QStringLiteral("pcmdtype")).toInt(); }

    QHash<QString, QVariant> props;
    bool timer = true;
    QSet<int> buttons;
    QHash<int, kv::pos::tables::Frame> frames;
    QHash<int, kv::pos::tables::ActionFace> faces;
    QList<int> cleared;

private:
    kv::db::DataSession& s_;
};
// Puts the light screen's tables (or only those named in `only`) into the si.db of `folder` in
// place of the ordering screen's of the same names, for tests that need the open sale beside
// them; sessions opened afterwards see them.
inline bool useLightTables(const QString& folder, QString* error, const QStringList& only = {})
{
    auto si = kv::db::Container::open(QDir(folder).filePath(QStringLiteral("si.db")), false, error);
    if (!si)
        return false;
    for (const TableDef& t : lightTables()) {
        if (!only.isEmpty() && !only.contains(t.name))
            continue;
        if (si->table(t.name) && !si->dropTable(t.name, error))
            return false;
        if (!si->createTable(t, error))
            return false;
    }
    return true;
}

// The light screen's `taste` (with its looks fields) alone.
inline bool useLightTaste(const QString& folder, QString* error)
{
    return useLightTables(folder, error, {QStringLiteral("taste")});
}

} // namespace kvtest
