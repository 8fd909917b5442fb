// framework/recordmenuserver.cpp: the record command menu's server paths (`psqlview`)
#include "framework/recordmenu.h"

#include "framework/boxvalue.h"
#include "framework/formset.h"
#include "framework/recordpointer.h"
#include "framework/recordsteps.h"
#include "framework/serverpath.h"

#include "runtime/caller.h"
#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"
#include "runtime/tables.h"
#include "runtime/tempfile.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/remoteview.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDebug>

#include <algorithm>
#include <array>

using kv::db::Cursor;
using kv::db::Value;
using kv::db::odbc::RemoteView;
using kv::runtime::localText;
using kv::runtime::msgbox;

namespace kv::framework {

namespace {

bool everyRow(const Cursor&)
{
    return true;
}

// Where the local paths go to the last row: the largest key of `table` under the window's
// condition (none for a delete) and the company condition becomes `pdispkey`, and the main
// view is read again. A refused query or no row says so and, as the local paths do, goes to
// the main cursor's last row: false.
bool showLargestKey(FormSet& set, Cursor& main, const QString& table, const QString& field, const QString& where)
{
    ServerKeyQuery q;
    q.table = table;
    q.key = field;
    q.where = where;
    q.company = companyFilterOn();
    const ServerAnswer a = serverKey(kv::runtime::connectionHandle(), q, KeyPick::Largest);
    if (a.failed) {
        qWarning().noquote() << "cmdmenu:" << a.error;
        tellNoConnection();
        main.goBottom();
        return false;
    }
    if (!a.value) {
        msgbox(localText(QStringLiteral("W檔內無任何資料"), QStringLiteral("WFile without any data")));
        main.goBottom();
        return false;
    }
    set.pdispkey = toVariant(*a.value);
    QString e;
    if (!requeryCursor(set, main, &e))
        qWarning().noquote() << "cmdmenu:" << e;
    return true;
}

// Whether the server table of the view holds the key of the main cursor's current row already:
// another station stored a document of that number since this one began it.
bool keyOnServer(const RemoteView& view, const Cursor& main, const QString& field)
{
    const int k = main.fieldIndex(field.trimmed());
    const QString table = view.definition().table.trimmed();
    if (k < 0 || !isServerTableName(table))
        return false;
    const Value key = main.field(k);
    const ServerAnswer a =
        serverValue(view.connectionHandle(),
                    QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, main.fieldDef(k).name),
                    {key.isTextual() ? Value::text(kv::db::rtrim(key.toText())) : key});
    if (a.failed)
        qWarning().noquote() << "cmdmenu:" << a.error;
    return a.value.has_value();
}

// The keep-data snapshot of a server save: the cursors' rows as typed, copied into temporary
// tables named by tempfile("F"), put back after a failed save. The copies are erased when the
// snapshot goes, whatever the save came to.
class Snapshot
{
public:
    explicit Snapshot(kv::db::DataSession& s) : s_(s) {}
    ~Snapshot()
    {
        for (const Copy& c : copies_) {
            QString e;
            if (!kv::runtime::erasetemp(s_, c.name, &e))
                qWarning().noquote() << "cmdmenu: snapshot" << c.name << ":" << e;
        }
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    void take(Cursor& c, bool detail)
    {
        Copy copy{&c, kv::runtime::tempfile(QStringLiteral("F")), detail};
        QString e;
        if (!c.copyTo(kv::os::findPath(copy.name), {}, &e)) {
            // Half a snapshot would put back half the typed rows: the save goes without one.
            qWarning().noquote() << "cmdmenu: snapshot of" << c.alias() << ":" << e;
            whole_ = false;
        }
        copies_.push_back(copy);
    }
    bool taken() const { return whole_ && !copies_.empty(); }

    // Each cursor's rows are deleted and its copy appended; a detail copy is renumbered first
    // so that `line_no` follows the rows' order, when it has a numeric `line_no`.
    void restore()
    {
        for (const Copy& c : copies_) {
            const QString before = s_.selectedAlias();
            s_.selectSlot(0);
            kv::runtime::Caller caller(s_);
            caller.cTablename = c.name;
            QString e;
            if (!kv::runtime::openonly(caller, &e)) {
                qWarning().noquote() << "cmdmenu: snapshot of" << c.cursor->alias() << ":" << e;
                if (!before.isEmpty())
                    s_.select(before);
                continue;
            }
            Cursor* copy = s_.selected();
            const int line = copy->fieldIndex(u"line_no");
            if (c.detail && line >= 0
                && (copy->fieldDef(line).type == kv::db::FieldType::Numeric
                    || copy->fieldDef(line).type == kv::db::FieldType::Integer))
                for (bool more = copy->goTop(); more; more = copy->skip())
                    copy->replace(line, Value::number(double(copy->recno())));
            c.cursor->deleteWhere(everyRow);
            if (c.cursor->appendFrom(*copy, &e) < 0)
                qWarning().noquote() << "cmdmenu: snapshot of" << c.cursor->alias() << ":" << e;
            s_.close(copy->alias());
            if (c.detail)
                c.cursor->goTop();
            else
                c.cursor->goBottom(); // the record being typed, appended last
            if (!before.isEmpty())
                s_.select(before);
        }
    }

private:
    struct Copy
    {
        Cursor* cursor;
        QString name;
        bool detail;
    };
    kv::db::DataSession& s_;
    std::vector<Copy> copies_;
    bool whole_ = true;
};

} // namespace

void RecordMenu::serverSave()
{
    FormSet* set = formSet();
    if (!set)
        return;
    kv::db::DataSession& s = set->session();
    KeepSelection keep(s, ptablename);
    Cursor* main = s.cursor(ptablename.trimmed());
    RemoteView* view = RemoteView::of(main);
    if (!view) {
        qWarning().noquote() << "cmdmenu:" << ptablename << "is no server view";
        tellNoConnection();
        return;
    }
    const SaveRun run = beginSave(*set, *main);

    Snapshot snapshot(s);
    if (kv::runtime::getmark(64, 1) == u'1') {
        if (run.allRows)
            snapshot.take(*main, false);
        for (Cursor* d : run.details)
            if (d)
                snapshot.take(*d, true);
    }

    ServerTransaction work(view->connectionHandle(), true);
    if (!work.started())
        return; // sqlsettrans said so; nothing was written and the mode stays

    std::array<bool, 11> written;
    written.fill(true);
    // One-to-many saves are forced (the last station to save wins); a single table is not, so
    // a row another station changed meanwhile fails. Every write is tried.
    if (run.modeWas == 1 && keyOnServer(*view, *main, pmainfield))
        written[0] = false;
    else
        written[0] = view->tableUpdate(run.allRows, potom);
    for (size_t i = 0; i < run.details.size(); ++i) {
        if (!run.details[i])
            continue;
        RemoteView* d = RemoteView::of(run.details[i]);
        if (!d)
            qWarning().noquote() << "cmdmenu:" << run.details[i]->alias() << "is no server view";
        written[i + 1] = d && d->tableUpdate(true, true);
    }
    const bool ok = std::all_of(written.begin(), written.end(), [](bool w) { return w; });

    if (ok) {
        if (!work.commit()) {
            // sqlsetcomi said so. The rows sent wait again in the buffers, so the user can save
            // once more: the mode and the buttons stay.
            work.finish();
            keep.restore();
            set->refreshForm();
            return;
        }
        work.finish();
        saveCommitted(*set, keep, run);
        return;
    }

    work.rollback();
    work.finish();
    revertFailedSave(*main, run, written);
    if (snapshot.taken()) {
        // The typed rows come back and the window stays in its mode, to be corrected and saved.
        snapshot.restore();
        keep.restore();
        set->refreshForm();
        return;
    }
    // A key query that fails says so; the save still ends in browse mode, since the buffers
    // hold the stored rows again.
    showLargestKey(*set, *main, psqlmaindbf, pmainfield, psqlwhere);
    endFailedSave(*set, keep, run);
}

void RecordMenu::serverDelete()
{
    FormSet* set = formSet();
    if (!set)
        return;
    kv::db::DataSession& s = set->session();
    Cursor* main = s.cursor(ptablename.trimmed());
    if (!main || main->eof())
        return; // nothing shown, nothing to delete
    RemoteView* view = RemoteView::of(main);
    if (!view) {
        qWarning().noquote() << "cmdmenu:" << ptablename << "is no server view";
        tellNoConnection();
        return;
    }
    const bool withRows = potom && pviewdbf;
    // A soft delete marks the header also where no detail rows go with it (a view without
    // `potom`), rather than a delete that removes nothing.
    const bool soft = kv::runtime::getmark(76, 1) == u'1' && pkillmark;
    std::vector<Cursor*> details;
    if (withRows && !soft)
        for (Cursor* d : openDetails(*set))
            if (d)
                details.push_back(d);

    bool ok = false;
    {
        ServerTransaction work(view->connectionHandle(), false);
        if (!work.started())
            return;
        QString e;
        // Forced: the last station to delete wins over changes made since the row was read.
        if (soft) {
            Value today = kv::runtime::globals().value(QStringLiteral("_xToday"));
            if (today.kind() != kv::db::ValueKind::Date)
                today = Value::date(kv::os::Clock::today());
            ok = main->replace(u"delmark", Value::number(1), &e) && main->replace(u"deldate", today, &e)
                 && view->tableUpdate(false, true);
        } else {
            ok = main->deleteRow(&e) && view->tableUpdate(false, true);
            for (Cursor* d : details) {
                d->deleteWhere(everyRow);
                RemoteView* dv = RemoteView::of(d);
                ok = dv && dv->tableUpdate(true, true) && ok;
            }
        }
        if (!e.isEmpty())
            qWarning().noquote() << "cmdmenu:" << e;
        ok = ok && work.commit(true);
        if (!ok)
            work.rollback();
    }
    if (!ok) {
        revertFailedDelete(*main, details);
        showLargestKey(*set, *main, psqlmaindbf, pmainfield, QString());
        if (withRows)
            requeryCursors(*set, detailNames());
        return;
    }
    if (!showLargestKey(*set, *main, psqlmaindbf, pmainfield, QString()))
        return;
    onoffpor({"T1", "B1", "N0", "E0"});
    if (withRows) {
        requeryCursors(*set, detailNames());
        s.select(main->alias());
    }
}

bool RecordMenu::serverLastKey()
{
    FormSet* set = formSet();
    Cursor* main = set ? set->session().cursor(ptablename.trimmed()) : nullptr;
    return main && showLargestKey(*set, *main, psqlmaindbf, pmainfield, psqlwhere);
}

} // namespace kv::framework
