// employees/witem.cpp
#include "employees/witem.h"

#include "employees/employeerules.h"
#include "employees/fieldbinding.h"
#include "employees/padpicture.h"
#include "employees/recordwindow.h"
#include "employees/recordwindowparts.h"

#include "dialogs/listtable.h"

#include "framework/entrycontrols.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/plaincontrols.h"
#include "framework/textbox.h"
#include "framework/touchbar.h"

#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/uiservice.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kv::db::Value;
using kv::framework::TextBox;

namespace kv::employees {

namespace {

// Runs one window class over the table `witem` in two layouts, chosen once by the model given to
// the constructor. The constructor creates the controls and files them by column name in `boxes_`,
// `checks_` and `labels_`; these maps then drive the binding, the rows of the layout and later
// lookups. After that the current row of the bound cursor is the shared state: `refresh` shows it,
// and the noon and cross-night rules read it instead of the controls. Menu, pointer and key box
// come from shared record-window helpers, which get the save check and the query as callbacks.
const QString kTable = QStringLiteral("witem");

// The closing stretch takes up the spare width, so the controls of a row stay packed at the left.
// The layout has no parent until `addLayout` takes it over, so each result must be added to
// another layout.
QHBoxLayout* rowOf(std::initializer_list<QWidget*> widgets)
{
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w);
    h->addStretch();
    return h;
}

} // namespace

// The order of the steps counts: the build function must fill the maps before the binding loops
// and the row layout read them, and the menu and pointer must exist before `TouchBars` is given
// references to them.
witem::witem(ShiftModel model) : stdforms(model == ShiftModel::Single ? QStringLiteral("witem") : QStringLiteral("witem2")), model_(model)
{
    setPrivateSession(true);
    peoffile = kTable;
    kv::framework::Form* form = form1();
    const QString title = model == ShiftModel::Single ? QStringLiteral("班別資料建立") : QStringLiteral("班次資料建立");
    form->setWindowTitle(title);
    form->setWindowFlag(Qt::FramelessWindowHint, true);

    binding_ = new FieldBinding(*this, kTable, this);
    menu_ = new WindowMenu(form);
    pointer_ = new WindowPointer(form);

    key_ = recordKeyBox(form, QStringLiteral("班別代號"), QStringLiteral("seekwt"), kTable, QStringLiteral("worktype"),
                        QStringLiteral("witemt"));
    // Filing the key box and, below, the name box under their columns lets the binding loop and
    // `box` treat them like the boxes made by `addBox`.
    boxes_.insert(QStringLiteral("worktype"), key_->Text1());
    name_ = recordNameBox(form, QStringLiteral("班別名稱"));
    // Entering a box does not select what it holds in this window.
    name_->Text1()->replaced.GotFocus = [] {};
    boxes_.insert(QStringLiteral("workname"), name_->Text1());
    key_->Text1()->setFixedWidth(100);
    name_->Text1()->setFixedWidth(220);
    for (QWidget* w : {static_cast<QWidget*>(key_), static_cast<QWidget*>(name_)})
        w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    search_ = new PadPicture(QStringLiteral("worktypebtn"), QStringLiteral("search2.png"), PadPicture::Drawing::Search, form);
    connect(search_, &QAbstractButton::clicked, this,
            [this] { kv::employees::searchPicture(key_->Text1(), QStringLiteral("seekwt"), 10, true); });

    auto* fields = new QVBoxLayout;
    fields->addLayout(rowOf({key_, search_, name_}));
    if (model == ShiftModel::Single)
        buildSingle(form);
    else
        buildSlots(form);
    // Every control filed so far is bound here under its map key, so a column added in a build
    // function needs no binding line of its own. A `QHash` has no fixed order, so nothing may
    // depend on which column is bound first.
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it)
        binding_->text(it.value(), it.key());
    for (auto it = checks_.cbegin(); it != checks_.cend(); ++it)
        binding_->check(it.value(), it.key());

    // These lookups give null for a column the current model did not build, so each row below may
    // name only columns of its own branch. For a check box `cap` returns the check box itself,
    // which is why check boxes are placed through `c` alone.
    auto cap = [this](const QString& column) { return labels_.value(column); };
    auto b = [this](const char* column) -> QWidget* { return boxes_.value(QString::fromLatin1(column)); };
    auto c = [this](const char* column) -> QWidget* { return checks_.value(QString::fromLatin1(column)); };
    auto unit = [form](const char* name) {
        auto* l = new kv::framework::slabel(form, QString::fromLatin1(name));
        l->setText(QStringLiteral("分"));
        return l;
    };
    auto note = [form](const char* name, const QString& text) {
        auto* l = new kv::framework::slabel(form, QString::fromLatin1(name));
        l->setText(text);
        return l;
    };
    if (model == ShiftModel::Single) {
        fields->addLayout(rowOf({cap("sttime"), b("sttime"), cap("endtime"), b("endtime")}));
        fields->addLayout(rowOf({cap("worktime"), b("worktime"), note("note1", QStringLiteral("(扣除中午休息)"))}));
        fields->addLayout(rowOf({cap("lbtime"), b("lbtime"), cap("letime"), b("letime")}));
        fields->addLayout(rowOf({cap("addtime"), b("addtime"), cap("outtime"), b("outtime"), c("chkadd")}));
        fields->addLayout(rowOf({c("dayout"), cap("crosstime"), b("crosstime")}));
        fields->addLayout(rowOf({c("ivradchk"), cap("begintime"), b("begintime")}));
        fields->addLayout(rowOf({c("chkbfor"), c("chkaftr"), c("chklate"), c("chkpre")}));
        fields->addLayout(rowOf({cap("lastno"), b("lastno"), unit("unit1"), cap("ablate"), b("ablate"), unit("unit2")}));
        fields->addLayout(rowOf({c("chknoon"), cap("noonout"), b("noonout"), cap("noonin"), b("noonin")}));
        fields->addLayout(rowOf({note("note2", QStringLiteral("(班別制僅影響顯示上班時間，不影響出勤計算)"))}));
    } else {
        // For slot 1 the row is made of `bstime1`, `estime1`, `chkshift1` and `chkadd1`, names
        // that must match those composed in `buildSlots`. The joined byte arrays are temporaries
        // that live to the end of the statement, long enough for the lookups to copy the text.
        for (int slot = 1; slot <= 3; ++slot) {
            const QByteArray n = QByteArray::number(slot);
            fields->addLayout(rowOf({cap(QStringLiteral("bstime") + n), b(("bstime" + n).constData()),
                                     cap(QStringLiteral("estime") + n), b(("estime" + n).constData()),
                                     c(("chkshift" + n).constData()), c(("chkadd" + n).constData())}));
        }
        fields->addLayout(rowOf({c("driftmk"), cap("tolerance"), b("tolerance"), unit("unit1"), cap("lowadd"), b("lowadd"),
                                 unit("unit2")}));
        fields->addLayout(rowOf({cap("lastno"), b("lastno"), unit("unit3"), cap("ablate"), b("ablate"), unit("unit4")}));
        fields->addLayout(rowOf({c("chklate"), c("chkpre"), c("chkbfor"), c("chkaftr")}));
        fields->addLayout(rowOf({c("dayout"), cap("crosstime"), b("crosstime"), c("ivradchk"), cap("begintime"), b("begintime")}));
        fields->addLayout(rowOf({note("note1", QStringLiteral("(班次制影響出勤計算)"))}));
    }
    // Keeps the rows together at the top when the window is taller than they need.
    fields->addStretch();

    setUpRecordMenu(*menu_, *pointer_, kTable, QStringLiteral("worktype"), [this] { return checkSave(); },
                    [this] { query(); });
    menu_->afterEditStep = [this] { focusAtEnd(name_->Text1()); };
    // Another row can hold another `chknoon`, so the noon boxes must be shown or hidden again
    // after a move. The slot model has no noon controls and leaves the callback unset.
    if (model == ShiftModel::Single)
        pointer_->moved = [this] { applyNoonRule(); };

    for (int i = 0; i < 2; ++i) {
        focus_[i] = new QPushButton(QStringLiteral("focus"), form);
        focus_[i]->setObjectName(QStringLiteral("focus%1").arg(i + 1));
        focus_[i]->setAutoDefault(false);
        // One pixel square: the buttons are there to hold the focus, not to be clicked. `query`
        // parks the focus on the first one.
        focus_[i]->setFixedSize(1, 1);
    }
    pageUp_ = new QPushButton(QStringLiteral("上頁&B"), form);
    pageUp_->setObjectName(QStringLiteral("pageup"));
    pageDown_ = new QPushButton(QStringLiteral("下頁&N"), form);
    pageDown_->setObjectName(QStringLiteral("pagedown"));
    for (QPushButton* p : {pageUp_, pageDown_})
        p->setAutoDefault(false);
    connect(pageUp_, &QPushButton::clicked, this, [this] { pageKey(false); });
    connect(pageDown_, &QPushButton::clicked, this, [this] { pageKey(true); });

    kv::framework::TouchBars::Options o;
    o.title = title;
    o.printPicture = false;
    // The resting focus is given by name, so it has to agree with the object name `focus1` that
    // the loop above gives to `focus_[0]`.
    o.restingFocus = QStringLiteral("form1.focus1");
    touch_ = new kv::framework::TouchBars(*this, *menu_, *pointer_, form, o);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(menu_);
    bottom->addWidget(pointer_);
    bottom->addWidget(pageUp_);
    bottom->addWidget(pageDown_);
    bottom->addStretch();
    bottom->addWidget(focus_[0]);
    bottom->addWidget(focus_[1]);
    layOutRecordWindow(form, *touch_, fields, bottom);
    form->resize(940, 600);
}

witem::~witem() = default;

// Creates a box and its caption label as a pair under one key. The public lookups lower-case their
// argument, so a column must be passed here in lower case or it could not be found again.
TextBox* witem::addBox(const QString& column, const QString& caption)
{
    auto* b = new TextBox(form1());
    b->setObjectName(column);
    // Times are four digits and lengths a few: a box as wide as the window hides which
    // caption it belongs to.
    b->setFixedWidth(100);
    boxes_.insert(column, b);
    auto* l = new kv::framework::slabel(form1(), QStringLiteral("lbl_") + column);
    l->setText(caption);
    labels_.insert(column, l);
    return b;
}

kv::framework::chkbox* witem::addCheck(const QString& column, const QString& caption)
{
    auto* c = new kv::framework::chkbox(form1(), column);
    c->setText(caption);
    checks_.insert(column, c);
    // A check box carries its own caption, so it also stands as its column's label, and `label`
    // then answers for boxes and check boxes alike.
    labels_.insert(column, c);
    return c;
}

// The parameter stays unnamed because `addBox` and `addCheck` take the parent from `form1()`
// themselves.
void witem::buildSingle(QWidget*)
{
    addBox(QStringLiteral("sttime"), QStringLiteral("上班時間"));
    addBox(QStringLiteral("endtime"), QStringLiteral("下班時間"));
    addBox(QStringLiteral("worktime"), QStringLiteral("上班時數"));
    addBox(QStringLiteral("lbtime"), QStringLiteral("中午休息"));
    addBox(QStringLiteral("letime"), QStringLiteral("至"));
    addBox(QStringLiteral("addtime"), QStringLiteral("加 班 進"));
    addBox(QStringLiteral("outtime"), QStringLiteral("加 班 出"));
    addCheck(QStringLiteral("chkadd"), QStringLiteral("不計加班"));
    addCheck(QStringLiteral("dayout"), QStringLiteral("跨夜"));
    addBox(QStringLiteral("crosstime"), QStringLiteral("跨夜終止"));
    addCheck(QStringLiteral("chkbfor"), QStringLiteral("不計早到"));
    addCheck(QStringLiteral("chkaftr"), QStringLiteral("不計晚退"));
    addCheck(QStringLiteral("chklate"), QStringLiteral("遲到檢查"));
    addCheck(QStringLiteral("chkpre"), QStringLiteral("早退檢查"));
    addBox(QStringLiteral("lastno"), QStringLiteral("允許遲到時間"));
    addBox(QStringLiteral("ablate"), QStringLiteral("計算遲到時間"));
    addCheck(QStringLiteral("ivradchk"), QStringLiteral("上班跨夜"));
    addBox(QStringLiteral("begintime"), QStringLiteral("上班起時"));
    addCheck(QStringLiteral("chknoon"), QStringLiteral("計中午遲到"));
    addBox(QStringLiteral("noonout"), QStringLiteral("中午計算刷卡從"));
    addBox(QStringLiteral("noonin"), QStringLiteral("至"));
    // `clicked` comes from the user's action and not from `setChecked`, so showing a stored rule
    // or taking a tick back in code does not run the cross-night check.
    connect(checks_.value(QStringLiteral("dayout")), &QAbstractButton::clicked, this, [this] { crossTicked(CrossFlag::Dayout); });
    connect(checks_.value(QStringLiteral("ivradchk")), &QAbstractButton::clicked, this,
            [this] { crossTicked(CrossFlag::Ivradchk); });
    connect(checks_.value(QStringLiteral("chknoon")), &QAbstractButton::clicked, this, [this] { applyNoonRule(); });
}

// Builds no noon controls and connects no cross-night check, since both rules belong to the
// single-shift model. Code shared by the two models must therefore not expect `chknoon`, `noonout`
// or `noonin` to exist.
void witem::buildSlots(QWidget*)
{
    for (int slot = 1; slot <= 3; ++slot) {
        const QString n = QString::number(slot);
        addBox(QStringLiteral("bstime") + n, QStringLiteral("班次") + n);
        addBox(QStringLiteral("estime") + n, QStringLiteral("—"));
        addCheck(QStringLiteral("chkshift") + n, QStringLiteral("使用"));
        addCheck(QStringLiteral("chkadd") + n, QStringLiteral("計加班"));
    }
    addCheck(QStringLiteral("driftmk"), QStringLiteral("浮動班次"));
    addBox(QStringLiteral("tolerance"), QStringLiteral("上下班前置時間"));
    addBox(QStringLiteral("lowadd"), QStringLiteral("最低加班時數"));
    addBox(QStringLiteral("lastno"), QStringLiteral("允許遲到時間"));
    addBox(QStringLiteral("ablate"), QStringLiteral("計算遲到時間"));
    addCheck(QStringLiteral("chklate"), QStringLiteral("遲到檢查"));
    addCheck(QStringLiteral("chkpre"), QStringLiteral("早退檢查"));
    addCheck(QStringLiteral("chkbfor"), QStringLiteral("不計早到"));
    addCheck(QStringLiteral("chkaftr"), QStringLiteral("不計晚退"));
    addCheck(QStringLiteral("dayout"), QStringLiteral("跨夜"));
    addBox(QStringLiteral("crosstime"), QStringLiteral("跨夜終止"));
    addCheck(QStringLiteral("ivradchk"), QStringLiteral("上班跨夜"));
    addBox(QStringLiteral("begintime"), QStringLiteral("上班起時"));
}

TextBox* witem::box(const QString& column) const
{
    return boxes_.value(column.toLower());
}

kv::framework::chkbox* witem::check(const QString& column) const
{
    return checks_.value(column.toLower());
}

QWidget* witem::label(const QString& column) const
{
    return labels_.value(column.toLower());
}

// Numbers count from 1 like the object names: 1 gives `focus_[0]`, 2 gives `focus_[1]`, and 0 or 3
// gives null.
QPushButton* witem::focusButton(int number) const
{
    return number == 1 || number == 2 ? focus_[number - 1] : nullptr;
}

void witem::OpenTables()
{
    openRecordTable(session(), kTable, QStringLiteral("witemn"), QStringLiteral("witem:"));
}

void witem::Load()
{
    kv::runtime::Init(2, &session());
}

void witem::Init(const QVariantList& args)
{
    // The window's own start: every right, whatever its caller passes.
    stdforms::Init({});
    Q_UNUSED(args);
    // Both build functions create `dayout` and `crosstime`, so these two lookups hold for either
    // model. The setting is read once here, so a later change to it does not reach a window that
    // is already open.
    const bool crossNight = crossNightEditable();
    check(QStringLiteral("dayout"))->setEnabled(crossNight);
    box(QStringLiteral("crosstime"))->setEnabled(crossNight);
}

void witem::Form1Init()
{
    stdforms::Form1Init();
    // Gives the noon controls their first visibility; later ticks, moves and queries each call the
    // rule again.
    applyNoonRule();
}

void witem::refresh()
{
    binding_->show();
    stdforms::refresh();
}

// The requested placement is dropped in favour of the one `recordPlacement` gives.
void witem::applyPlacement(const kv::framework::Placement&)
{
    stdforms::applyPlacement(recordPlacement());
}

void witem::applyNoonRule()
{
    // Without this return the slot model would call `setVisible` through the null pointer that
    // `check` gives for `chknoon`.
    if (model_ != ShiftModel::Single)
        return;
    const kv::db::Cursor* c = binding_->cursor();
    // The rule as shown: a tick being edited is in the buffered row already.
    const int chknoon = c && !c->eof() ? int(c->field(u"chknoon").toDouble()) : 0;
    // With no cursor, or at its end, `chknoon` counts as 0: the two noon boxes are hidden while
    // the check box still follows the setting. With the feature on, a rule holding 1 shows all
    // three controls, and clearing the tick hides the boxes and leaves the check box.
    const NoonControls shown = noonControls(chknoon);
    check(QStringLiteral("chknoon"))->setVisible(shown.checkBox);
    for (const char* column : {"noonout", "noonin"}) {
        box(QString::fromLatin1(column))->setVisible(shown.window);
        label(QString::fromLatin1(column))->setVisible(shown.window);
    }
}

// Clearing a flag cannot cause a conflict, so only a tick is examined. Example: the rule holds
// `ivradchk` 1 and the user ticks `dayout`; the row now has 1 in both, `crossNightConflict` looks
// at `ivradchk` and returns its message, and the new tick is taken back. The flag set earlier
// stays.
void witem::crossTicked(CrossFlag flag)
{
    kv::framework::chkbox* ticked = check(flag == CrossFlag::Dayout ? QStringLiteral("dayout") : QStringLiteral("ivradchk"));
    const kv::db::Cursor* c = binding_->cursor();
    if (!ticked->isChecked() || !c || c->eof())
        return;
    // The tick is in the row already; the other flag decides.
    const auto conflict = crossNightConflict(flag, int(c->field(u"dayout").toDouble()), int(c->field(u"ivradchk").toDouble()));
    if (!conflict)
        return;
    kv::runtime::msgbox(*conflict);
    ticked->setChecked(false);
}

// Judges the shift code in the key box alone; the other columns are not looked at here. The result
// is what the callback given to `setUpRecordMenu` returns.
bool witem::checkSave()
{
    return acceptVerdict(checkShiftRule(key_->Text1()->value().toText()), key_->Text1());
}

// The chosen code comes back through the variable `cWorktype`, which must exist before the dialog
// opens because `okClick` assigns it by name. It starts as empty text, so a cancelled dialog
// yields an empty code and the current row stays. The code is copied out before the inner block
// ends the variable's life.
void witem::query()
{
    QString code;
    {
        kv::dialogs::CallerVariable cWorktype(QStringLiteral("cWorktype"), Value::text(QString()));
        kv::runtime::doForm(QStringLiteral("witemsfmt"));
        code = cWorktype.value().toText().trimmed();
    }
    kv::db::Cursor* c = binding_->cursor();
    if (!code.isEmpty() && c) {
        session().select(kTable);
        const int k = c->fieldIndex(u"worktype");
        // A code that matches no rule leads to the first row.
        if (!c->locateValues({k}, {Value::text(code)}))
            c->goTop();
        // This move goes straight to the cursor and not through the pointer, so the noon rule is
        // applied here by hand.
        applyNoonRule();
        refreshForm();
    }
    // Runs on every path, so the focus also rests here after a cancelled query.
    kv::framework::focusControl(focus_[0]);
}

// Turns a click on a page button into the matching key press, so that paging is left to whatever
// handles these keys in the window.
void witem::pageKey(bool down)
{
    QWidget* target = QApplication::focusWidget();
    // With no focused widget, or one in another window, the form itself receives the key, so a
    // click here cannot page a different window.
    if (!target || target->window() != form1())
        target = form1();
    QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
    // `sendEvent` delivers at once and does not take ownership, which is why the event can live on
    // the stack; `postEvent` would need one on the heap.
    QApplication::sendEvent(target, &press);
}

} // namespace kv::employees
