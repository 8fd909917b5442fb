// framework/recordsteps.cpp
#include "framework/recordsteps.h"

#include "framework/aids.h"
#include "framework/boxvalue.h"
#include "framework/formset.h"

#include "runtime/changelog.h"
#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/big5.h"
#include "platform/db/cursor.h"
#include "platform/db/remoteview.h"
#include "platform/db/session.h"
#include "platform/db/sqlutil.h"

#include <QDebug>
#include <QRegularExpression>

#include <optional>

using kv::db::Value;
using kv::db::ValueKind;
using kv::runtime::globals;
using kv::runtime::localText;

namespace kv::framework {

KeepSelection::KeepSelection(kv::db::DataSession& s, const QString& standIn) : s_(s)
{
    alias_ = s.selectedAlias();
    slot_ = s.selectedSlot();
    if (alias_.isEmpty() && !standIn.trimmed().isEmpty() && s.cursor(standIn.trimmed()))
        alias_ = standIn.trimmed();
}

KeepSelection::~KeepSelection()
{
    restore();
}

// The alias is tried first and the slot serves when there is no alias or it can no longer be
// selected. Calling this several times is fine, since the noted values do not change; the
// destructor calls it once more.
void KeepSelection::restore()
{
    if (!alias_.isEmpty() && s_.select(alias_))
        return;
    if (slot_ > 0)
        s_.selectSlot(slot_);
}

QStringList detailOrder(const QString& d1, const QString& d2, const QString& d3, const QString& d4,
                        const QString& d5, const QString& d6, const QString& d7, const QString& d8,
                        const QString& d9, const QString& d10)
{
    QStringList out;
    // Ten entries come out in the order given, blanks included, so the index of a name remains the
    // number of its detail less one.
    for (const QString* d : {&d1, &d2, &d3, &d4, &d5, &d6, &d7, &d8, &d9, &d10})
        out << d->trimmed();
    return out;
}

namespace {

// The value of one parameter source of a remote view: "alias.field" the field of that cursor's
// current row (its blank at the end of file), otherwise a form-set property or a global
// variable of that name.
std::optional<Value> sourceValue(FormSet& set, const QString& source)
{
    const QString name = source.trimmed();
    // A name with a dot is settled here: an unknown cursor or field gives nothing rather than
    // falling through to a property or global of that name. A leading dot does not count as an
    // alias.
    if (const qsizetype dot = name.indexOf(u'.'); dot > 0) {
        kv::db::Cursor* c = set.session().cursor(name.left(dot));
        const int k = c ? c->fieldIndex(name.mid(dot + 1)) : -1;
        if (k < 0)
            return std::nullopt;
        return c->field(k);
    }
    // The form set's property is tried before the globals, so it hides a global variable of the
    // same name. An array variable gives no value.
    if (const QVariant v = set.prop(name); v.isValid())
        return fromVariant(v);
    if (const kv::runtime::Variable* v = globals().find(name); v && !v->isArray)
        return v->value;
    return std::nullopt;
}

} // namespace

// Takes one of three ways: a cursor that is no remote view reads itself again, a remote view
// without listed sources is requeried without new parameters, and one with sources gets their
// present values.
bool requeryCursor(FormSet& set, kv::db::Cursor& c, QString* error)
{
    kv::db::odbc::RemoteView* view = kv::db::odbc::RemoteView::of(&c);
    if (!view)
        return c.requery(error);
    const QStringList sources = set.serverViewSources(c.alias());
    if (sources.isEmpty())
        return view->requery(error);
    // Parameters are passed by position, so they are gathered in the order of the sources. One
    // source that names nothing ends the call before the view is touched, leaving its rows as they
    // were.
    std::vector<Value> params;
    for (const QString& source : sources) {
        const auto v = sourceValue(set, source);
        if (!v) {
            if (error)
                *error = QStringLiteral("The parameter %1 of view %2 names nothing.").arg(source, c.alias());
            return false;
        }
        // Text goes to the server as the program compares it, without trailing blanks.
        params.push_back(v->isTextual() ? Value::text(kv::db::rtrim(v->toText())) : *v);
    }
    return view->requery(params, error);
}

// Blank names and cursors that are not open are skipped. A failed requery is logged and the
// remaining cursors still get their turn; the cursor goes to its top row in either case.
void requeryCursors(FormSet& set, const QStringList& aliases)
{
    kv::db::DataSession& s = set.session();
    for (const QString& a : aliases) {
        if (a.isEmpty())
            continue;
        if (kv::db::Cursor* c = s.cursor(a)) {
            QString e;
            if (!requeryCursor(set, *c, &e))
                qWarning().noquote() << "requery" << a << ":" << e;
            c->goTop();
        }
    }
}

// Gives the containers behind the given cursors, without duplicates and in order of first
// appearance. Null entries, cursors that are neither table nor view, and containers not attached
// to the session are left out.
QStringList writtenContainers(kv::db::DataSession& s, const std::vector<kv::db::Cursor*>& cursors)
{
    QStringList out;
    const QStringList attached = s.containers();
    for (kv::db::Cursor* c : cursors) {
        if (!c || (c->kind() != kv::db::Cursor::Kind::Table && c->kind() != kv::db::Cursor::Kind::View))
            continue;
        const auto ref = s.resolveTable(c->baseTable(), nullptr);
        if (ref && attached.contains(ref->container) && !out.contains(ref->container))
            out << ref->container;
    }
    return out;
}

// Looks for the first row whose key is equal or larger, so the cursor must be in ascending key
// order. True does not mean the same key was found: looking for 105 among 104 and 106 stops on
// 106, and the caller must compare.
bool findKeyAgain(kv::db::Cursor& c, int keyField, const Value& key)
{
    if (keyField < 0)
        return false;
    return c.locate([&](const kv::db::Cursor& row) { return kv::db::compareValues(row.field(keyField), key) >= 0; });
}

// Has a meaning just after a move that failed: at either end there was no row to go to, whereas a
// pointer still on a row was held there.
bool moveRefused(const kv::db::Cursor& c)
{
    return !c.eof() && !c.bof();
}

// Three results: an empty string for a blank clause, the text after the word for a clause that
// begins with "where" in upper or lower case, and nothing for other text. So "WHERE qty > 5" gives
// "qty > 5".
std::optional<QString> whereCondition(const QString& where)
{
    const QString w = where.trimmed();
    if (w.isEmpty())
        return QString();
    // The word boundary keeps a name such as "whereabouts" from passing as the keyword.
    static const QRegularExpression lead(QStringLiteral("^where\\b\\s*"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = lead.match(w);
    if (!m.hasMatch())
        return std::nullopt;
    return w.mid(m.capturedLength());
}

// Finds one key value in a local table. Both failure and no fitting key return nothing, so a
// caller that must tell them apart has to pass error and test whether it is empty.
std::optional<Value> pickLocalKey(kv::db::DataSession& s, const QString& table, const QString& key,
                                  const QString& where, KeyPick pick, const Value& shown, QString* error)
{
    auto fail = [error](const QString& e) -> std::optional<Value> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (error)
        error->clear();
    // Table and column names cannot be bound as parameters, so they are looked up in the
    // definition and quoted as it spells them, while compared values are bound.
    const auto def = s.tableDef(table.trimmed());
    if (!def)
        return fail(QStringLiteral("File '%1' does not exist.").arg(table.trimmed()));
    const int k = kv::db::findField(def->fields, key.trimmed());
    if (k < 0)
        return fail(QStringLiteral("Variable '%1' is not found in table %2.").arg(key.trimmed(), def->name));
    const QString column = kv::db::sql::quoteId(def->fields[size_t(k)].name);

    QStringList conditions;
    std::vector<Value> params;
    const auto own = whereCondition(where);
    if (!own)
        return fail(QStringLiteral("The condition '%1' is not a where clause.").arg(where.trimmed()));
    // The brackets keep an OR inside the clause from escaping the conditions joined by AND: in "(a
    // = 1 OR b = 2) AND c > ?" the last test holds for both halves. The clause must bring no ? of
    // its own, as that would shift the parameters.
    if (!own->isEmpty())
        conditions << u'(' + *own + u')';
    if (globals().number(QStringLiteral("_xDtgmark")) == 1) {
        if (kv::db::findField(def->fields, u"dtgno") < 0)
            return fail(QStringLiteral("Variable 'dtgno' is not found in table %1.").arg(def->name));
        // Keeps rows whose trimmed dtgno occurs somewhere in the list text: with the list
        // "A01,B02", "B02" is found at position 5 and passes, "C03" gives 0 and drops out. Its
        // parameter is pushed here so that the order matches the question marks.
        conditions << QStringLiteral("instr(?, trim(\"dtgno\")) > 0");
        params.push_back(Value::text(globals().text(QStringLiteral("_xDtglist"))));
    }
    QString select;
    switch (pick) {
    case KeyPick::Smallest: select = QStringLiteral("SELECT min(%1)").arg(column); break;
    case KeyPick::Largest: select = QStringLiteral("SELECT max(%1)").arg(column); break;
    case KeyPick::Below:
    case KeyPick::Above:
        select = QStringLiteral("SELECT %1").arg(column);
        // The comparison is strict, so other rows with the shown key are stepped over. Of the keys
        // 101, 104 and 106 with 104 shown, Below gives 101 and Above gives 106.
        conditions << column + (pick == KeyPick::Below ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
        params.push_back(shown);
        break;
    }
    QString text = select + QStringLiteral(" FROM ") + kv::db::sql::quoteId(def->name);
    if (!conditions.isEmpty())
        text += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The order and the limit turn the rows on one side of the shown key into its nearest
    // neighbour; descending order is needed for Below, or the smallest key would come first.
    if (pick == KeyPick::Below)
        text += QStringLiteral(" ORDER BY %1 DESC LIMIT 1").arg(column);
    else if (pick == KeyPick::Above)
        text += QStringLiteral(" ORDER BY %1 LIMIT 1").arg(column);
    QString e;
    const Value v = s.scalar(text, params, &e);
    if (!e.isEmpty())
        return fail(e);
    // min and max over no rows yield NULL, which means that no key fits. error stays empty then,
    // so this is not taken for a failure.
    if (v.isNull())
        return std::nullopt;
    return v;
}

// The caption is left empty when the form set has no first form; the step is still logged. The
// last argument tells server steps from local ones.
void logMenuStep(FormSet& set, const QString& tradeno, const QString& cmdname, bool server)
{
    QObject* form = set.form1Object();
    const QString caption = form ? form->property("windowTitle").toString() : QString();
    kv::runtime::insertlog(set.session(), caption, tradeno, cmdname, QString(), QString(), QString(),
                           server ? QStringLiteral("SQL") : QStringLiteral("DBF"));
}

QString recordKeyText(const FormSet& set)
{
    // A control that is missing or holds no value box gives empty text, since the cast of either
    // yields null.
    if (auto* box = dynamic_cast<ValueBox*>(set.resolve(QStringLiteral("form1.fgetkey1.text1"))))
        return kv::db::rtrim(box->boxValue().toText());
    return QString();
}

// Offered unless the mark is exactly "1"; other values leave it on.
bool adjustOffered()
{
    return kv::runtime::getmark(111, 1) != u'1';
}

namespace {

// `cAdjPrgname` lives while the general adjust window is open, as the caller's private
// variable; what the name held before comes back afterwards.
class AdjustName
{
public:
    explicit AdjustName(const QString& value)
    {
        // Copied before the assignment below, which may overwrite the very variable the pointer
        // leads to.
        if (const kv::runtime::Variable* v = globals().find(kName))
            saved_ = *v;
        globals().assign(kName, Value::text(value), kv::runtime::Scope::Working);
    }
    ~AdjustName()
    {
        // The working variable goes first, so that the saved one can be declared anew with its own
        // name, value and scope.
        globals().release(kName);
        if (saved_ && !saved_->isArray)
            globals().declare(saved_->name, saved_->value, saved_->scope);
    }

private:
    inline static const QString kName = QStringLiteral("cAdjPrgname");
    std::optional<kv::runtime::Variable> saved_;
};

} // namespace

// Tries the form set's own adjust window first: pscrprg, or "Scr_" plus the object name when that
// is blank, so "orders" looks for "Scr_orders". If it is not available or does not open, the
// general window is used.
void openAdjustWindow(FormSet& set)
{
    const QString own = set.pscrprg.trimmed().isEmpty() ? QStringLiteral("Scr_") + set.objectName() : set.pscrprg.trimmed();
    QVariant result;
    if (formAvailable(own) && kv::runtime::ui().openForm(own, {}, &result))
        return;
    // Needs to be a named local: it must live until openForm returns, and a temporary would
    // release the variable before the window opens. The value is built from the object name even
    // where pscrprg is set.
    AdjustName name(QStringLiteral("Scr_") + set.objectName());
    kv::runtime::ui().openForm(QStringLiteral("scr_stdadj"), {}, &result);
}

// The flag changes just the English wording; the Chinese text is the same for the pointer and the
// menu.
void tellNoConnection(bool pointerWording)
{
    kv::runtime::msgbox(localText(QStringLiteral("W通道無法建立,請重新進入"),
                                  pointerWording ? QStringLiteral("WThe connection can not be established, please re-enter")
                                                 : QStringLiteral("WConnection can not be established, please re-enter")));
}

} // namespace kv::framework
