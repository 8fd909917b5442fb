// tests/pos/orderingfixture.h: menus, kinds and goods rows of the ordering screen, locally or
// on the server, and a host with the screen's three page containers
#pragma once
#include "tests/pos/pagehost.h"
#include "tests/pos/posfixture.h"

#include "pos/ordering/orderingpages.h"

#include <functional>

namespace kvtest {

// Writes one row of a table: locally through the fixture, on the server through `serverExec`
// when that is set (the table then gets its "ts_" prefix).
class OrderingRows
{
public:
    using ServerExec = std::function<void(const QString& sql, const std::vector<Value>& params)>;
    OrderingRows(PosFixture& f, ServerExec server = {}) : f_(f), server_(std::move(server)) {}

    void row(const QString& table, const Fields& fields)
    {
        if (!server_) {
            f_.insert(table, fields);
            return;
        }
        QStringList names, marks;
        std::vector<Value> values;
        for (const auto& [n, v] : fields) {
            names << n;
            marks << QStringLiteral("?");
            values.push_back(v);
        }
        const QString prefix = table == u"goods" ? QStringLiteral("st_") : QStringLiteral("ts_");
        server_(QStringLiteral("INSERT INTO %1%2 (%3) VALUES (%4)").arg(prefix, table, names.join(u','), marks.join(u',')),
                values);
    }
    void menu(const QString& tsmno, const QString& name, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tsmno"), Value::text(tsmno)}, {QStringLiteral("tsmname"), Value::text(name)}};
        f.insert(f.end(), more.begin(), more.end());
        row(QStringLiteral("tsmenu"), f);
    }
    void kind(const QString& tsmno, int pkno, double lineNo, const QString& name, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tsmno"), Value::text(tsmno)},
                 {QStringLiteral("pkno"), Value::number(pkno)},
                 {QStringLiteral("line_no"), Value::number(lineNo, 1)},
                 {QStringLiteral("mkdname"), Value::text(name)}};
        f.insert(f.end(), more.begin(), more.end());
        row(QStringLiteral("tsmmk"), f);
    }
    void good(const QString& tsmno, int kpkno, int pkno, double lineNo, const QString& goodno, const QString& name,
              double listprice, const Fields& more = {})
    {
        Fields f{{QStringLiteral("tsmno"), Value::text(tsmno)},        {QStringLiteral("kpkno"), Value::number(kpkno)},
                 {QStringLiteral("pkno"), Value::number(pkno)},        {QStringLiteral("line_no"), Value::number(lineNo, 1)},
                 {QStringLiteral("goodno"), Value::text(goodno)},      {QStringLiteral("goodname2"), Value::text(name)},
                 {QStringLiteral("listprice"), Value::number(listprice, 4)}};
        f.insert(f.end(), more.begin(), more.end());
        row(QStringLiteral("tsmmg"), f);
    }
    // `count` goods rows G01, G02 ... of menu M1, kind 1, at line numbers 1, 2 ... (or all 1).
    void goodsRows(int count, bool sameLine = false)
    {
        for (int i = 1; i <= count; ++i)
            good(QStringLiteral("M1"), 1, i, sameLine ? 1 : i, QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')),
                 QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0')), 10 * i);
    }

private:
    PosFixture& f_;
    ServerExec server_;
};

// The ordering screen's host: `menuctn`, `kindctn` and `goodctn` of n buttons each, the look
// defaults declared (font "新細明體" at 12, default back colours 11, 22 and 33).
inline void orderingScreen(PageTestHost& host, int n = 6)
{
    host.container(QStringLiteral("menuctn"), QStringLiteral("mbtn"), n, QStringLiteral("pmtotbtn"));
    host.container(QStringLiteral("kindctn"), QStringLiteral("kbtn"), n, QStringLiteral("pktotbtn"));
    host.container(QStringLiteral("goodctn"), QStringLiteral("gbtn"), n, QStringLiteral("pgtotbtn"));
    auto& g = kv::runtime::globals();
    using kv::runtime::Scope;
    g.assign(QStringLiteral("lcFont_Default_mark"), Value::text(QStringLiteral("1")), Scope::Working);
    g.assign(QStringLiteral("lcFont_Default_name"), Value::text(QStringLiteral("新細明體")), Scope::Working);
    g.assign(QStringLiteral("lnFont_Default_size"), Value::number(12), Scope::Working);
    g.assign(QStringLiteral("lcFont_Default_String"), Value::text(QString()), Scope::Working);
    g.assign(QStringLiteral("lnTmbtn_default_color"), Value::number(11), Scope::Working);
    g.assign(QStringLiteral("lnTkbtn_default_color"), Value::number(22), Scope::Working);
    g.assign(QStringLiteral("lnTgbtn_default_color"), Value::number(33), Scope::Working);
}

// A kind button of the kind page standing for menu m and kind k, as a fill leaves it.
inline void kindButton(PageTestHost& host, int button, const QString& menu, int kind)
{
    kv::pos::PageButton& b = host.page(QStringLiteral("kindctn")).buttons[size_t(button - 1)];
    b.visible = true;
    b.props[QStringLiteral("ptsmenuno")] = menu;
    b.props[QStringLiteral("ptskno")] = kind;
}

inline void menuButton(PageTestHost& host, int button, const QString& menu)
{
    kv::pos::PageButton& b = host.page(QStringLiteral("menuctn")).buttons[size_t(button - 1)];
    b.visible = true;
    b.props[QStringLiteral("ptsmenuno")] = menu;
}

} // namespace kvtest
