// platform/db/cursorbuffer.cpp: a cursor's buffer: row states, writing it back, reverting it,
// and the snapshots a rollback gives back.
#include "platform/db/cursor.h"

#include "platform/db/sqlutil.h"

#include <algorithm>

namespace kv::db {

// --- buffering --------------------------------------------------------------------------------------

bool Cursor::setBuffering(Buffering b, QString* error)
{
    if (b == buffering_)
        return true;
    if (hasChanges())
        return failWith(error, QStringLiteral("%1 has pending changes.").arg(alias_));
    buffering_ = b;
    return true;
}

RowState Cursor::rowState() const
{
    if (eof() || pos_ < 0)
        return RowState::Unchanged;
    return slots_[size_t(pos_)].state;
}

bool Cursor::fieldChanged(int i) const
{
    if (eof() || !slots_[size_t(pos_)].data)
        return false;
    const Slot& s = slots_[size_t(pos_)];
    if (s.state == RowState::Appended)
        return true;
    for (const auto& o : s.data->originals)
        if (o.first == i)
            return true;
    return false;
}

Value Cursor::oldValue(int i) const
{
    if (eof() || !slots_[size_t(pos_)].data)
        return {};
    for (const auto& o : slots_[size_t(pos_)].data->originals)
        if (o.first == i)
            return o.second;
    return field(i);
}

bool Cursor::hasChanges() const
{
    for (const Slot& s : slots_)
        if (s.state != RowState::Unchanged)
            return true;
    return false;
}

std::vector<qint64> Cursor::changedRows() const
{
    std::vector<qint64> r;
    for (const Slot& s : slots_)
        if (s.state != RowState::Unchanged)
            r.push_back(s.recno);
    return r;
}

bool Cursor::writeRow(Slot& s, bool force, UpdateFailure* failure)
{
    auto fail = [&](bool conflict, const QString& msg) {
        if (failure) {
            failure->recno = s.recno;
            failure->conflict = conflict;
            failure->message = msg;
        }
        lastError_ = msg;
        return false;
    };
    // For a rollback: the fields this write changes, as stored before this transaction level
    // first wrote them (a field written before at this level keeps its older value).
    LevelSnapshot* level = levels_.empty() ? nullptr : &levels_.back();
    const bool existed = s.state != RowState::Appended;
    std::vector<std::pair<int, Value>> changed = existed ? s.data->originals : std::vector<std::pair<int, Value>>{};
    auto written = [&] {
        if (!level)
            return true;
        auto [it, added] = level->rows.try_emplace(s.recno);
        PreImage& pre = it->second;
        if (added)
            pre.existed = existed;
        for (auto& o : changed)
            if (std::none_of(pre.stored.begin(), pre.stored.end(), [&](const auto& k) { return k.first == o.first; }))
                pre.stored.push_back(std::move(o));
        return true;
    };
    QString e;
    if (s.state == RowState::Appended) {
        const qint64 recno = insertRow(s.data->values, &e);
        if (recno < 0)
            return fail(false, QStringLiteral("%1: %2").arg(tableName_, e));
        if (indexValid_) {
            const qint64 at = index_.take(s.recno);
            index_.insert(recno, at);
        }
        s.recno = recno;
        s.state = RowState::Unchanged;
        s.data->originals.clear();
        return written();
    }
    // The row as it was read: its key fields and its changed fields must still hold those
    // values, unless the write is forced.
    auto originalOf = [&](int i) -> Value {
        for (const auto& o : s.data->originals)
            if (o.first == i)
                return o.second;
        return s.data->values[size_t(i)];
    };
    QStringList checks;
    std::vector<Value> checkValues;
    if (!force) {
        std::vector<int> check = keyFields_;
        for (const auto& o : s.data->originals)
            if (std::find(check.begin(), check.end(), o.first) == check.end())
                check.push_back(o.first);
        for (int i : check) {
            checks << QStringLiteral("%1 = ?").arg(sql::quoteId(fields_[size_t(i)].name));
            checkValues.push_back(originalOf(i));
        }
    }
    const QString cond = checks.isEmpty() ? QString() : QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
    sql::StatementLease st;
    int b = 1;
    if (s.state == RowState::Deleted) {
        st = session_.prepareCached(QStringLiteral("DELETE FROM %1 WHERE _recno = ?%2").arg(qualified(), cond), &e);
        if (!st)
            return fail(false, e);
    } else {
        QStringList sets;
        std::vector<int> changed;
        for (const auto& o : s.data->originals)
            if (updatable_[size_t(o.first)])
                changed.push_back(o.first);
        if (changed.empty()) {
            s.state = RowState::Unchanged;
            s.data->originals.clear();
            return true;
        }
        for (int i : changed)
            sets << QStringLiteral("%1 = ?").arg(sql::quoteId(fields_[size_t(i)].name));
        st = session_.prepareCached(
            QStringLiteral("UPDATE %1 SET %2 WHERE _recno = ?%3").arg(qualified(), sets.join(u','), cond), &e);
        if (!st)
            return fail(false, e);
        for (int i : changed)
            st->bind(b++, s.data->values[size_t(i)]);
    }
    st->bindInt64(b++, s.recno);
    for (const Value& v : checkValues)
        st->bind(b++, v);
    if (!st->run())
        return fail(false, st->error());
    if (st->changes() == 0 && !(force && s.state == RowState::Deleted))
        return fail(true, QStringLiteral("Update conflict in %1, row %2.").arg(alias_).arg(s.recno));
    if (s.state == RowState::Deleted)
        s.gone = true;
    s.state = RowState::Unchanged;
    s.data->originals.clear();
    return written();
}

bool Cursor::tableUpdate(bool allRows, bool force, UpdateFailure* failure)
{
    std::vector<size_t> todo;
    if (allRows) {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].state != RowState::Unchanged)
                todo.push_back(i);
    } else if (!eof() && slots_[size_t(pos_)].state != RowState::Unchanged) {
        todo.push_back(size_t(pos_));
    }
    if (todo.empty())
        return true;
    if (kind_ == Kind::View && !sendUpdates_) {
        // A view that sends no updates keeps its rows to itself.
        for (size_t i : todo) {
            Slot& s = slots_[i];
            if (s.state == RowState::Deleted)
                s.gone = true;
            s.state = RowState::Unchanged;
            s.data->originals.clear();
        }
        return true;
    }
    // Record order: stored rows by record number (deleted old rows before any appended copy),
    // then appended rows in the order they were added.
    std::stable_sort(todo.begin(), todo.end(), [&](size_t a, size_t b) {
        const qint64 ra = slots_[a].recno, rb = slots_[b].recno;
        if ((ra > 0) != (rb > 0))
            return ra > 0;
        return ra > 0 ? ra < rb : ra > rb;
    });
    const bool own = session_.transactionLevel() == 0;
    QString e;
    if (own && !session_.begin(&e, writeTargets())) {
        if (failure)
            failure->message = e;
        lastError_ = e;
        return false;
    }
    session_.noteWrite(this);
    for (size_t i : todo) {
        if (!writeRow(slots_[i], force, failure)) {
            if (own)
                session_.rollback();
            return false;
        }
    }
    if (own && !session_.end(&e)) {
        if (failure)
            failure->message = e;
        lastError_ = e;
        return false;
    }
    return true;
}

void Cursor::tableRevert(bool allRows)
{
    visible_ = -1;
    auto revert = [&](size_t i) -> bool { // true when the slot goes away
        Slot& s = slots_[i];
        switch (s.state) {
        case RowState::Unchanged: return false;
        case RowState::Appended: return true;
        case RowState::Modified:
        case RowState::Deleted:
            for (auto& o : s.data->originals)
                s.data->values[size_t(o.first)] = o.second;
            s.data->originals.clear();
            s.state = RowState::Unchanged;
            return false;
        }
        return false;
    };
    if (!allRows) {
        if (!eof() && revert(size_t(pos_))) {
            slots_.erase(slots_.begin() + pos_);
            indexValid_ = false;
        }
        return;
    }
    for (qint64 i = qint64(slots_.size()) - 1; i >= 0; --i) {
        if (revert(size_t(i))) {
            slots_.erase(slots_.begin() + i);
            if (i < pos_)
                --pos_;
            indexValid_ = false;
        }
    }
    pos_ = std::min(pos_, qint64(slots_.size()));
}

// --- transaction levels -------------------------------------------------------------------------------
//
// Each level a cursor writes at keeps the rows it wrote as they were stored before. A rollback
// makes each of them pending again against those stored values, keeping the buffer's present
// values (the user's edits, a deletion), so that nothing shows as stored that is not and no
// edit is lost; an inner level's release hands its rows to the level around it.

void Cursor::noteLevel(int level)
{
    if (levels_.empty() || levels_.back().level != level) {
        LevelSnapshot snap;
        snap.level = level;
        levels_.push_back(std::move(snap));
    }
    if (buffering_ == Buffering::None && kind_ != Kind::View)
        levels_.back().reload = true; // written through: what is stored is read again
}

void Cursor::rollbackLevel(int level)
{
    if (levels_.empty() || levels_.back().level != level)
        return;
    LevelSnapshot snap = std::move(levels_.back());
    levels_.pop_back();
    restoreLevel(snap);
}

void Cursor::releaseLevel(int level)
{
    if (levels_.empty() || levels_.back().level != level)
        return;
    LevelSnapshot inner = std::move(levels_.back());
    levels_.pop_back();
    if (levels_.empty() || levels_.back().level != level - 1) {
        inner.level = level - 1;
        levels_.push_back(std::move(inner));
        return;
    }
    // A row the outer level wrote too keeps the outer level's older stored values.
    LevelSnapshot& outer = levels_.back();
    outer.reload = outer.reload || inner.reload;
    for (auto& [recno, pre] : inner.rows)
        outer.rows.try_emplace(recno, std::move(pre));
}

void Cursor::commitLevels()
{
    levels_.clear();
}

bool Cursor::heldByTransaction(qint64 recno) const
{
    for (const LevelSnapshot& l : levels_)
        if (l.rows.count(recno))
            return true;
    return false;
}

void Cursor::restoreLevel(LevelSnapshot& snap)
{
    visible_ = -1;
    bool missing = false;
    for (auto& [recno, pre] : snap.rows) {
        const qint64 i = slotOf(recno);
        if (i < 0) {
            missing = true; // the list was read again since: read it once more below
            continue;
        }
        Slot& s = slots_[size_t(i)];
        if (!pre.existed) {
            // Not stored before: new again, or gone again when deleted since.
            s.recno = nextNewRecno_--;
            s.state = s.gone ? RowState::Unchanged : RowState::Appended;
            if (s.data)
                s.data->originals.clear();
            continue;
        }
        if (!s.data)
            continue; // read again since: it shows what is stored
        // The fields as stored now: the level's writes undone, the edits not written yet
        // counted from the written values. Pending is what the buffer holds apart from that.
        std::vector<std::pair<int, Value>> stored = std::move(pre.stored);
        for (auto& o : s.data->originals)
            if (std::none_of(stored.begin(), stored.end(), [&](const auto& k) { return k.first == o.first; }))
                stored.push_back(std::move(o));
        const auto& values = s.data->values;
        s.data->originals.clear();
        for (auto& [f, v] : stored)
            if (!(values[size_t(f)] == v && values[size_t(f)].kind() == v.kind()))
                s.data->originals.emplace_back(f, std::move(v));
        if (s.gone) {
            s.gone = false;
            s.state = RowState::Deleted;
        } else {
            s.state = s.data->originals.empty() ? RowState::Unchanged : RowState::Modified;
        }
    }
    indexValid_ = false;
    if (snap.reload || missing)
        reloadList(nullptr);
}

} // namespace kv::db
