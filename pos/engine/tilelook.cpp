// pos/engine/tilelook.cpp
#include "pos/engine/tilelook.h"

#include "pos/sale/posnumbers.h"

#include "runtime/sysmark.h"

#include "platform/os/pathmap.h"

#include <QFileInfo>

namespace kv::pos {

// Works out what a goods tile shows and returns it as a plain struct, setting no control itself.
// The picture tile rests on its arguments and on whether the picture file is found, the timed tile
// on its arguments and on one stored mark for the font size.
PictureTileLook pictureTileLook(const QString& pgoodno, const QString& ppath, double pprice, bool pshowpic,
                                bool pshowpri)
{
    PictureTileLook l;
    if (pshowpic) {
        const QString path = ppath.trimmed();
        const QString local = path.isEmpty() ? QString() : kv::os::findPath(path);
        if (!local.isEmpty() && QFileInfo(local).isFile()) {
            l.image = true;
            l.picture = local;
        }
    } else {
        l.label = true;
    }
    if (pshowpri) {
        l.priceShape = true;
        l.price = pprice != 0;
    }
    l.nameShape = l.name = pshowpic; // the name box goes with the picture mode
    // This comes last so that it clears whatever the two modes set above.
    if (pgoodno.trimmed().isEmpty())
        l = PictureTileLook{};
    return l;
}

TimedTileLook timedTileLook(const QString& pgoodno, double ptunitqty, double pprice, int priceDecimals)
{
    TimedTileLook l;
    l.unitTime = ptunitqty == 0 ? QString() : STR(ptunitqty, 10, 0).trimmed();
    l.price = pprice == 0 ? QString() : STR(pprice, 14, priceDecimals).trimmed();
    l.shown = !pgoodno.trimmed().isEmpty();
    // Two characters from position 91 are read as a number; when that gives 0 the size falls back
    // to 12.
    const int size = int(VAL(kv::runtime::getNmark(QStringLiteral("3"), 91, 2)));
    l.holderFontSize = size == 0 ? 12 : size;
    return l;
}

} // namespace kv::pos
