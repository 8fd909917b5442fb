// swipe/brcfmt.cpp
#include "swipe/brcfmt.h"

#include "swipe/brcsearch.h"
#include "swipe/daterange.h"
#include "swipe/employeerange.h"
#include "swipe/swipepictures.h"
#include "swipe/workingvariables.h"

#include "framework/boxvalue.h"
#include "framework/fgetkey.h"
#include "framework/getkey.h"
#include "framework/pchoice.h"
#include "framework/touch.h"

#include "runtime/globals.h"
#include "runtime/msgbox.h"
#include "runtime/tempfile.h"
#include "runtime/uiservice.h"

#include "platform/db/big5.h"
#include "platform/db/session.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kv::swipe {

using kv::db::Value;

namespace {

// Runs the swipe search dialog and leaves its result in the variable lcBrcno instead of returning
// it. okClick first stores the padded number; a typed number ends the dialog at once, otherwise
// the boxes become a SwipeSearch, searchSwipes fills a cursor and a list form is opened on it.
// answer() writes to the lcBrcno that exists and assigns one in Working scope only when set()
// returns false. The number box switches the filters on and off, the detail box chooses which
// filters show, and lastBox_ remembers where the on-screen keyboard writes.
void answer(const QString& text)
{
    auto& g = kv::runtime::globals();
    if (!g.set(QStringLiteral("lcBrcno"), Value::text(text)))
        g.assign(QStringLiteral("lcBrcno"), Value::text(text), kv::runtime::Scope::Working);
}

} // namespace

brcfmt::brcfmt() : stdforms(QStringLiteral("brcfmt"))
{
    pcondflag = 3;
    form1()->setWindowTitle(QStringLiteral("出勤資料查詢"));
    auto* layout = new QGridLayout(form1());
    auto* title = new QLabel(QStringLiteral("刷卡記錄查詢視窗"), form1());
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title, 0, 0, 1, 4);

    number_ = new kv::framework::fgetkey(form1());
    number_->setObjectName(QStringLiteral("fgetkey1"));
    number_->Label1()->setText(QStringLiteral("記錄單號"));
    number_->pshowselect = QStringLiteral("brcard");
    number_->pshowkey = QStringLiteral("brcno");
    number_->pshoworder = QStringLiteral("brcno");
    number_->pshowform = QStringLiteral("seekbrc");
    number_->Text1()->setFieldWidth(10);
    // Entering the number box enables the filters; leaving it disables them if a number was typed,
    // because okClick ignores them then.
    number_->Text1()->replaced.GotFocus = [this] { enableFilters(true); };
    number_->Text1()->replaced.LostFocus = [this] { enableFilters(number_->Text1()->value().toText().trimmed().isEmpty()); };
    QToolButton* seek = pictureButton(form1(), QStringLiteral("Image1"), QStringLiteral("seabtn"));
    connect(seek, &QToolButton::clicked, this, [this] {
        // A blank result leaves the number already in the box as it was.
        const QVariant r = kv::runtime::doForm(QStringLiteral("seekbrc"), {QString(10, u' ')});
        if (!r.toString().trimmed().isEmpty())
            number_->Text1()->setValue(Value::text(r.toString()));
        number_->Text1()->setFocus();
    });
    layout->addWidget(number_, 1, 0, 1, 3);
    layout->addWidget(seek, 1, 3);

    dateLabel_ = new QLabel(QStringLiteral("匯入日期"), form1());
    dateLabel_->setObjectName(QStringLiteral("Label2"));
    const DateRange dates = makeDateRange(*this, dateLabel_, 2, QStringLiteral("日曆"));
    from_ = dates.from;
    to_ = dates.to;
    layout->addLayout(dates.row, 2, 0, 1, 4);

    detail_ = new QCheckBox(QStringLiteral("查詢明細"), form1());
    detail_->setObjectName(QStringLiteral("Check1"));
    connect(detail_, &QCheckBox::toggled, this, &brcfmt::detailChanged);
    layout->addWidget(detail_, 3, 0, 1, 4);

    sales_ = makeEmployeeRange(form1());
    layout->addWidget(sales_, 4, 0, 1, 4);
    cardLabel_ = new QLabel(QStringLiteral("卡　　號"), form1());
    // The box starts with fifty blanks rather than empty. searchSwipes looks at the first ten
    // characters only and takes ten blanks as no card filter.
    card_ = new QLineEdit(QString(50, u' '), form1());
    card_->setObjectName(QStringLiteral("Text1"));
    layout->addWidget(cardLabel_, 5, 0);
    layout->addWidget(card_, 5, 1, 1, 3);

    // Only these four boxes set lastBox_. After a visit to the number or card box the keyboard
    // still writes to the date or employee box visited before it.
    for (kv::framework::TextBox* box : std::initializer_list<kv::framework::TextBox*>{
             from_->Text1(), to_->Text1(), sales_->xbeginno(), sales_->xendno()})
        box->replaced.GotFocus = [this, box] { lastBox_ = box; };
    QToolButton* keyboard = pictureButton(form1(), QStringLiteral("Image4"), QStringLiteral("kybbtn"), QStringLiteral("鍵盤"));
    connect(keyboard, &QToolButton::clicked, this, &brcfmt::keyboardClick);
    layout->addWidget(keyboard, 6, 1);
    QToolButton* ok = pictureButton(form1(), QStringLiteral("Image5"), QStringLiteral("ok.png"), QStringLiteral("確定"));
    QToolButton* no = pictureButton(form1(), QStringLiteral("Image6"), QStringLiteral("del.png"), QStringLiteral("取消"));
    connect(ok, &QToolButton::clicked, this, &brcfmt::okClick);
    connect(no, &QToolButton::clicked, this, [this] { release(); });
    layout->addWidget(ok, 6, 2);
    layout->addWidget(no, 6, 3);
    // toggled fires only on a change, so the first state is set by hand; without this call the
    // employee and card boxes would show while the detail box is off.
    detailChanged();
}

void brcfmt::Init(const QVariantList& args)
{
    stdforms::Init(args);
    const Value today = kv::runtime::globals().value(QStringLiteral("_xToday"));
    from_->Text1()->setValue(today);
    to_->Text1()->setValue(today);
    // The employee range starts at the lowest and highest number in Big5 order. An aggregate
    // without GROUP BY gives one row even for an empty table, so the blank fallback below serves a
    // query that yields no row at all.
    kv::db::Query q(session(), QStringLiteral("SELECT min(salesno COLLATE BIG5), max(salesno COLLATE BIG5) FROM sales"));
    const bool any = q.next();
    sales_->xbeginno()->setValue(Value::text(any ? q.value(0).toText() : QString()));
    sales_->xendno()->setValue(Value::text(any ? q.value(1).toText() : QString()));
}

void brcfmt::enableFilters(bool on)
{
    // The detail box is not in this list, so it can still be toggled while a typed number has the
    // filters disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{from_, to_, sales_, card_})
        w->setEnabled(on);
}

// Changes only the label and what is visible. The hidden boxes keep their contents, which
// searchSwipes ignores as long as detail is off.
void brcfmt::detailChanged()
{
    const bool on = detail_->isChecked();
    dateLabel_->setText(on ? QStringLiteral("刷卡日期") : QStringLiteral("匯入日期"));
    sales_->setVisible(on);
    cardLabel_->setVisible(on);
    card_->setVisible(on);
}

void brcfmt::keyboardClick()
{
    // lastBox_ is a QPointer, so this covers both no box visited yet and a box that has since been
    // destroyed.
    if (!lastBox_)
        return;
    const Value before = lastBox_->value();
    QVariant typed;
    {
        // vars lives only for this block, so lcRetvalue is copied into typed before the block
        // ends. The blank set first is what remains when the keyboard form writes nothing.
        WorkingVariables vars;
        vars.set(QStringLiteral("lcRetvalue"), Value::text(QString()));
        kv::runtime::doForm(QStringLiteral("kvkeyboard"), {kv::framework::toVariant(before)});
        typed = kv::framework::toVariant(vars.value(QStringLiteral("lcRetvalue")));
    }
    const Value answer = kv::framework::fromVariant(typed);
    const bool isDate = before.kind() == kv::db::ValueKind::Date;
    if (isDate && answer.toText().trimmed().isEmpty())
        return;
    lastBox_->setBoxValue(answer);
}

void brcfmt::okClick()
{
    const QString number = kv::db::padToWidth(number_->Text1()->value().toText(), 10);
    // Stored before any search: an empty box gives ten blanks, and that blank answer stands if the
    // search fails. Finding nothing replaces it with NOSHOW.
    answer(number);
    if (!number.trimmed().isEmpty()) {
        release();
        return;
    }
    SwipeSearch r;
    r.from = from_->Text1()->value().toDate();
    r.to = to_->Text1()->value().toDate();
    r.detail = detail_->isChecked();
    r.salesFrom = sales_->xbeginno()->value().toText();
    r.salesTo = sales_->xendno()->value().toText();
    r.card = card_->text();
    kv::db::DataSession& s = session();
    // searchSwipes changes the selected slot and leaves its own cursor selected, so the caller's
    // alias is noted here and selected again below, provided its cursor is still open.
    const QString before = s.selectedAlias();
    const QString alias = QFileInfo(kv::runtime::tempfile(QStringLiteral("C"))).completeBaseName();
    QString e;
    switch (searchSwipes(s, r, alias, &e)) {
    // Does not arise here, as r.number is left empty and a typed number has already returned
    // above.
    case SearchFound::Number: break;
    case SearchFound::Nothing: answer(QStringLiteral("NOSHOW")); break;
    case SearchFound::Documents:
    case SearchFound::Lines:
        // The result cursor is still selected when the list form opens without arguments, so it
        // may be closed only after doForm has returned.
        kv::runtime::doForm(r.detail ? QStringLiteral("lookbrcardi") : QStringLiteral("lookbrcard"));
        s.close(alias);
        break;
    case SearchFound::Failed: kv::runtime::msgbox(QStringLiteral("W") + e); break;
    }
    if (!before.isEmpty() && s.cursor(before))
        s.select(before);
    release();
}

} // namespace kv::swipe
