// pos/engine/tilelook.h: what a goods tile shows
#pragma once
#include <QString>

namespace kv::pos {

// The parts of a picture tile (`thobj`, `thobjs`, `thobjpr`, `thobjr`, `thobje`, `thobjtax`)
// that show: the picture `Image1` with its file, the name label `Slabel1`, the price box
// `Stextbox1` on its background `Shape1`, the name box `Stextbox2` on `Shape2`. The touch
// surface `Shape3` always shows, so an empty tile still takes touches.
struct PictureTileLook
{
    bool image = false;
    QString picture; // empty: no picture
    bool label = false;
    bool priceShape = false;
    bool price = false;
    bool nameShape = false;
    bool name = false;
};

// Picture mode (`pshowpic`): the picture when its file exists, and the name box; text mode:
// the word-wrapped name. The price (`pshowpri`) on its background, the box itself only for a
// price that is not 0. A tile without goods code shows nothing.
PictureTileLook pictureTileLook(const QString& pgoodno, const QString& ppath, double pprice, bool pshowpic,
                                bool pshowpri);

// The timed-service tile `thobjmt`: the unit time and the price as texts (empty when 0), and
// whether its four parts show; the font size of the holder's label `slabel1`.
struct TimedTileLook
{
    QString unitTime;
    QString price;
    bool shown = false;
    int holderFontSize = 12;
};
TimedTileLook timedTileLook(const QString& pgoodno, double ptunitqty, double pprice, int priceDecimals);

} // namespace kv::pos
