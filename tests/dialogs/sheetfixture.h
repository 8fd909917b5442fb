// tests/dialogs/sheetfixture.h: a working folder for the output procedures, with a stand-in
// for the desktop's opener and the test message sink
#pragma once
#include "tests/support/startedprogram.h"


#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace kv::db {
// How QCOMPARE shows a value.
inline char* toString(const Value& v)
{
    return qstrdup(qPrintable(v.debugText() + QStringLiteral(" (kind %1)").arg(int(v.kind()))));
}
} // namespace kv::db

namespace kvtest {

using kv::db::FieldDef;
using kv::db::Value;

// A fresh working folder made current with the temporary folder `temp`, the variables of a
// started program (Chinese, the date 2024.05.01 in the ROC layout with four-digit years), a
// data session for work tables, and `xdg-open` on the search path replaced by a script that
// records its arguments in opened.txt and ends with the code in opener-code.txt (0 when
// missing). HOME is the working folder, so the desktop is its folder Desktop. Everything is put
// back afterwards.
class SheetFixture : public StartedProgram
{
public:
    SheetFixture()
    {
        oldPath_ = qgetenv("PATH");
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        QDir().mkpath(QStringLiteral("bin"));
        QDir().mkpath(QStringLiteral("config"));

        QFile opener(path(QStringLiteral("bin/xdg-open")));
        opener.open(QIODevice::WriteOnly);
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\ncode=$(cat '%2' 2>/dev/null)\nexit ${code:-0}\n")
                         .arg(path(QStringLiteral("opened.txt")), path(QStringLiteral("opener-code.txt")))
                         .toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", path(QStringLiteral("bin")).toUtf8() + ':' + oldPath_);
        qputenv("HOME", folder().toUtf8());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());

        auto& g = kv::runtime::globals();
        g.set(QStringLiteral("_xTitle"), Value::text(QStringLiteral("  大同公司  ")));
        g.set(QStringLiteral("_xToday"), Value::date(QDate(2024, 5, 1)));
        dotDates();
        kv::os::Clock::set(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));

        session = std::make_unique<kv::db::DataSession>();
    }
    ~SheetFixture()
    {
        session.reset();
        qputenv("PATH", oldPath_);
        qputenv("HOME", oldHome_);
        if (oldConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    // The files the opener was given, one a line.
    QStringList opened() const
    {
        QFile f(path(QStringLiteral("opened.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void setOpenerCode(int code) const
    {
        QFile f(path(QStringLiteral("opener-code.txt")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray::number(code));
    }
    // A setting put at its position in `_xSysmark` (or `_xSysmark0` with suffix "0").
    void mark(int pos, const QString& chars, const QString& suffix = QString()) const
    {
        kv::runtime::putMark(suffix, pos, chars);
    }

    std::unique_ptr<kv::db::DataSession> session;

private:
    QByteArray oldPath_;
    QByteArray oldHome_;
    QByteArray oldConfig_;
};

} // namespace kvtest
