// tests/pos/posfixture.h: a point-of-sale database, the host's settings and the test sink
#pragma once
#include "tests/pos/postables.h"
#include "tests/support/testuiservice.h"

#include "framework/formset.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace kvtest {

using Fields = std::vector<std::pair<QString, Value>>;

// A fresh working folder made current, the variables of a started program (settings strings
// in their start-up form: every switch of the tiles off), the sale decimals of a shop that
// sells whole units at whole prices (0, 0, 0), data/si.db holding the point-of-sale tables and
// the sale views, a default data session over them and the test sink installed. Everything is
// put back afterwards.
class PosFixture
{
public:
    PosFixture()
    {
        old_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        QDir().mkpath(QStringLiteral("kvtools/jpg"));
        QDir().mkpath(QStringLiteral("temp"));
        kv::os::PathConfig c;
        c.toolsFolder = dir_.filePath(QStringLiteral("kvtools"));
        c.drives.insert(u'C', dir_.path());
        kv::os::setPathConfig(c);
        auto& g = kv::runtime::globals();
        g.clear();
        kv::runtime::declareStartupGlobals();
        kv::runtime::normaliseSysmarks(g);
        g.set(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("temp\\")));
        g.environment().century = true;
        g.environment().dateLayout = kv::runtime::DateLayout::YearMonthDay;
        for (const char* n : {"cPridec", "cQtydec", "cAmodec"})
            g.assign(QString::fromLatin1(n), Value::text(QStringLiteral("0")), kv::runtime::Scope::Working);
        g.assign(QStringLiteral("cPripic"), Value::text(QStringLiteral("999,999")), kv::runtime::Scope::Working);
        setToday(QDate(2024, 6, 12), QTime(12, 0)); // a Wednesday at noon

        auto sink = std::make_unique<kv::runtime::TestUiService>();
        ui_ = sink.get();
        ui_->runRegisteredForms = true;
        kv::runtime::setUi(std::move(sink));
        makeDatabase();
        session = std::make_unique<kv::db::DataSession>(dir_.filePath(QStringLiteral("data")));
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        kv::framework::FormSet::setDefaultSession(session.get());
    }
    ~PosFixture()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
        kv::runtime::setUi(nullptr);
        kv::runtime::globals().clear();
        kv::os::Clock::reset();
        QDir::setCurrent(old_);
    }
    PosFixture(const PosFixture&) = delete;
    PosFixture& operator=(const PosFixture&) = delete;

    kv::runtime::TestUiService& ui() { return *ui_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // The computer's clock and the program's working date.
    static void setToday(const QDate& day, const QTime& time)
    {
        kv::os::Clock::set(QDateTime(day, time));
        kv::runtime::globals().assign(QStringLiteral("_xToday"), Value::date(day), kv::runtime::Scope::Global);
    }
    // Puts characters into a settings string ("" the first, "0", "2" ... "a").
    static void mark(const QString& suffix, int pos, const QString& chars) { kv::runtime::putMark(suffix, pos, chars); }
    static void decimals(int pri, int qty, int amo)
    {
        auto& g = kv::runtime::globals();
        g.set(QStringLiteral("cPridec"), Value::text(QString::number(pri)));
        g.set(QStringLiteral("cQtydec"), Value::text(QString::number(qty)));
        g.set(QStringLiteral("cAmodec"), Value::text(QString::number(amo)));
    }

    // A row of a table of the database, the fields not named left blank.
    void insert(const QString& table, const Fields& fields)
    {
        QStringList names, marks;
        std::vector<Value> values;
        for (const auto& [n, v] : fields) {
            names << n;
            marks << QStringLiteral("?");
            values.push_back(v);
        }
        QString e;
        QVERIFY2(session->exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, names.join(u','), marks.join(u',')),
                               values, &e) == 1,
                 qPrintable(e));
    }
    // A goods item at a list price.
    void goods(const QString& goodno, const QString& name, double listprice, const Fields& more = {})
    {
        Fields f{{QStringLiteral("goodno"), Value::text(goodno)},
                 {QStringLiteral("goodname"), Value::text(name)},
                 {QStringLiteral("listprice"), Value::number(listprice, 4)}};
        f.insert(f.end(), more.begin(), more.end());
        insert(QStringLiteral("goods"), f);
    }
    // The header of an open sale.
    void sale(const QString& tradeno, qint64 imaxno = 0, double taxrate = 5, const QDate& tradedate = QDate(2024, 6, 12))
    {
        insert(QStringLiteral("outp"), {{QStringLiteral("tradeno"), Value::text(tradeno)},
                                        {QStringLiteral("tradedate"), Value::date(tradedate)},
                                        {QStringLiteral("imaxno"), Value::integer(imaxno)},
                                        {QStringLiteral("taxrate"), Value::number(taxrate, 2)}});
    }
    void rental(const QString& tradeno, qint64 imaxno = 0)
    {
        insert(QStringLiteral("rent"),
               {{QStringLiteral("tradeno"), Value::text(tradeno)}, {QStringLiteral("imaxno"), Value::integer(imaxno)}});
    }
    // The second customer screen's tables in the working folder: a summary row and no lines.
    void screenTables()
    {
        QString e;
        kv::db::DataSession s;
        kv::db::Cursor* summary = s.createTable(path(QStringLiteral("Scr2_data.dbf")), screenSummaryFields(), &e);
        QVERIFY2(summary, qPrintable(e));
        QVERIFY(summary->appendBlank());
        QVERIFY(summary->replace(QStringLiteral("Autoexit"), Value::integer(1)));
        s.close(summary->alias());
        QVERIFY2(s.createTable(path(QStringLiteral("scr2_datai.dbf")), screenLineFields(), &e), qPrintable(e));
    }

    std::unique_ptr<kv::db::DataSession> session;

private:
    // The databases are made once per test program and copied for each fixture.
    void makeDatabase()
    {
        static QTemporaryDir made;
        static bool done = false;
        if (!done) {
            QString e;
            QVERIFY2(makePosDatabase(made.path(), &e), qPrintable(e));
            done = true;
        }
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        for (const char* file : {"si.db", "sa.db"})
            QVERIFY(QFile::copy(made.filePath(QString::fromLatin1(file)),
                                dir_.filePath(QStringLiteral("data/") + QString::fromLatin1(file))));
    }

    QTemporaryDir dir_;
    QString old_;
    kv::runtime::TestUiService* ui_ = nullptr;
};

} // namespace kvtest
