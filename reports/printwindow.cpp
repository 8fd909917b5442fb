// reports/printwindow.cpp
#include "reports/printwindow.h"

#include "reports/decimals.h"
#include "reports/departments.h"
#include "reports/handover.h"
#include "reports/worktable.h"

#include "dialogs/dialogpictures.h"
#include "dialogs/listtable.h"

#include "framework/aids.h"
#include "framework/boxvalue.h"
#include "framework/lookup.h"
#include "framework/pchoice.h"
#include "framework/prtseter.h"
#include "framework/textbox.h"
#include "framework/touch.h"

#include "runtime/globals.h"
#include "runtime/init.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"
#include "runtime/sysmark.h"
#include "runtime/uiservice.h"

#include "platform/db/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

using kv::db::Value;
using kv::db::ValueKind;
using kv::runtime::localText;

namespace kv::reports {

namespace {

// What is known of one picture: its file name, the caption in two languages and the style's
// drawing used when no image can be loaded.
struct PictureKind
{
    const char* file;
    const char* chinese;
    const char* english;
    QStyle::StandardPixmap drawn;
};

// Rows are found by file name, so their order has no meaning. Empty captions, as for the calendar,
// give a button with an icon alone. SP_CustomBase in the print row is a marker for the framework's
// printer icon, not a drawing of the style.
const PictureKind kPictures[] = {
    {"readbtn.jpg", "資料代入", "Query", QStyle::SP_BrowserReload},
    {"clearbtn.jpg", "清除", "Clear", QStyle::SP_DialogResetButton},
    {"ptop.jpg", "最前", "Top", QStyle::SP_MediaSkipBackward},
    {"ppageup.jpg", "上頁", "Page up", QStyle::SP_MediaSeekBackward},
    {"ppagedown.jpg", "下頁", "Page down", QStyle::SP_MediaSeekForward},
    {"pend.jpg", "最後", "Bottom", QStyle::SP_MediaSkipForward},
    {"prtbtn.jpg", "列印", "Print", QStyle::SP_CustomBase},
    {"prvbtn.jpg", "預視", "Preview", QStyle::SP_FileDialogContentsView},
    {"trsbtn.jpg", "報表轉檔", "Convert", QStyle::SP_DialogSaveButton},
    {"prtsetbtn.jpg", "印表機設定", "Print Set", QStyle::SP_FileDialogDetailedView},
    {"exportbtn.jpg", "資料匯出", "Export", QStyle::SP_ArrowRight},
    {"exitbtn.jpg", "結束離開", "Exit", QStyle::SP_DialogCloseButton},
    {"closebtn.jpg", "關閉", "Close", QStyle::SP_TitleBarCloseButton},
    {"showbtn.jpg", "程式調整", "Modify", QStyle::SP_FileDialogInfoView},
    {"keyboard.jpg", "鍵盤", "Keyboard", QStyle::SP_ComputerIcon},
    {"helpbtn.jpg", "說明", "Help", QStyle::SP_DialogHelpButton},
    {"calendar.png", "", "", QStyle::SP_FileDialogListView},
    {"search2.png", "", "", QStyle::SP_FileDialogStart},
};

// Compares without regard to case, so "PTOP.JPG" finds the row of "ptop.jpg". An unknown file
// gives null, which callers have to allow for.
const PictureKind* pictureKind(const QString& file)
{
    for (const PictureKind& k : kPictures)
        if (file.compare(QLatin1String(k.file), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// A date with time counts as "D" and an integer as "N"; every remaining kind falls to "C".
QString typeLetter(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Date:
    case ValueKind::DateTime: return QStringLiteral("D");
    case ValueKind::Number:
    case ValueKind::Integer: return QStringLiteral("N");
    default: return QStringLiteral("C");
    }
}

// The name a box's pictures are called after: the labelled box's own ("fgetkey1") for its
// `Text1`, else the box's.
QString ownerName(const QWidget* box)
{
    // A box called Text1 that has no parent keeps that name.
    if (box->objectName().compare(QStringLiteral("Text1"), Qt::CaseInsensitive) == 0 && box->parentWidget())
        return box->parentWidget()->objectName();
    return box->objectName();
}

} // namespace

// The name is what PrintWindow::picture() later searches for. An unknown file is no error: the
// button is still made, with a general file icon.
ReportPicture::ReportPicture(const QString& name, const QString& file, const QString& caption, QWidget* parent)
    : QToolButton(parent), file_(file)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    const QSize size(28, 28);
    QImage image = kv::dialogs::dialogPicture(file, size);
    const PictureKind* kind = pictureKind(file);
    // The order of the tests matters: a loaded image wins, then the marker for the printer is
    // caught, since it must not reach standardIcon() as if it were a drawing of the style.
    if (!image.isNull())
        setIcon(QIcon(QPixmap::fromImage(image)));
    else if (kind && kind->drawn == QStyle::SP_CustomBase)
        setIcon(kv::framework::printerIcon());
    else
        setIcon(style()->standardIcon(kind ? kind->drawn : QStyle::SP_FileIcon));
    setIconSize(size);
    // Without a caption the button keeps Qt's default style and shows the icon alone; the tooltip
    // is then empty too.
    if (!caption.isEmpty()) {
        setText(caption);
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    setToolTip(caption);
}

// Sets up what derived constructors rely on: the form's title, the keyboard properties and the
// panel. Derived classes add their boxes and bars to form1() afterwards.
PrintWindow::PrintWindow(const QString& name, const QString& caption) : stdforms(name)
{
    pcondflag = 3;
    // These three are filled by recordsFocus. They are declared before any box exists, and an
    // empty `pobjname` means that the keyboard has no target.
    declareProp(QStringLiteral("pobjname"), QString());
    declareProp(QStringLiteral("pobjlabel"), QString());
    declareProp(QStringLiteral("pdatatype"), QString());
    form1()->setObjectName(QStringLiteral("Form1"));
    form1()->setWindowTitle(caption);
    panel_ = new kv::framework::prtseter(form1());
    // The hook calls a method that is pure virtual here. That works because it runs when the panel
    // fires, by which time the derived window is constructed, and not during this constructor.
    panel_->runbtnClick = [this](int kind, int begin, int end, const QString& program) {
        runbtnClick(kind, begin, end, program);
    };
}

PrintWindow::~PrintWindow() = default;

// Searches the form at every depth and returns null when no picture has the name. Names are those
// given at creation, such as "prtbtn" from addPicture or "fgetkey1_search" from searchPicture.
ReportPicture* PrintWindow::picture(const QString& name) const
{
    return form1()->findChild<ReportPicture*>(name);
}

void PrintWindow::Load()
{
    pcondflag = 3;
    // A derived constructor can switch this off before loading, as psalday does. The decimals
    // below are set in both cases.
    if (loadType2_)
        kv::runtime::Init(2, &session());
    setDecimalPublics();
}

// Arguments given by the caller are dropped, and the base gets an empty list in their place.
void PrintWindow::Init(const QVariantList& args)
{
    Q_UNUSED(args);
    stdforms::Init({}); // every right
    kv::framework::Placement p;
    if (kv::runtime::getmark(328, 1) == u"1") {
        p.kind = kv::framework::Placement::At;
        p.at = QPointF(10, 70);
    } else {
        p.kind = kv::framework::Placement::Centred;
    }
    applyPlacement(p);
}

// The search goes through the whole form, so a window without an employee range, such as pdayflex,
// simply has nothing to set. An override has to call this method to keep the tips.
void PrintWindow::initControls()
{
    stdforms::initControls();
    const QString tip = QStringLiteral("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料");
    for (kv::framework::pchoice_w* range : form1()->findChildren<kv::framework::pchoice_w*>()) {
        range->xbeginno()->setToolTip(tip);
        range->xendno()->setToolTip(tip);
    }
}

ReportPicture* PrintWindow::addPicture(QBoxLayout* row, const QString& file, const std::function<void()>& action)
{
    const PictureKind* kind = pictureKind(file);
    // An unknown file and a row with an empty Chinese caption are treated alike: both give a
    // picture without text.
    const QString caption = kind && *kind->chinese
                                ? localText(QString::fromUtf8(kind->chinese), QString::fromUtf8(kind->english))
                                : QString();
    QString name = file;
    // The object name is the file name up to its first dot: "prtbtn.jpg" becomes "prtbtn". The
    // file name therefore has to contain a dot; without one, truncate() would get -1 and leave an
    // empty name.
    name.truncate(name.indexOf(u'.'));
    // A row not yet installed on a widget has no parent widget, so the form takes the button for
    // the time being.
    auto* p = new ReportPicture(name, file, caption, row->parentWidget() ? row->parentWidget() : form1());
    row->addWidget(p);
    // The action is copied into the handler, and an empty one makes the click do nothing.
    connect(p, &QToolButton::clicked, this, [action] {
        if (action)
            action();
    });
    return p;
}

// The heading stands at the left, and the stretch after it pushes the pictures to the right in the
// order of the list. The bar belongs to the form; the caller places it in a layout.
QWidget* PrintWindow::titleBar(const QString& heading, const QStringList& pictures)
{
    auto* bar = new QWidget(form1());
    bar->setObjectName(QStringLiteral("Container3"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    auto* title = new QLabel(heading, bar);
    title->setObjectName(QStringLiteral("Label1"));
    QFont big = title->font();
    // One and a half times the usual size, so a 10 point font becomes 15.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    row->addWidget(title);
    row->addStretch();
    for (const QString& file : pictures) {
        // A file that matches none of the names below keeps this empty action: its picture is
        // shown but does nothing when clicked.
        std::function<void()> action;
        if (file == u"showbtn.jpg")
            action = [this] { panel_->prgsetbtnClick(); };
        else if (file == u"keyboard.jpg")
            action = [this] { keyboardPicture(); };
        else if (file == u"helpbtn.jpg")
            action = [this] { kv::runtime::doForm(QStringLiteral("ebook"), {form1()->windowTitle()}); };
        else if (file == u"closebtn.jpg")
            action = [this] { panel_->exitbtnClick(); };
        addPicture(row, file, action);
    }
    return bar;
}

// beforeOutput runs ahead of printing, preview, conversion and export, so a window can prepare
// something for them. Printer setup and exit skip it, as they produce no output.
QWidget* PrintWindow::outputBar(const std::function<void()>& beforeOutput)
{
    auto* bar = new QWidget(form1());
    bar->setObjectName(QStringLiteral("Container2"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Turns a method of the panel into a click handler. The handlers live on after outputBar has
    // returned, so they hold copies of beforeOutput and of the method pointer, not references to
    // them.
    auto output = [this, beforeOutput](void (kv::framework::prtseter::*click)()) {
        return [this, beforeOutput, click] {
            if (beforeOutput)
                beforeOutput();
            (panel_->*click)();
        };
    };
    addPicture(row, QStringLiteral("prtbtn.jpg"), output(&kv::framework::prtseter::prtbtnClick));
    addPicture(row, QStringLiteral("prvbtn.jpg"), output(&kv::framework::prtseter::prvbtnClick));
    addPicture(row, QStringLiteral("trsbtn.jpg"), output(&kv::framework::prtseter::trsbtnClick));
    addPicture(row, QStringLiteral("prtsetbtn.jpg"), [this] { panel_->prtsetbtnClick(); });
    addPicture(row, QStringLiteral("exportbtn.jpg"), output(&kv::framework::prtseter::exportbtnClick));
    addPicture(row, QStringLiteral("exitbtn.jpg"), [this] { panel_->exitbtnClick(); });
    row->addStretch();
    return bar;
}

// Assigning the hook replaces one set earlier on the same box, so each box should be registered
// once. The path stored here is what keyboardPicture later resolves back to the box.
void PrintWindow::recordsFocus(kv::framework::TextBox* box, const QString& label)
{
    box->replaced.GotFocus = [this, box, label] {
        setProp(QStringLiteral("pobjname"), pathOf(box));
        setProp(QStringLiteral("pobjlabel"), label);
        // The letter comes from the value at the moment of focus, not from a fixed type of the
        // box.
        setProp(QStringLiteral("pdatatype"), typeLetter(box->value()));
    };
}

// The handler keeps the bare pointer, so the box has to live as long as the picture. The windows
// here meet this by making both under the same form.
ReportPicture* PrintWindow::calendarPicture(kv::framework::TextBox* box)
{
    auto* p = new ReportPicture(ownerName(box) + QStringLiteral("_calendar"), QStringLiteral("calendar.png"),
                                QString(), form1());
    connect(p, &QToolButton::clicked, this, [this, box] { kv::framework::dateButton(*this, box, false); });
    return p;
}

ReportPicture* PrintWindow::searchPicture(kv::framework::TextBox* box, const kv::framework::LookupSetup& setup,
                                          const std::function<void(const QString&)>& picked)
{
    auto* p = new ReportPicture(ownerName(box) + QStringLiteral("_search"), QStringLiteral("search2.png"), QString(),
                                form1());
    // The setup is copied when the picture is made, so a lookup attached to the box afterwards
    // would not reach it.
    const kv::framework::LookupSetup copy = setup;
    connect(p, &QToolButton::clicked, this, [box, copy, picked] {
        if (const auto answer = kv::framework::searchCode(box, copy, false)) {
            box->setBoxValue(Value::text(*answer));
            // Called after the box has its new value, so the callback can already read the box. It
            // does not run on a cancel.
            if (picked)
                picked(*answer);
        }
        box->setFocus(Qt::OtherFocusReason);
    });
    return p;
}

// Makes a temporary list, lets the form work on it as the selected table, and puts the earlier
// selection back before the answer is used.
void PrintWindow::pickDepartment(kv::framework::TextBox* box)
{
    WorkTable list(session());
    QString e;
    // Both early returns come before the selection is changed, so there is nothing to put back.
    switch (makeDepartmentList(list, &e)) {
    case DepartmentList::NoEmployees: kv::runtime::msgbox(QStringLiteral("S查無資料")); return;
    case DepartmentList::Failed: kv::runtime::msgbox(QStringLiteral("W") + e); return;
    case DepartmentList::Made: break;
    }
    // The pick form gets no argument. The list reaches it as the selected table, which is why the
    // current selection has to be remembered first.
    const QString before = session().selectedAlias();
    session().select(list.alias());
    const QString answer = kv::runtime::doForm(QStringLiteral("lookdept")).toString();
    // The answer is already held as a string, so the list can go before the box is filled.
    list.erase();
    // The alias is empty when no table was selected before; there is then nothing to select again.
    if (!before.isEmpty())
        session().select(before);
    // A blank answer leaves both the box and the focus as they were.
    if (!answer.trimmed().isEmpty()) {
        box->setBoxValue(Value::text(answer));
        box->setFocus(Qt::OtherFocusReason);
    }
}

// Both boxes start with an empty date here. A window that wants an end date writes it later, as
// pdayflex does in initControls. The focus hooks are set too, so callers need not register these
// boxes.
kv::framework::pchoice_x* PrintWindow::dateRange()
{
    auto* p = new kv::framework::pchoice_x(form1());
    p->setObjectName(QStringLiteral("pchoice_x1"));
    p->Slabel1()->setText(QStringLiteral("出勤期間 從"));
    p->xbeginno()->setValue(Value::date(QDate()));
    p->xendno()->setValue(Value::date(QDate()));
    recordsFocus(p->xbeginno(), QStringLiteral("出勤期間 從"));
    recordsFocus(p->xendno(), QStringLiteral("至"));
    return p;
}

// Both ends get the same employee lookup, and both are registered for the keyboard here, so
// callers need not do it.
kv::framework::pchoice_w* PrintWindow::employeeRange()
{
    auto* p = new kv::framework::pchoice_w(form1());
    p->setObjectName(QStringLiteral("pchoice_w1"));
    p->Slabel1()->setText(QStringLiteral("員工代號 從"));
    for (kv::framework::RangeCodeBox* b : {p->xbeginno(), p->xendno()})
        kv::framework::lookEmployees(*b);
    p->xendno()->pdispvalue = 2;
    recordsFocus(p->xbeginno(), QStringLiteral("員工代號 從"));
    recordsFocus(p->xendno(), QStringLiteral("至"));
    return p;
}

// The global is read at each call; nothing is kept in the window.
QDate PrintWindow::today() const
{
    return kv::runtime::globals().date(QStringLiteral("_xToday"));
}

void PrintWindow::keyboardPicture()
{
    const QString path = prop(QStringLiteral("pobjname")).toString();
    if (path.trimmed().isEmpty())
        return;
    // The cast also gives null when the path no longer resolves, so a missing object and one that
    // holds no value both end here quietly.
    auto* box = dynamic_cast<kv::framework::ValueBox*>(resolve(path));
    if (!box)
        return;
    const Value before = box->boxValue();
    // The variable has to exist before the form opens, since the keyboard's answer is read from it
    // afterwards. It starts as empty text, the result when the form is closed without Enter.
    kv::dialogs::CallerVariable lcRetvalue(QStringLiteral("lcRetvalue"), Value::text(QString()));
    {
        // The inner block ends the guard's life before the box is written, so the table selection
        // is restored by then.
        kv::framework::SelectionGuard keep(session());
        kv::runtime::doForm(QStringLiteral("kvkeyboard"), {kv::framework::toVariant(before)});
    }
    // Without Enter this is still the empty text from above. Its kind differs from that of a date
    // or a number, so the test below leaves such boxes alone, while a text box takes it.
    const Value answer = lcRetvalue.value();
    // Enter answers in the box's kind; a text box takes what came back, empty without Enter.
    if (before.isTextual() || answer.kind() == before.kind())
        box->setBoxValue(answer);
}

void PrintWindow::handOver(WorkTable& table, int kind, const QString& layout, int begin, int end,
                           const QString& exportProgram)
{
    // The full name is needed: a plain handOver would find this member, which hides the free
    // function of the same name.
    kv::reports::handOver(table, values_, kind, layout, begin, end, exportProgram);
}

} // namespace kv::reports
