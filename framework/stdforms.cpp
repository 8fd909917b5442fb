// framework/stdforms.cpp
#include "framework/stdforms.h"

#include "framework/control.h"

#include "runtime/editmenu.h"

#include <QApplication>
#include <QScreen>

#include <functional>

namespace kv::framework {

QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("kvmain"))
            return w;
    return nullptr;
}

namespace {

// The window a new form stands over: the modal window the user works in, else the main window.
QWidget* ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return mainWindow();
}

void eachControl(QObject* o, const std::function<void(ControlEvents*)>& f)
{
    for (QObject* c : o->children())
        eachControl(c, f);
    if (auto* control = dynamic_cast<ControlEvents*>(o))
        f(control);
}

} // namespace

stdforms::stdforms(const QString& name) : FormSet(name)
{
    form_ = new Form(this, ownerWindow());
    setForm1(form_);
}

stdforms::~stdforms()
{
    releaseScripts();
    delete form_.data();
}

void stdforms::initControls()
{
    for (QObject* c : form_->children())
        eachControl(c, [](ControlEvents* control) { control->Init(); });
}

void stdforms::refresh()
{
    form_->update();
    for (QObject* c : form_->children())
        eachControl(c, [](ControlEvents* control) { control->Refresh(); });
}

void stdforms::applyBackColor(const QColor& color)
{
    QPalette p = form_->palette();
    p.setColor(QPalette::Window, color);
    form_->setPalette(p);
    form_->setAutoFillBackground(true);
}

void stdforms::applyIcon(const QString& localFile)
{
    form_->setWindowIcon(QIcon(localFile));
}

void stdforms::applyPlacement(const Placement& placement)
{
    QWidget* main = mainWindow();
    if (placement.kind == Placement::At) {
        const QPoint at = placement.at.toPoint();
        form_->move(main ? main->mapToGlobal(at) : at);
    } else if (placement.kind == Placement::Centred) {
        // Before the main window shows (the start-up's windows) its geometry is no place on
        // the screen: those windows are centred on the screen.
        QRect area;
        if (main && main->isVisible())
            area = main->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        const QSize size = form_->frameGeometry().size();
        if (!area.isEmpty())
            form_->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}

void stdforms::execModal()
{
    form_->exec();
}

void stdforms::closeForm()
{
    if (form_)
        form_->closeByRelease();
}

void stdforms::offerFocus(QObject* button)
{
    auto* w = qobject_cast<QWidget*>(button);
    if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus(Qt::OtherFocusReason);
}

void stdforms::editAction(int entry)
{
    if (QWidget* focused = QApplication::focusWidget())
        kv::runtime::applyEditAction(focused, kv::runtime::EditAction(entry));
}

} // namespace kv::framework
