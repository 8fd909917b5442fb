// tests/support/startedprogram.h: a fresh working folder made current, the variables a started
// program declares and the test message sink; the base of the window folders' fixtures
#pragma once
#include "tests/support/testuiservice.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kvtest {

// The folder holds kvtools/jpg and temp; drive C is the folder itself. The settings strings
// are in their start-up form (login off, Chinese), `_xTemppath` is temp\, `_xPrgver` DBF and
// years have four digits. The clock, the registry, the sink and the current folder are put
// back afterwards; a fixture built on this one resets what it adds (a default session) first.
class StartedProgram
{
public:
    StartedProgram()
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
        g.set(QStringLiteral("_xTemppath"), kv::db::Value::text(QStringLiteral("temp\\")));
        g.set(QStringLiteral("_xPrgver"), kv::db::Value::text(QStringLiteral("DBF")));
        g.environment().century = true;

        auto sink = std::make_unique<kv::runtime::TestUiService>();
        ui_ = sink.get();
        kv::runtime::setUi(std::move(sink));
    }
    ~StartedProgram()
    {
        kv::runtime::setUi(nullptr);
        kv::runtime::globals().clear();
        kv::os::Clock::reset();
        QDir::setCurrent(old_);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    kv::runtime::TestUiService& ui() { return *ui_; }
    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString data() const { return dir_.filePath(QStringLiteral("data")); }

    // The date layout a window's set-up puts in force: 2024.05.01.
    static void dotDates() { kv::runtime::globals().environment().dateLayout = kv::runtime::DateLayout::YearMonthDayDot; }
    // Puts characters into a settings string ("" the first, "0", "2" ...).
    static void mark(const QString& suffix, int pos, const QString& chars) { kv::runtime::putMark(suffix, pos, chars); }
    static void login(bool on) { mark(QString(), 40, on ? QStringLiteral("1") : QStringLiteral("0")); }
    static void english(bool on) { mark(QStringLiteral("0"), 97, on ? QStringLiteral("!") : QStringLiteral("0")); }

    void writeFile(const QString& name, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList files(const QString& folder) const
    {
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private:
    QTemporaryDir dir_;
    QString old_;
    kv::runtime::TestUiService* ui_ = nullptr;
};

} // namespace kvtest
