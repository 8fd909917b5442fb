// framework/lookup.h: the code check and the pick of the lookup fields
#pragma once
#include "platform/db/value.h"

#include <QString>

#include <optional>

class QObject;

namespace kv::db {
class DataSession;
}

namespace kv::framework {

class FormSet;

// What a lookup field checks its code against and which pick window it offers. The class
// defaults name a customer picker and table this program does not have: every field sets its
// own (the employee picker `seeksales` over `sales` and `salesno` ...).
struct LookupSetup
{
    QString pshowform = QStringLiteral("seekctm"); // the pick window
    QString pshowselect = QStringLiteral("ctm");   // the table that must hold the code
    QString pshoworder = QStringLiteral("ctmn");   // its index tag on the key, for the index search
    QString pexitcond = QStringLiteral(".f.");     // a condition under which a code not on file is accepted
    QString pshowkey = QStringLiteral("ctmno");    // the key field
    int pshowrow = 5;
    int pshowcol = 20;
    QString psqlwhere;                             // the server query's own condition
    bool pmainkey = false;                         // the field holds the record's own key
    bool psqlview = false;                         // check on the database server
    bool pquickseek = false;                       // `fgetkey`: the index search instead of a query
};

// The lookups the windows share: the employee picker `seeksales` over `sales.salesno`, the
// shift-rule picker `seekwt` over `witem.worktype`, the document picker `seekdayin` over
// `dayin.tradeno`, each with the index tag on its key.
void lookEmployees(LookupSetup& setup);
void lookShiftRules(LookupSetup& setup);
void lookAttendanceDocuments(LookupSetup& setup);

// `fgetkey` (a labelled field) or `bgetkey` (a bare box in a grid column or a range panel).
enum class LookupKind { Field, Bare };

enum class Verdict
{
    Accepted,
    Exists,       // a record key typed for a new record that is on file already
    Missing,      // a code that is not on file
    NoConnection, // the server could not be asked
};

// The check of a code when the focus leaves a lookup field. Accepted at once: right after a
// pick (the handshake in `pfuture2`, which the check consumes), in mode 7, a null or blank
// value. Otherwise the code is looked up in `pshowselect` (its name, key field and tag checked
// against the catalogue, the code bound as a parameter):
//   Field          the value padded or cut to the key's width, as a whole key (`pquickseek`:
//                  the value as typed through the tag `pshoworder`);
//   Bare, 61 "1"   the value as typed against each stored key padded to the key's width, over
//                  the shorter of the two, so a short value that begins a key is found;
//   Bare, else     the trimmed value as a whole key through the tag.
// With `psqlview` the code is asked of the server instead, on `_xConnectionid` (NoConnection
// when it cannot be asked). A record key (`pmainkey`) in mode 1 must not be on file; any other
// code must be, unless `pexitcond` holds. The caller's selected table stays selected.
Verdict checkCode(const QObject* control, const LookupSetup& setup, LookupKind kind, const kv::db::Value& value);

// Tells the user why a code was refused: a stop box titled "訊息視窗".
void tellRefusal(Verdict verdict);

// Whether a field's condition text holds: ".f.", "NOT_USE" and blank are false without being
// evaluated; any other text is evaluated in the window's scope, an error meaning false.
bool conditionHolds(FormSet* set, const QString& expression);

// The pick of a lookup field (double-click or F2): the pick window opened with the field's
// value as it stands, `pshowrow` and `pshowcol`, while the form set's `pfuture2` says
// "WINDOWS". The selected table is selected again afterwards (`bgetkey` also puts it back on
// its record, or on its first record when that one is gone). The answer to write into the
// field, or nothing for "NOSHOW" or a blank answer. The handshake is cleared on return: the
// value is checked when the focus leaves the field.
std::optional<QString> pickCode(const QObject* control, const LookupSetup& setup, LookupKind kind,
                                const QString& start);

// A search button beside a code field: the same pick window with a start value of blanks and
// no handshake. In a record window (`recordWindow`) it does nothing outside the modes in which
// the field takes input. The answer to write, or nothing ("NOSHOW" or blank).
std::optional<QString> searchCode(const QObject* field, const LookupSetup& setup, bool recordWindow);

// Typed codes in capitals (position 80 of `_xSysmark` is "1").
bool codesInCapitals();


} // namespace kv::framework
