// tests/swipe/swipefixture.h: a working folder with both databases, three employees with
// cards, the settings the swipe imports read, the test message sink, and clock files written
// in the code page or any other encoding
#pragma once
#include "tests/support/testuiservice.h"

#include "runtime/environment.h"
#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/big5.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"
#include "schema/index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::Value;

// Builds a disposable program environment in a temporary folder and takes it down again when it
// leaves scope. The constructor makes that folder the working directory, builds the schema in it,
// fills the process-wide globals, settings marks, clock and message sink, then opens the session
// and inserts the employees. Tests adjust marks afterwards, write input files and read results
// back as joined text. Because that state is shared by the whole process, two of these must not
// overlap, and the destructor resets it for the next test.
class SwipeFolder
{
public:
    SwipeFolder()
    {
        old_ = QDir::currentPath();
        // Has to come before the mkpath calls: QDir() means the current directory, so the relative
        // folders land inside the temporary one.
        QDir::setCurrent(dir_.path());
        QDir().mkpath(QStringLiteral("temp"));
        QDir().mkpath(QStringLiteral("prg"));
        QDir().mkpath(QStringLiteral("kvtools/jpg"));
        kv::os::PathConfig c;
        c.toolsFolder = dir_.filePath(QStringLiteral("kvtools"));
        c.drives.insert(u'C', dir_.path());
        kv::os::setPathConfig(c);
        QString e;
        QVERIFY2(kv::schema::_index(dir_.path(), [](const QString&) {}, &e), qPrintable(e));
        auto& g = kv::runtime::globals();
        g.clear();
        kv::runtime::declareStartupGlobals();
        kv::runtime::normaliseSysmarks(g);
        kv::runtime::putMark(QString(), 113, QStringLiteral("1"));
        g.set(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("temp\\")));
        // The clock and _xToday are pinned to the same day, so tests can expect 2024-03-31
        // whenever they run.
        kv::os::Clock::set(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        g.set(QStringLiteral("_xToday"), Value::date(QDate(2024, 3, 31)));
        g.environment().dateLayout = kv::runtime::DateLayout::YearMonthDayDot;
        g.environment().century = true;
        // The fixed-position layout: card 1-10, AD year 11-14, month 15, day 17, hour 19, minute 21.
        mark(u"2", 48, " 1111517192110 4");
        mark(u"2", 64, "1");
        mark(u"2", 65, "0");
        mark(u"2", 66, "0");
        mark(u"2", 75, " 0");
        mark(u"2", 77, "00");
        mark(u"2", 85, "0");
        mark(u"5", 3, "0B");
        // Tests that import through the clock window set this mark to "1" after construction.
        mark(u"5", 5, "0");
        mark(u"5", 138, "0");
        auto sink = std::make_unique<kv::runtime::TestUiService>();
        // The raw pointer is taken before the move, which empties sink; ui() depends on it.
        ui_ = sink.get();
        kv::runtime::setUi(std::move(sink));
        session = std::make_unique<kv::db::DataSession>(dir_.filePath(QStringLiteral("data")));
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        // The cards differ on purpose: a clock's 123, padded to 00000123, finds E01 because this
        // card begins with it, while 777 becomes 00000777 and equals E03's card exactly.
        employee(QStringLiteral("E01"), QStringLiteral("0000012345"), QStringLiteral("王小明"));
        employee(QStringLiteral("E02"), QStringLiteral("33501"), QStringLiteral("蘇美華"));
        employee(QStringLiteral("E03"), QStringLiteral("00000777"), QStringLiteral("簡志強"));
    }
    ~SwipeFolder()
    {
        // Closed by hand because session is declared before dir_ and would otherwise outlive it,
        // keeping the databases open while the folder is deleted.
        session.reset();
        kv::runtime::setUi(nullptr);
        kv::runtime::globals().clear();
        kv::os::Clock::reset();
        // Leaves the temporary folder before dir_, destroyed after this body, removes it; some
        // platforms refuse to delete the current directory.
        QDir::setCurrent(old_);
    }
    SwipeFolder(const SwipeFolder&) = delete;
    SwipeFolder& operator=(const SwipeFolder&) = delete;

    static void mark(QStringView suffix, int pos, const char* chars)
    {
        QVERIFY(kv::runtime::putMark(suffix.toString(), pos, QString::fromUtf8(chars)));
    }
    void employee(const QString& code, const QString& card, const QString& name = QString(), const QDate& left = QDate())
    {
        QCOMPARE(session->exec(QStringLiteral("INSERT INTO sales(salesno, incardno, salesname, leftdate) VALUES(?, ?, ?, ?)"),
                               {Value::text(code), Value::text(card), Value::text(name), Value::date(left)}),
                 1);
    }
    // A file of these bytes under the working folder; its full path.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString p = dir_.filePath(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        // Without the Text flag the bytes, CR LF included, are written unchanged on every
        // platform; Truncate lets a test reuse a name.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return p;
    }
    // Lines in the code page, each ended by CR LF.
    QString big5File(const QString& name, const QStringList& lines) const
    {
        QByteArray b;
        for (const QString& l : lines)
            b += kv::db::toBig5(l) + "\r\n";
        return file(name, b);
    }
    // A query's rows as "a|b|c".
    QStringList rows(const QString& sql) const
    {
        QStringList out;
        kv::db::Query q(*session, sql);
        while (q.next()) {
            QStringList v;
            // Trimming drops column padding, and an empty column still keeps its place, as in
            // "a||c".
            for (int i = 0; i < q.columnCount(); ++i)
                v << q.value(i).toText().trimmed();
            out << v.join(u'|');
        }
        return out;
    }
    kv::runtime::TestUiService& ui() { return *ui_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString data() const { return dir_.filePath(QStringLiteral("data")); }
    std::unique_ptr<kv::db::DataSession> session;

private:
    QTemporaryDir dir_;
    QString old_;
    kv::runtime::TestUiService* ui_ = nullptr;
};

} // namespace kvtest
