// attendance/punchselect.cpp
#include "attendance/punchselect.h"

#include <algorithm>

namespace kv::attendance {

namespace {

const QString kAbnormal = QStringLiteral("刷卡異常");

struct Cand
{
    const Punch* p;
    Instant at; // date and time (blank time at 00:00)
};

Instant atOf(const Punch& p)
{
    return p.at.value_or(instantOf(p.date, p.time));
}

bool sameText(const QString& a, const QString& b)
{
    return compareTime(a, b) == 0;
}

// Step 1 of the single-shift model, also the slot model's fixed-position candidates.
std::vector<Cand> dayCandidates(const DayPair& pair, const ShiftRule& rule, const PunchTable& t)
{
    std::vector<Cand> out;
    auto take = [&](const QDate& d, auto keep) {
        for (qint64 i : t.onDate(pair.salesno, d)) {
            const Punch& p = t.all()[size_t(i)];
            if (keep(p))
                out.push_back(Cand{&p, atOf(p)});
        }
    };
    const QDate& D = pair.date;
    if (rule.dayout == 1) {
        if (isBlankTime(rule.crosstime)) {
            take(D, [](const Punch& p) { return !isBlankTime(p.time); });
            take(D.addDays(1), [](const Punch& p) { return isBlankTime(p.time); });
        } else {
            take(D, [&](const Punch& p) { return compareTime(p.time, rule.crosstime) > 0; });
            take(D.addDays(1), [&](const Punch& p) { return compareTime(p.time, rule.crosstime) <= 0; });
        }
    } else if (rule.ivradchk == 1) {
        take(D.addDays(-1), [&](const Punch& p) { return compareTime(p.time, rule.begintime) >= 0; });
        take(D, [&](const Punch& p) { return compareTime(p.time, rule.begintime) < 0; });
    } else {
        take(D, [](const Punch&) { return true; });
    }
    return out;
}

} // namespace

std::optional<DayRow> selectSingleShift(const DayPair& pair, const ShiftRule& rule, const PunchTable& t,
                                        const ImportSettings& st, PunchSource source)
{
    const bool swipe = source == PunchSource::SwipeRecords;
    const QDate& D = pair.date;
    QString S, E, O, I;
    std::optional<Instant> early, late, noonHint;
    const bool caseC = rule.dayout == 1;
    const bool caseB = !caseC && rule.ivradchk == 1;

    // Step 1: start and end.
    const std::vector<Cand> cands = dayCandidates(pair, rule, t);
    if (!cands.empty()) {
        const Cand& first = cands.front();
        const Cand& last = cands.back();
        S = first.p->time;
        if (!sameText(last.p->time, S))
            E = last.p->time;
        if (caseB) {
            if (first.p->date < D)
                early = first.at;
            if (!swipe && last.p->date < D)
                early = last.at;
        } else if (caseC) {
            if (!swipe && first.p->date > D)
                late = first.at;
            if (!E.isEmpty() && last.p->date > D)
                late = last.at;
        }
    }

    // Step 2: noon punches.
    if (st.noonInUse && rule.chknoon == 1) {
        if (swipe && st.noonByStatus) {
            std::vector<Cand> pool;
            if (!caseB && !caseC) {
                for (qint64 i : t.onDate(pair.salesno, D))
                    pool.push_back(Cand{&t.all()[size_t(i)], atOf(t.all()[size_t(i)])});
            } else {
                pool = cands;
            }
            std::stable_sort(pool.begin(), pool.end(),
                             [](const Cand& a, const Cand& b) { return compareTime(a.p->time, b.p->time) < 0; });
            const Cand* out = nullptr;
            const Cand* in = nullptr;
            for (const Cand& c : pool) {
                const QString status = kv::db::rtrim(c.p->status);
                if (!out && status == QStringLiteral("外出刷退"))
                    out = &c;
                if (!in && status == QStringLiteral("外出刷進"))
                    in = &c;
            }
            if (out)
                O = out->p->time;
            if (in) {
                I = in->p->time;
                if (caseC && in->p->date > D)
                    noonHint = in->at;
            }
        } else if (!st.noonByStatus && !isBlankTime(rule.noonout) && !isBlankTime(rule.noonin)) {
            std::vector<Cand> noon;
            auto inWindow = [&](const Cand& c) {
                return compareTime(c.p->time, rule.noonout) >= 0 && compareTime(c.p->time, rule.noonin) <= 0;
            };
            const bool acrossMidnight = caseC && !swipe && crossesMidnight(rule.noonout, rule.noonin);
            if (!caseB && !caseC) {
                for (qint64 i : t.onDate(pair.salesno, D)) {
                    const Cand c{&t.all()[size_t(i)], atOf(t.all()[size_t(i)])};
                    if (inWindow(c))
                        noon.push_back(c);
                }
            } else if (acrossMidnight) {
                const Instant from = instantOf(D, rule.noonout), to = instantOf(D.addDays(1), rule.noonin);
                for (const Cand& c : cands)
                    if (c.at >= from && c.at <= to)
                        noon.push_back(c);
                std::stable_sort(noon.begin(), noon.end(), [](const Cand& a, const Cand& b) { return a.at < b.at; });
            } else {
                for (const Cand& c : cands)
                    if (inWindow(c))
                        noon.push_back(c);
                std::stable_sort(noon.begin(), noon.end(),
                                 [](const Cand& a, const Cand& b) { return compareTime(a.p->time, b.p->time) < 0; });
            }
            if (!noon.empty()) {
                O = noon.front().p->time;
                const Cand& lastNoon = noon.back();
                if (!sameText(lastNoon.p->time, O)) {
                    I = lastNoon.p->time;
                } else {
                    I = O;
                    O.clear();
                }
                if (caseC && !swipe && !I.isEmpty() && lastNoon.p->date > D)
                    noonHint = lastNoon.at;
            }
        }
    }

    DayRow row;
    row.salesno = pair.salesno;
    row.datadate = D;
    row.incardno = pair.incardno;
    row.deptno = pair.deptno;
    row.worktype = pair.worktype;
    row.noonout = O;
    row.noonin = I;
    row.nowdate = early;
    row.nowdate2 = late;
    row.nowdate3 = noonHint;

    // Step 3: a complete day.
    if (!isBlankTime(S) && !isBlankTime(E)) {
        row.sttime = S;
        row.endtime = E;
        row.setStandardFromActual();
        return row;
    }

    // Step 4: a day with a missing punch.
    if (st.missingMode == QStringLiteral("0"))
        return std::nullopt;
    const QString F = st.missingMode == QStringLiteral("2") ? st.missingFiller : QString();
    bool isStart = true;
    if (!swipe) {
        const Instant shiftStart = instantOf(D, rule.sttime);
        Instant shiftEnd = instantOf(crossesMidnight(rule.sttime, rule.endtime) ? D.addDays(1) : D, rule.endtime);
        // An overtime window that runs past midnight measures the end at its close.
        if (!isBlankTime(rule.addtime) && !isBlankTime(rule.outtime) && crossesMidnight(rule.addtime, rule.outtime))
            shiftEnd = instantOf(D.addDays(1), rule.outtime);
        const QDate on = early ? D.addDays(-1) : (late || noonHint) ? D.addDays(1) : D;
        const Instant at = instantOf(on, S);
        const qint64 d1 = std::llabs(at - shiftStart), d2 = std::llabs(at - shiftEnd);
        isStart = d1 < d2;
    }
    row.sttime = isStart ? S : F;
    row.endtime = isStart ? F : S;
    row.rem = kAbnormal;
    row.setStandardFromActual();
    return row;
}

} // namespace kv::attendance

namespace kv::attendance {

namespace {

struct SlotPick
{
    QString b, e;                 // start and end texts
    std::optional<Instant> bAt, eAt;
};

// The employee's punches whose instant lies in [from, to], in date and time order.
std::vector<qint64> inWindow(const PunchTable& t, const QString& salesno, Instant from, Instant to)
{
    std::vector<qint64> out;
    for (qint64 i : t.ofEmployee(salesno)) {
        const Punch& p = t.all()[size_t(i)];
        if (p.at && *p.at >= from && *p.at <= to)
            out.push_back(i);
    }
    std::stable_sort(out.begin(), out.end(), [&](qint64 a, qint64 b) { return *t.all()[size_t(a)].at < *t.all()[size_t(b)].at; });
    return out;
}

// The first punch of the employee at exactly that date and time.
Punch* firstAt(PunchTable& t, const QString& salesno, Instant at)
{
    for (qint64 i : t.ofEmployee(salesno)) {
        Punch& p = t.all()[size_t(i)];
        if (p.at && *p.at == at)
            return &p;
    }
    return nullptr;
}

} // namespace

std::optional<DayRow> selectSlots(const DayPair& pair, const ShiftRule& R, PunchTable& t, const ImportSettings&,
                                  PunchSource source)
{
    const bool swipe = source == PunchSource::SwipeRecords;
    const QDate& D = pair.date;
    SlotPick slot[3];
    std::optional<Instant> early, late;
    const bool used[3] = {R.chkshift[0] == 1, R.chkshift[1] == 1, R.chkshift[2] == 1};
    const bool nightNoEnd = R.dayout == 1 && isBlankTime(R.crosstime);

    if (R.driftmk == 1) {
        Instant winStart[3] = {}, winEnd[3] = {};
        for (int k = 0; k < 3; ++k) {
            const QString& bs = R.bstime[size_t(k)];
            const QString& es = R.estime[size_t(k)];
            winStart[k] = instantOf(D, bs) - R.tolerance;
            winEnd[k] = instantOf(crossesMidnight(bs, es) ? D.addDays(1) : D, es) + R.tolerance;
        }
        for (int k = 0; k < 3; ++k) {
            if (!used[k])
                continue;
            std::vector<qint64> cands = inWindow(t, pair.salesno, winStart[k], winEnd[k]);
            if (!swipe)
                cands.erase(std::remove_if(cands.begin(), cands.end(), [&](qint64 i) { return t.all()[size_t(i)].tmark == 1; }),
                            cands.end());
            if (cands.empty())
                continue;
            const bool earlyAllowed = k == 0 || (k == 1 && !used[0]) || (k == 2 && !used[0] && !used[1]);
            const bool lateAllowed = k == 2 || (k == 1 && !used[2]) || (k == 0 && !used[1] && !used[2]);
            const Punch* first = &t.all()[size_t(cands.front())];
            const Punch* last = &t.all()[size_t(cands.back())];
            SlotPick& s = slot[k];
            const Punch* startP = first;
            if (swipe && k > 0 && first->tmark == 1)
                startP = cands.size() > 2 ? &t.all()[size_t(cands[1])] : nullptr;
            if (startP) {
                s.b = startP->time;
                s.bAt = startP->at;
            }
            const Punch* hintP = startP ? startP : first;
            if (earlyAllowed && hintP->date < D)
                early = hintP->at;
            const bool lastTaken = !(swipe && k > 0 && last->tmark == 1);
            if (compareTime(last->time, s.b) != 0) {
                if (lastTaken) {
                    s.e = last->time;
                    s.eAt = last->at;
                }
                if (lateAllowed && last->date > D && (lastTaken || swipe))
                    late = last->at;
            }
            if (!swipe || (!s.b.isEmpty() && !s.e.isEmpty())) {
                if (s.bAt)
                    if (Punch* p = firstAt(t, pair.salesno, *s.bAt))
                        p->tmark = 1;
                if (s.eAt)
                    if (Punch* p = firstAt(t, pair.salesno, *s.eAt))
                        p->tmark = 1;
            }
            if (!swipe && !s.b.isEmpty() && s.e.isEmpty()) {
                const QDate on = early ? D.addDays(-1) : late ? D.addDays(1) : D;
                const Instant at = instantOf(on, s.b);
                if (std::llabs(at - winStart[k]) > std::llabs(at - winEnd[k])) {
                    s.e = s.b;
                    s.eAt = s.bAt;
                    s.b.clear();
                    s.bAt.reset();
                }
            }
        }
        // A punch between two adjacent slots is taken once, by the right slot.
        auto fixUp = [&](int a, int b) {
            if (!used[a] || !used[b])
                return;
            const std::vector<qint64> zone = inWindow(t, pair.salesno, winStart[b], winEnd[a]);
            if (zone.size() >= 2) {
                slot[a].e = t.all()[size_t(zone.front())].time;
                slot[b].b = t.all()[size_t(zone.back())].time;
                return;
            }
            auto eq = [](const QString& x, const QString& y) { return compareTime(x, y) == 0; };
            if (!swipe) {
                if (eq(slot[b].b, slot[a].b) || eq(slot[b].b, slot[a].e))
                    slot[b].b.clear();
            } else {
                if (slot[b].b.isEmpty() || slot[b].e.isEmpty())
                    slot[b].b.clear();
                else if (eq(slot[a].b, slot[b].b))
                    slot[a].b.clear();
                else if (eq(slot[a].e, slot[b].b))
                    slot[a].e.clear();
            }
        };
        fixUp(0, 1);
        fixUp(1, 2);
    } else {
        std::vector<const Punch*> cands;
        if (swipe && nightNoEnd) {
            for (const QDate& d : {D, D.addDays(1)})
                for (qint64 i : t.onDate(pair.salesno, d))
                    if (t.all()[size_t(i)].chkmk != 1)
                        cands.push_back(&t.all()[size_t(i)]);
            std::stable_sort(cands.begin(), cands.end(), [](const Punch* a, const Punch* b) {
                return instantOf(a->date, a->time) < instantOf(b->date, b->time);
            });
            // The next date's first punch ends the night; the rest of that date is its own.
            for (size_t i = 1; i < cands.size(); ++i)
                if (cands[i]->date != cands.front()->date) {
                    cands.resize(i + 1);
                    break;
                }
        } else {
            for (const Cand& c : dayCandidates(pair, R, t))
                cands.push_back(c.p);
        }
        const Punch* c[6] = {};
        for (size_t i = 0; i < cands.size(); ++i)
            c[std::min<size_t>(i, 5)] = cands[i];
        if (!cands.empty()) {
            int next = 0;
            for (int k = 0; k < 3; ++k) {
                if (!used[k])
                    continue;
                const Punch* pb = c[2 * next];
                const Punch* pe = c[2 * next + 1];
                ++next;
                SlotPick& s = slot[k];
                if (pb) {
                    s.b = pb->time;
                    s.bAt = pb->at;
                }
                if (pe) {
                    s.e = pe->time;
                    s.eAt = pe->at;
                }
                if (swipe)
                    continue;
                const bool firstUsed = next == 1;
                const bool skip = k == 2 && used[0] && !used[1];
                const bool lone = firstUsed ? (isBlankTime(s.b) || isBlankTime(s.e))
                                            : (isBlankTime(s.b) != isBlankTime(s.e));
                if (skip || !lone)
                    continue;
                const Punch* p = pb ? pb : pe;
                const Instant at = p ? instantOf(p->date, p->time) : instantOf(D, QString());
                const QString& bs = R.bstime[size_t(k)];
                const QString& es = R.estime[size_t(k)];
                const Instant ss = instantOf(D, bs);
                const Instant se = instantOf(crossesMidnight(bs, es) ? D.addDays(1) : D, es);
                const QString text = p ? p->time : QString();
                if (std::llabs(at - ss) > std::llabs(at - se)) {
                    s.e = text;
                    s.b.clear();
                } else {
                    s.b = text;
                    s.e.clear();
                }
            }
        }
        if (swipe) {
            for (const Punch* p : cands)
                const_cast<Punch*>(p)->chkmk = 1;
            if (!cands.empty())
                late = instantOf(cands.back()->date, QString());
        }
    }

    bool any = false;
    for (const SlotPick& s : slot)
        any = any || !isBlankTime(s.b) || !isBlankTime(s.e);
    if (!any)
        return std::nullopt;
    DayRow row;
    row.salesno = pair.salesno;
    row.datadate = D;
    row.incardno = pair.incardno;
    row.deptno = pair.deptno;
    row.worktype = pair.worktype;
    row.sttime = slot[0].b;
    row.endtime = slot[0].e;
    row.noonout = slot[1].b;
    row.noonin = slot[1].e;
    row.addtime = slot[2].b;
    row.outtime = slot[2].e;
    row.setStandardFromActual();
    row.nowdate = early;
    row.nowdate2 = late;
    return row;
}

} // namespace kv::attendance
