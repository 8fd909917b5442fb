// pos/host/poshostlight.cpp: the light ordering screen on the host window
#include "pos/host/poshost.h"

#include "pos/light/lightgoods.h"
#include "pos/light/lightpages.h"
#include "pos/views/lightview.h"

#include "platform/db/session.h"

#include <QDebug>
#include <QGridLayout>

namespace kv::pos {

LightScreenView* PosHost::addLightScreen(int menuButtons, int goodsButtons)
{
    if (light_)
        return light_;
    if (ordering_) {
        // Both screens page `kindctn` and `goodctn`: one window carries one of them.
        qWarning().noquote() << "point-of-sale host error: the light screen on a host with the ordering screen";
        return nullptr;
    }
    struct Level
    {
        const char* container;
        const char* prefix;
        const char* count;
        int buttons;
    };
    for (const Level& l : {Level{"kindctn", "kbtn", "pktotbtn", menuButtons}, Level{"goodctn", "gbtn", "pgtotbtn", goodsButtons}}) {
        ButtonPage& p = pages_[QString::fromLatin1(l.container)];
        p.name = QString::fromLatin1(l.container);
        p.prefix = QString::fromLatin1(l.prefix);
        p.buttons.assign(size_t(std::max(0, l.buttons)), PageButton());
        setFormProp(QString::fromLatin1(l.count), l.buttons);
    }
    light_ = new LightScreenView(form1(), *this);
    if (auto* grid = qobject_cast<QGridLayout*>(form1()->layout()))
        grid->addWidget(light_, grid->rowCount(), 0, 1, 4);
    light_->onGoods = [this](const PageButton& b) {
        lightGoodsPress(*this, {b.text(QStringLiteral("pgoodname")), b.text(QStringLiteral("ptsmenuno")),
                                b.number(QStringLiteral("ptsgno")), b.prop(QStringLiteral("pimgmk")).toBool()});
    };
    // After a turn: the grid redrawn, the line view current, the cell one row down.
    light_->gridStep = [this] {
        refreshGrid();
        focusBox(QStringLiteral("xbrowse1.grid1.column1.text1"));
        session().select(QStringLiteral("opitem_v"));
        focusBox(QStringLiteral("xbrowse1.grid1.column2.text1"));
        activateGridRow();
    };
    fillLightMenuPage(*this);
    light_->refresh();
    return light_;
}

} // namespace kv::pos
