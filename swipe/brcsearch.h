// swipe/brcsearch.h: the searches of the swipe search dialog
#pragma once
#include <QDate>
#include <QString>

namespace kv::db {
class DataSession;
}

namespace kv::swipe {

// What the search dialog's boxes hold when its OK picture is pressed.
struct SwipeSearch
{
    QString number;           // the document number box
    QDate from, to;           // both included
    bool detail = false;      // "查詢明細"
    QString salesFrom, salesTo; // both included, compared as whole texts
    QString card;             // only its first ten characters count, all of them
};

enum class SearchFound
{
    Number,    // the typed number wins: `lcBrcno` is it, padded to ten
    Nothing,   // "NOSHOW"
    Documents, // a cursor of `brcard` rows ordered by import date
    Lines,     // a cursor of `brcitem` rows ordered by document, punch date and employee
    Failed,    // the stored tables could not be read; `error` says why
};

// The search: a typed number wins over every filter; otherwise the saved documents by import
// date, or with the detail box their lines by punch date and employee range, and by the card
// when its first ten characters are not all blank (all ten compared, so 3350 is not 33501).
// The rows go into a result cursor under `alias` in the session (left selected), which the
// caller closes.
SearchFound searchSwipes(kv::db::DataSession& s, const SwipeSearch& request, const QString& alias, QString* error);

} // namespace kv::swipe
