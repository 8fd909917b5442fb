// swipe/daterange.cpp
#include "swipe/daterange.h"

#include "swipe/swipepictures.h"

#include "framework/getkey.h"
#include "framework/stdforms.h"
#include "framework/touch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace kv::swipe {

// Builds the from/to date row on a window's form and returns its parts, so that the window can
// fill, show and hide them. The row layout belongs to no widget yet; the caller has to add it to
// the form's own layout.
DateRange makeDateRange(kv::framework::stdforms& window, QLabel* label, int firstImage, const QString& caption)
{
    QWidget* form = window.form1();
    DateRange r;
    r.from = new kv::framework::getkey(form);
    r.from->setObjectName(QStringLiteral("getkey1"));
    r.from->Label1()->setText(QStringLiteral("從"));
    r.to = new kv::framework::getkey(form);
    r.to->setObjectName(QStringLiteral("getkey2"));
    r.to->Label1()->setText(QStringLiteral("至"));
    r.row = new QHBoxLayout;
    r.row->addWidget(label);
    int n = firstImage;
    for (kv::framework::getkey* box : {r.from, r.to}) {
        r.row->addWidget(box);
        QToolButton* cal = pictureButton(form, QStringLiteral("Image%1").arg(n++), QStringLiteral("calendar.png"), caption);
        // `box` is captured by value because the loop variable is gone by the time of a click;
        // with the window as context, the connection ends with it.
        QObject::connect(cal, &QToolButton::clicked, &window,
                         [&window, box] { kv::framework::dateButton(window, box->Text1(), false); });
        r.row->addWidget(cal);
        r.calendars << cal;
    }
    return r;
}

} // namespace kv::swipe
