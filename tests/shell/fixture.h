// tests/shell/fixture.h: a working folder with the counter table, the settings of a started
// program and the test message sink
#pragma once
#include "tests/support/testuiservice.h"

#include "shell/passworddigest.h"
#include "shell/settingrules.h"

#include "framework/formset.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/settingsfile.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/container.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kvtest {

using kv::db::FieldDef;
using kv::db::Value;

// A fresh working folder made current with data/sa.db and data/si.db (the counter table
// `seqno`, empty), the variables a started program declares (`_xSysmark` of "0" with login off,
// `_xSysmark2` and `_xSysmark5` fresh), the settings file's save step of the shell, a default
// data session and the test sink. Everything is put back afterwards.
class Fixture
{
public:
    Fixture()
    {
        old_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        for (const char* d : {"kvtools/jpg", "temp", "prg", "data"})
            QDir().mkpath(QString::fromLatin1(d));
        kv::os::PathConfig c;
        c.toolsFolder = dir_.filePath(QStringLiteral("kvtools"));
        c.drives.insert(u'C', dir_.path());
        kv::os::setPathConfig(c);

        auto& g = kv::runtime::globals();
        g.clear();
        kv::runtime::declareStartupGlobals();
        g.set(QStringLiteral("_xSysmark"), Value::text(QString(500, u'0')));
        kv::runtime::normaliseSysmarks(g);
        g.set(QStringLiteral("_xTemppath"), Value::text(QStringLiteral("temp\\")));
        g.set(QStringLiteral("_xformrgb"), Value::number(14215660));
        g.set(QStringLiteral("_xCpymk"), Value::number(0));
        g.assign(QStringLiteral("_xPassok"), Value::number(1), kv::runtime::Scope::Global);
        g.assign(QStringLiteral("_xBackmk"), Value::number(0), kv::runtime::Scope::Global);
        g.assign(QStringLiteral("lReadok"), Value::logical(true), kv::runtime::Scope::Working);
        kv::runtime::setSettingsSaveStep(&kv::shell::digestReadablePasswords);

        auto sink = std::make_unique<kv::runtime::TestUiService>();
        ui_ = sink.get();
        kv::runtime::setUi(std::move(sink));

        QString e;
        QVERIFY2(kv::db::Container::create(dir_.filePath(QStringLiteral("data/sa.db")), &e), qPrintable(e));
        auto si = kv::db::Container::create(dir_.filePath(QStringLiteral("data/si.db")), &e);
        QVERIFY2(si, qPrintable(e));
        QVERIFY2(si->createTable({QStringLiteral("seqno"),
                                  {FieldDef::character(QStringLiteral("dayseqno"), 10),
                                   FieldDef::character(QStringLiteral("bcrseqno"), 10)},
                                  {}},
                                 &e),
                 qPrintable(e));
        si.reset();
        session = std::make_unique<kv::db::DataSession>(dir_.filePath(QStringLiteral("data")));
        QVERIFY2(session->isOpen(), qPrintable(session->lastError()));
        kv::framework::FormSet::setDefaultSession(session.get());
    }
    ~Fixture()
    {
        kv::framework::FormSet::setDefaultSession(nullptr);
        session.reset();
        kv::runtime::setSettingsSaveStep({});
        kv::runtime::setUi(nullptr);
        kv::runtime::globals().clear();
        kv::os::Clock::reset();
        QDir::setCurrent(old_);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    kv::runtime::TestUiService& ui() { return *ui_; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Puts characters into a settings string ("" the first, "2", "5", "0").
    static void mark(const QString& suffix, int pos, const QString& chars) { kv::runtime::putMark(suffix, pos, chars); }
    static void login(QChar position40) { mark(QString(), 40, QString(position40)); }
    static void english(bool on) { mark(QStringLiteral("0"), 97, on ? QStringLiteral("!") : QStringLiteral("0")); }
    // The two login pairs as the settings hold them: accounts padded to 10, passwords to 20 (a
    // digest or readable text, as given).
    static void pairs(const QString& admin, const QString& adminPassword, const QString& user, const QString& userPassword)
    {
        mark(QString(), 268, kv::shell::fittedText(admin, 10));
        mark(QString(), 278, kv::shell::fittedText(adminPassword, 20));
        mark(QString(), 298, kv::shell::fittedText(user, 10));
        mark(QString(), 308, kv::shell::fittedText(userPassword, 20));
    }

    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // A variable of the settings file as it is on disk.
    QString savedText(const QString& name) const
    {
        return QJsonDocument::fromJson(readFile(QStringLiteral("sysinit.ovl")))
            .object()
            .value(QStringLiteral("variables"))
            .toObject()
            .value(name)
            .toObject()
            .value(QStringLiteral("value"))
            .toString();
    }
    // The counter row's column as stored; "none" when the table holds no row.
    QString counter(const QString& field) const
    {
        if (session->scalar(QStringLiteral("SELECT COUNT(*) FROM seqno")).toDouble() == 0)
            return QStringLiteral("none");
        return session->scalar(QStringLiteral("SELECT %1 FROM seqno").arg(field)).toText();
    }

    std::unique_ptr<kv::db::DataSession> session;

private:
    QTemporaryDir dir_;
    QString old_;
    kv::runtime::TestUiService* ui_ = nullptr;
};

} // namespace kvtest
