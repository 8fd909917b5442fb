// A working folder for the attendance windows: both databases as the schema builders make
// them, the settings of a started program (serial numbering with prefix A, the single-shift
// model, the clock-line layout of the import tests), the test message sink, and the program's
// data session as the default one. Pick windows of the employee helper are stand-ins that
// answer what a test gives them.
#pragma once
#include "tests/support/startedprogram.h"

#include "framework/formset.h"

#include "runtime/environment.h"
#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/container.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"
#include "schema/index.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::Value;

class AttendanceFolder : public StartedProgram
{
public:
    AttendanceFolder()
    {
        auto& g = kv::runtime::globals();
        mark(u"", 61, "1");
        mark(u"", 113, "1");
        mark(u"", 31, "0");
        mark(u"", 264, "2");
        mark(u"", 267, "2");
        mark(u"", 329, "1");
        // Clock lines: card 1-5, year 6-9 (AD), month 10, day 12, hour 14, minute 16.
        mark(u"2", 48, "1 6 101214165 4 1");
        mark(u"2", 65, "00");
        mark(u"2", 67, "00");
        mark(u"2", 69, "0A");
        // Windows take today's date again as they load.
        kv::os::Clock::set(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        g.set(QStringLiteral("_xToday"), Value::date(QDate(2024, 3, 31)));
        dotDates();
        QString e;
        QVERIFY2(kv::schema::_index(folder(), [](const QString&) {}, &e), qPrintable(e));
        session = std::make_unique<kv::db::DataSession>(data());
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        kv::framework::FormSet::setDefaultSession(session.get());
        employee(QStringLiteral("E01"), QStringLiteral("00047"), QStringLiteral("S1"), true, QStringLiteral("D1"), QStringLiteral("王小明"));
        employee(QStringLiteral("E02"), QStringLiteral("00052"), QStringLiteral("S1"), true, QStringLiteral("D2"), QStringLiteral("李大華"));
        exec(QStringLiteral("INSERT INTO witem(worktype, sttime, endtime, worktime, lbtime, letime, lastno, ablate,"
                            " chklate, chkpre, bstime1, estime1, bstime2, estime2, chkshift1, chkshift2)"
                            " VALUES('S1', '0800', '1700', 8, '1200', '1300', 5, 30, 1, 1, '0800', '1200', '1300', '1700', 1, 1)"));
    }
    ~AttendanceFolder()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
    }

    static void mark(QStringView suffix, int pos, const char* chars)
    {
        QVERIFY(kv::runtime::putMark(suffix.toString(), pos, QString::fromUtf8(chars)));
    }
    static void english(bool on) { mark(u"0", 97, on ? "!" : "0"); }

    // A statement run by a connection of the test's own, as another station would.
    void exec(const QString& sql, const std::vector<Value>& params = {})
    {
        kv::db::DataSession s(data());
        QString e;
        QVERIFY2(s.exec(sql, params, &e) >= 0, qPrintable(e));
    }
    // A statement on a database file of the data folder by a bare connection (a trigger).
    void sql(const QString& database, const QString& text)
    {
        QString e;
        auto c = kv::db::Container::open(QDir(data()).filePath(database + QStringLiteral(".db")), false, &e);
        QVERIFY2(c, qPrintable(e));
        QVERIFY2(kv::db::sql::execSimple(c->handle(), text, &e), qPrintable(e));
    }
    // The rows a query finds, each row's columns joined by "|", trailing blanks dropped.
    QStringList rows(const QString& sql, const std::vector<Value>& params = {}) const
    {
        kv::db::DataSession s(data());
        kv::db::Query q(s, sql);
        for (size_t i = 0; i < params.size(); ++i)
            q.bind(int(i) + 1, params[i]);
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int c = 0; c < q.columnCount(); ++c) {
                const Value v = q.value(c);
                cols << (v.isNumeric() ? QString::number(v.toDouble()) : kv::db::rtrim(v.toText()));
            }
            out << cols.join(u'|');
        }
        return out;
    }
    void employee(const QString& code, const QString& card, const QString& shift, bool swipes, const QString& dept,
                  const QString& name = QString())
    {
        exec(QStringLiteral("INSERT INTO sales(salesno, salesname, incardno, worktype, kclock, deptno) VALUES(?, ?, ?, ?, ?, ?)"),
             {Value::text(code), Value::text(name), Value::text(card), Value::text(shift), Value::logical(swipes), Value::text(dept)});
    }
    // A clock file of "card yyyymmdd hhmm" entries.
    QString clockFile(const QString& name, const QStringList& punches) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const QString& p : punches) {
            const QStringList parts = p.split(u' ');
            f.write((parts[0] + parts[1] + parts[2] + QStringLiteral("\r\n")).toLatin1());
        }
        return path(name);
    }
    // A document with rows numbered 1 .. n for the employees E01, E02 in turn, ids 1 .. n.
    void document(const QString& tradeno, int rows, int imaxno = -1)
    {
        exec(QStringLiteral("INSERT INTO dayin(tradeno, tradedate, imaxno) VALUES(?, ?, ?)"),
             {Value::text(tradeno), Value::date(QDate(2024, 3, 1)), Value::integer(imaxno < 0 ? rows + 1 : imaxno)});
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO dayitem(tradeno, line_no, pkno, salesno, datadate, worktype, sttime, endtime)"
                                " VALUES(?, ?, ?, ?, ?, 'S1', '0810', '1700')"),
                 {Value::text(tradeno), Value::number(i), Value::integer(i), Value::text(i % 2 ? QStringLiteral("E01") : QStringLiteral("E02")),
                  Value::date(QDate(2024, 3, i))});
    }

    std::unique_ptr<kv::db::DataSession> session;
};

} // namespace kvtest
