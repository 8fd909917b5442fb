// swipe/brcardmodule.cpp
#include "swipe/brcardmodule.h"

#include "runtime/uiservice.h"

#include "platform/db/session.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::swipe {

// Builds the swipe menu window in code and connects each button either to a named form or to
// release(). The constructor takes captions and targets from one small table, so a button's text
// and its action stay together. OpenTables separately sees to it that four tables are open in the
// session.
brcardmodule::brcardmodule() : stdforms(QStringLiteral("impfile"))
{
    pcondflag = 3;
    form1()->setWindowTitle(QStringLiteral("出勤匯入處理"));
    form1()->setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(form1());
    auto* label = new QLabel(QStringLiteral("刷卡精靈模組"), form1());
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    const struct { const char* caption; const char* form; } entries[] = {
        {"刷卡精靈參數設定", "advmark"}, {"刷卡記錄資料處理", "brcard"}, {"期間刷卡紀錄明細", "pdbrcard"}, {"取消", nullptr}};
    // The bound 4 has to agree with both entries and the buttons_ array. Object names count from 1
    // (Command1 to Command4), while button(i) counts from 0.
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(QString::fromUtf8(entries[i].caption), form1());
        buttons_[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        buttons_[i]->setMinimumHeight(40);
        layout->addWidget(buttons_[i]);
        const char* form = entries[i].form;
        // form is captured by value: it points to a string literal, so it stays valid after
        // entries is gone at the end of the constructor.
        connect(buttons_[i], &QPushButton::clicked, this, [this, form] {
            if (form)
                kv::runtime::doForm(QString::fromLatin1(form));
            else
                release();
        });
    }
    form1()->resize(300, 260);
}

void brcardmodule::OpenTables()
{
    // Opened as the attendance windows open them; the menu reads none of them.
    for (const char* t : {"dayin", "dayitem", "sales", "witem"})
        if (!session().cursor(QString::fromLatin1(t)))
            session().openTable(QString::fromLatin1(t));
}

} // namespace kv::swipe
