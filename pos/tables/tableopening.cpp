// pos/tables/tableopening.cpp
#include "pos/tables/tableopening.h"

#include "pos/tables/mapdb.h"
#include "pos/tables/tablestore.h"

#include "pos/display/screenstart.h"
#include "pos/host/salehost.h"
#include "pos/sale/posnumbers.h"
#include "pos/source/nochannel.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/serverquery.h"
#include "runtime/sysmark.h"
#include "runtime/systemservices.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"
#include "platform/os/clock.h"
#include "platform/os/machine.h"

#include <QDebug>

namespace kv::pos::tables {

using kv::db::Value;
using kv::runtime::msgbox;

namespace {

// Number and area compared without trailing blanks on both sides, on both paths.
const QString kByNumber = QStringLiteral(" WHERE RTRIM(areano) = RTRIM(?) AND RTRIM(tableno) = RTRIM(?)");

// The match is exact and untrimmed, so a setting that holds a blank or any other character counts
// as not having the value.
bool bySetting(const QString& suffix, int pos, int len, const char* value)
{
    return kv::runtime::getNmark(suffix, pos, len) == QLatin1String(value);
}

// A fractional setting loses its decimals in the cast to int.
int settingNumber(const QString& suffix, int pos, int len)
{
    return int(kv::db::textToNumber(kv::runtime::getNmark(suffix, pos, len)));
}

// One read of the map's fixed SQL; a refused one is logged and the caller says its message.
bool queryMap(kv::db::DataSession& s, bool server, const QString& sql, const std::vector<Value>& params,
    std::vector<SourceRow>* rows, QStringList* columns = nullptr)
{
    QString e;
    if (MapDb(s, server).rows(sql, params, rows, &e, columns))
        return true;
    // The error text goes to the log alone. No message is shown here, because the callers choose
    // what to say and whether the touch ends.
    qWarning().noquote() << "table map query refused:" << e;
    return false;
}

void sayWriteFailed()
{
    msgbox(kv::runtime::localText(QStringLiteral("W通道無法建立,請重新進入"),
        QStringLiteral("WConnection can not be established, please re-enter the")));
}

// One write; on the server a refused one gives sqlrun's message. The changed rows, or -1.
qint64 writeMap(kv::db::DataSession& s, bool server, const QString& sql, const std::vector<Value>& params)
{
    QString e;
    const qint64 n = MapDb(s, server).exec(sql, params, &e);
    // Zero changed rows is a success here; only a negative count is a refusal. A refused local
    // write is logged without a message, so a caller that must react has to test the returned
    // count.
    if (n < 0) {
        qWarning().noquote() << "table map write refused:" << e;
        if (server)
            sayWriteFailed();
    }
    return n;
}

QString table(const char* local, const char* remote, bool server)
{
    // The local and server tables have different names for the same data. The names come from
    // literals in this file, which is why they can be joined into the SQL while areas and numbers
    // go in as parameters.
    return QString::fromLatin1(server ? remote : local);
}

MapRow toMapRow(const SourceRow& r)
{
    // Text columns are trimmed here, so the rest of the code can test them with == and isEmpty()
    // even if the database pads them with blanks. `tbfont` is the exception and is passed on
    // unchanged.
    MapRow m;
    m.found = true;
    auto t = [&](const char* n) { return r.value(QString::fromLatin1(n)).toText().trimmed(); };
    auto i = [&](const char* n) { return int(r.value(QString::fromLatin1(n)).toInt()); };
    auto d = [&](const char* n) { return r.value(QString::fromLatin1(n)).toDouble(); };
    m.areano = t("areano");
    m.tableno = t("tableno");
    m.tablename = t("tablename");
    m.tbfont = r.value(QStringLiteral("tbfont")).toText();
    m.nowcond = t("nowcond");
    m.intime = t("intime");
    m.opuser = t("opuser");
    m.btableno = t("btableno");
    m.pkno = i("pkno");
    m.tbtype = i("tbtype");
    m.tbcolor = i("tbcolor");
    m.usetime = i("usetime");
    m.inpeople = i("inpeople");
    m.prncond = i("prncond");
    m.opmark = i("opmark");
    m.paylock = r.has(QStringLiteral("paylock")) ? i("paylock") : 0; // a server without the column: 0
    m.tablebind = i("tablebind");
    m.top = d("tbtop");
    m.left = d("tbleft");
    m.width = d("tbwidth");
    m.height = d("tbheight");
    m.amount = d("tamount");
    return m;
}

} // namespace

TableMapHost::~TableMapHost() = default;

FrameLook frameLook(Frame f)
{
    // The switch names each frame and has no default, so a compiler can warn when a new frame is
    // added without a look. None breaks out to the empty look at the end.
    switch (f) {
    case Frame::None:
        break;
    case Frame::Layout:
        return { 255, 0, 0, true, 2 };
    case Frame::Pick:
        return { 0, 0, 255, true, 3 };
    case Frame::Member:
        return { 0, 255, 0, true, 3 };
    }
    return {};
}

MapSettings MapSettings::read()
{
    // The settings are read afresh on each call and held for one touch, so the steps of that touch
    // work with the same values even if a setting changes meanwhile.
    MapSettings m;
    const QString s0 = QStringLiteral("0"), s3 = QStringLiteral("3"), s7 = QStringLiteral("7"),
                  s8 = QStringLiteral("8");
    m.operatorDialog = bySetting(s8, 369, 1, "0");
    m.firstDialog = bySetting(s7, 323, 1, "0");
    m.machineStation = bySetting(s0, 96, 1, "!");
    m.secondScreen = bySetting(s3, 91, 1, "2");
    m.guests.showAmount = bySetting(s7, 340, 1, "1");
    m.guests.surcharge = kv::db::textToNumber(kv::runtime::getNmark(s7, 258, 5));
    m.guests.amountDecimals
        = int(kv::db::textToNumber(kv::runtime::globals().value(QStringLiteral("cAmodec")).toText()));
    // The two bar thresholds are neighbouring two-character fields: the first takes positions 358
    // and 359, the second 360 and 361. Changing the length of one would make it overlap or miss
    // the other.
    m.threshold1 = settingNumber(s8, 358, 2);
    m.threshold2 = settingNumber(s8, 360, 2);
    m.compactSplit = bySetting(s7, 350, 1, "0");
    m.english = bySetting(s0, 97, 1, "!");
    // This one is inverted: the station check is on unless the mark is "!", so an unset mark
    // leaves it on.
    m.stationCheck = !bySetting(s0, 186, 1, "!");
    return m;
}

void applyTimeBar(TableFace& face, const QString& intime, int usetime, const QTime& now, const MapSettings& m)
{
    // The width of the bar depends on the face's own width, so the face must have its place and
    // size before this is called. When the bar does not apply, the face keeps the bar and lights
    // it had; the face set-ups therefore clear them first.
    const TimeBar bar = timeBar(intime, now, face.width, usetime, m.threshold1, m.threshold2);
    if (!bar.applies)
        return;
    face.barWidth = bar.width;
    face.light1 = bar.light1;
    face.light2 = bar.light2;
}

void refreshFace(
    TableFace& face, const MapRow& row, const QTime& now, const MapSettings& m, const StateColours& c)
{
    // A table without a row leaves the face exactly as it was, rather than painting it as empty.
    if (!row.found)
        return;
    face.pnowcond = row.nowcond;
    face.state = row.nowcond;
    face.intime = row.intime;
    face.guests = guestsText(row.inpeople, row.amount, row.nowcond, m.guests);
    if (row.prncond == 1)
        face.printed = true;
    face.colour = stateColour(row.nowcond, row.tbcolor, c);
    // With an entry time the printed mark follows the row both ways, on and off. The test above
    // can only switch it on, so for a row without an entry time a `prncond` of 0 changes nothing.
    if (!row.intime.isEmpty()) {
        applyTimeBar(face, row.intime, row.usetime, now, m);
        face.printed = row.prncond == 1;
    }
}

namespace {

// The place, size and name label every face set-up gives.
void placeFace(TableFace& face, const MapRow& place, int tbtype, int tbcolor, const QString& font)
{
    face.top = place.top;
    face.left = place.left;
    face.width = place.width;
    face.height = place.height;
    face.curvature = tbtype;
    // Colour 0 means the table has no colour of its own, and the face keeps its present one. Both
    // callers set the final colour after this call, so their choice is the one that stays.
    if (tbcolor != 0)
        face.colour = tbcolor;
    face.font = font;
    // The guests label sits one unit below the name label, so the caller must set `nameTop` before
    // calling. With `nameTop` 2 and a name label 20 high, it lands at 23.
    face.guestsTop = face.nameTop + face.nameHeight + 1;
}

} // namespace

// Sets the face to an empty table whatever the row says: state, entry time, guests and bar are
// cleared and `nowcond` and `intime` of the row are ignored. A table in use shows its real state
// only after refreshFace has run on the same face.
void plainFace(TableFace& face, const MapRow& row, const MapSettings& m, const StateColours& c)
{
    Q_UNUSED(m);
    face.visible = true;
    face.prunmode = 0;
    face.ppkno = row.pkno;
    face.pnowtableno = row.tableno;
    face.pusetime = row.usetime;
    face.pbtableno.clear();
    face.pnowcond.clear();
    face.ptablebind = 0;
    face.stateShown = true;
    face.guestsShown = true;
    face.nameTop = 2;
    face.nameLeft = 0;
    face.intimeTop = 38;
    placeFace(face, row, row.tbtype, row.tbcolor, row.tbfont);
    face.caption = row.tableno + row.tablename;
    face.intime.clear();
    face.guests = QStringLiteral("0人");
    face.state.clear();
    // Only a positive own colour is used; zero or a negative one gives the colour of an empty
    // table.
    face.colour = row.tbcolor > 0 ? row.tbcolor : c.empty;
    face.barWidth = 0;
    face.light1 = face.light2 = face.printed = false;
}

// Combines two rows: `place` gives number, position, size, printed flag and the use time for the
// bar, while `mother` gives curvature, colour, font and `pusetime`. State, entry time, guests and
// amount come as arguments, so the caller can pass values that neither row holds yet.
void splitFace(TableFace& face, const MapRow& place, const MapRow& mother, const QString& state,
    const QString& intime, int guests, double amount, const QTime& now, const MapSettings& m,
    const StateColours& c)
{
    face.visible = true;
    face.prunmode = 0;
    face.ppkno = place.pkno;
    face.pnowtableno = place.tableno;
    face.pusetime = mother.usetime;
    face.pbtableno.clear();
    face.pnowcond = state;
    face.ptablebind = 2;
    // Compact faces hide the state and guests labels and move the other two closer together.
    // Without the setting the label positions are not touched, so the face keeps those it came
    // with.
    if (m.compactSplit) {
        face.nameTop = 3;
        face.nameLeft = 5;
        face.stateShown = false;
        face.guestsShown = false;
        face.intimeTop = 14;
    }
    placeFace(face, place, mother.tbtype, mother.tbcolor, mother.tbfont);
    face.caption = place.tableno;
    face.intime = intime;
    face.guests = guestsText(guests, amount, state, m.guests);
    face.state = state;
    face.colour = stateColour(state, mother.tbcolor, c);
    // Cleared before the bar is worked out, because applyTimeBar leaves the face alone when no bar
    // applies and an old bar would otherwise remain.
    face.barWidth = 0;
    face.light1 = face.light2 = face.printed = false;
    // The entry time is an argument and may not have passed through toMapRow, so blanks are
    // trimmed before it is tested for empty.
    if (!intime.trimmed().isEmpty()) {
        applyTimeBar(face, intime, place.usetime, now, m);
        face.printed = place.prncond == 1;
    }
}

QString serverQueryFailure()
{
    return noChannelText();
}

// This is the name written as holder of a table and compared with `opuser` on later touches. A
// station whose id changes while it holds a mark would be treated as a stranger to its own table.
QString stationId(const MapSettings& m)
{
    if (m.machineStation)
        return kv::os::machineName();
    return kv::runtime::globals().value(QStringLiteral("_xSysrunid")).toText().trimmed();
}

QString areaRowStationId()
{
    // Unlike stationId, this does not look at the map settings: the choice between user name and
    // machine name rests on ISTS() alone.
    return kv::runtime::ISTS() ? kv::os::userName() : kv::os::machineName();
}

// True means that the query ran, not that the table exists. For an unknown table the row comes
// back with its default values, so callers must look at `found`. If several rows match, the first
// one is used.
bool readMapRow(
    kv::db::DataSession& s, bool server, const QString& areano, const QString& tableno, MapRow* row)
{
    *row = MapRow();
    std::vector<SourceRow> r;
    // Every column: a server table may lack `paylock`, which then reads 0.
    if (!queryMap(s, server,
            QStringLiteral("SELECT * FROM ") + table("tstable", "st_tstable", server) + kByNumber,
            { Value::text(areano), Value::text(tableno) }, &r))
        return false;
    if (!r.empty())
        *row = toMapRow(r.front());
    return true;
}

bool readAreaRows(kv::db::DataSession& s, bool server, const QString& areano, std::vector<MapRow>* rows)
{
    // Emptied before the query, so a failed read leaves no rows of an earlier area behind.
    rows->clear();
    std::vector<SourceRow> r;
    if (!queryMap(s, server,
            QStringLiteral("SELECT * FROM ") + table("tstable", "st_tstable", server)
                + QStringLiteral(" WHERE RTRIM(areano) = RTRIM(?) ORDER BY line_no, pkno"),
            { Value::text(areano) }, &r))
        return false;
    rows->reserve(r.size());
    for (const SourceRow& row : r)
        rows->push_back(toMapRow(row));
    return true;
}

namespace {

bool paidRefused(TableMapHost& host, const TableFace& face)
{
    // The check uses the state painted on the button, without a database read, together with the
    // armed command. The message is shown here, so a true result needs nothing more from the
    // caller.
    const std::optional<QString> paid
        = paidRefusal(face.state, int(host.mapProp(QStringLiteral("pcmdtype")).toDouble()));
    if (!paid)
        return false;
    msgbox(*paid);
    return true;
}

// Layout mode: the frame moves to this button and, for the per-table map, the host's boxes
// take the layout view's row.
void layoutSelection(TableMapHost& host, TableFace& face, bool fillBoxes)
{
    // While a button is being resized or moved, a touch must not change the selection, so the
    // frame and the boxes stay with the present button.
    if (host.mapProp(QStringLiteral("ptablesize")).toBool()
        || host.mapProp(QStringLiteral("ptablemove")).toBool())
        return;
    const int before = int(host.mapProp(QStringLiteral("pprepkno")).toDouble());
    // The old frame is taken off before the new one is set. Touching the same button twice
    // therefore clears its frame and sets it again, ending framed; in the reverse order it would
    // end without one.
    if (before != 0)
        if (TableFace* old = host.tableFace(before)) {
            old->frame = Frame::None;
            host.faceChanged(before);
        }
    kv::db::Cursor* view = fillBoxes ? host.mapSession().cursor(QStringLiteral("tstable_v")) : nullptr;
    if (view && view->locate([&](const kv::db::Cursor& c) {
            return c.field(QStringLiteral("pkno")).toInt() == face.ppkno;
        })) {
        // The order of these names is fixed by the box numbers: the first, `tbtype`, goes to box 2
        // and the last, `tbtop`, to box 11. Inserting or moving a name shifts the values of the
        // boxes after it.
        const char* fields[] = { "tbtype", "tbwidth", "tbHeight", "tbcolor", "tbfont", "tableno", "tablename",
            "pkno", "tbleft", "tbtop" };
        for (int i = 0; i < 10; ++i)
            host.setLayoutBox(i + 2, view->field(QString::fromLatin1(fields[i])));
    }
    face.frame = Frame::Layout;
    host.setMapProp(QStringLiteral("pprepkno"), face.ppkno);
    host.faceChanged(face.ppkno);
}

// What a touch on either map does before its command: the touch's answer where it ends there
// (no such button or a refused paid table, false; a layout selection, true), else nullopt with
// `*face` the touched button.
std::optional<bool> touchEnds(TableMapHost& host, int pkno, bool fillBoxes, TableFace** face)
{
    *face = host.tableFace(pkno);
    // The paid refusal comes before the layout test, so it can also stop a touch made in layout
    // mode.
    if (!*face || paidRefused(host, **face))
        return false;
    if ((*face)->prunmode >= 1) {
        layoutSelection(host, **face, fillBoxes);
        return true;
    }
    return std::nullopt;
}

// The operator of an opening: from the dialog, or from the operator map by the login name.
// Nullopt when a server query failed.
std::optional<QString> openingOperator(
    TableMapHost& host, bool server, const MapSettings& m, WorkingVariables& vars)
{
    // Both variables are blanked first, so a dialog that is left without an answer gives an empty
    // operator instead of a leftover one.
    vars.set(QStringLiteral("cUserno"), Value::text(QString()));
    vars.set(QStringLiteral("cSchno"), Value::text(QString()));
    // The dialog hands its answer back through `cUserno`, which is read after the call. It can
    // also fill `cSchno`, which openTable picks up later as the shift.
    if (m.operatorDialog) {
        hostCall(m.firstDialog ? QStringLiteral("class2") : QStringLiteral("class3"));
        return vars.text(QStringLiteral("cUserno")).trimmed();
    }
    std::vector<SourceRow> r;
    if (!queryMap(host.mapSession(), server,
            QStringLiteral("SELECT salesno FROM ") + table("psusermark", "ts_usermark", server)
                + QStringLiteral(" WHERE RTRIM(logno) = RTRIM(?)"),
            { Value::text(kv::runtime::globals().value(QStringLiteral("_xNowuser")).toText()) }, &r))
        return std::nullopt;
    // A login without an entry in the operator map gives an empty text, not nullopt. openTable
    // treats the two differently: empty refuses the opening but still repaints the table, nullopt
    // ends the touch.
    const QString op
        = r.empty() ? QString() : r.front().value(QStringLiteral("salesno")).toText().trimmed();
    vars.set(QStringLiteral("cUserno"), Value::text(op));
    return op;
}

// The tables merged into an opened master take its state and show its bar.
bool updateBoundTables(TableMapHost& host, bool server, const QString& areano, const MapRow& master,
    const TableFace& masterFace, const QTime& now, const MapSettings& m)
{
    kv::db::DataSession& s = host.mapSession();
    const QString t = table("tstable", "st_tstable", server);
    // One statement covers the whole merged group, since each follower carries the master's number
    // in `btableno`. The rows are then read back, so the faces show what the database holds rather
    // than what was sent.
    writeMap(s, server,
        QStringLiteral("UPDATE ") + t
            + QStringLiteral(" SET nowcond = ?, Tamount = ?, prncond = ?, intime = ?, inpeople = ? "
                             "WHERE RTRIM(areano) = RTRIM(?) AND RTRIM(btableno) = RTRIM(?)"),
        { Value::text(master.nowcond), Value::number(master.amount, 4), Value::integer(master.prncond),
            Value::text(master.intime), Value::integer(master.inpeople), Value::text(areano),
            Value::text(master.tableno) });
    std::vector<SourceRow> r;
    if (!queryMap(s, server,
            QStringLiteral("SELECT * FROM ") + t
                + QStringLiteral(" WHERE RTRIM(areano) = RTRIM(?) AND RTRIM(btableno) = RTRIM(?)"),
            { Value::text(areano), Value::text(master.tableno) }, &r))
        return false;
    // The bar is worked out once, from the master's entry time, use time and button width, so the
    // whole group shows the same progress. The followers' own `usetime` and width play no part.
    const TimeBar bar
        = timeBar(master.intime, now, masterFace.width, master.usetime, m.threshold1, m.threshold2);
    for (const SourceRow& raw : r) {
        const MapRow b = toMapRow(raw);
        TableFace* f = host.tableFace(b.pkno);
        // A follower without a button on the present map is still updated in the database; there
        // is just nothing to paint.
        if (!f)
            continue;
        f->pnowcond = b.nowcond;
        f->intime = b.intime;
        f->state = b.nowcond;
        f->guests = guestsText(b.inpeople, b.amount, b.nowcond, m.guests);
        if (b.prncond == 1)
            f->printed = true;
        f->colour = stateColour(b.nowcond, b.tbcolor, host.stateColours());
        f->barWidth = bar.applies ? masterFace.barWidth : 0;
        f->light1 = bar.applies && bar.light1;
        f->light2 = bar.applies && bar.light2;
        host.faceChanged(b.pkno);
    }
    return true;
}

QString hhmm(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

// Opening a table (order mode, command 0).
bool openTable(TableMapHost& host, TableFace& touched)
{
    // Copied now because the touched face may no longer exist after the order form; the number is
    // used to find the button again.
    const int pkno = touched.ppkno;
    TableFace& face = touched; // until the order form: the host may rebuild its map meanwhile
    host.setTimer(false);
    host.setMapProp(QStringLiteral("poldpkno"), 0);
    if (face.pnowcond.trimmed() == kReserved) {
        msgbox(QStringLiteral("W本桌保留中,無法執行點餐作業!"));
        return true;
    }
    const MapSettings m = MapSettings::read();
    const bool server = host.mapProp(QStringLiteral("psqlquery")).toBool();
    kv::db::DataSession& s = host.mapSession();
    const QString area = host.mapProp(QStringLiteral("pnowareano")).toString();
    const QString number = face.pnowtableno.trimmed();
    WorkingVariables vars;
    const std::optional<QString> op = openingOperator(host, server, m, vars);
    if (!op) {
        msgbox(serverQueryFailure());
        return false;
    }
    // From here most refusals clear this flag instead of returning. The touch then still reaches
    // the second read at the end, so a refused table is repainted with its current state, for
    // example as taken by another station.
    bool mayOpen = true;
    if (op->isEmpty()) {
        msgbox(QStringLiteral("S 請輸入正確的資訊"));
        mayOpen = false;
    }
    const QString station = stationId(m);
    MapRow row;
    if (!readMapRow(s, server, area, number, &row)) {
        msgbox(serverQueryFailure());
        return false;
    }
    // A mark held by this same station does not refuse, so a station can get back into a table it
    // left marked. `opuser` was trimmed on reading, so the station id is trimmed to match.
    if (row.opmark == 1 && row.opuser != station.trimmed()) {
        msgbox(heldMessage(row.opuser));
        mayOpen = false;
    }
    // The pay lock is handled on the server path alone; locally `paylock` is neither tested nor
    // changed.
    if (server) {
        const QString armed = QStringLiteral("鎖定處理");
        // The text of the lock box is what arms the lock. When it is armed, the touch toggles:
        // `paylock` 1 becomes 0, any other value becomes 1.
        if (host.lockBoxText().trimmed() == armed) {
            const bool unlock = row.paylock == 1;
            const qint64 n
                = writeMap(s, true, QStringLiteral("UPDATE st_tstable SET paylock = ?") + kByNumber,
                    { Value::integer(unlock ? 0 : 1), Value::text(area), Value::text(number) });
            // Disarmed before the result is looked at, so one arming serves one touch even when
            // the write is refused.
            host.setMapProp(QStringLiteral("paddlock"), false);
            host.setLockBoxText(QString());
            if (n < 0) {
                // Only sqlrun's message: the lock stands as it was, nothing opens or repaints.
                host.setTimer(true);
                return true;
            }
            // Unlocking leaves `mayOpen` as it was, so the same touch can go straight on to the
            // order form. Locking ends the opening.
            if (unlock) {
                msgbox(QStringLiteral("S ") + number + QStringLiteral("用餐結帳鎖定已解鎖,目前可再加點餐!"));
            } else {
                msgbox(QStringLiteral("S ") + number + QStringLiteral("用餐結帳鎖定,目前無法再加點餐!"));
                mayOpen = false;
            }
        } else if (row.paylock == 1) {
            msgbox(QStringLiteral("S ") + number + QStringLiteral("目前此桌用餐結帳鎖定,無法加點餐!"));
            host.setMapProp(QStringLiteral("paddlock"), false);
            mayOpen = false;
        }
    }
    if (mayOpen) {
        const QString shift = vars.text(QStringLiteral("cSchno")).trimmed();
        // An empty shift means that none was given, and the shift already in `_xSchno` stays in
        // force.
        if (!shift.isEmpty())
            kv::runtime::globals().assign(
                QStringLiteral("_xSchno"), Value::text(shift), kv::runtime::Scope::Global);
        // Taken only where no station holds it: a station that took it since the read wins.
        const MarkResult claim = claimMark(s, area, number, station, server);
        if (claim.claim == MarkClaim::Held) {
            msgbox(heldMessage(claim.holder));
            mayOpen = false;
        } else if (claim.claim == MarkClaim::Failed && !claim.writeFailed) {
            qWarning().noquote() << "station mark not read:" << claim.error;
            msgbox(serverQueryFailure());
            return false;
        } else if (claim.claim == MarkClaim::Failed) {
            // Without the mark a second station could open the same order: nothing opens.
            qWarning().noquote() << "station mark not taken:" << claim.error;
            sayWriteFailed();
            mayOpen = false;
        }
        if (mayOpen) {
            // The station mark is held for the whole of this call, which keeps other stations out
            // of the table while the order form works on it.
            hostCall(QStringLiteral("output4"),
                { 5, 1, number, hhmm(kv::os::Clock::time()), area.trimmed(), *op,
                    host.mapProp(QStringLiteral("paddmode")).toBool() });
            // Only a mark that this touch took is given back. One that was there before, such as
            // this station's own from earlier, is left in place.
            if (claim.claim == MarkClaim::Taken) {
                QString e;
                if (!releaseMark(s, area, number, station, &e, server)) {
                    qWarning().noquote() << "station mark not released:" << e;
                    if (server)
                        sayWriteFailed();
                }
            }
            host.setMapProp(QStringLiteral("paddmode"), false);
            if (m.secondScreen) {
                QString e;
                // The order is already done at this point, so a second screen that fails to start
                // is logged and does not change the answer.
                if (startSecondScreen(s, host.secondScreenProgram(), &e) == ScreenStart::Failed)
                    qWarning().noquote() << "second screen not started:" << e;
            }
        }
    }
    // Read again whether or not the table was opened, since the order form or another station may
    // have changed the row since the first read.
    MapRow after;
    if (!readMapRow(s, server, area, number, &after)) {
        msgbox(serverQueryFailure());
        return false;
    }
    const QTime now = kv::os::Clock::time();
    // The button is found again: the order form may have laid the map out anew.
    TableFace* shown = host.tableFace(pkno);
    // A map that no longer shows this table is not an error: there is nothing to paint, and the
    // merged tables are left alone too.
    if (!shown) {
        host.setTimer(true);
        return true;
    }
    refreshFace(*shown, after, now, m, host.stateColours());
    host.faceChanged(pkno);
    // Followers are updated only from a merged master (`tablebind` 1) that has an entry time. A
    // master still without one, for instance after an order form closed with no order, leaves them
    // as they are.
    if (after.found && !after.intime.isEmpty() && after.tablebind == 1)
        if (!updateBoundTables(host, server, area, after, *shown, now, m)) {
            msgbox(serverQueryFailure());
            return false;
        }
    host.setTimer(true);
    return true;
}

} // namespace

bool tableTouch(TableMapHost& host, int pkno)
{
    TableFace* face = nullptr;
    if (const std::optional<bool> ended = touchEnds(host, pkno, true, &face))
        return *ended;
    // The command is read after the shared checks, so a missing button, a refused paid table or a
    // layout selection has ended the touch before either path starts.
    if (int(host.mapProp(QStringLiteral("pcmdtype")).toDouble()) == 0)
        return openTable(host, *face);
    host.setTimer(false);
    return host.tableAction(pkno, false);
}

// --- the area-row map ----------------------------------------------------------------------

namespace {

// The area's status row, with the columns of table `pkno`: nullopt when the read failed;
// a row not found when there is none or the row lacks the table's columns.
struct AreaStatus
{
    bool found = false;
    QString ttime, opuser;
    int tmqty = 0, tabcolor = 0, usetime = 0;
    double tamo = 0;
};

std::optional<AreaStatus> readAreaStatus(kv::db::DataSession& s, bool server, const QString& areano, int pkno)
{
    std::vector<SourceRow> r;
    QStringList columns;
    // The server name here is `ts_tstable`, not the `st_tstable` of the per-table map. This table
    // has one row for a whole area instead of one for each table.
    if (!queryMap(s, server,
            QStringLiteral("SELECT * FROM ") + table("tstable", "ts_tstable", server)
                + QStringLiteral(" WHERE RTRIM(areano) = RTRIM(?)"),
            { Value::text(areano) }, &r, &columns))
        return std::nullopt;
    AreaStatus a;
    if (r.empty())
        return a;
    const SourceRow& row = r.front();
    // The columns of a table carry its number at the end: table 3 uses `ttime3`, `tmqty3`,
    // `tamo3`, `tabcolor3` and `opuser3`. They are checked before any is read, so a button
    // numbered beyond the table's columns is reported as not found.
    for (const char* base : { "ttime", "tmqty", "tamo", "tabcolor", "opuser" })
        if (!areaRowColumn(QString::fromLatin1(base), pkno, columns))
            return a; // a missing group counts as a missing row
    const QString n = QString::number(pkno);
    a.found = true;
    a.ttime = row.value(QStringLiteral("ttime") + n).toText().trimmed();
    a.tmqty = int(row.value(QStringLiteral("tmqty") + n).toInt());
    a.tamo = row.value(QStringLiteral("tamo") + n).toDouble();
    a.tabcolor = int(row.value(QStringLiteral("tabcolor") + n).toInt());
    a.opuser = row.value(QStringLiteral("opuser") + n).toText().trimmed();
    // `usetime` has no number: it is a single value for the area, shared by its tables.
    a.usetime = int(row.value(QStringLiteral("usetime")).toInt());
    return a;
}

} // namespace

// False is returned for a failed read alone, and the caller shows the message. An area or table
// that is not found gives true and leaves the face unchanged.
bool refreshAreaRowFace(TableMapHost& host, TableFace& face)
{
    const MapSettings m = MapSettings::read();
    const std::optional<AreaStatus> a
        = readAreaStatus(host.mapSession(), host.mapProp(QStringLiteral("psqlquery")).toBool(),
            host.mapProp(QStringLiteral("pnowareano")).toString(), face.ppkno);
    if (!a)
        return false;
    if (!a->found)
        return true;
    // The row holds no state text, so the state is derived: an entry time means dining, no entry
    // time means empty.
    const QString state = a->ttime.isEmpty() ? QString() : areaRowDining(m.english);
    face.pnowcond = state;
    face.state = state;
    face.intime = a->ttime;
    GuestsLook look = m.guests;
    look.showAmount = true; // no setting switches it off here, and no surcharge is added
    look.surcharge = 0;
    face.guests = guestsText(a->tmqty, a->tamo, state, look);
    face.colour = areaRowColour(a->ttime, a->tabcolor, host.stateColours());
    if (!a->ttime.isEmpty()) {
        // The thresholds are passed as 0 and only the width is taken over; the two lights of the
        // face are not set on this map.
        const TimeBar bar = timeBar(a->ttime, kv::os::Clock::time(), face.width, a->usetime, 0, 0);
        if (bar.applies)
            face.barWidth = bar.width;
    }
    host.faceChanged(face.ppkno);
    return true;
}

namespace {

bool openAreaRowTable(TableMapHost& host, TableFace& face)
{
    host.setTimer(false);
    host.setMapProp(QStringLiteral("poldpkno"), 0);
    const MapSettings m = MapSettings::read();
    const bool server = host.mapProp(QStringLiteral("psqlquery")).toBool();
    kv::db::DataSession& s = host.mapSession();
    const QString area = host.mapProp(QStringLiteral("pnowareano")).toString();
    auto& g = kv::runtime::globals();
    const QString user = g.value(QStringLiteral("_xNowuser")).toText().trimmed();
    // The user is required only when the host's login is on. Otherwise an empty user goes through
    // and is handed to the order form as it is.
    if (host.mapProp(QStringLiteral("ploginuser")).toBool() && user.isEmpty()) {
        // With the host's login on, nobody logged in is no operator.
        msgbox(QStringLiteral("S 請輸入正確的資訊"));
        host.setTimer(true);
        return true;
    }
    WorkingVariables vars;
    vars.set(QStringLiteral("cUserno"), Value::text(user));
    vars.set(QStringLiteral("cSchno"), g.value(QStringLiteral("_xSchno")));
    // Stations are marked on the server path alone, and only while the setting asks for it; in the
    // other cases the order form opens without a claim.
    if (m.stationCheck && server) {
        // Written only where the holder is blank or this station: a station that took the
        // table since the read keeps it.
        const MarkResult claim = claimAreaRowMark(s, area, face.ppkno, areaRowStationId().trimmed());
        // Unlike openTable, a refusal returns at once with the timer back on, and the face is not
        // read again.
        if (claim.claim == MarkClaim::Held) {
            msgbox(heldMessage(claim.holder));
            host.setTimer(true);
            return true;
        }
        if (claim.claim == MarkClaim::Failed && !claim.writeFailed) {
            qWarning().noquote() << "area-row station not read:" << claim.error;
            msgbox(serverQueryFailure());
            return false;
        }
        if (claim.claim == MarkClaim::Failed) {
            // As on the per-table map: without the station written a second one could open
            // the same table, so nothing opens.
            qWarning().noquote() << "area-row station not written:" << claim.error;
            sayWriteFailed();
            host.setTimer(true);
            return true;
        }
    }
    hostCall(QStringLiteral("output4"),
        { 5, 1, face.pnowtableno.trimmed(), hhmm(kv::os::Clock::time()), area.trimmed(), user,
            host.mapProp(QStringLiteral("paddmode")).toBool() });
    host.setMapProp(QStringLiteral("paddmode"), false);
    // The face is painted from the row as it stands after the order form, not from what was sent
    // to it.
    if (!refreshAreaRowFace(host, face)) {
        msgbox(serverQueryFailure());
        return false;
    }
    host.setTimer(true);
    return true;
}

} // namespace

bool areaRowTouch(TableMapHost& host, int pkno)
{
    TableFace* face = nullptr;
    if (const std::optional<bool> ended = touchEnds(host, pkno, false, &face))
        return *ended;
    const int command = int(host.mapProp(QStringLiteral("pcmdtype")).toDouble());
    if (command == 0)
        return openAreaRowTable(host, *face);
    // The timer goes off for each armed command, including those that have no action on this map.
    host.setTimer(false);
    if (command == ClearPick || command == Move)
        return host.tableAction(pkno, true);
    return true; // commands 2, 4, 5 and 6 do nothing on this map
}

void areaRowOwnClick(TableFace& face)
{
    // Assigned both ways, so a click on a table that is no longer shown as paid also takes the
    // green off again.
    face.stateGreen = face.state.trimmed() == kPaid;
}

} // namespace kv::pos::tables
