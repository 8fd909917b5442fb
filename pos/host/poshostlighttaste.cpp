// pos/host/poshostlighttaste.cpp: the light screen's taste page on the host window
#include "pos/host/poshost.h"

#include "pos/light/lighttaste.h"
#include "pos/views/lighttasteview.h"

#include "runtime/globals.h"

#include "framework/cursormodel.h"

#include "platform/db/cursor.h"
#include "platform/db/session.h"

#include <QDebug>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QTableView>

using kv::db::Value;

namespace kv::pos {

LightTastePageView* PosHost::addLightTastePage(int buttons)
{
    if (lightTaste_)
        return lightTaste_;
    if (ordering_) {
        qWarning().noquote() << "point-of-sale host error: the light taste page beside the ordering screen";
        return nullptr;
    }
    const PageFamily& f = lightTasteFamily();
    ButtonPage& p = pages_[f.container];
    p.name = f.container;
    p.prefix = QStringLiteral("mbtn");
    // The raised and sunken looks alone hardly tell a chosen taste; this host shows the mark.
    PageButton marked;
    marked.props.insert(QStringLiteral("pselmk"), true);
    p.buttons.assign(size_t(std::max(0, buttons)), marked);
    setFormProp(f.countProp, buttons);
    auto& g = kv::runtime::globals();
    if (!g.exists(QStringLiteral("lcGnow_omemo")))
        g.assign(QStringLiteral("lcGnow_omemo"), Value::text(QString()), kv::runtime::Scope::Working);
    lightTaste_ = new LightTastePageView(form1(), *this, *this);
    lightTaste_->setMinimumHeight(160); // the form's other rows would squeeze the page to nothing
    if (auto* grid = qobject_cast<QGridLayout*>(form1()->layout()))
        grid->addWidget(lightTaste_, grid->rowCount(), 0, 1, 4);
    // The current line is the grid's current row: choosing a row there shows its tastes.
    if (model_ && grid_->selectionModel())
        connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, lightTaste_,
                [this](const QModelIndex& current) {
                    if (current.isValid() && model_->moveCursorTo(current.row()))
                        showLineTastes();
                });
    fillLightTastePage(*this);
    lightTaste_->refresh();
    return lightTaste_;
}

void PosHost::showLineTastes()
{
    kv::db::Cursor* lines = session().cursor(QStringLiteral("opitem_v"));
    const QString list = lines && !lines->eof() ? tasteList(lines->field(QStringLiteral("omemo")).toText()) : QString();
    kv::runtime::globals().assign(QStringLiteral("lcGnow_omemo"), Value::text(list), kv::runtime::Scope::Working);
    if (ButtonPage* page = pageContainer(lightTasteFamily().container))
        for (PageButton& b : page->buttons)
            b.props.insert(QStringLiteral("pselect"), b.visible && holdsTaste(list, b.text(QStringLiteral("ptasteno"))));
    redrawLightTaste({lightTasteFamily().container});
}

void PosHost::redrawLightTaste(const QStringList& containers)
{
    if (lightTaste_ && (containers.isEmpty() || containers.contains(lightTasteFamily().container)))
        lightTaste_->refresh();
}

} // namespace kv::pos
