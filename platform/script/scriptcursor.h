// platform/script/scriptcursor.h
#pragma once
#include "platform/script/dynamicmembers.h"

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kv::db {
class Cursor;
class DataSession;
} // namespace kv::db

namespace kv::script {

class ScriptHost;

// A cursor of the data session as programs see it (`db.cursor("sales")`; its members are
// listed in scripthost.h). It names the cursor by alias, as the program's work areas do: after
// the alias is closed every use is an error naming it, and a cursor opened again under that
// alias is the one it reaches. Its fields, and scan and locate (written in the program's
// language so that an error in the function given keeps the program's line), are its dynamic
// members.
class ScriptCursor : public QObject, public DynamicMembers
{
    Q_OBJECT
public:
    ScriptCursor(ScriptHost& host, db::DataSession& session, const QString& alias, QObject* parent = nullptr);
    ~ScriptCursor() override;

    // The program's view of this cursor; made once.
    QJSValue script();

    bool hasMember(const QString& name) const override;
    QJSValue member(const QString& name) override;
    bool setMember(const QString& name, const QJSValue& value, QString* error) override;

    Q_INVOKABLE QString alias() const { return alias_; }
    Q_INVOKABLE QString lastError() const { return lastError_; }

    Q_INVOKABLE QJSValue field(const QString& name);
    Q_INVOKABLE bool replace(const QString& name, const QJSValue& value);
    Q_INVOKABLE QStringList fieldNames();
    Q_INVOKABLE QJSValue row();

    Q_INVOKABLE double recCount();
    Q_INVOKABLE double recno();
    Q_INVOKABLE bool eof();
    Q_INVOKABLE bool bof();
    Q_INVOKABLE bool goTop();
    Q_INVOKABLE bool goBottom();
    Q_INVOKABLE bool skip(double rows = 1);
    Q_INVOKABLE bool go(double recno);

    Q_INVOKABLE bool appendBlank();
    Q_INVOKABLE bool append(const QJSValue& values);
    Q_INVOKABLE bool deleteRow();

    Q_INVOKABLE bool seek(const QJSValue& key, bool nearMatch = false);
    Q_INVOKABLE bool found();
    Q_INVOKABLE bool setOrder(const QString& tag);
    Q_INVOKABLE QString order();
    Q_INVOKABLE QStringList tags();
    Q_INVOKABLE bool requery();

    Q_INVOKABLE bool tableUpdate(bool allRows = true, bool force = false);
    Q_INVOKABLE void tableRevert(bool allRows = true);
    Q_INVOKABLE bool hasChanges();

    Q_INVOKABLE bool lockRecord();
    Q_INVOKABLE bool lockFile();
    Q_INVOKABLE void unlock();

private:
    // The cursor behind the alias; raises an error in the program when it is closed.
    db::Cursor* cursor();
    db::Cursor* cursor() const;
    bool fail(const QString& message);

    ScriptHost& host_;
    db::DataSession& session_;
    QString alias_;
    QString lastError_;
    QJSValue script_;  // the proxy programs hold
    QJSValue scan_;    // scan and locate, bound to script_
    QJSValue locate_;
};

} // namespace kv::script
