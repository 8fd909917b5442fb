// tests/framework/fixture.h: a working folder with small databases, the settings strings of a
// started program and the test message sink
#pragma once
#include "tests/support/startedprogram.h"

#include "framework/formset.h"

#include "platform/db/container.h"
#include "platform/db/session.h"

#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::FieldDef;
using kv::db::Value;

// A fresh working folder made current, the variables a started program declares (settings
// strings in their start-up form: login off, Chinese), data/sa.db with `sales` and `witem`,
// data/si.db with `dayin`, a default data session over them and the test sink installed.
// Everything is put back afterwards.
class Fixture : public StartedProgram
{
public:
    Fixture()
    {
        auto& g = kv::runtime::globals();
        g.set(QStringLiteral("_xTouchmode"), Value::text(QStringLiteral("!")));
        g.set(QStringLiteral("_xformrgb"), Value::number(14215660));
        dotDates();

        makeDatabases();
        session = std::make_unique<kv::db::DataSession>(data());
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        kv::framework::FormSet::setDefaultSession(session.get());
    }
    ~Fixture()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
    }

    void addRow(const QString& table, const QString& key, const QString& value)
    {
        QString e;
        QCOMPARE(session->exec(QStringLiteral("INSERT INTO %1(%2) VALUES(?)").arg(table, key), {Value::text(value)}, &e),
                 1);
    }

    std::unique_ptr<kv::db::DataSession> session;

private:
    void makeDatabases()
    {
        QString e;
        QDir().mkpath(data());
        auto sa = kv::db::Container::create(path(QStringLiteral("data/sa.db")), &e);
        QVERIFY2(sa, qPrintable(e));
        QVERIFY2(sa->createTable({QStringLiteral("sales"),
                                  {FieldDef::character(QStringLiteral("salesno"), 10),
                                   FieldDef::character(QStringLiteral("salesname"), 20),
                                   FieldDef::character(QStringLiteral("worktype"), 4)},
                                  {kv::db::TagDef{QStringLiteral("salesn"), QStringLiteral("salesno"),
                                                  {QStringLiteral("salesno")}}}},
                                 &e),
                 qPrintable(e));
        QVERIFY2(sa->createTable({QStringLiteral("witem"),
                                  {FieldDef::character(QStringLiteral("worktype"), 4),
                                   FieldDef::character(QStringLiteral("workname"), 20)},
                                  {kv::db::TagDef{QStringLiteral("witemt"), QStringLiteral("worktype"),
                                                  {QStringLiteral("worktype")}}}},
                                 &e),
                 qPrintable(e));
        auto si = kv::db::Container::create(path(QStringLiteral("data/si.db")), &e);
        QVERIFY2(si, qPrintable(e));
        QVERIFY2(si->createTable({QStringLiteral("dayin"), {FieldDef::character(QStringLiteral("tradeno"), 10)}, {}}, &e),
                 qPrintable(e));
    }
};

} // namespace kvtest
