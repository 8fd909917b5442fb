// pos/tables/tableactions.cpp
#include "pos/tables/tableactions.h"

#include "pos/host/salehost.h"
#include "pos/source/nochannel.h"
#include "pos/tables/tablerules.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"
#include "runtime/tempfile.h"

#include "platform/db/cursor.h"
#include "platform/db/odbc.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/pathmap.h"

#include <QDebug>
#include <QDir>

namespace kv::pos::tables {

using kv::db::Value;
using kv::runtime::msgbox;

namespace {


bool english() { return kv::runtime::isEnglish(); }

// The question of an action: true only for yes.
bool asked(const QString& question) { return msgbox(question) == 6; }

} // namespace

TableActionHost::~TableActionHost() = default;

// The object keeps nothing but the host. tableMapAction and areaRowAction make a new one for each
// touch, so whatever must last from one touch to the next, such as the command, the source of a
// move or the pick list, lives in the host's properties.
TableActions::TableActions(TableActionHost& host) : host_(host) {}

int TableActions::command() const { return host_.mapProp(QStringLiteral("pcmdtype")).toInt(); }
QString TableActions::area() const { return host_.mapProp(QStringLiteral("pnowareano")).toString().trimmed(); }
bool TableActions::server() const { return host_.mapProp(QStringLiteral("psqlquery")).toBool(); }

// Undoes both things that mark a running command: the command number goes back to 0, and the timer
// that click or areaRowClick stopped runs again. The remembered source of a move is not touched
// here.
void TableActions::endCommand()
{
    host_.setMapProp(QStringLiteral("pcmdtype"), 0);
    host_.setTimer(true);
}

// The result is false on every call, so that a caller can log, tell the user and leave with one
// `return readFailed(e)`. Neither the command nor the timer is changed.
bool TableActions::readFailed(const QString& error)
{
    qWarning().noquote() << "table map read failed:" << error;
    showNoChannel();
    return false;
}

// A move, split or undo that did not commit: the one message a refused server statement
// gives, on both sides, and nothing said or painted as if it had been done.
void TableActions::writeFailed(const QString& error)
{
    // The detailed error goes to the log only. Ending the command or starting the timer again is
    // left to the caller, because a move and a split finish differently.
    qWarning().noquote() << "table map write rolled back:" << error;
    msgbox(kv::runtime::localText(QStringLiteral("W通道無法建立,請重新進入"),
                                  QStringLiteral("WConnection can not be established, please re-enter the")));
}

bool TableActions::click(const TouchedTable& t)
{
    const int cmd = command();
    // The paid check comes before the timer is stopped, so a refused touch leaves the map running
    // as it was.
    if (const std::optional<QString> refusal = paidRefusal(t.state, cmd)) {
        msgbox(*refusal);
        return false;
    }
    // From here the timer stands still, which lets an action spread over several touches keep its
    // frames and properties; the branches that finish an action start it again.
    host_.setTimer(false);
    switch (cmd) {
    case ClearPick:
        return clearPick(t);
    case ReservePick:
        return reservePick(t);
    case Move:
        return move(t);
    case Split:
        return split(t);
    // Both commands gather tables in the same way; merge reads the command again to pass it to the
    // state check.
    case Merge:
    case MergeCheckout:
        return merge(t);
    default:
        return true;
    }
}

// Adds the touched table to the pick list, and with a merge master the tables that
// tables::clearPick names for it. The new list is built in a local copy and stored at the end, so
// a failed read of the area leaves the stored list unchanged.
bool TableActions::clearPick(const TouchedTable& t)
{
    host_.setFrame(t.pkno, Frame::Pick);
    QString list = host_.mapProp(QStringLiteral("ppklist")).toString();
    TableRecord touched;
    touched.pkno = t.pkno;
    touched.tableno = t.tableno;
    std::vector<TableRecord> area;
    // Only a merge master brings others; the area is read for it alone.
    if (t.bound == 1 && !inPickList(list, t.pkno)) {
        std::vector<TableRow> rows;
        QString e;
        // The local list `area` hides the method of that name, hence this->area().
        if (!readArea(host_.mapSession(), this->area(), &rows, &e, server()))
            return readFailed(e);
        area.assign(rows.begin(), rows.end());
    }
    // The namespace must be written out: inside the class the plain name would find this method
    // and not the free function.
    const ClearPicks picks = tables::clearPick(list, touched, t.bound, area);
    if (picks.alreadyPicked) {
        msgbox(QStringLiteral("W本桌已選入,不必重覆選取"));
        return true;
    }
    for (int k : picks.added)
        list = withPick(list, k);
    // A table in the result may have no button on the map, so each is asked for before its frame
    // is set. It is in the list all the same.
    for (int k : picks.framed)
        if (host_.hasButton(k))
            host_.setFrame(k, Frame::Pick);
    host_.setMapProp(QStringLiteral("ppklist"), list);
    return true;
}

bool TableActions::reservePick(const TouchedTable& t)
{
    host_.setFrame(t.pkno, Frame::Pick);
    host_.setMapProp(QStringLiteral("ppklist"), withPick(host_.mapProp(QStringLiteral("ppklist")).toString(), t.pkno));
    return true;
}

// Works over two touches, told apart by poldpkno: 0 means that the source is still to be chosen,
// anything else is the source's key. The first touch checks the table and remembers it, the second
// checks the target, asks and moves.
bool TableActions::move(const TouchedTable& t)
{
    const int source = host_.mapProp(QStringLiteral("poldpkno")).toInt();
    if (source == 0) {
        if (const std::optional<QString> refusal = moveSourceRefusal(t.state, t.bound)) {
            msgbox(*refusal);
            endCommand();
            return true;
        }
        QString tradeno, e;
        // A read that fails and a table without an open order are different cases: the first goes
        // to readFailed, the second comes back as an empty tradeno and ends the command with its
        // own message.
        if (!firstOpenOrder(host_.mapSession(), t.tableno, &tradeno, &e, server()))
            return readFailed(e);
        if (tradeno.isEmpty()) {
            msgbox(QStringLiteral("W本桌無點餐資料,不須執行換桌作業!"));
            endCommand();
            return true;
        }
        // The command is left running and the timer stopped, so that the next touch comes back
        // here as the target.
        host_.setMapProp(QStringLiteral("poldpkno"), t.pkno);
        host_.setMapProp(QStringLiteral("poldtradeno"), tradeno);
        host_.setMapProp(QStringLiteral("poldtableno"), t.tableno.trimmed());
        host_.setFrame(t.pkno, Frame::Pick);
        return true;
    }
    if (const std::optional<QString> refusal = moveTargetRefusal(t.state, t.bound)) {
        msgbox(*refusal);
        endCommand();
        return true;
    }
    if (asked(QStringLiteral("Y確定換桌至") + t.tableno.trimmed() + u'?')) {
        QString e;
        // The order and the source's number are those remembered at the first touch; they are not
        // looked up again here.
        const MoveOutcome done = moveTable(host_.mapSession(), host_.mapProp(QStringLiteral("poldtradeno")).toString(),
                                           host_.mapProp(QStringLiteral("poldtableno")).toString(), t.tableno, &e,
                                           server());
        if (done == MoveOutcome::Removed) {
            msgbox(moveRemovedRefusal(english()));
        } else if (done == MoveOutcome::Failed) {
            writeFailed(e);
        } else {
            msgbox(QStringLiteral("S換桌完成!"));
            // The source's face is cleared only after a completed move. After a removed or failed
            // one it keeps its look, since the map must not show a move that did not happen.
            if (host_.hasButton(source))
                host_.clearMoveSource(source);
        }
    }
    // Reached after yes, no and a failed write alike. If poldpkno kept its value, the first touch
    // of the next move would be taken for a target.
    host_.setMapProp(QStringLiteral("poldpkno"), 0);
    host_.setMapProp(QStringLiteral("poldtableno"), QString());
    host_.setMapProp(QStringLiteral("poldtradeno"), QString());
    endCommand();
    return true;
}

// One command does two opposite things: a record whose kvmark is 1 has its split undone, any other
// is split anew. The record is read afresh from the table, not taken from the face.
bool TableActions::split(const TouchedTable& t)
{
    std::optional<TableRow> record;
    QString e;
    if (!readTable(host_.mapSession(), area(), t.pkno, &record, &e, server()))
        return readFailed(e);
    // A record that was not found is passed on as a null pointer. The lines below use the record
    // without a test, so splitRefusal must answer a null pointer with a refusal.
    if (const std::optional<QString> refusal = splitRefusal(record ? &*record : nullptr)) {
        msgbox(*refusal);
        endCommand();
        return true;
    }
    if (record->kvmark != 1)
        return splitNew(*record);
    QString message;
    switch (undoStep(*record, &message)) {
    case UndoStep::Refused:
        msgbox(message);
        endCommand();
        return true;
    // The command stays active here, unlike after a refusal, so another table can be touched
    // straight away.
    case UndoStep::NotMother:
        msgbox(message);
        return true;
    case UndoStep::Ask:
        break;
    }
    if (!asked(message)) {
        host_.setMapProp(QStringLiteral("pcmdtype"), 0);
        return true;
    }
    return undo(*record);
}

bool TableActions::undo(const TableRow& mother)
{
    const UndoResult r = undoSplit(host_.mapSession(), area(), mother.pkno, server());
    // A refusal is a rule that forbids the undo and is shown as it is; a result that is not ok is
    // a write that failed. The refusal has to be tested first, or it could be reported as a lost
    // connection.
    if (!r.refusal.isEmpty()) {
        msgbox(r.refusal);
        endCommand();
        return true;
    }
    if (!r.ok) {
        writeFailed(r.error);
        host_.setTimer(true);
        return true;
    }
    // The plain face from the record as read before the undo: the mother's own place.
    ActionFace face;
    face.pkno = mother.pkno;
    face.tableno = mother.tableno.trimmed();
    face.tablename = mother.tablename.trimmed();
    face.top = mother.top;
    face.left = mother.left;
    face.width = mother.width;
    face.height = mother.height;
    face.tbtype = mother.tbtype;
    face.tbcolor = mother.tbcolor;
    face.tbfont = mother.tbfont;
    face.usetime = mother.usetime;
    if (host_.hasButton(mother.pkno))
        host_.setFace(face);
    host_.setTimer(true);
    // The faces of the removed parts go only after undoSplit has succeeded, and only where the map
    // has a button for them.
    for (int pkno : r.removed)
        if (host_.hasButton(pkno))
            host_.removeButton(pkno);
    msgbox(QStringLiteral("S桌位併桌已取消完成!"));
    return true;
}

// Runs in four stages: an empty work table is made, the editor `sptable` fills it, its rows are
// read into memory, and splitTable writes them. Faces are painted last, from the same rows and the
// keys that splitTable gave.
bool TableActions::splitNew(const TableRow& mother)
{
    kv::db::DataSession& s = host_.mapSession();
    // The work table is current while the editor runs; the map's selection comes back after.
    struct Reselect
    {
        kv::db::DataSession& s;
        int slot;
        // A destructor does this so that each way out of the method, early returns included,
        // restores the selection.
        ~Reselect() { s.selectSlot(slot); }
    } reselect{s, s.selectedSlot()};
    // Trimmed because it is compared further down with the trimmed numbers from the work table to
    // find the mother's own row.
    const QString motherNo = mother.tableno.trimmed();
    // The editor's work table: the record's columns, no rows, in a file of the temporary folder.
    kv::db::FieldList fields;
    QString e;
    if (server()) {
        kv::db::odbc::Connection* conn = kv::db::odbc::connection(kv::runtime::connectionHandle());
        const QString alias = kv::runtime::tempfile(QStringLiteral("C"));
        kv::db::Cursor* shape = nullptr;
        // The condition 1 = 0 yields no rows but still the columns, which is all that is needed
        // here. The tests run from left to right, so a null connection is never used.
        if (!conn
            || conn->run(QStringLiteral("SELECT * FROM st_tstable WHERE 1 = 0"), {}, s, alias, &shape, &e)
                   != kv::db::odbc::Connection::Outcome::Result
            || !shape)
            return readFailed(e);
        // The field list is taken before the close, as the cursor is gone afterwards.
        fields = shape->fields();
        s.close(alias);
    } else if (const std::optional<kv::db::TableDef> def = s.tableDef(QStringLiteral("tstable"))) {
        fields = def->fields;
    }
    const QString file = kv::runtime::tempfile(QStringLiteral("F"));
    // The path is made absolute because it is handed to the editor along with the alias; a path
    // that is already absolute stays as it is.
    const QString path = QDir::current().absoluteFilePath(kv::os::findPath(file) + QStringLiteral(".dbf"));
    kv::db::Cursor* work = s.createTable(path, fields, &e, true);
    if (!work) {
        qWarning().noquote() << "split work table not made:" << e;
        endCommand();
        return true;
    }
    // The alias is kept, not just the pointer, so that the cursor can be looked up again once the
    // editor has returned.
    const QString alias = work->alias();

    WorkingVariables vars;
    // Set to "1" before the call; a "0" found afterwards means that the split was given up.
    vars.set(QStringLiteral("lcWork_mark"), Value::text(QStringLiteral("1")));
    const std::optional<QVariant> opened =
        hostCall(QStringLiteral("sptable"), {motherNo, area(), mother.pkno, path, alias});
    // The command ends whatever the editor answers, so a split that was given up does not start
    // again with the next touch.
    host_.setMapProp(QStringLiteral("pcmdtype"), 0);
    if (!opened || vars.text(QStringLiteral("lcWork_mark")).trimmed() == QLatin1String("0")) {
        s.close(alias);
        // The message is for a user who gave up. If the host call itself brought no answer, the
        // work table is closed without a word.
        if (opened)
            msgbox(QStringLiteral("W放棄拆桌作業"));
        host_.setTimer(true);
        return true;
    }

    // Keeps the two values that SplitRow does not carry beside the row they belong to; they are
    // needed for the faces after the write.
    struct WorkRow
    {
        SplitRow split;
        int usetime = 0;
        int prncond = 0;
    };
    std::vector<WorkRow> rows;
    // Looked up anew by alias, since the editor may have closed the table. The loop then ends at
    // once and `rows` stays empty.
    work = s.cursor(alias);
    for (bool more = work && work->goTop() && !work->eof(); more; more = work->skip() && !work->eof()) {
        WorkRow w;
        w.split.tableno = work->field(QStringLiteral("tableno")).toText().trimmed();
        w.split.top = work->field(QStringLiteral("tbtop")).toDouble();
        w.split.left = work->field(QStringLiteral("tbleft")).toDouble();
        w.split.width = work->field(QStringLiteral("tbwidth")).toDouble();
        w.split.height = work->field(QStringLiteral("tbHeight")).toDouble();
        w.split.pamt = int(work->field(QStringLiteral("tbpamt")).toInt());
        w.usetime = int(work->field(QStringLiteral("usetime")).toInt());
        w.prncond = int(work->field(QStringLiteral("prncond")).toInt());
        rows.push_back(w);
    }
    // Everything needed is in `rows` by now, so the work table is closed before the real tables
    // are written.
    s.close(alias);
    // Must keep the order of `rows`, because the new keys in made.made are later dealt out by
    // position.
    std::vector<SplitRow> splitRows;
    for (const WorkRow& w : rows)
        splitRows.push_back(w.split);
    const SplitResult made = splitTable(s, area(), mother.pkno, splitRows, server());
    if (!made.ok) {
        writeFailed(made.error);
        host_.setTimer(true);
        return true;
    }

    const bool compact = kv::runtime::getNmark(QStringLiteral("7"), 350, 1) == QLatin1String("0");
    // Counts the new tables only; the mother's row takes no key from made.made. With the rows A1,
    // A1-1, A1-2 and the mother A1, made[0] goes to A1-1 and made[1] to A1-2.
    size_t n = 0;
    for (const WorkRow& w : rows) {
        ActionFace face;
        face.split = true;
        face.compact = compact;
        face.tableno = w.split.tableno;
        face.top = w.split.top;
        face.left = w.split.left;
        face.width = w.split.width;
        face.height = w.split.height;
        face.tbtype = mother.tbtype;
        face.tbcolor = mother.tbcolor;
        face.tbfont = mother.tbfont;
        // Two times go along: the mother's, and the row's own as barUsetime. FaceActionHost::paint
        // gives the first to the mother and the second to the part.
        face.usetime = mother.usetime;
        face.barUsetime = w.usetime;
        face.prncond = w.prncond;
        // The part that keeps the mother's number is the mother herself: she keeps her key, state,
        // guests and amount, and her button is repainted. Each other part gets a new button and no
        // state.
        if (w.split.tableno == motherNo) {
            face.pkno = mother.pkno;
            face.state = mother.nowcond.trimmed();
            face.intime = mother.intime.trimmed();
            face.guests = mother.inpeople;
            face.amount = mother.amount;
            if (host_.hasButton(mother.pkno))
                host_.setFace(face);
            continue;
        }
        face.pkno = made.made[n++];
        host_.addButton(face);
    }
    msgbox(u'W' + motherNo + QStringLiteral("拆桌作業完成!"));
    host_.setTimer(true);
    return true;
}

// Gathers the tables of a merge and writes nothing to the database. The first table accepted
// becomes the master and is remembered in paddtableno and paddtablepk; each later one is added to
// ppklist as a member.
bool TableActions::merge(const TouchedTable& t)
{
    const int cmd = command();
    const bool master = host_.mapProp(QStringLiteral("paddtableno")).toString().trimmed().isEmpty();
    if (const std::optional<QString> refusal = mergeStateRefusal(t.state, cmd, master)) {
        msgbox(*refusal);
        // A refused master means that nothing has been started, so the timer may run. With a
        // master already chosen it stays stopped, because the gathering goes on.
        if (master)
            host_.setTimer(true);
        return true;
    }
    std::optional<TableRow> record;
    QString e;
    if (!readTable(host_.mapSession(), area(), t.pkno, &record, &e, server()))
        return readFailed(e);
    // As in split, a record that was not found goes in as a null pointer, and the code below
    // relies on its being refused.
    if (const std::optional<QString> refusal = mergeRecordRefusal(record ? &*record : nullptr)) {
        msgbox(*refusal);
        return true;
    }
    if (master) {
        // This is what makes the next touch a member: `master` is true only while paddtableno is
        // blank.
        host_.setMapProp(QStringLiteral("paddtableno"), record->tableno);
        host_.setMapProp(QStringLiteral("paddtablepk"), record->pkno);
        host_.setFrame(t.pkno, Frame::Pick);
        return true;
    }
    host_.setFrame(t.pkno, Frame::Member);
    host_.setMapProp(QStringLiteral("ppklist"), withPick(host_.mapProp(QStringLiteral("ppklist")).toString(), t.pkno));
    return true;
}

// --- the area-row map ----------------------------------------------------------------------

bool TableActions::areaRowClick(const TouchedTable& t)
{
    // Follows the order of click, paid check first and then the timer, but has work for two
    // commands only, picking for clearing and moving. Any other command returns true without a
    // further step.
    const int cmd = command();
    if (const std::optional<QString> refusal = paidRefusal(t.state, cmd)) {
        msgbox(*refusal);
        return false;
    }
    host_.setTimer(false);
    if (cmd == ClearPick)
        return areaRowClearPick(t);
    if (cmd == Move)
        return areaRowMove(t);
    return true;
}

// Unlike clearPick this takes the touched table alone: no area is read and no merged tables are
// brought in. A second touch on a picked table gives a message and leaves the list unchanged.
bool TableActions::areaRowClearPick(const TouchedTable& t)
{
    host_.setFrame(t.pkno, Frame::Pick);
    const QString list = host_.mapProp(QStringLiteral("ppklist")).toString();
    if (inPickList(list, t.pkno)) {
        msgbox(kv::runtime::localText(QStringLiteral("W本桌已選入,不必重覆選取"),
                                      QStringLiteral("WThis table has been selected,do not have to repeat the selected")));
        return true;
    }
    host_.setMapProp(QStringLiteral("ppklist"), withPick(list, t.pkno));
    return true;
}

// Has the two touches of move and the same three remembered properties, but judges the table by
// its state text here, and its messages follow the language.
bool TableActions::areaRowMove(const TouchedTable& t)
{
    const QString state = t.state.trimmed();
    const int source = host_.mapProp(QStringLiteral("poldpkno")).toInt();
    if (source == 0) {
        // A source may have a blank state or the dining text of the current language; any other
        // state is refused and named in the message. An empty table gets past this test and is
        // then stopped by the search for an open order.
        if (!state.isEmpty() && state != areaRowDining(english())) {
            msgbox(english() ? QStringLiteral("WThe table") + state + QStringLiteral(",can not change table!")
                             : QStringLiteral("W本桌") + state + QStringLiteral(",無法執行換桌作業!"));
            endCommand();
            return true;
        }
        QString tradeno, e;
        if (!firstOpenOrder(host_.mapSession(), t.tableno, &tradeno, &e, server()))
            return readFailed(e);
        if (tradeno.isEmpty()) {
            msgbox(kv::runtime::localText(
                QStringLiteral("W本桌無點餐資料,不須執行換桌作業!"),
                QStringLiteral("WThis table without order item,not required to perform change table!")));
            endCommand();
            return true;
        }
        host_.setMapProp(QStringLiteral("poldpkno"), t.pkno);
        host_.setMapProp(QStringLiteral("poldtradeno"), tradeno);
        host_.setMapProp(QStringLiteral("poldtableno"), t.tableno.trimmed());
        host_.setFrame(t.pkno, Frame::Pick);
        return true;
    }
    // Stricter than for the source: a target must have no state at all, so a table in use is
    // refused too.
    if (!state.isEmpty()) {
        msgbox(kv::runtime::localText(QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選"),
                                      QStringLiteral("WThis table not empty table,can not perform,please choice another")));
        endCommand();
        return true;
    }
    const QString target = t.tableno.trimmed();
    if (asked(english() ? QStringLiteral("YChange table to ") + target + u'?'
                        : QStringLiteral("Y確定換桌至") + target + u'?')) {
        QString e;
        // Passes the keys of both tables, `source` and t.pkno, besides their numbers, which
        // moveTable does not take.
        const MoveOutcome done =
            moveAreaRow(host_.mapSession(), host_.mapProp(QStringLiteral("poldtradeno")).toString(),
                        host_.mapProp(QStringLiteral("poldtableno")).toString(), source, target, t.pkno, &e, server());
        if (done == MoveOutcome::Removed) {
            msgbox(moveRemovedRefusal(english()));
        } else if (done == MoveOutcome::Failed) {
            writeFailed(e);
        } else {
            msgbox(kv::runtime::localText(QStringLiteral("S換桌完成!"), QStringLiteral("SIn other tables to complete!")));
            if (host_.hasButton(source))
                host_.clearMoveSource(source);
        }
    }
    // As in move, the source is forgotten after yes, no or failure, so that the next move begins
    // with choosing one.
    host_.setMapProp(QStringLiteral("poldpkno"), 0);
    host_.setMapProp(QStringLiteral("poldtableno"), QString());
    host_.setMapProp(QStringLiteral("poldtradeno"), QString());
    endCommand();
    return true;
}

namespace {

// TableActions over the map's faces.
class FaceActionHost : public TableActionHost
{
public:
    // Keeps a reference to the map, so it must not outlive it; the two entry functions below build
    // one on the stack for a single touch.
    FaceActionHost(TableMapHost& map, bool areaRow) : map_(map), areaRow_(areaRow) {}

    kv::db::DataSession& mapSession() override { return map_.mapSession(); }
    QVariant mapProp(const QString& name) const override { return map_.mapProp(name); }
    void setMapProp(const QString& name, const QVariant& value) override { map_.setMapProp(name, value); }
    void setTimer(bool on) override { map_.setTimer(on); }
    bool hasButton(int pkno) const override { return map_.tableFace(pkno) != nullptr; }
    void setFrame(int pkno, Frame frame) override
    {
        // A key without a face is passed over in silence. Where there is one, faceChanged must
        // follow the change, as it is how the map is told of it.
        if (TableFace* f = map_.tableFace(pkno)) {
            f->frame = frame;
            map_.faceChanged(pkno);
        }
    }
    void clearMoveSource(int pkno) override
    {
        TableFace* f = map_.tableFace(pkno);
        if (!f)
            return;
        f->frame = Frame::None;
        f->barWidth = 0;
        f->light1 = f->light2 = false;
        // touched() takes a table's state from its face. Clearing the text here lets the next
        // touch on an area-row map find the table empty.
        if (areaRow_)
            f->pnowcond.clear();
        map_.faceChanged(pkno);
    }
    void addButton(const ActionFace& face) override
    {
        if (TableFace* f = map_.addTableFace(face.pkno))
            paint(*f, face);
    }
    void setFace(const ActionFace& face) override
    {
        if (TableFace* f = map_.tableFace(face.pkno))
            paint(*f, face);
    }
    void removeButton(int pkno) override { map_.removeTableFace(pkno); }

private:
    // Shared by new and existing faces. The settings are read anew at each call, and the compact
    // choice then comes from the face, so that splitNew's choice holds for all parts of one split.
    void paint(TableFace& f, const ActionFace& face)
    {
        MapSettings m = MapSettings::read();
        m.compactSplit = face.compact;
        MapRow place;
        place.found = true;
        place.pkno = face.pkno;
        place.tableno = face.tableno;
        place.tablename = face.tablename;
        place.top = face.top;
        place.left = face.left;
        place.width = face.width;
        place.height = face.height;
        place.tbtype = face.tbtype;
        place.tbcolor = face.tbcolor;
        place.tbfont = face.tbfont;
        place.usetime = face.usetime;
        if (face.split) {
            // The copy has to be made before usetime is replaced. With usetime 90 and barUsetime
            // 60, `mother` keeps 90 while `place` gets 60.
            MapRow mother = place;
            place.usetime = face.barUsetime;
            place.prncond = face.prncond;
            splitFace(f, place, mother, face.state, face.intime, face.guests, face.amount,
                      kv::os::Clock::time(), m, map_.stateColours());
        } else {
            plainFace(f, place, m, map_.stateColours());
        }
        map_.faceChanged(face.pkno);
    }

    TableMapHost& map_;
    bool areaRow_;
};

// Describes the table as its face shows it now, without reading the database; the actions that
// need the stored record read it themselves. No face gives no value.
std::optional<TouchedTable> touched(TableMapHost& host, int pkno)
{
    const TableFace* f = host.tableFace(pkno);
    if (!f)
        return std::nullopt;
    return TouchedTable{pkno, f->pnowtableno, f->pnowcond, f->ptablebind};
}

} // namespace

// False means that there is no such face, that a paid table was refused or that a read failed;
// true means that the touch was dealt with, even if only by a message.
bool tableMapAction(TableMapHost& host, int pkno)
{
    const std::optional<TouchedTable> t = touched(host, pkno);
    if (!t)
        return false;
    FaceActionHost actions(host, false);
    return TableActions(actions).click(*t);
}

// The flag true makes clearMoveSource wipe the state text as well, which areaRowMove depends on
// when it judges a later touch.
bool areaRowAction(TableMapHost& host, int pkno)
{
    const std::optional<TouchedTable> t = touched(host, pkno);
    if (!t)
        return false;
    FaceActionHost actions(host, true);
    return TableActions(actions).areaRowClick(*t);
}

} // namespace kv::pos::tables
