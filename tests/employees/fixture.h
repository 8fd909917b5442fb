// tests/employees/fixture.h: a working folder whose databases the schema builder made, the
// settings of a started program, the test message sink with the employee windows registered,
// and rows written straight into the tables
#pragma once
#include "tests/support/testuiservice.h"

#include "framework/formset.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include "schema/addrfill.h"
#include "schema/index.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace kvtest {

using kv::db::Value;

class EmployeeFolder
{
public:
    // With `defaultSession` the program's default data session is open on the data folder, as
    // the main program keeps it (the print window works in it when the menu opens it).
    explicit EmployeeFolder(bool defaultSession = false)
    {
        old_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        for (const char* d : {"kvtools/jpg", "temp", "rpt", "prg", "jpg"})
            QDir().mkpath(QString::fromLatin1(d));
        kv::os::PathConfig c;
        c.toolsFolder = dir_.filePath(QStringLiteral("kvtools"));
        c.drives.insert(u'C', dir_.path());
        kv::os::setPathConfig(c);
        auto& g = kv::runtime::globals();
        g.clear();
        kv::runtime::declareStartupGlobals();
        kv::runtime::normaliseSysmarks(g);
        // As every start sets them: no question after a save, codes found by their beginning.
        kv::runtime::putMark(QString(), 113, QStringLiteral("1"));
        kv::runtime::putMark(QString(), 61, QStringLiteral("1"));
        g.set(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("temp\\")));
        g.set(QStringLiteral("_xPrgver"), Value::text(QStringLiteral("DBF")));
        g.set(QStringLiteral("_xTouchmode"), Value::text(QStringLiteral("!")));
        g.set(QStringLiteral("_xTitle"), Value::text(QStringLiteral("測試公司")));
        g.environment().searchPath = {QStringLiteral("rpt"), QStringLiteral("prg")};
        g.environment().century = true;
        // Dates as 2024/05/01; the windows' set-up reads the layout from position 31 again.
        kv::runtime::putMark(QString(), 31, QStringLiteral("2"));
        g.environment().dateLayout = kv::runtime::DateLayout::YearMonthDay;
        kv::os::Clock::set(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        g.set(QStringLiteral("_xToday"), Value::date(QDate(2024, 5, 1)));
        auto sink = std::make_unique<kv::runtime::TestUiService>();
        ui_ = sink.get();
        kv::runtime::setUi(std::move(sink));
        QString e;
        QVERIFY2(kv::schema::_index(dir_.path(), [](const QString&) {}, &e), qPrintable(e));
        QFile::copy(source(QStringLiteral("install/rpt/rpsales.kvr")), path(QStringLiteral("rpt/rpsales.kvr")));
        if (defaultSession) {
            session_ = std::make_unique<kv::db::DataSession>(data());
            kv::framework::FormSet::setDefaultSession(session_.get());
        }
    }
    ~EmployeeFolder()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session_.reset();
        kv::runtime::setUi(nullptr);
        kv::runtime::globals().clear();
        kv::os::Clock::reset();
        QDir::setCurrent(old_);
    }
    EmployeeFolder(const EmployeeFolder&) = delete;
    EmployeeFolder& operator=(const EmployeeFolder&) = delete;

    kv::runtime::TestUiService& ui() { return *ui_; }
    kv::db::DataSession* session() { return session_.get(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString data() const { return dir_.filePath(QStringLiteral("data")); }
    static QString source(const QString& name) { return QDir(qEnvironmentVariable("KV_SOURCE_DIR")).filePath(name); }
    static void mark(const QString& suffix, int pos, const QString& chars) { kv::runtime::putMark(suffix, pos, chars); }

    // The sample address tree the installation ships.
    void shippedAddresses()
    {
        qint64 added = 0;
        QString e;
        QVERIFY2(kv::schema::fillAddr(data(), source(QStringLiteral("install/addr.txt")), &added, &e), qPrintable(e));
        QVERIFY(added > 0);
    }

    // A statement on the data folder by a connection of its own, as another station's.
    void exec(const QString& sql, const std::vector<Value>& params = {})
    {
        kv::db::DataSession s(data());
        QString e;
        QVERIFY2(s.exec(sql, params, &e) >= 0, qPrintable(e));
    }
    void employee(const QString& code, const QString& name, const QString& dept = QString(),
                  const QDate& start = QDate(), const QDate& left = QDate(), const QDate& birth = QDate())
    {
        exec(QStringLiteral("INSERT INTO sales(salesno, salesname, deptno, startdate, leftdate, birthdate) "
                            "VALUES(?, ?, ?, ?, ?, ?)"),
             {Value::text(code), Value::text(name), Value::text(dept), Value::date(start), Value::date(left),
              Value::date(birth)});
    }
    void shift(const QString& code, const QString& name, int chknoon = 0, int dayout = 0, int ivradchk = 0)
    {
        exec(QStringLiteral("INSERT INTO witem(worktype, workname, chknoon, dayout, ivradchk, sttime, endtime, "
                            "worktime, bstime1, estime1) VALUES(?, ?, ?, ?, ?, '0800', '1700', 8, '0900', '1200')"),
             {Value::text(code), Value::text(name), Value::number(chknoon), Value::number(dayout), Value::number(ivradchk)});
    }
    void document(const QString& tradeno)
    {
        exec(QStringLiteral("INSERT INTO dayin(tradeno, tradedate) VALUES(?, ?)"),
             {Value::text(tradeno), Value::date(QDate(2024, 5, 1))});
    }

    // The first column of each row a query finds stored, as text without trailing blanks.
    QStringList stored(const QString& sql, const std::vector<Value>& params = {}) const
    {
        kv::db::DataSession s(data());
        kv::db::Query q(s, sql);
        for (size_t i = 0; i < params.size(); ++i)
            q.bind(int(i) + 1, params[i]);
        QStringList out;
        while (q.next()) {
            QStringList cols;
            for (int c = 0; c < q.columnCount(); ++c)
                cols << q.value(c).toText().trimmed();
            out << cols.join(u'|');
        }
        return out;
    }

private:
    QTemporaryDir dir_;
    QString old_;
    kv::runtime::TestUiService* ui_ = nullptr;
    std::unique_ptr<kv::db::DataSession> session_;
};

} // namespace kvtest
