// shell/setmark.cpp
#include "shell/setmark.h"

#include "shell/counterbox.h"
#include "shell/formatlist.h"
#include "shell/programadjust.h"
#include "shell/setmarkmodel.h"

#include "framework/entrycontrols.h"
#include "framework/plaincontrols.h"
#include "framework/stdpage.h"
#include "framework/stextbox.h"

#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using kv::runtime::localText;

namespace kv::shell {

namespace {

// Builds the general settings window: five tab pages whose boxes stand for the entries of
// setmarkControls(), plus a counter box that is not in that list. The constructor lays the pages
// out, initControls loads the stored positions into the boxes, and save hands what the boxes hold
// to saveSetmark. A key given to make, such as "Page3.Stextbox12", has to name an entry of the
// list, which is how layout, loading and storing meet. The counter goes its own way: OpenTables
// opens its row, initControls shows it, and writeCounter runs when the box or the window is left.
QLabel* section(QWidget* page, const QString& chinese, const QString& english)
{
    auto* l = new kv::framework::slabel(page, QStringLiteral("Slabel"));
    l->setText(localText(chinese, english));
    // The label's font is changed on a copy and set back; setting bold on the copy alone would
    // leave the label as it was.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

setmark::setmark()
    : SettingsWindow(QStringLiteral("setmark"), setmarkCaption(), setmarkControls())
{
    setPrivateSession(true);
    // The lookup goes by name, and buildFormatPage later names its own button "Scmdbtn1" as well.
    // It therefore has to run before the pages are built, while only the OK button can match.
    if (auto* ok = form1()->findChild<QPushButton*>(QStringLiteral("Scmdbtn1")))
        ok->setText(localText(QStringLiteral("確定"), QStringLiteral("OK")));
    // Each builder asks for its page by number and then takes the widget at that number minus one,
    // so page 3 is pages()->widget(2). Keep the calls in number order, or a builder would put its
    // labels on another page's widget.
    buildGeneralPage();
    buildTimePage();
    buildFormatPage();
    buildAbnormalPage();
    buildNumberPage();
}

// The counter row is a member, so it is destroyed before the SettingsWindow part whose session it
// was opened on.
setmark::~setmark() = default;

void setmark::buildGeneralPage()
{
    QGridLayout* g = page(1, QStringLiteral("一般設定"), QStringLiteral("General"));
    QWidget* p = pages()->widget(0);
    // r is the grid row being filled. The last widget of a line carries the r++, so a widget added
    // after it lands on the next line; when a line gets another widget at its end, the r++ has to
    // move to that one.
    int r = 0;
    g->addWidget(section(p, QStringLiteral("基本參數設定"), QStringLiteral("Basic settings")), r++, 0, 1, 4);
    g->addWidget(label(p, QStringLiteral("[01]日期型態"), QStringLiteral("[01]Date type")), r, 0);
    // The order of the texts is the stored value: markFromOption writes the option number minus
    // one, so the third choice, "年月日", is stored as "2" at position 31. Add new choices at the
    // end, keep both languages in step, and raise the option count in makeControls, or
    // optionFromMark will load the new choice as none.
    g->addWidget(make(QStringLiteral("Page1.Opkey1"), {QStringLiteral("台灣年"), QStringLiteral("月日年"), QStringLiteral("年月日"), QStringLiteral("日月年")},
                      {QStringLiteral("ROC year"), QStringLiteral("M/D/Y"), QStringLiteral("Y/M/D"), QStringLiteral("D/M/Y")}),
                 r++, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("[02]暫存目錄"), QStringLiteral("[02]Temporary folder")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Stextbox1")), r++, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("[02]備份磁碟"), QStringLiteral("[02]Backup drive")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Stextbox12")), r, 1);
    g->addWidget(label(p, QStringLiteral("[例如 C ]"), QStringLiteral("[e.g. C ]")), r++, 2);
    g->addWidget(label(p, QStringLiteral("備份目錄"), QStringLiteral("Backup folder")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Stextbox13")), r, 1);
    g->addWidget(label(p, QStringLiteral("[例如 KV_BACK]"), QStringLiteral("[e.g. KV_BACK]")), r++, 2);
    g->addWidget(label(p, QStringLiteral("結束系統時是否詢問備份"), QStringLiteral("Ask for a backup when leaving")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Opkey3"), {QStringLiteral("否"), QStringLiteral("是")}, {QStringLiteral("No"), QStringLiteral("Yes")}),
                 r++, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("[03]版面設定"), QStringLiteral("[03]Layout")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Opkey4"), {QStringLiteral("放大置中"), QStringLiteral("自行定位")},
                      {QStringLiteral("Maximised, centred"), QStringLiteral("Fixed places")}),
                 r++, 1, 1, 3);

    g->addWidget(section(p, QStringLiteral("小數參數設定"), QStringLiteral("Decimals")), r++, 0, 1, 4);
    g->addWidget(label(p, QStringLiteral("[01]數量小數"), QStringLiteral("[01]Hour decimals")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Spin1")), r, 1);
    // The range in this label is typed by hand; the one that counts on loading is the spin entry
    // in makeControls. With its range of 4, a stored 7 is shown as 4.
    g->addWidget(label(p, QStringLiteral("位(0..4)"), QStringLiteral("places (0..4)")), r++, 2);
    g->addWidget(label(p, QStringLiteral("[02](天)小數設定"), QStringLiteral("[02]Day decimals")), r, 0);
    g->addWidget(make(QStringLiteral("Page1.Spin4")), r, 1);
    g->addWidget(label(p, QStringLiteral("位(0..3)"), QStringLiteral("places (0..3)")), r++, 2);

    // The operation and rights sections stand in a second column, so that the page (the
    // tallest of the window) fits the fixed layout's 728 pixels below its top of 70.
    constexpr int o = 4;
    g->setColumnMinimumWidth(3, 24);
    // Back to the top row: the left half fills columns 0 to 3 and this half columns 4 to 7, so
    // both use the same rows without sharing a cell.
    r = 0;
    g->addWidget(section(p, QStringLiteral("操作參數設定"), QStringLiteral("Operation")), r++, o, 1, 4);
    g->addWidget(label(p, QStringLiteral("[01]異動記錄"), QStringLiteral("[01]Change log")), r, o);
    g->addWidget(make(QStringLiteral("Page1.Opkey7"), {QStringLiteral("不使用"), QStringLiteral("啟動記錄")},
                      {QStringLiteral("Off"), QStringLiteral("Log changes")}),
                 r++, o + 1, 1, 3);

    g->addWidget(section(p, QStringLiteral("權限參數設定"), QStringLiteral("Rights")), r++, o, 1, 4);
    g->addWidget(label(p, QStringLiteral("[01]密碼檢查"), QStringLiteral("[01]Password check")), r, o);
    g->addWidget(make(QStringLiteral("Page1.Opkey2"), {QStringLiteral("不使用"), QStringLiteral("啟動密碼")},
                      {QStringLiteral("Off"), QStringLiteral("Log in")}),
                 r++, o + 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("[02]帳號設定"), QStringLiteral("[02]Accounts")), r++, o);
    // The numbers in the keys do not follow the order on the screen: the user account is Stextbox5
    // (position 298) and its password Stextbox4 (position 308). Swapping the keys to make them run
    // in order would store each text in the other's place. The lengths in the hints repeat the 10
    // and 20 of makeControls and have to change with them.
    const struct
    {
        const char* key;
        const char16_t* chinese;
        const char* english;
        const char16_t* hint;
        const char* englishHint;
    } accounts[] = {
        {"Page1.Stextbox2", u"管理者登入帳號", "Administrator account", u"(最長10個字元)", "(10 characters at most)"},
        {"Page1.Stextbox3", u"管理者登入密碼", "Administrator password", u"(最長20個字元)", "(20 characters at most)"},
        {"Page1.Stextbox5", u"一般使用者登入帳號", "User account", u"(最長10個字元)", "(10 characters at most)"},
        {"Page1.Stextbox4", u"一般使用者登入密碼", "User password", u"(最長20個字元)", "(20 characters at most)"},
    };
    for (const auto& a : accounts) {
        g->addWidget(label(p, QString::fromUtf16(a.chinese), QString::fromLatin1(a.english)), r, o);
        g->addWidget(make(QString::fromLatin1(a.key)), r, o + 1);
        g->addWidget(label(p, QString::fromUtf16(a.hint), QString::fromLatin1(a.englishHint)), r++, o + 2);
    }
}

void setmark::buildTimePage()
{
    QGridLayout* g = page(2, QStringLiteral("時段設定"), QStringLiteral("Times"));
    QWidget* p = pages()->widget(1);
    int r = 0;
    g->addWidget(section(p, QStringLiteral("時段參數設定"), QStringLiteral("Time settings")), r++, 0, 1, 5);
    g->addWidget(label(p, QStringLiteral("[1]班別型態"), QStringLiteral("[1]Shift model")), r, 0);
    g->addWidget(make(QStringLiteral("Page2.Opkey1"), {QStringLiteral("班別制"), QStringLiteral("班次制")},
                      {QStringLiteral("One shift a day"), QStringLiteral("Time slots")}),
                 r, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("(班次制:匯入依刷卡順序)"), QStringLiteral("(slots: imported in punch order)")), r++, 4);
    // The three slot boxes are kept but never shown.
    QLabel* slotLabel = label(p, QStringLiteral("[2]上班時段:"), QStringLiteral("[2]Working slots:"));
    QLabel* slotNote = label(p, QStringLiteral("(採班次制)"), QStringLiteral("(time slots)"));
    slotLabel->hide();
    slotNote->hide();
    // The boxes still have to exist although nobody sees them: positions 3 to 5 of mark "2" are in
    // the control list, and storeSettings writes "0" for a check box whose value is missing, which
    // would wipe a stored "1".
    for (int i = 1; i <= 3; ++i)
        make(QStringLiteral("Page2.Chkbox%1").arg(i), {QStringLiteral("班次%1").arg(i)}, {QStringLiteral("Slot %1").arg(i)})->hide();
    g->addWidget(label(p, QStringLiteral("[2]匯入時段判斷重複刷卡"), QStringLiteral("[2]Repeated punches within")), r, 0);
    g->addWidget(make(QStringLiteral("Page2.Stextbox1")), r, 1);
    g->addWidget(label(p, QStringLiteral("分鐘內排除(採班次制)"), QStringLiteral("minutes are left out (time slots)")), r++, 2, 1, 3);
    g->addWidget(label(p, QStringLiteral("[3]試算規則:一天上班"), QStringLiteral("[3]Trial rule: a day of")), r, 0);
    g->addWidget(make(QStringLiteral("Page2.Stextbox2")), r, 1);
    g->addWidget(label(p, QStringLiteral("小時,加班"), QStringLiteral("hours, overtime")), r, 2);
    g->addWidget(make(QStringLiteral("Page2.Stextbox3")), r, 3);
    g->addWidget(label(p, QStringLiteral("小時計算"), QStringLiteral("hours")), r++, 4);
    g->addWidget(label(p, QStringLiteral("[4]出勤統計採下班時段次數統計呈現時(輸入格式範圍0001~2359)"),
                       QStringLiteral("[4]Off-duty windows of the attendance statistics (0001~2359)")),
                 r++, 0, 1, 5);
    // Each window takes two neighbouring boxes, "from" with an even number and "to" with the next
    // odd one: n = 0 gives Stextbox4 and Stextbox5, n = 4 gives Stextbox12 and Stextbox13. The
    // loop at the end of makeControls counts the same ten names, so both loops change together.
    for (int n = 0; n < 5; ++n) {
        g->addWidget(label(p, QStringLiteral("下班時段%1").arg(n + 1), QStringLiteral("Off duty %1").arg(n + 1)), r, 0);
        g->addWidget(make(QStringLiteral("Page2.Stextbox%1").arg(4 + 2 * n)), r, 1);
        g->addWidget(label(p, QStringLiteral("至"), QStringLiteral("to")), r, 2);
        g->addWidget(make(QStringLiteral("Page2.Stextbox%1").arg(5 + 2 * n)), r++, 3);
    }
}

void setmark::buildFormatPage()
{
    QGridLayout* g = page(3, QStringLiteral("刷卡設定(一)"), QStringLiteral("Clock files (1)"));
    QWidget* p = pages()->widget(2);
    int r = 0;
    g->addWidget(section(p, QStringLiteral("刷卡記錄格式"), QStringLiteral("Clock file format")), r++, 0, 1, 5);
    g->addWidget(label(p, QStringLiteral("匯入格式採"), QStringLiteral("Import format")), r, 0);
    g->addWidget(make(QStringLiteral("Page3.Opkey1"), {QStringLiteral("自訂格式(TXT)"), QStringLiteral("特殊格式")},
                      {QStringLiteral("Custom (TXT)"), QStringLiteral("Special")}),
                 r, 1, 1, 2);
    auto* adjust = new kv::framework::scmdbtn(p, QStringLiteral("Scmdbtn1"));
    adjust->setText(localText(QStringLiteral("程式調整"), QStringLiteral("Adjust program")));
    connect(adjust, &QPushButton::clicked, this, [] { adjustImportProgram(); });
    g->addWidget(adjust, r++, 3);
    g->addWidget(label(p, QStringLiteral("匯入格式"), QStringLiteral("Format")), r, 0);
    // The cast is unchecked, so the entry "Page3.Combo1" has to stay of the kind that make turns
    // into a combo. It also has to be editable, because the connection to its lineEdit() below
    // needs one.
    auto* list = static_cast<kv::framework::combo*>(make(QStringLiteral("Page3.Combo1")));
    g->addWidget(list, r, 1);
    // Form1Init and formatChanged use this button without a null test, so the page has to be built
    // before either of them runs.
    composite_ = new kv::framework::scmdbtn(p, QStringLiteral("Scmdbtn2"));
    composite_->setText(QStringLiteral("..."));
    connect(composite_, &QPushButton::clicked, this, [] { kv::runtime::doForm(QStringLiteral("setimport")); });
    g->addWidget(composite_, r++, 2);
    // Both signals come only from the user, one for picking an entry and one for typing. Filling
    // the combo from the program emits neither, so loading the stored settings does not overwrite
    // the card length, zero fill and switch that were loaded with them.
    connect(list, &QComboBox::textActivated, this, &setmark::formatChanged);
    connect(list->lineEdit(), &QLineEdit::textEdited, this, &setmark::formatChanged);

    g->addWidget(section(p, QStringLiteral("自訂格式"), QStringLiteral("Custom format")), r++, 0, 1, 5);
    g->addWidget(label(p, QStringLiteral("起始位置"), QStringLiteral("Start")), r, 1);
    g->addWidget(label(p, QStringLiteral("取幾位數"), QStringLiteral("Length")), r++, 2);
    // start and length are the numbers of the Stextbox controls, not positions in the clock file.
    // The year row, for example, uses Stextbox2 for its start (stored at 50) and Stextbox8 for its
    // length (stored at 62).
    const struct
    {
        const char16_t* chinese;
        const char* english;
        int start;
        int length; // 0: the length column reads "固定取二碼"
    } rows[] = {{u"卡號", "Card", 1, 7}, {u"年", "Year", 2, 8}, {u"月", "Month", 3, 0}, {u"日", "Day", 4, 0},
                {u"時", "Hour", 5, 0},   {u"分", "Minute", 6, 0}, {u"狀態", "Status", 10, 11}};
    for (const auto& row : rows) {
        g->addWidget(label(p, QString::fromUtf16(row.chinese), QString::fromLatin1(row.english)), r, 0);
        g->addWidget(make(QStringLiteral("Page3.Stextbox%1").arg(row.start)), r, 1);
        // Only card, year and status have a length box. For month, day, hour and minute there is
        // no entry to store, so a label takes the cell.
        if (row.length)
            g->addWidget(make(QStringLiteral("Page3.Stextbox%1").arg(row.length)), r, 2);
        else
            g->addWidget(label(p, QStringLiteral("固定取二碼"), QStringLiteral("always two")), r, 2);
        // Start box 2 is the year row, the only one with a note in the columns behind it.
        if (row.start == 2)
            g->addWidget(label(p, QStringLiteral("(年只可取兩位或四位數值)"), QStringLiteral("(a year has two or four digits)")), r, 3, 1, 2);
        ++r;
    }
    g->addWidget(make(QStringLiteral("Page3.Opkey3"), {QStringLiteral("民國年"), QStringLiteral("西元年")},
                      {QStringLiteral("ROC year"), QStringLiteral("Gregorian year")}),
                 r++, 1, 1, 3);
    g->addWidget(make(QStringLiteral("Page3.Chkbox1"), {QStringLiteral("刪除第一筆資料")}, {QStringLiteral("Drop the first line")}),
                 r, 1, 1, 2);
    g->addWidget(label(p, QStringLiteral("(TXT檔第一列為欄位說明時需打勾)"), QStringLiteral("(tick when the first line is a heading)")),
                 r++, 3, 1, 2);
    g->addWidget(label(p, QStringLiteral("匯入卡號長度為"), QStringLiteral("Card numbers of")), r, 0);
    g->addWidget(make(QStringLiteral("Page3.Stextbox9")), r, 1);
    g->addWidget(label(p, QStringLiteral("碼，是否自動補零"), QStringLiteral("characters; fill with zeros")), r, 2);
    g->addWidget(make(QStringLiteral("Page3.Opkey2"), {QStringLiteral("否"), QStringLiteral("是")}, {QStringLiteral("No"), QStringLiteral("Yes")}),
                 r++, 3, 1, 2);
    g->addWidget(label(p, QStringLiteral("啟動符號"), QStringLiteral("Switch")), r, 0);
    g->addWidget(make(QStringLiteral("Page3.Stextbox12")), r, 1);
    g->addWidget(label(p, QStringLiteral("，[!]表示啟動。"), QStringLiteral(", [!] switches it on.")), r++, 2, 1, 3);
    g->addWidget(label(p, QStringLiteral("匯入時是否自動排除最後一筆日期+時間以前的資料"),
                       QStringLiteral("Leave out records not later than the last one imported")),
                 r, 0, 1, 3);
    g->addWidget(make(QStringLiteral("Page3.Opkey4"), {QStringLiteral("否"), QStringLiteral("是")}, {QStringLiteral("No"), QStringLiteral("Yes")}),
                 r++, 3, 1, 2);
}

void setmark::buildAbnormalPage()
{
    QGridLayout* g = page(4, QStringLiteral("刷卡設定(二)"), QStringLiteral("Clock files (2)"));
    QWidget* p = pages()->widget(3);
    int r = 0;
    g->addWidget(section(p, QStringLiteral("刷卡異常設定"), QStringLiteral("Abnormal punches")), r++, 0, 1, 3);
    g->addWidget(label(p, QStringLiteral("刷卡異常時資料匯入處理方式"), QStringLiteral("A day with one usable punch")), r, 0);
    g->addWidget(make(QStringLiteral("Page4.Opkey8"), {QStringLiteral("異常不匯入"), QStringLiteral("異常時填空白"), QStringLiteral("異常匯入時間")},
                      {QStringLiteral("Not imported"), QStringLiteral("Missing time blank"), QStringLiteral("Time below")}),
                 r++, 1, 1, 2);
    g->addWidget(label(p, QStringLiteral("(※採班別制時，才需處理刷卡異常；若採班次制時，刷卡異常時，一律填空白。)"),
                       QStringLiteral("(Only the one-shift model needs this; under time slots a missing punch is always blank.)")),
                 r++, 0, 1, 3);
    auto* time = static_cast<QLineEdit*>(make(QStringLiteral("Page4.Stextbox10")));
    // The mask allows up to four characters other than blanks and requires none, so the box can be
    // left empty; four is also the length stored at position 330.
    time->setInputMask(QStringLiteral("xxxx"));
    g->addWidget(time, r, 1);
    g->addWidget(label(p, QStringLiteral("(設定時間不可為：2400、0000)"), QStringLiteral("(not 2400 or 0000)")), r++, 2);
}

void setmark::buildNumberPage()
{
    QGridLayout* g = page(5, QStringLiteral("單號設定"), QStringLiteral("Numbers"));
    QWidget* p = pages()->widget(4);
    g->addWidget(label(p, QStringLiteral("單號名稱"), QStringLiteral("Document")), 0, 0);
    g->addWidget(label(p, QStringLiteral("功能選擇"), QStringLiteral("Numbering")), 0, 1);
    g->addWidget(label(p, QStringLiteral("起始字元"), QStringLiteral("Prefix")), 0, 2);
    g->addWidget(label(p, QStringLiteral("目前編號"), QStringLiteral("Current number")), 0, 3);
    g->addWidget(label(p, QStringLiteral("[01]出勤單號"), QStringLiteral("[01]Attendance")), 1, 0);
    g->addWidget(make(QStringLiteral("Page5.Opkey1"), {QStringLiteral("流水號"), QStringLiteral("自定")},
                      {QStringLiteral("Serial"), QStringLiteral("Typed")}),
                 1, 1);
    g->addWidget(make(QStringLiteral("Page5.Stextbox1")), 1, 2);
    // This box has no entry in setmarkControls(), so OK does not store it with the other values.
    // The callback hands it to writeCounter, which works on the counter row instead.
    counterBox_ = counterNumberBox(p, [this] { writeCounter(); });
    g->addWidget(counterBox_, 1, 3);
}

void setmark::OpenTables()
{
    // The row uses the window's own session and has to be open before initControls, which shows
    // its number, and Form1Init, which may add the missing row.
    counter_ = openCounterRow(session(), QStringLiteral("dayseqno"));
}

void setmark::initControls()
{
    SettingsWindow::initControls();
    // Loading reads the marks and path globals in memory, not the boxes, so it can run as soon as
    // the controls exist.
    const SettingValues values = loadSettings(setmarkControls());
    showValues(values);
    // The text shown is kept as the reference for writeCounter, which compares the box with it
    // later. Showing the counter anew without renewing counterShown_ would make an untouched box
    // look edited.
    counterShown_ = showCounter(counter_.get(), counterBox_);
}

void setmark::Form1Init()
{
    SettingsWindow::Form1Init();
    QString error;
    // The tests run from left to right, so the row is asked only when it exists and is open. A
    // false result with an empty error text stays silent; a message appears only when there is
    // something to tell.
    if (counter_ && counter_->isOpen() && !counter_->addRowWhenEmpty(&error) && !error.isEmpty())
        kv::runtime::msgbox(u'W' + error);
    // The first state of the button comes from the stored format code, two characters at position
    // 67 of the second mark; only "CB" shows it. From then on formatChanged decides, following
    // what the user enters.
    composite_->setVisible(kv::runtime::get2mark(67, 2) == u"CB");
}

void setmark::formatChanged(const QString& entry)
{
    // The three controls are used without a null test, so their keys have to stay in step with
    // buildFormatPage and keep their control types.
    auto* mark = qobject_cast<QLineEdit*>(control(QStringLiteral("Page3.Stextbox12")));
    auto* length = qobject_cast<QLineEdit*>(control(QStringLiteral("Page3.Stextbox9")));
    auto* zero = qobject_cast<kv::framework::opkey*>(control(QStringLiteral("Page3.Opkey2")));
    // isHidden tells whether the button itself was hidden. isVisible would also be false while
    // another page is in front, and the rule would then start from a wrong state.
    CardFill now{mark->text(), length->text(), zero->value(), !composite_->isHidden()};
    // The qualified name is needed: a plain formatChanged would find this method and not the
    // function that works out the new state. That function gets the present state and gives back
    // all four parts, so the lines below set each of them without asking what changed.
    const CardFill next = kv::shell::formatChanged(entry, now);
    mark->setText(next.enableMark);
    length->setText(next.cardLength);
    zero->setValue(next.zeroFill);
    composite_->setVisible(next.showComposite);
}

void setmark::writeCounter()
{
    // Both ways out of the box end here, the box's own callback and leaving(), so the comparison
    // with counterShown_ stands in one place.
    writeCounterBox(counter_.get(), counterBox_, counterShown_);
}

void setmark::leaving()
{
    // Closing the window leaves the box too, whether or not its own leaving has run yet.
    writeCounter();
}

bool setmark::save()
{
    // The result decides whether the window may close: false, after a failed write of the settings
    // file, keeps it open with the entries still in the boxes.
    return saveSetmark(session(), values());
}

} // namespace kv::shell
