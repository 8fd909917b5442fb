// platform/script/scriptsession.h
#pragma once
#include "platform/script/scripthost.h"

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::script {

class ScriptCursor;

// The data session as programs see it, under the name `db` (its members are listed in
// scripthost.h). It registers itself with the host when made and leaves when destroyed, so it
// is made after the host and destroyed before it: `ScriptSession db(host, session);`. The
// caller keeps the data session alive for as long as this object exists.
class ScriptSession : public QObject, public RunListener
{
    Q_OBJECT
public:
    ScriptSession(ScriptHost& host, db::DataSession& session, const QString& name = QStringLiteral("db"));
    ~ScriptSession() override;

    void runStarting() override;
    void runFinished(ScriptResult& result) override;

    Q_INVOKABLE QJSValue cursor(const QString& alias = QString());
    Q_INVOKABLE bool select(const QString& alias);
    Q_INVOKABLE QString alias() const;
    Q_INVOKABLE bool used(const QString& alias) const;
    Q_INVOKABLE QStringList aliases() const;
    Q_INVOKABLE QJSValue use(const QString& name, const QJSValue& options = QJSValue());
    Q_INVOKABLE QJSValue create(const QString& alias, const QStringList& fields);
    Q_INVOKABLE void close(const QString& alias);
    Q_INVOKABLE void begin();
    Q_INVOKABLE void end();
    Q_INVOKABLE void rollback();

private:
    QJSValue cursorFor(const QString& alias);

    ScriptHost& host_;
    db::DataSession& session_;
    QString name_;
    QHash<QString, ScriptCursor*> cursors_; // lower-case alias -> wrapper (children of this)
    std::vector<int> levels_;               // transaction level at the start of each run
};

} // namespace kv::script
