// employees/sales.cpp
#include "employees/sales.h"

#include "employees/distinctlist.h"
#include "employees/employeerules.h"
#include "employees/fieldbinding.h"
#include "employees/padpicture.h"
#include "employees/photospg.h"
#include "employees/recordwindow.h"
#include "employees/recordwindowparts.h"

#include "dialogs/listtable.h"

#include "framework/aids.h"
#include "framework/boxvalue.h"
#include "framework/entrycontrols.h"
#include "framework/entryrules.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/plaincontrols.h"
#include "framework/stextbox.h"
#include "framework/textget.h"
#include "framework/touch.h"
#include "framework/touchbar.h"

#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/tempfile.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using kv::db::Value;
using kv::framework::TextBox;

namespace kv::employees {

namespace {

// The same name opens, binds and reselects the table, so these steps cannot drift apart.
const QString kTable = QStringLiteral("sales");

// Makes a label named after its column, "lbl_deptno" for "deptno", owned by `parent`.
kv::framework::slabel* caption(QWidget* parent, const QString& column, const QString& text)
{
    auto* l = new kv::framework::slabel(parent, QStringLiteral("lbl_") + column);
    l->setText(text);
    return l;
}

} // namespace

// Builds the window in dependent steps: the boxes are made and entered in `boxes_`, then bound to
// their columns, then the pictures, the menu and the touch bars are made, and the layout at the
// end finds boxes and pictures by name. The table is opened later, in OpenTables.
sales::sales() : stdforms(QStringLiteral("sales"))
{
    setPrivateSession(true);
    peoffile = kTable;
    // keyboardPicture reads this property to find the box it edits; while it is empty the keyboard
    // does not open.
    declareProp(QStringLiteral("pobjname"), QString());
    kv::framework::Form* form = form1();
    form->setWindowTitle(QStringLiteral("員工資料建立系統"));
    form->setWindowFlag(Qt::FramelessWindowHint, true);

    binding_ = new FieldBinding(*this, kTable, this);
    menu_ = new WindowMenu(form);
    pointer_ = new WindowPointer(form);

    // --- the boxes, in the order the focus takes them ------------------------------------
    key_ = recordKeyBox(form, QStringLiteral("員工代號"), QStringLiteral("seeksales"), kTable, QStringLiteral("salesno"),
                        QStringLiteral("salesn"));
    // `boxes_` maps a column to its text box and drives both the binding loop and box(). Its keys
    // must be lower case, because box() lowers the name it is asked for.
    boxes_.insert(QStringLiteral("salesno"), key_->Text1());

    name_ = recordNameBox(form, QStringLiteral("員工名稱"));
    boxes_.insert(QStringLiteral("salesname"), name_->Text1());

    shift_ = new kv::framework::fgetkey(form);
    shift_->setObjectName(QStringLiteral("fgetkey2"));
    shift_->Label1()->setText(QStringLiteral("班別代號"));
    kv::framework::lookShiftRules(*shift_);
    boxes_.insert(QStringLiteral("worktype"), shift_->Text1());

    // These columns have plain boxes without a label of their own, so the layout adds the
    // captions. A new text column needs its name here and a place in the layout; the binding
    // follows from the map.
    for (const char* c : {"incardno", "deptno", "startdate", "leftdate", "birthdate", "idno", "edu", "schoolname",
                          "spec1", "spec2", "spec3", "add2", "tel", "mobtel", "email", "attention", "relatn", "tel_att"})
        addBox(QString::fromLatin1(c));

    kclock_ = new kv::framework::chkbox(form, QStringLiteral("kclock"));
    kclock_->setText(QStringLiteral("上班刷卡"));
    marr_ = new kv::framework::chkbox(form, QStringLiteral("marr"));
    marr_->setText(QStringLiteral("已婚"));
    sex_ = new kv::framework::opkey(form, QStringLiteral("sex"));
    sex_->option(1)->setText(QStringLiteral("男"));
    sex_->option(2)->setText(QStringLiteral("女"));
    sex_->optionLayout()->setDirection(QBoxLayout::LeftToRight);
    sex_->setFrameShape(QFrame::NoFrame);
    // The options are numbered 1 and 2, so 0 chooses neither until a record is shown.
    sex_->setValue(0);
    remark_ = new kv::framework::textget(form);
    remark_->setObjectName(QStringLiteral("remark"));
    remark_->penablephrase = true;
    remark_->pphrasefilter = QStringLiteral("備註片語");
    remark_->setRecordsFocus(true);
    photo_ = new PhotoBox(form);
    // The path box is hidden but still bound to `photopath` below, so the path travels with the
    // record without being seen.
    photo_->Getkey1()->hide();
    photo_->Image1()->setMinimumSize(150, 180);
    photo_->enlarge = [this] { photoEnlarge(); };

    // Binds each box entered so far, the map's key being the column name. A box added to the map
    // after this loop would stay unbound; the checks, the options, the remark and the photo path
    // are not in the map and are bound one by one.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
        binding_->text(it.value(), it.key());
        it.value()->setRecordsFocus(true);
    }
    binding_->check(kclock_, QStringLiteral("kclock"));
    binding_->check(marr_, QStringLiteral("marr"));
    binding_->option(sex_, QStringLiteral("sex"));
    binding_->memo(remark_, QStringLiteral("remark"));
    binding_->text(photo_->Getkey1()->Text1(), QStringLiteral("photopath"));

    // Makes a picture, connects its click to a member function without arguments, and files it
    // under its name for the layout and picture(). The calendar pictures need a column as well, so
    // they are made in a loop of their own.
    auto addPicture = [&](const char* name, const char* file, PadPicture::Drawing d, void (sales::*step)()) {
        auto* p = new PadPicture(QString::fromLatin1(name), QString::fromLatin1(file), d, form);
        connect(p, &QAbstractButton::clicked, this, step);
        pictures_.insert(QString::fromLatin1(name), p);
        return p;
    };
    addPicture("salesbtn", "search2.png", PadPicture::Drawing::Search, &sales::employeePick);
    addPicture("worktypebtn", "search2.png", PadPicture::Drawing::Search, &sales::shiftPick);
    addPicture("deptbtn", "listbtn.png", PadPicture::Drawing::List, &sales::departmentList);
    addPicture("edubtn", "listbtn.png", PadPicture::Drawing::List, &sales::educationList);
    addPicture("addrbtn", "addrbtn.png", PadPicture::Drawing::Address, &sales::addressPad);
    addPicture("photobtn", "photobtn.png", PadPicture::Drawing::Browse, &sales::photoBrowse);
    addPicture("keybtn", "keyboard.jpg", PadPicture::Drawing::Keyboard, &sales::keyboardClick);
    for (const char* column : {"startdate", "leftdate", "birthdate"}) {
        const QString c = QString::fromLatin1(column);
        // Cuts the last four letters, "date", off the column: "startdate" gives "start" and so
        // "startbtn", the name the layout looks up. A column with another ending would get a wrong
        // name.
        auto* p = new PadPicture(c.left(c.size() - 4) + QStringLiteral("btn"), QStringLiteral("calendar.png"),
                                 PadPicture::Drawing::Calendar, form);
        // The column is captured by value, since the loop's variable is gone by the time the
        // picture is clicked.
        connect(p, &QAbstractButton::clicked, this, [this, c] { calendarClick(c); });
        pictures_.insert(p->objectName(), p);
    }
    pictures_.value(QStringLiteral("keybtn"))->setFixedSize(48, 48);

    // --- the menu, the pointer and the touch bars ------------------------------------------
    setUpRecordMenu(*menu_, *pointer_, kTable, QStringLiteral("salesno"), [this] { return checkSave(); },
                    [this] { query(); });
    // A new employee starts with the clock-in flag set. The flag goes into the record first and
    // show() then brings it to the check box; in the other order the box would still show the old
    // value.
    menu_->afterNewStep = [this] {
        if (kv::db::Cursor* c = binding_->cursor())
            c->replace(u"kclock", Value::logical(true));
        binding_->show();
    };
    // Editing starts in the name box rather than in the record's key box.
    menu_->afterEditStep = [this] { focusAtEnd(name_->Text1()); };
    kv::framework::TouchBars::Options o;
    o.title = QStringLiteral("員工資料建立");
    touch_ = new kv::framework::TouchBars(*this, *menu_, *pointer_, form, o);
    // The keyboard picture goes into the function bar, which exists only once the touch bars are
    // made, and so has no place in the grids below.
    touch_->funbar()->layout()->addWidget(pictures_.value(QStringLiteral("keybtn")));

    // --- layout --------------------------------------------------------------------------
    auto* left = new QGridLayout;
    int row = 0;
    // Adds one grid row: the label in column 0, and in column 1 the box with its optional picture
    // and second widget side by side. `r` is a reference and ends on the next free row. Without a
    // label column 0 stays empty, so the boxes for `spec2` and `spec3` line up under `spec1`.
    auto line = [&](QGridLayout* g, int& r, QWidget* label, QWidget* box, QWidget* pic = nullptr, QWidget* more = nullptr) {
        if (label)
            g->addWidget(label, r, 0);
        auto* h = new QHBoxLayout;
        h->addWidget(box, 1);
        if (pic)
            h->addWidget(pic);
        if (more)
            h->addWidget(more, 1);
        g->addLayout(h, r, 1);
        ++r;
    };
    auto labelled = [&](const char* column, const char* text) {
        return caption(form, QString::fromLatin1(column), QString::fromUtf8(text));
    };
    // The code boxes carry their own labels.
    left->addWidget(key_, row, 0, 1, 2);
    // The key box spans columns 0 and 1 because it brings its own label, and the picture takes
    // column 2. Only this second call advances `row`, which keeps both in one row.
    left->addWidget(pictures_.value(QStringLiteral("salesbtn")), row++, 2);
    left->addWidget(name_, row++, 0, 1, 2);
    line(left, row, labelled("incardno", "門禁卡號"), boxes_.value(QStringLiteral("incardno")));
    left->addWidget(shift_, row, 0, 1, 2);
    left->addWidget(pictures_.value(QStringLiteral("worktypebtn")), row++, 2);
    line(left, row, nullptr, kclock_);
    // An unknown name gives a null pointer from the map, and `line` skips a null picture silently,
    // so a mistyped picture name shows up only as a picture out of place.
    line(left, row, labelled("deptno", "部門代號"), boxes_.value(QStringLiteral("deptno")), pictures_.value(QStringLiteral("deptbtn")));
    line(left, row, labelled("startdate", "到職日期"), boxes_.value(QStringLiteral("startdate")), pictures_.value(QStringLiteral("startbtn")));
    line(left, row, labelled("leftdate", "離職日期"), boxes_.value(QStringLiteral("leftdate")), pictures_.value(QStringLiteral("leftbtn")));
    line(left, row, labelled("birthdate", "出生日期"), boxes_.value(QStringLiteral("birthdate")), pictures_.value(QStringLiteral("birthbtn")));
    line(left, row, labelled("idno", "身分證號"), boxes_.value(QStringLiteral("idno")));
    line(left, row, labelled("sex", "性　　別"), sex_, nullptr, marr_);
    line(left, row, labelled("edu", "學　　歷"), boxes_.value(QStringLiteral("edu")), pictures_.value(QStringLiteral("edubtn")),
         boxes_.value(QStringLiteral("schoolname")));
    // `row` is now one past the last line, so this empty row takes the spare height and the boxes
    // stay together at the top.
    left->setRowStretch(row, 1);

    auto* right = new QGridLayout;
    // The counter is shared with the left grid and must start again at 0 for the right one.
    row = 0;
    line(right, row, labelled("spec1", "專　　長"), boxes_.value(QStringLiteral("spec1")));
    line(right, row, nullptr, boxes_.value(QStringLiteral("spec2")));
    line(right, row, nullptr, boxes_.value(QStringLiteral("spec3")));
    line(right, row, labelled("add2", "通訊地址"), boxes_.value(QStringLiteral("add2")), pictures_.value(QStringLiteral("addrbtn")));
    line(right, row, labelled("tel", "電　　話"), boxes_.value(QStringLiteral("tel")), nullptr,
         labelled("mobtel", "行動電話"));
    // `line` has already moved on, so the row just filled is row - 1: the telephone is in row 4
    // and `row` is 5. Column 1 holds that line's horizontal layout, and the mobile number's box is
    // appended after its label.
    right->itemAtPosition(row - 1, 1)->layout()->addWidget(boxes_.value(QStringLiteral("mobtel")));
    line(right, row, labelled("email", "電子信箱"), boxes_.value(QStringLiteral("email")));
    line(right, row, labelled("attention", "聯 絡 人"), boxes_.value(QStringLiteral("attention")), nullptr,
         labelled("relatn", "關係"));
    // The same step as for the mobile number, here for the relation box beside the contact person
    // in row 6.
    right->itemAtPosition(row - 1, 1)->layout()->addWidget(boxes_.value(QStringLiteral("relatn")));
    line(right, row, labelled("tel_att", "聯絡人電話"), boxes_.value(QStringLiteral("tel_att")));
    right->addWidget(labelled("remark", "備　　註"), row, 0, Qt::AlignTop);
    auto* lower = new QHBoxLayout;
    lower->addWidget(remark_, 1);
    auto* photoColumn = new QVBoxLayout;
    auto* photoTitle = new QHBoxLayout;
    photoTitle->addWidget(labelled("photopath", "照　　片"));
    photoTitle->addStretch();
    photoTitle->addWidget(pictures_.value(QStringLiteral("photobtn")));
    photoColumn->addLayout(photoTitle);
    photoColumn->addWidget(photo_, 1);
    lower->addLayout(photoColumn);
    // `row` is not advanced after the remark label, so label, remark and photo share this row,
    // which also takes the spare height.
    right->addLayout(lower, row, 1);
    right->setRowStretch(row, 1);

    auto* fields = new QHBoxLayout;
    fields->addLayout(left, 1);
    fields->addSpacing(16);
    fields->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(menu_);
    bottom->addWidget(pointer_);
    bottom->addStretch();
    layOutRecordWindow(form, *touch_, fields, bottom);
    form->resize(1000, 660);
}

sales::~sales() = default;

kv::framework::stextbox* sales::addBox(const QString& column)
{
    auto* b = new kv::framework::stextbox(form1());
    b->setObjectName(column);
    boxes_.insert(column, b);
    return b;
}

// Gives null for a column without a text box, such as `sex` or `remark`; the callers here pass
// only columns that have one.
TextBox* sales::box(const QString& column) const
{
    return boxes_.value(column.toLower());
}

PadPicture* sales::picture(const QString& name) const
{
    return pictures_.value(name);
}

void sales::OpenTables()
{
    // The order matters beyond display: query() seeks the employee code in it.
    openRecordTable(session(), kTable, QStringLiteral("salesn"), QStringLiteral("sales:"));
}

void sales::Load()
{
    kv::runtime::Init(2, &session());
}

void sales::refresh()
{
    // The record's values go into the controls before the framework refreshes the form.
    binding_->show();
    stdforms::refresh();
}

void sales::applyPlacement(const kv::framework::Placement&)
{
    // The placement passed in is ignored; the window's place comes from recordPlacement() alone.
    stdforms::applyPlacement(recordPlacement());
}

bool sales::checkSave()
{
    // The check reads the boxes, not the record, so it judges what has been typed. A stopping
    // verdict puts the focus in the key box, even when the card number or the shift is the cause.
    return acceptVerdict(checkEmployee(key_->Text1()->value().toText(), box(QStringLiteral("incardno"))->value().toText(),
                                       shift_->Text1()->value().toText()),
                         key_->Text1());
}

// Moves to the employee chosen in the query window, which hands its code back through the variable
// `cSalesno`.
void sales::query()
{
    QString code;
    {
        // The variable starts as ten blanks, so a query window closed without a choice leaves a
        // code that trims to empty, and the record stays where it is.
        kv::dialogs::CallerVariable cSalesno(QStringLiteral("cSalesno"), Value::text(QString(10, u' ')));
        kv::runtime::doForm(QStringLiteral("salessfmt"));
        code = cSalesno.value().toText().trimmed();
    }
    kv::db::Cursor* c = binding_->cursor();
    if (code.isEmpty() || !c)
        return;
    // The query window may have left another table selected, so the window's own is selected again
    // before the seek.
    session().select(kTable);
    // A code that is not found leads to the first record, so the pointer does not stay past the
    // end of the table.
    if (!c->seek({Value::text(code)}))
        c->goTop();
    refreshForm();
}

void sales::employeePick()
{
    // The start key is 20 blanks, and `true` marks the box as the record's key for the entry test;
    // the shift box below is an ordinary field with a key of 10.
    searchPicture(key_->Text1(), QStringLiteral("seeksales"), 20, true);
}

void sales::shiftPick()
{
    searchPicture(shift_->Text1(), QStringLiteral("seekwt"), 10, false);
}

void sales::departmentList()
{
    distinctList(QStringLiteral("deptno"), QStringLiteral("lookdept"));
}

void sales::educationList()
{
    distinctList(QStringLiteral("edu"), QStringLiteral("lookeundem"));
}

// Offers the values of one column that employees already have: a temporary list is built, the look
// form shows it, and the chosen value goes into the column's box.
void sales::distinctList(const QString& column, const QString& lookForm)
{
    if (!kv::framework::isEntryMode(pcondflag))
        return;
    QString list, e;
    QVariant answer;
    // Only a built list is shown and erased. In the other two cases `answer` stays invalid, reads
    // as an empty string below, and the box keeps its value.
    switch (buildDistinctList(session(), column, &list, &e)) {
    case DistinctOutcome::NoEmployees:
        kv::runtime::msgbox(QStringLiteral("S 查無資料"));
        break;
    case DistinctOutcome::Failed:
        qWarning().noquote() << "sales:" << e;
        break;
    case DistinctOutcome::Built:
        answer = kv::runtime::doForm(lookForm);
        // The list is erased only after the look form has closed, since the form works from it.
        kv::runtime::erasetemp(session(), list);
        break;
    }
    // Building and showing the list can change the selected table, so `sales` is selected again on
    // each path, before the return for an empty answer.
    session().select(kTable);
    const QString value = answer.toString();
    if (value.trimmed().isEmpty() || value == QStringLiteral("NOSHOW"))
        return;
    TextBox* b = box(column);
    b->setBoxValue(Value::text(value));
    b->setFocus(Qt::OtherFocusReason);
}

void sales::calendarClick(const QString& column)
{
    kv::framework::dateButton(*this, box(column), true);
}

void sales::addressPad()
{
    if (!kv::framework::isEntryMode(pcondflag))
        return;
    // The pad's answer is added to the address rather than replacing it. The blanks around the old
    // text are trimmed first, so "台北市  " and "中山路" give "台北市中山路" without a gap.
    TextBox* address = box(QStringLiteral("add2"));
    const QString answer = kv::runtime::doForm(QStringLiteral("getaddr")).toString();
    // A cancelled pad answers nothing and the address stays as it is.
    if (!answer.isEmpty())
        address->setBoxValue(Value::text(address->value().toText().trimmed() + answer));
    // The focus returns to the address after a cancelled pad too, with the cursor at the end for
    // typing on.
    focusAtEnd(address);
}

void sales::photoBrowse()
{
    photo_->Scmdbtn1Click();
}

void sales::photoEnlarge()
{
    // The photo window receives the mode and the field's name, not the path itself. The refresh
    // afterwards shows the record again in case the path was changed there.
    kv::runtime::doForm(QStringLiteral("photospg"), {pcondflag, QStringLiteral("sales.photopath")});
    refreshForm();
}

void sales::keyboardClick()
{
    // keyboardPicture does not test the mode itself, so this test keeps the keyboard from changing
    // a box while the record is only being viewed.
    if (!kv::framework::isEntryMode(pcondflag))
        return;
    keyboardPicture(*this);
}

} // namespace kv::employees
