// framework/recordsteps.h: what the record menus and the record pointer share
#pragma once
#include "platform/db/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kv::db {
class Cursor;
class DataSession;
}

namespace kv::framework {

class FormSet;

// The selected table slot of a session, selected again when this goes.
class KeepSelection
{
public:
    explicit KeepSelection(kv::db::DataSession& s, const QString& standIn = QString());
    ~KeepSelection();
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;
    // Selects the remembered table now (it stays the one selected at the end).
    void restore();

private:
    kv::db::DataSession& s_;
    QString alias_;
    int slot_ = 0;
};

// The ten detail cursors a menu or pointer names, trimmed, in their order; empty names stay,
// so that position n is detail cursor n.
QStringList detailOrder(const QString& d1, const QString& d2, const QString& d3, const QString& d4,
                        const QString& d5, const QString& d6, const QString& d7, const QString& d8,
                        const QString& d9, const QString& d10);

// Reads a cursor again: a remote view on its own connection, its parameters bound anew from
// the sources the form set names for it (FormSet::bindServerView), or with the values it was
// read with when it names none; any other cursor as it reads itself (a view binds its
// parameters anew). False with the reason; a remote view then keeps its rows.
bool requeryCursor(FormSet& set, kv::db::Cursor& c, QString* error = nullptr);

// Reads the named cursors that are open again, as requeryCursor does, and puts each on its
// first row; blank names and aliases that are not open are passed over.
void requeryCursors(FormSet& set, const QStringList& aliases);

// The databases ("si", "sa") that writing these cursors touches, for the transaction that
// takes their write locks at once; work tables and results name none.
QStringList writtenContainers(kv::db::DataSession& s, const std::vector<kv::db::Cursor*>& cursors);

// Finds the shown record of a re-queried view again: the first row, from the top in the
// cursor's order, whose key is not below `key`. False, at end of file, when there is none.
bool findKeyAgain(kv::db::Cursor& c, int keyField, const kv::db::Value& key);

// Whether a move that returned false left the pointer where it was because the row it stood on
// could not be written (a row-buffered cursor keeps its row then): neither end was reached.
bool moveRefused(const kv::db::Cursor& c);

// A window's complete where clause without its leading word "where", for joining with other
// conditions; empty for a blank clause, nothing for a text that is no where clause.
std::optional<QString> whereCondition(const QString& where);

// The key queries of the local-query mode over the local table `table`: the smallest or
// largest key, or the nearest key below or above `shown`, among the rows that meet `where` (a
// complete where clause the window gives, or blank) and, when `_xDtgmark` is 1, whose data
// group `dtgno` occurs in `_xDtglist`. The table and the key are checked against the
// catalogue; the shown key and the data groups are bound. Nothing when no row qualifies; an
// error in `error` when the query cannot be made.
enum class KeyPick { Smallest, Largest, Below, Above };
std::optional<kv::db::Value> pickLocalKey(kv::db::DataSession& s, const QString& table, const QString& key,
                                          const QString& where, KeyPick pick, const kv::db::Value& shown,
                                          QString* error);

// The change-log row of a menu's close or undo: the window's caption, `tradeno`, the command,
// and the back end "SQL" for server views, else "DBF".
void logMenuStep(FormSet& set, const QString& tradeno, const QString& cmdname, bool server);

// The value of the record-key box `form1.fgetkey1.text1` as text without trailing blanks;
// empty when the window has no such box.
QString recordKeyText(const FormSet& set);

// Whether the adjust button is there at all: position 111 of `_xSysmark` "1" hides it.
bool adjustOffered();

// The adjust button: the window's adjust window (`pscrprg`, or "Scr_" + the form set's name)
// opened without arguments; when there is no such window, `cAdjPrgname` is set to "Scr_" +
// the form set's name and the general adjust window `scr_stdadj` opens instead.
void openAdjustWindow(FormSet& set);

// "W通道無法建立,請重新進入": the server paths' message when the connection cannot be had (the
// record pointer's English words it a little differently from the menus').
void tellNoConnection(bool pointerWording = false);

} // namespace kv::framework
