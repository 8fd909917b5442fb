// framework/stdforms.cpp
#include "framework/stdforms.h"

#include "framework/control.h"

#include "runtime/editmenu.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>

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
        // So is a main window smaller than the form (a desktop that did not maximise it): over
        // it the form's top left would lie off the screen, its title and first rows out of reach.
        const QSize size = form_->frameGeometry().size();
        QRect area;
        if (main && main->isVisible() && main->width() >= size.width() && main->height() >= size.height())
            area = main->frameGeometry();
        else if (QScreen* s = main ? main->screen() : QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        if (!area.isEmpty()) {
            QPoint at(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
            if (QScreen* s = main ? main->screen() : QGuiApplication::primaryScreen()) {
                const QRect screen = s->availableGeometry();
                at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
                at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
            }
            form_->move(at);
        }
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
