// pos/tables/tablerules.cpp
#include "pos/tables/tablerules.h"

#include "pos/sale/posnumbers.h"

#include <algorithm>
#include <cmath>

namespace kv::pos::tables {

// The state word is compared trimmed, so "用餐中 " still matches. A state word wins over the table's
// own colour; `tbcolor` counts only when no known word matches, and 0 or less then falls to the
// empty colour.
int stateColour(const QString& state, int tbcolor, const StateColours& c)
{
    const QString s = state.trimmed();
    if (s == kReserved)
        return c.reserved;
    if (s == kDining || s == kAwaitingPay)
        return c.dining;
    if (s == kPaid)
        return c.paid;
    return tbcolor > 0 ? tbcolor : c.empty;
}

std::optional<QString> paidRefusal(const QString& shownState, int command)
{
    if (shownState.trimmed() == kPaid && command != ClearPick)
        return QStringLiteral("S  請先清桌後,再行點餐!");
    return std::nullopt;
}

QString guestsText(double guests, double amount, const QString& state, const GuestsLook& look)
{
    // Guests are cut, not rounded: 3.9 shows as "3人".
    QString text = QString::number(qint64(std::trunc(guests))) + QStringLiteral("人");
    if (!look.showAmount || amount == 0)
        return text;
    // The surcharge is a per cent added before rounding: 350 with surcharge 10 and no decimals
    // becomes 385, shown as "4人$385" for four guests. Once the state is paid, the stored amount
    // stays as it is.
    double shown = amount;
    if (state.trimmed() != kPaid && look.surcharge != 0)
        shown = ROUND(amount * (1 + look.surcharge / 100), look.amountDecimals);
    // STR pads its result to the asked width of 14, so the blanks must go before the text is
    // joined to the "$".
    return text + u'$' + STR(shown, 14, look.amountDecimals).trimmed();
}

std::optional<int> minutesSeated(const QString& intime, const QTime& now)
{
    const QString t = intime.trimmed();
    // The length test has to come first, as `at(2)` needs a text that long. Anything after the
    // first five characters is ignored, so "18:05:30" reads as 18:05.
    if (t.size() < 5 || t.at(2) != u':')
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = t.left(2).toInt(&okH);
    const int m = t.mid(3, 2).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    // Whole minutes, truncated toward zero: the seconds of now count only when a minute is full.
    int minutes = (now.hour() * 60 + now.minute()) - (h * 60 + m);
    // An arrival in the current minute gives 0, not 1440, so with a valid `now` the result stays
    // within 0 to 1439.
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

TimeBar timeBar(const QString& intime, const QTime& now, double bodyWidth, int usetime, int threshold1, int threshold2)
{
    TimeBar bar;
    const std::optional<int> minutes = minutesSeated(intime, now);
    if (!minutes || usetime <= 0)
        return bar;
    bar.applies = true;
    // The share is cut to four decimals: 50 of 90 minutes gives 0.5555. It isn't capped at 1: 120
    // of 60 minutes gives 2, and the width grows with it.
    bar.share = std::fabs(std::trunc(double(*minutes) / usetime * 10000) / 10000);
    bar.width = bodyWidth * bar.share;
    // Both lights need a share above their limit, not equal to it: with the default 80, 72 of 90
    // minutes leaves the first light off and 73 turns it on.
    const double first = (threshold1 == 0 ? 80 : threshold1) / 100.0;
    bar.light1 = bar.share > first;
    bar.light2 = threshold2 != 0 && bar.share > threshold2 / 100.0;
    return bar;
}

bool inPickList(const QString& list, int pkno)
{
    // The commas around both texts make the match a whole number: 3 isn't found in ",13,7".
    return (u',' + list + u',').contains(u',' + QString::number(pkno) + u',');
}

QString withPick(const QString& list, int pkno) { return list + u',' + QString::number(pkno); }

ClearPicks clearPick(const QString& list, const TableRecord& touched, int bound, const std::vector<TableRecord>& area)
{
    ClearPicks pick;
    if (inPickList(list, touched.pkno)) {
        pick.alreadyPicked = true;
        return pick;
    }
    // `l` is a working copy; the caller's list stays unchanged and has to be extended from
    // `added`.
    QString l = withPick(list, touched.pkno);
    pick.added.push_back(touched.pkno);
    if (bound != 1)
        return pick;
    const QString number = touched.tableno.trimmed();
    for (const TableRecord& r : area) {
        // A family row is one merged into the touched number or the touched number itself; both
        // must carry `tablebind` 1.
        if (r.tablebind != 1 || (r.btableno.trimmed() != number && r.tableno.trimmed() != number))
            continue;
        // Testing the growing copy skips the touched table, earlier picks and repeated rows. With
        // list ",5", touched 3 and members 5 and 8, `added` is 3, 8 and `framed` is 8.
        if (inPickList(l, r.pkno))
            continue;
        l = withPick(l, r.pkno);
        pick.added.push_back(r.pkno);
        pick.framed.push_back(r.pkno);
    }
    return pick;
}

std::optional<QString> moveSourceRefusal(const QString& state, int bound)
{
    const QString s = state.trimmed();
    // Only an empty or dining table may be moved, so an unknown state word is refused too and
    // named in the message.
    if (!s.isEmpty() && s != kDining)
        return QStringLiteral("W本桌") + s + QStringLiteral(",無法執行換桌作業!");
    if (bound == 1)
        return QStringLiteral("W本桌已併桌,無法執行換桌作業!");
    return std::nullopt;
}

std::optional<QString> moveTargetRefusal(const QString& state, int bound)
{
    if (!state.trimmed().isEmpty())
        return QStringLiteral("W本桌不是空桌,無法執行換桌作業,請重新點選");
    if (bound == 1)
        return QStringLiteral("W本桌已併桌,無法執行換桌作業,請重新點選");
    return std::nullopt;
}

QString moveRemovedRefusal(bool english)
{
    return english ? QStringLiteral("WThis table has been removed,can not change table!")
                   : QStringLiteral("W本桌已撤桌無法執行換桌作業,請重新選擇");
}

std::optional<QString> splitRefusal(const TableRecord* record)
{
    // The missing record must be handled first, since the later tests read through the pointer.
    if (!record)
        return QStringLiteral("W本桌已撤桌無法執行拆桌作業,請重新選擇");
    if (record->tablebind == 1)
        return QStringLiteral("W本桌已併桌,無法再執行拆桌作業,請重新選擇");
    if (record->nowcond.trimmed() == kReserved)
        return QStringLiteral("W本桌保留中,無法執行拆桌作業,請重新選擇");
    return std::nullopt;
}

UndoStep undoStep(const TableRecord& touched, QString* message)
{
    // `message` is written on every path and must not be null. Only the touched record is tested
    // here; the rest of the family is left to `undoFamilyRefusal`.
    if (touched.nowcond.trimmed() == kDining) {
        *message = QStringLiteral("W本桌用餐中,無法取消拆桌作業,請重新選擇");
        return UndoStep::Refused;
    }
    if (touched.mpkno != touched.pkno) {
        *message = QStringLiteral("W還原拆桌請點選主桌,請重新選擇");
        return UndoStep::NotMother;
    }
    *message = QStringLiteral("Y確定執行還原拆桌處理?");
    return UndoStep::Ask;
}

std::optional<QString> undoFamilyRefusal(std::vector<TableRecord> family, const QStringList& openOrders)
{
    // The order is by text, so "9" comes before "10". `family` is passed by value, so the caller's
    // order isn't disturbed.
    std::stable_sort(family.begin(), family.end(), [](const TableRecord& a, const TableRecord& b) {
        return a.tableno.trimmed() > b.tableno.trimmed();
    });
    // Names the first row in the sorted order that passes the test, or gives nothing.
    auto first = [&](auto test, const char* words) -> std::optional<QString> {
        for (const TableRecord& r : family)
            if (test(r))
                return QStringLiteral("W桌位") + r.tableno.trimmed() + QString::fromUtf8(words);
        return std::nullopt;
    };
    if (auto m = first([](const TableRecord& r) { return r.nowcond.trimmed() == kDining; }, "用餐中無法取消拆桌!"))
        return m;
    if (auto m = first([](const TableRecord& r) { return r.nowcond.trimmed() == kAwaitingPay; }, "待結帳無法取消拆桌!"))
        return m;
    QStringList open;
    for (const QString& o : openOrders)
        open << o.trimmed();
    return first([&](const TableRecord& r) { return open.contains(r.tableno.trimmed()); }, "有點餐資料無法取消拆桌!");
}

SplitKeys splitKeys(int imaxno, const std::vector<TableRecord>& area, int k)
{
    int top = std::max(imaxno, 0);
    double lines = 0;
    for (const TableRecord& r : area) {
        top = std::max(top, r.pkno);
        lines = std::max(lines, r.lineNo);
    }
    SplitKeys keys;
    for (int n = 1; n <= k; ++n) {
        keys.pkno.push_back(top + n);
        keys.lineNo.push_back(lines + n);
    }
    // With nothing to add, the counter goes back unchanged, even when it stands behind the area's
    // highest key.
    keys.newCounter = k > 0 ? top + k : imaxno;
    return keys;
}

std::optional<QString> mergeStateRefusal(const QString& state, int command, bool master)
{
    const QString s = state.trimmed();
    // A reserved table is refused in either role. A dining one is refused only as a member under
    // Merge; as master, or under MergeCheckout, it passes.
    if (s == kReserved || (!master && command == Merge && s == kDining))
        return QStringLiteral("W本桌") + s + QStringLiteral("無法執行併桌作業,請重新選擇");
    return std::nullopt;
}

std::optional<QString> mergeRecordRefusal(const TableRecord* record)
{
    if (!record)
        return QStringLiteral("W本桌已撤桌無法執行併桌作業,請重新選擇");
    if (record->tablebind == 1)
        return QStringLiteral("W本桌已併桌,無法再執行併桌作業,請重新選擇");
    return std::nullopt;
}

std::optional<QString> areaRowColumn(const QString& base, int pkno, const QStringList& columns)
{
    if (pkno <= 0)
        return std::nullopt;
    // The whole name is compared, so number 1 doesn't match a column ending in 12. The returned
    // name keeps the spelling of `base`, not that of the column found.
    const QString name = base + QString::number(pkno);
    for (const QString& c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return u'"' + name + u'"';
    return std::nullopt;
}

QString areaRowDining(bool english) { return english ? QStringLiteral("Dine In") : kDining; }

int areaRowColour(const QString& ttime, int tabcolor, const StateColours& c)
{
    // Any arrival text counts as dining, without a check of its form; the reserved and paid
    // colours are never given here.
    if (!ttime.trimmed().isEmpty())
        return c.dining;
    return tabcolor > 0 ? tabcolor : c.empty;
}

} // namespace kv::pos::tables
