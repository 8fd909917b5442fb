// swipe/setimport.cpp
#include "swipe/setimport.h"

#include "swipe/importcodes.h"
#include "swipe/swipepictures.h"

#include "runtime/globals.h"
#include "runtime/msgbox.h"
#include "runtime/settingsfile.h"
#include "runtime/sysmark.h"

#include "platform/db/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kv::swipe {

using kv::db::Value;

// Edits the three format codes of the composite import. Init reads them from the settings string
// and shows them through shownFormat; okClick turns the box texts back with storedFormat, puts
// them into the string with withFormatCodes and saves the settings. Cancel just closes the window,
// so the settings string stays as it was.
setimport::setimport() : stdforms(QStringLiteral("setimport"))
{
    pcondflag = 3;
    form1()->setWindowTitle(QStringLiteral("考勤匯入格式設定"));
    auto* layout = new QGridLayout(form1());
    auto* title = new QLabel(QStringLiteral("考勤匯入格式設定"), form1());
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title, 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QStringLiteral("格式%1").arg(i + 1), form1());
        combos_[i] = new QComboBox(form1());
        combos_[i]->setObjectName(QStringLiteral("Combo%1").arg(i + 1));
        // Texts outside the list can be typed; storedFormat brings them to two characters when OK
        // is clicked.
        combos_[i]->setEditable(true);
        combos_[i]->addItems(formatChoices());
        layout->addWidget(label, i + 1, 0);
        layout->addWidget(combos_[i], i + 1, 1);
    }
    ok_ = pictureButton(form1(), QStringLiteral("Image1"), QStringLiteral("ok.png"), QStringLiteral("確定"));
    cancel_ = pictureButton(form1(), QStringLiteral("Image2"), QStringLiteral("del.png"), QStringLiteral("取消"));
    layout->addWidget(ok_, 4, 0);
    layout->addWidget(cancel_, 4, 1);
    connect(ok_, &QToolButton::clicked, this, &setimport::okClick);
    connect(cancel_, &QToolButton::clicked, this, [this] { release(); });
}

void setimport::OpenTables()
{
    // Opened as every settings window opens them; nothing here reads them.
    for (const char* t : {"dayin", "dayitem", "sales", "witem"})
        if (!session().cursor(QString::fromLatin1(t)))
            session().openTable(QString::fromLatin1(t));
}

void setimport::Init(const QVariantList& args)
{
    stdforms::Init(args);
    // Each code takes two positions, so the boxes read from 79, 81 and 83. A stored "11" appears
    // as "T1+".
    for (int i = 0; i < 3; ++i)
        combos_[i]->setEditText(shownFormat(kv::runtime::get2mark(79 + 2 * i, 2)));
}

void setimport::okClick()
{
    auto& g = kv::runtime::globals();
    const QString name = QStringLiteral("_xSysmark2");
    // Must come before the save: saveSettings is handed no string, so the new codes have to be in
    // the globals by then.
    g.set(name, Value::text(withFormatCodes(g.text(name), storedFormat(combos_[0]->currentText()),
                                            storedFormat(combos_[1]->currentText()), storedFormat(combos_[2]->currentText()))));
    QString e;
    // A failed save is reported, and the window closes all the same; the globals hold the new
    // codes either way.
    if (!kv::runtime::saveSettings(&e))
        kv::runtime::msgbox(QStringLiteral("W") + e);
    release();
}

} // namespace kv::swipe
