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
