// shell/settitlemodel.h: the company data the company-title settings window edits
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::shell {

struct TitleBox
{
    QString name;    // "Getkey1"
    QString chinese; // its label ("" for the second English address line)
    QString english;
    QString global;  // "_xTitle"
    int width;       // characters
};

// The nine boxes in the order they stand in the window.
const QList<TitleBox>& titleBoxes();

QString settitleCaption();

// What each box shows: its global followed by blanks and cut to the box's width (a global that
// holds no text shows blanks).
QStringList loadTitles();
// OK: the globals take the boxes' values at full width, trailing blanks included, in the order
// `_xTitle`, `_xAddress`, `_xTel`, `_xFax`, `_xMail`, `_xIp`, `_xEtitle`, `_xEaddress1`,
// `_xEaddress2`; the settings file is written; "S更新完成". A failed write shows a stop message
// and gives false.
bool saveTitles(const QStringList& values);

} // namespace kv::shell
