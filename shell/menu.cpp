// shell/menu.cpp
#include "shell/menu.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

using kv::db::Value;
using kv::runtime::Globals;
using kv::runtime::Scope;
using kv::runtime::globals;

namespace kv::shell {

namespace {

// Decides what an icon of the menu window does and keeps the globals around login and exit. The
// icons are rows of one fixed table; findIcon looks a row up, and iconAnswer checks it against the
// login level in `_xPassok` and gives either a window with its arguments or a refusal text.
// FunsiLogic writes that level: enterLoginPanel sets it to 0 and loggedIn to the level reached, so
// with login on iconAnswer relies on these calls. Both ways out share askBackup and differ in who
// runs the backup.
constexpr int kAdmin = 1;
// Levels are bits, so kAdmin | kUser is 3 and admits both. The values have to stay equal to the 1
// and 2 that loginLevel returns.
constexpr int kUser = 2;
// No bit set means no level test, so such an icon opens even at level 0.
constexpr int kAll = 0;

} // namespace

QString menuCaption()
{
    return QStringLiteral("朗築考勤管理系統(澄瀾版)");
}

const QList<MenuIcon>& menuIcons()
{
    using P = IconPlace;
    // Built on the first call and constant from then on, so the reference returned here and the
    // pointers from findIcon stay valid while the program runs. The rows are filled by position in
    // the field order of MenuIcon; two swapped strings would still compile.
    static const QList<MenuIcon> icons{
        {P::Menu, QStringLiteral("Image1"), QStringLiteral("f01.png"), QStringLiteral("witem"), false, kAdmin,
         QStringLiteral("班別設定"), QStringLiteral("Shifts"), QStringLiteral("班")},
        {P::Menu, QStringLiteral("Image2"), QStringLiteral("f02.png"), QStringLiteral("sales"), false, kAdmin,
         QStringLiteral("員工資料"), QStringLiteral("Employees"), QStringLiteral("員")},
        {P::Menu, QStringLiteral("Image3"), QStringLiteral("f03.png"), QStringLiteral("impfile"), false, kAdmin,
         QStringLiteral("考勤匯入"), QStringLiteral("Import punches"), QStringLiteral("匯")},
        {P::Menu, QStringLiteral("Image4"), QStringLiteral("f04.png"), QStringLiteral("dayin"), false, kAdmin,
         QStringLiteral("出勤資料"), QStringLiteral("Attendance"), QStringLiteral("勤")},
        {P::Menu, QStringLiteral("Image5"), QStringLiteral("f05.png"), QStringLiteral("psalday"), false, kAll,
         QStringLiteral("出勤明細查詢"), QStringLiteral("Attendance detail"), QStringLiteral("查")},
        {P::Menu, QStringLiteral("Image6"), QStringLiteral("f06.png"), QStringLiteral("pdaycard"), false, kAdmin | kUser,
         QStringLiteral("出勤卡列印"), QStringLiteral("Attendance card"), QStringLiteral("卡")},
        {P::Menu, QStringLiteral("Image7"), QStringLiteral("f07.png"), QStringLiteral("psaldaym"), false, kAdmin,
         QStringLiteral("月出勤卡"), QStringLiteral("Monthly card"), QStringLiteral("月")},
        {P::Menu, QStringLiteral("Image8"), QStringLiteral("f08.png"), QStringLiteral("setmark"), false, kAdmin,
         QStringLiteral("系統參數設定"), QStringLiteral("Settings"), QStringLiteral("設")},
        {P::Menu, QStringLiteral("Image9"), QStringLiteral("f09.png"), QStringLiteral("psaltot"), false, kAdmin,
         QStringLiteral("出勤統計表"), QStringLiteral("Statistics"), QStringLiteral("統")},
        {P::Menu, QStringLiteral("Image10"), QStringLiteral("f13.png"), QStringLiteral("brcardmodule"), false, kAdmin,
         QStringLiteral("刷卡模組"), QStringLiteral("Swipe records"), QStringLiteral("刷")},
        {P::Menu, QStringLiteral("Image11"), QStringLiteral("f14.png"), QStringLiteral("pdayflex"), true, kAll,
         QStringLiteral("彈性工時表"), QStringLiteral("Flexible hours"), QStringLiteral("彈")},
        {P::Menu, QStringLiteral("Image12"), QStringLiteral("f12.png"), QString(), false, kAll,
         QStringLiteral("離開系統"), QStringLiteral("Exit"), QStringLiteral("離")},
        {P::TopBar, QStringLiteral("Image5"), QStringLiteral("key.png"), QStringLiteral("settitle"), false, kAdmin,
         QStringLiteral("公司抬頭"), QStringLiteral("Company"), QString()},
        {P::Toolbar, QStringLiteral("Container10"), QStringLiteral("tb01.png"), QStringLiteral("witem"), false, kAdmin,
         QStringLiteral("班別"), QStringLiteral("Shifts"), QStringLiteral("班")},
        {P::Toolbar, QStringLiteral("Container3"), QStringLiteral("tb02.png"), QStringLiteral("sales"), false, kAdmin,
         QStringLiteral("員工"), QStringLiteral("Employees"), QStringLiteral("員")},
        {P::Toolbar, QStringLiteral("Container4"), QStringLiteral("tb03.png"), QStringLiteral("impfile"), false, kAdmin,
         QStringLiteral("匯入"), QStringLiteral("Import"), QStringLiteral("匯")},
        {P::Toolbar, QStringLiteral("Container5"), QStringLiteral("tb04.png"), QStringLiteral("dayin"), false, kAdmin,
         QStringLiteral("出勤"), QStringLiteral("Attendance"), QStringLiteral("勤")},
        {P::Toolbar, QStringLiteral("Container6"), QStringLiteral("tb05.png"), QStringLiteral("psalday"), false, kAll,
         QStringLiteral("查詢"), QStringLiteral("Detail"), QStringLiteral("查")},
        {P::Toolbar, QStringLiteral("Container7"), QStringLiteral("tb08.png"), QStringLiteral("advmark"), false,
         kAdmin | kUser, QStringLiteral("進階設定"), QStringLiteral("Advanced"), QStringLiteral("進")},
        {P::Toolbar, QStringLiteral("Container8"), QStringLiteral("tb09.png"), QStringLiteral("ebook"), true, kAll,
         QStringLiteral("操作手冊"), QStringLiteral("Manual"), QStringLiteral("冊")},
        {P::Toolbar, QStringLiteral("Container11"), QStringLiteral("tb10.png"), QStringLiteral("autondx"), false, kAdmin,
         QStringLiteral("資料維護"), QStringLiteral("Upkeep"), QStringLiteral("維")},
        {P::Toolbar, QStringLiteral("Container1"), QStringLiteral("tbtn05.png"), QString(), false, kAll,
         QStringLiteral("離開"), QStringLiteral("Exit"), QStringLiteral("離")},
    };
    return icons;
}

// The place is part of the search because object names repeat: "Image5" leads to `psalday` in the
// menu panel and to `settitle` in the top bar. An unknown name gives null, so the result needs a
// test before use.
const MenuIcon* findIcon(IconPlace place, const QString& object)
{
    for (const MenuIcon& icon : menuIcons())
        if (icon.place == place && icon.object.compare(object, Qt::CaseInsensitive) == 0)
            return &icon;
    return nullptr;
}

IconAnswer iconAnswer(const MenuIcon& icon)
{
    IconAnswer a;
    const int level = int(globals().number(QStringLiteral("_xPassok")));
    // Level and bit have to agree: `pdaycard` carries 3 and passes at levels 1 and 2, while
    // `sales` carries 1, so level 2 is refused there. At level 0 neither pair fits, which leaves
    // only the first two conditions.
    const bool admitted = icon.levels == kAll || kv::runtime::getmark(40, 1) == u'0'
        || (level == 1 && (icon.levels & kAdmin)) || (level == 2 && (icon.levels & kUser));
    if (!admitted) {
        a.refusal = level == 0
            ? kv::runtime::localText(QStringLiteral("S 請先登入!"), QStringLiteral("S Please log in first!"))
            : kv::runtime::localText(QStringLiteral("S 權限不足,無法使用此功能!"),
                                     QStringLiteral("S You have no right to use this function!"));
        return a;
    }
    // A leaving icon has no form, so it comes back with open false and an empty refusal. A caller
    // has to look at the refusal as well to tell leaving from being turned away.
    a.open = !icon.form.isEmpty();
    a.form = icon.form;
    // The table names only `witem`, so the shift icons of the menu and of the toolbar both get
    // their window swapped here, after the level test on the row itself.
    if (a.form == u"witem" && kv::runtime::get2mark(2, 1) != u'0')
        a.form = QStringLiteral("witem2");
    if (icon.captionArg)
        a.args = {menuCaption()};
    return a;
}

void FunsiLogic::load()
{
    Globals& g = globals();
    g.declare(QStringLiteral("nCount"), Value::number(0));
    for (int i = 1; i <= 4; ++i)
        g.declare(QStringLiteral("_xCallids%1").arg(i), Value::number(0));
}

void FunsiLogic::place(int top, int left)
{
    Globals& g = globals();
    // Rounds to the given decimals and stores the number with that same count of decimals.
    auto slot = [&](const QString& name, double v, int decimals) {
        g.assign(name, Value::number(kv::db::roundHalfAway(v, decimals), decimals), Scope::Global);
    };
    slot(QStringLiteral("_xTop1"), top, 0);
    slot(QStringLiteral("_xLeft1"), left, 0);
    // With top 100 and left 50, `_xTop2` is 130 / 8 = 16.25, `_xLeft2` 6.25, `_xTop3` 135 / 8 =
    // 16.875 rounded to 16.88, and `_xLeft3` 400 / 8 = 50. The divisor is 8.0 because an integer
    // division would drop the fraction before the rounding.
    slot(QStringLiteral("_xTop2"), (top + 30) / 8.0, 2);
    slot(QStringLiteral("_xLeft2"), left / 8.0, 2);
    slot(QStringLiteral("_xTop3"), (top + 35) / 8.0, 2);
    slot(QStringLiteral("_xLeft3"), (left + 350) / 8.0, 2);
    slot(QStringLiteral("_xTop4"), top + 3.6, 1);
    slot(QStringLiteral("_xLeft4"), 0.5, 1);
}

bool FunsiLogic::loginPanel() const
{
    // The same "0" that makes iconAnswer pass over the levels; the two tests have to change
    // together.
    return kv::runtime::getmark(40, 1) != u'0';
}

void FunsiLogic::enterLoginPanel()
{
    globals().assign(QStringLiteral("_xPassok"), Value::number(0), Scope::Global);
}

void FunsiLogic::loggedIn(int level)
{
    globals().assign(QStringLiteral("_xPassok"), Value::number(level), Scope::Global);
}

bool FunsiLogic::askBackup()
{
    // Set before the mark is read, so it is false on both ways out even when no question is asked.
    globals().assign(QStringLiteral("lReadok"), Value::logical(false), Scope::Working);
    if (kv::runtime::get2mark(1, 1) != u'1')
        return false;
    globals().assign(QStringLiteral("nChoice"), Value::number(0), Scope::Working);
    // The question has no English form of its own.
    return kv::runtime::msgbox(QStringLiteral("Y 離開系統是否進行備份(Y/N)?")) == kv::runtime::AnswerYes;
}

void FunsiLogic::exitFromMenu()
{
    // After a No, or without a question, `_xBackmk` keeps its value; it is not set back to 0.
    if (askBackup())
        globals().assign(QStringLiteral("_xBackmk"), Value::number(1), Scope::Global);
}

bool FunsiLogic::cancelLogin()
{
    // The && keeps `backup7` from opening without a Yes. A form that returns an invalid QVariant
    // counts as false.
    return askBackup() && kv::runtime::doForm(QStringLiteral("backup7")).toBool();
}

} // namespace kv::shell
