// shell/settitlemodel.cpp
#include "shell/settitlemodel.h"

#include "shell/settingrules.h"
#include "shell/settingsform.h"

#include "runtime/globals.h"
#include "runtime/language.h"
#include "runtime/msgbox.h"

using kv::db::Value;
using kv::runtime::globals;

namespace kv::shell {

// Ties each title box to the global it edits and moves the texts between them. The list gives each
// box its labels, global and width; loadTitles() returns texts in the list's order, and
// saveTitles() expects them back in that order. It is built once and handed out by reference, with
// both languages kept so that the window picks one when it is built.
const QList<TitleBox>& titleBoxes()
{
    static const QList<TitleBox> boxes{
        {QStringLiteral("Getkey1"), QStringLiteral("公司名稱"), QStringLiteral("Company"), QStringLiteral("_xTitle"), 60},
        {QStringLiteral("Getkey2"), QStringLiteral("公司地址"), QStringLiteral("Address"), QStringLiteral("_xAddress"), 70},
        {QStringLiteral("Getkey3"), QStringLiteral("英文名稱"), QStringLiteral("English name"), QStringLiteral("_xEtitle"), 70},
        {QStringLiteral("Getkey4"), QStringLiteral("英文地址"), QStringLiteral("English address"), QStringLiteral("_xEaddress1"), 70},
        {QStringLiteral("Getkey5"), QString(), QString(), QStringLiteral("_xEaddress2"), 70},
        {QStringLiteral("Getkey6"), QStringLiteral("公司電話"), QStringLiteral("Telephone"), QStringLiteral("_xTel"), 30},
        {QStringLiteral("Getkey7"), QStringLiteral("傳真"), QStringLiteral("Fax"), QStringLiteral("_xFax"), 30},
        {QStringLiteral("Getkey8"), QStringLiteral("電子信箱"), QStringLiteral("E-mail"), QStringLiteral("_xMail"), 70},
        {QStringLiteral("Getkey9"), QStringLiteral("公司網址 "), QStringLiteral("Web site "), QStringLiteral("_xIp"), 70},
    };
    return boxes;
}

QString settitleCaption()
{
    return kv::runtime::localText(QStringLiteral("公司抬頭設定"), QStringLiteral("Company title settings"));
}

QStringList loadTitles()
{
    QStringList values;
    for (const TitleBox& b : titleBoxes())
        values << fittedText(globals().text(b.global), b.width);
    return values;
}

bool saveTitles(const QStringList& values)
{
    static const char* const order[] = {"_xTitle", "_xAddress", "_xTel", "_xFax", "_xMail",
                                        "_xIp", "_xEtitle", "_xEaddress1", "_xEaddress2"};
    const QList<TitleBox>& boxes = titleBoxes();
    for (const char* global : order) {
        // Finds the global's place in the window, since the two orders differ: `_xTel` is third to
        // be stored but sixth on screen, so it takes values[5] at 30 characters. A value missing
        // from the list is stored as blanks.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            if (boxes[i].global == QLatin1String(global))
                globals().assign(boxes[i].global, Value::text(fittedText(values.value(i), boxes[i].width)),
                                 kv::runtime::Scope::Global);
    }
    // The globals are already assigned here and are not put back on failure. writeSettingsFile()
    // shows its own message, so none is added.
    if (!writeSettingsFile())
        return false;
    kv::runtime::msgbox(kv::runtime::localText(QStringLiteral("S更新完成"), QStringLiteral("SUpdated")));
    return true;
}

} // namespace kv::shell
