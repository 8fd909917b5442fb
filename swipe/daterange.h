// swipe/daterange.h: the date range row of the swipe windows
#pragma once
#include <QList>
#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace kv::framework {
class getkey;
class stdforms;
}

namespace kv::swipe {

struct DateRange
{
    QHBoxLayout* row;
    kv::framework::getkey* from;
    kv::framework::getkey* to;
    QList<QToolButton*> calendars; // from's, then to's
};

// One row on the window's form: `label`, then the boxes `getkey1` "從" and `getkey2` "至",
// each followed by its calendar picture, `Image<firstImage>` and the next, which fills its box.
DateRange makeDateRange(kv::framework::stdforms& window, QLabel* label, int firstImage, const QString& caption);

} // namespace kv::swipe
