// pos/tables/tablerules.h: the table map's rules on plain values: states and their colours,
// the guests text, the time bar, the pick list and the refusals of each command. The buttons
// (per-table and area-row) and the actions read records and call these; nothing here touches
// data or widgets.
#pragma once
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

namespace kv::pos::tables {

// The state words of a table's `nowcond`.
inline const QString kReserved = QStringLiteral("保留中");
inline const QString kDining = QStringLiteral("用餐中");
inline const QString kAwaitingPay = QStringLiteral("待結帳");
inline const QString kPaid = QStringLiteral("已結帳");

// The host's colour numbers for the states, set before the map is shown.
struct StateColours
{
    int empty = 0;   // _xEmptyColor
    int reserved = 0; // _xSavecolor
    int dining = 0;  // _xUseColor, also for a table awaiting payment
    int paid = 0;    // _xPayColor
};

// The face colour of a table in `state` whose own colour is `tbcolor` (0 or less: none).
// An unknown state is painted as an empty table.
int stateColour(const QString& state, int tbcolor, const StateColours& c);

// The commands a host arms in `pcmdtype`.
enum Command { Open = 0, ClearPick = 1, ReservePick = 2, Move = 3, Split = 4, Merge = 5, MergeCheckout = 6 };

// The refusal every touch begins with: a paid table takes nothing but the clear pick, in
// layout mode too. The message, or nothing when the touch may go on.
std::optional<QString> paidRefusal(const QString& shownState, int command);

// What the guests text needs of the settings: amount shown (position 340), the surcharge per
// cent (258-262) and the amount decimals.
struct GuestsLook
{
    bool showAmount = false;
    double surcharge = 0;
    int amountDecimals = 0;
};
// "4人" or "4人$350"; a paid table shows its amount without surcharge, an amount of 0 no "$".
QString guestsText(double guests, double amount, const QString& state, const GuestsLook& look);

// The time bar of a table seated at `intime` (HH:MM) seen at `now`.
struct TimeBar
{
    bool applies = false; // false: allowed time 0 or less (or no arrival): leave bar and lights
    double share = 0;
    double width = 0;
    bool light1 = false;
    bool light2 = false;
};
// `threshold1`, `threshold2` are the per cent settings (358-359, 360-361): 0 for the first
// means 80, 0 for the second switches it off. An arrival later in the day than now was the
// day before: its minutes get a day added (23:30 seen at 00:30 is 60 minutes, not -1380).
TimeBar timeBar(const QString& intime, const QTime& now, double bodyWidth, int usetime, int threshold1, int threshold2);
// Whole minutes from the arrival to now, a day added when the arrival lies later than now;
// nullopt for an arrival text that is no HH:MM.
std::optional<int> minutesSeated(const QString& intime, const QTime& now);

// --- the pick list `ppklist`: ",3,12,7" --------------------------------------------------
bool inPickList(const QString& list, int pkno);
QString withPick(const QString& list, int pkno);

// --- what the actions need of a table record ---------------------------------------------
struct TableRecord
{
    QString areano;
    QString tableno;
    int pkno = 0;
    double lineNo = 0;
    QString nowcond;
    QString intime;
    int inpeople = 0;
    double amount = 0;
    int prncond = 0;
    int tablebind = 0;
    QString btableno;
    int kvmark = 0;
    int sonmark = 0;
    int mpkno = 0;
    QString mtableno;
};

// The clear pick of `touched`: the keys to add in order (the table itself unless picked; for
// a merge master every table of `area` merged into it, each once), and whether the repeat
// message is due. `bound` is the touched button's `ptablebind`.
struct ClearPicks
{
    std::vector<int> added;
    std::vector<int> framed; // buttons that get the pick frame besides the touched one
    bool alreadyPicked = false;
};
ClearPicks clearPick(const QString& list, const TableRecord& touched, int bound, const std::vector<TableRecord>& area);

// Move: the source and target refusals (message), or nothing.
std::optional<QString> moveSourceRefusal(const QString& state, int bound);
std::optional<QString> moveTargetRefusal(const QString& state, int bound);
// The refusal of a move whose source or target record is gone.
QString moveRemovedRefusal(bool english = false);

// Split (command 4) on a touched table's record, or nothing when it is missing: the refusal,
// or nothing when the touch goes on (to the undo when `kvmark` is 1, else to the split).
std::optional<QString> splitRefusal(const TableRecord* record);
// The undo's own tests on the touched family member, before the question.
enum class UndoStep { Refused, NotMother, Ask };
UndoStep undoStep(const TableRecord& touched, QString* message);
// The family's refusal of the undo: the member with the highest number that dines, awaits
// payment or has an open order (`openOrders`: the table numbers with one); dining is tested
// over the whole family first, so a dining member is named before one awaiting payment.
// Nothing when the undo may go on.
std::optional<QString> undoFamilyRefusal(std::vector<TableRecord> family, const QStringList& openOrders);

// The keys of k new sub-tables: above the larger of the area counter and the area's highest
// `pkno` (the counter may stand behind rows written without it), `line_no` above the highest.
struct SplitKeys
{
    std::vector<int> pkno;
    std::vector<double> lineNo;
    int newCounter = 0;
};
SplitKeys splitKeys(int imaxno, const std::vector<TableRecord>& area, int k);

// Merge and merge-checkout: the state refusal of the master (first touch) or a member.
std::optional<QString> mergeStateRefusal(const QString& state, int command, bool master);
// The record refusals of both touches (missing, already merged).
std::optional<QString> mergeRecordRefusal(const TableRecord* record);

// --- the area-row map: one status row per area, a column group per table ------------------
// The column `base` + pkno of the status row, quoted for a statement, when the row's columns
// (`columns`, any case) hold it; nothing otherwise, which counts as a missing row. The name is
// made from the whole number only, so nothing from data reaches the statement's text.
std::optional<QString> areaRowColumn(const QString& base, int pkno, const QStringList& columns);
// The dining word of the area-row map: "用餐中", English "Dine In".
QString areaRowDining(bool english);
// Face colour of an area-row table: dining by its arrival, else its own colour or empty's.
int areaRowColour(const QString& ttime, int tabcolor, const StateColours& c);

} // namespace kv::pos::tables
