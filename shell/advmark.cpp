// shell/advmark.cpp
#include "shell/advmark.h"

#include "shell/advmarkmodel.h"
#include "shell/counterbox.h"
#include "shell/picturekey.h"
#include "shell/shellpictures.h"

#include "framework/plaincontrols.h"
#include "framework/stdpage.h"
#include "framework/stextbox.h"

#include "runtime/language.h"
#include "runtime/uiservice.h"

#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

using kv::runtime::localText;

namespace kv::shell {

namespace {

// Builds the advanced settings window: pages of options and text boxes, empty reserved pages, and
// a counter box that stays out of the common save. The constructor lays out the controls under the
// names advmarkControls() lists, initControls fills them from the stored settings, and save()
// passes their values to saveAdvmark. The counter takes its own path: OpenTables opens its row,
// initControls shows it, and writeCounter stores it when the box or the window is left.
// counterShown_ ties these steps together, holding the number last shown or written.
const QStringList kOnOff{QStringLiteral("不使用"), QStringLiteral("啟動")};
const QStringList kOnOffEnglish{QStringLiteral("Off"), QStringLiteral("On")};
const QStringList kNoYes{QStringLiteral("否"), QStringLiteral("是")};
const QStringList kNoYesEnglish{QStringLiteral("No"), QStringLiteral("Yes")};

} // namespace

advmark::advmark()
    : SettingsWindow(QStringLiteral("advmark"), advmarkCaption(), advmarkControls())
{
    // The counter table is opened in session(), so with a session of its own the window does not
    // disturb tables opened elsewhere.
    setPrivateSession(true);
    // The OK button comes from the base class and is looked up by its object name; without a match
    // the window simply keeps the base's look.
    if (auto* ok = form1()->findChild<QPushButton*>(QStringLiteral("Scmdbtn1"))) {
        ok->setText(QString()); // a picture without caption
        ok->setIcon(QIcon(QPixmap::fromImage(shellPicture(QStringLiteral("ok.png"), QSize(24, 24)))));
        ok->setToolTip(localText(QStringLiteral("確定"), QStringLiteral("OK")));
    }
    connect(addPicture(QStringLiteral("helpbtn"), QStringLiteral("help.png"), QStringLiteral("說明"), QStringLiteral("Help")),
            &QAbstractButton::clicked, this, [this] {
                kv::runtime::doForm(QStringLiteral("ebook"), {form1()->windowTitle()});
            });

    QGridLayout* g = page(1, QStringLiteral("跨夜精靈"), QStringLiteral("Cross-night"));
    // page() counts from 1 but the page widgets count from 0, so page n goes with widget(n - 1).
    QWidget* p = pages()->widget(0);
    g->addWidget(label(p, QStringLiteral("[01]跨夜精靈"), QStringLiteral("[01]Cross-night shifts")), 0, 0);
    // The name is the page and the name of an entry in advmarkControls(), joined by a dot. A
    // control renamed here has to be renamed there too.
    g->addWidget(make(QStringLiteral("Page1.Opkey1"), kOnOff, kOnOffEnglish), 0, 1);

    g = page(2, QStringLiteral("刷卡精靈"), QStringLiteral("Swipe records"));
    p = pages()->widget(1);
    g->addWidget(label(p, QStringLiteral("[01]刷卡精靈"), QStringLiteral("[01]Swipe records")), 0, 0);
    g->addWidget(make(QStringLiteral("Page2.Opkey1"), kOnOff, kOnOffEnglish), 0, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("單號名稱"), QStringLiteral("Document")), 1, 0);
    g->addWidget(label(p, QStringLiteral("功能選擇"), QStringLiteral("Numbering")), 1, 1);
    g->addWidget(label(p, QStringLiteral("起始字元"), QStringLiteral("Prefix")), 1, 2);
    g->addWidget(label(p, QStringLiteral("目前編號"), QStringLiteral("Current number")), 1, 3);
    g->addWidget(label(p, QStringLiteral("[01]刷卡記錄單號"), QStringLiteral("[01]Swipe documents")), 2, 0);
    g->addWidget(make(QStringLiteral("Page2.Opkey2"), {QStringLiteral("流水號"), QStringLiteral("自定")},
                      {QStringLiteral("Serial"), QStringLiteral("Typed")}),
                 2, 1);
    g->addWidget(make(QStringLiteral("Page2.Stextbox1")), 2, 2);
    // Not built by make() and not listed in advmarkControls(), as its number belongs to the table
    // seqno and not to the settings.
    counterBox_ = counterNumberBox(p, [this] { writeCounter(); });
    g->addWidget(counterBox_, 2, 3);

    g = page(3, QStringLiteral("考勤介接"), QStringLiteral("Time clocks"));
    p = pages()->widget(2);
    g->addWidget(label(p, QStringLiteral("[01]考勤介接精靈"), QStringLiteral("[01]Clock interface")), 0, 0);
    g->addWidget(make(QStringLiteral("Page3.Opkey1"), kOnOff, kOnOffEnglish), 0, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("(適用T5)"), QStringLiteral("(for T5)")), 0, 4);
    g->addWidget(label(p, QStringLiteral("考勤機連接設定"), QStringLiteral("Clock connections")), 1, 0);
    g->addWidget(label(p, QStringLiteral("TCP/IP"), QStringLiteral("TCP/IP")), 1, 1);
    g->addWidget(label(p, QStringLiteral("連接埠"), QStringLiteral("Port")), 1, 2);
    g->addWidget(label(p, QStringLiteral("機號"), QStringLiteral("Machine")), 1, 3);
    g->addWidget(label(p, QStringLiteral("密碼"), QStringLiteral("Password")), 1, 4);
    // Each clock takes one box from three groups of four: clock 2 has the address in Stextbox2,
    // the port in Stextbox6 and the password in Stextbox10. The numbers have to agree with those
    // in makeControls(), where the same clock gets positions 26, 91 and 114.
    for (int n = 1; n <= 4; ++n) {
        g->addWidget(label(p, QStringLiteral("考勤機%1").arg(n), QStringLiteral("Clock %1").arg(n)), 1 + n, 0);
        g->addWidget(make(QStringLiteral("Page3.Stextbox%1").arg(n)), 1 + n, 1);
        g->addWidget(make(QStringLiteral("Page3.Stextbox%1").arg(4 + n)), 1 + n, 2);
        g->addWidget(label(p, QString::number(n), QString::number(n)), 1 + n, 3);
        QWidget* password = make(QStringLiteral("Page3.Stextbox%1").arg(8 + n));
        hideCharacters(password);
        g->addWidget(password, 1 + n, 4);
    }
    // The clock boxes are not the keyboard's targets.
    for (int n = 1; n <= 12; ++n)
        static_cast<kv::framework::stextbox*>(control(QStringLiteral("Page3.Stextbox%1").arg(n)))->setRecordsFocus(false);
    g->addWidget(label(p, QStringLiteral("[02]刷卡紀錄是否可直接讀取考勤機"), QStringLiteral("[02]Read the clocks directly")), 6, 0);
    g->addWidget(make(QStringLiteral("Page3.Opkey2"), kNoYes, kNoYesEnglish), 6, 1, 1, 3);
    g->addWidget(label(p, QStringLiteral("(適用T5)"), QStringLiteral("(for T5)")), 6, 4);

    g = page(4, QStringLiteral("中午遲到"), QStringLiteral("Noon lateness"));
    p = pages()->widget(3);
    g->addWidget(label(p, QStringLiteral("[01]中午遲到精靈"), QStringLiteral("[01]Noon lateness")), 0, 0);
    g->addWidget(make(QStringLiteral("Page4.Opkey1"), kOnOff, kOnOffEnglish), 0, 1);
    g->addWidget(label(p, QStringLiteral("[02]中午遲到是否併入原遲到分鐘數計算"), QStringLiteral("[02]Add to the late minutes")), 1, 0);
    g->addWidget(make(QStringLiteral("Page4.Opkey2"), kNoYes, kNoYesEnglish), 1, 1);
    g->addWidget(label(p, QStringLiteral("[03]中午遲到計算採"), QStringLiteral("[03]Noon punches by")), 2, 0);
    g->addWidget(make(QStringLiteral("Page4.Opkey3"), {QStringLiteral("時段區間"), QStringLiteral("刷卡狀態")},
                      {QStringLiteral("Time window"), QStringLiteral("Punch status")}),
                 2, 1);
    g->addWidget(label(p, QStringLiteral("[04]中午遲到是否包含午休早退"), QStringLiteral("[04]Count leaving early for lunch")), 3, 0);
    g->addWidget(make(QStringLiteral("Page4.Opkey4"), kNoYes, kNoYesEnglish), 3, 1);

    // These pages hold no controls, so they have no entry in the model and nothing to save.
    for (int n = 5; n <= 8; ++n)
        page(n, QStringLiteral("預留精靈"), QStringLiteral("Reserved"));
}

// Members go before the base class part, so counter_ closes its table while the base that supplied
// session() still exists.
advmark::~advmark() = default;

void advmark::OpenTables()
{
    // A row that fails to open still gives an object; the box then stays empty and writes nothing.
    counter_ = openCounterRow(session(), QStringLiteral("bcrseqno"));
}

void advmark::initControls()
{
    SettingsWindow::initControls();
    showValues(loadSettings(advmarkControls()));
    // The text shown is kept for the comparison in writeCounter, so it has to be taken again
    // whenever the box is filled from the table.
    counterShown_ = showCounter(counter_.get(), counterBox_);
}

void advmark::writeCounter()
{
    // A second call without new typing does nothing, because a successful write makes the box's
    // text the number shown. That lets the box and the closing window both call this.
    writeCounterBox(counter_.get(), counterBox_, counterShown_);
}

void advmark::leaving()
{
    // Closing the window leaves the box too, whether or not its own leaving has run yet.
    writeCounter();
}

bool advmark::save()
{
    // The counter is not part of this: it was written when its box was left, whatever becomes of
    // the other settings.
    return saveAdvmark(values());
}

} // namespace kv::shell
