// pos/tables/tableopening.h: the table buttons' faces as plain values and their touches: the
// paid refusal, the layout selection and the opening of a table under the station mark and
// the pay lock, for the per-table map (`tablebtn`) and the area-row map (`kvtablebtn`). The
// widgets paint a TableFace; the touches change faces and the host's properties through
// TableMapHost, so they run without a window.
#pragma once
#include "pos/tables/tablerules.h"

#include "platform/db/value.h"

#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <vector>

namespace kv::db {
class DataSession;
}

namespace kv::pos::tables {

// The selection frames, the border of `execbtn`.
enum class Frame
{
    None,
    Layout,
    Pick,
    Member
};
struct FrameLook
{
    int red = 0, green = 0, blue = 0;
    bool solid = false; // false: transparent
    int width = 0;
};
FrameLook frameLook(Frame f);

// One table button: its custom properties and what its controls show. Geometry in the map
// container's pixels; `colour` is the body's colour number (0 none yet).
struct TableFace
{
    // properties
    int ppkno = 0;
    int prunmode = 0;
    QString pnowtableno;
    int pusetime = 0;
    QString pbtableno;
    int ptablebind = 0;
    QString pnowcond;

    bool visible = true;
    double top = 0, left = 0, width = 90, height = 70;
    int curvature = 0; // tbtype 0 square .. 99 round
    int colour = 0;
    Frame frame = Frame::None;
    // tbname: the caption, its font string, its place
    QString caption;
    QString font;
    double nameTop = 2, nameLeft = 0, nameHeight = 17;
    // the text boxes, with their sample texts until the face is set up
    QString intime = QStringLiteral("NOSHOW");
    double intimeTop = 38;
    QString guests = QStringLiteral("NT$10000");
    double guestsTop = 20;
    QString state = QStringLiteral("  ");
    bool stateShown = true, guestsShown = true;
    QString lock = QStringLiteral("  ");
    // the time bar's width and the lights
    double barWidth = 0;
    bool light1 = false, light2 = false, printed = false;
    // the area-row button's state box: its disabled text green at the container's own click
    bool stateGreen = false;
};

// The settings the buttons read, once per touch.
struct MapSettings
{
    bool operatorDialog = true; // _xSysmark8 369 "0": ask operator and shift
    bool firstDialog = true; // _xSysmark7 323 "0": that dialog is class2, else class3
    bool machineStation = false; // _xSysmark0 96 "!": the station is the machine's name
    bool secondScreen = false; // _xSysmark3 91 "2"
    GuestsLook guests; // _xSysmark7 340, 258-262, cAmodec
    int threshold1 = 0, threshold2 = 0; // _xSysmark8 358-359, 360-361
    bool compactSplit = true; // _xSysmark7 350 "0"
    bool english = false; // _xSysmark0 97 "!"
    bool stationCheck = true; // _xSysmark0 186 not "!" (area-row map)
    static MapSettings read();
};

// A table's record (`tstable` / `st_tstable`) as the faces need it.
struct MapRow
{
    bool found = false;
    QString areano, tableno, tablename, tbfont, nowcond, intime, opuser, btableno;
    int pkno = 0, tbtype = 0, tbcolor = 0, usetime = 0, inpeople = 0, prncond = 0, opmark = 0, paylock = 0;
    int tablebind = 0;
    double top = 0, left = 0, width = 0, height = 0, amount = 0;
};

// --- faces -------------------------------------------------------------------------------
// The time bar and both lights of `face` for an arrival, its body's width and allowed time;
// an allowed time of 0 or less (or no arrival) leaves them as they are.
void applyTimeBar(
    TableFace& face, const QString& intime, int usetime, const QTime& now, const MapSettings& m);
// The face refreshed from its row after an opening (state, arrival, guests, printed light,
// colour, time bar); nothing changes for a row not found.
void refreshFace(
    TableFace& face, const MapRow& row, const QTime& now, const MapSettings& m, const StateColours& c);
// The plain face of a table (its record's place, size, looks; empty texts): a table whose
// split is undone, or a table the map builder lays out.
void plainFace(TableFace& face, const MapRow& row, const MapSettings& m, const StateColours& c);
// The split face of a family member: `place` its place and size in the split layout (and its
// `usetime`, `prncond`), `mother` the family's looks and allowed time, the state texts its own.
void splitFace(TableFace& face, const MapRow& place, const MapRow& mother, const QString& state,
    const QString& intime, int guests, double amount, const QTime& now, const MapSettings& m,
    const StateColours& c);

// --- the host ----------------------------------------------------------------------------
// What the map's host window gives the touches: its data session, its form-set properties
// (`pcmdtype`, `pnowareano`, `psqlquery`, `paddmode`, `paddlock`, `poldpkno`, `pprepkno`,
// `ptablesize`, `ptablemove`), `timer1`, `stextbox1`, the layout boxes and the buttons of
// `tablectn` by `pkno`.
class TableMapHost
{
public:
    virtual ~TableMapHost();
    virtual kv::db::DataSession& mapSession() = 0;
    virtual QVariant mapProp(const QString& name) const = 0;
    virtual void setMapProp(const QString& name, const QVariant& value) = 0;
    virtual void setTimer(bool on) = 0;
    virtual QString lockBoxText() const = 0; // stextbox1
    virtual void setLockBoxText(const QString& text) = 0;
    virtual void setLayoutBox(int number, const kv::db::Value& value) = 0; // getkey<n>.text1
    // The button `Tablebtn` + pkno of `tablectn`; null when the map holds none.
    virtual TableFace* tableFace(int pkno) = 0;
    // A face changed: paint it again.
    virtual void faceChanged(int pkno) = 0;
    // The split's new button `Tablebtn` + pkno in `tablectn` (an existing one is given back),
    // and the undo's removal of one; a host without a map has neither.
    virtual TableFace* addTableFace(int pkno)
    {
        Q_UNUSED(pkno);
        return nullptr;
    }
    virtual bool removeTableFace(int pkno)
    {
        Q_UNUSED(pkno);
        return false;
    }
    // The touch of a table with a command other than 0 (the table actions), after the paid
    // refusal and with `timer1` already off. False when the action failed.
    virtual bool tableAction(int pkno, bool areaRow) = 0;
    // The colour numbers of the states.
    virtual StateColours stateColours() const = 0;
    // The second customer screen's program (a plain file name of the working folder).
    virtual QString secondScreenProgram() const { return {}; }
};

// The message of a failed server query.
QString serverQueryFailure();

// The touch on a per-table button's `execbtn`: false when it refuses a paid table or a server
// query failed.
bool tableTouch(TableMapHost& host, int pkno);
// The touch on an area-row button's `execbtn`.
bool areaRowTouch(TableMapHost& host, int pkno);
// An area-row face from its area's status row (state, arrival, guests, colour, bar); a missing
// row or column group changes nothing. False when the read failed.
bool refreshAreaRowFace(TableMapHost& host, TableFace& face);
// The area-row button's own click (outside its controls): its state box green on "已結帳".
void areaRowOwnClick(TableFace& face);

// The station id: the machine's name, or the run id `_xSysrunid`.
QString stationId(const MapSettings& m);
// The area-row map's station: the user's name in a remote session, else the machine's name.
QString areaRowStationId();

// Reads a per-table record by area and number, locally or on the server.
bool readMapRow(
    kv::db::DataSession& s, bool server, const QString& areano, const QString& tableno, MapRow* row);
// The records of an area in `line_no` order (the map builder's rows), in one statement.
bool readAreaRows(kv::db::DataSession& s, bool server, const QString& areano, std::vector<MapRow>* rows);

} // namespace kv::pos::tables
