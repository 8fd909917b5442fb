// runtime/mainwindow.cpp
#include "runtime/mainwindow.h"

#include "runtime/globals.h"

#include "platform/os/screen.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace kv::runtime {

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("kvmain"));
    background_ = new QLabel(this);
    background_->setAlignment(Qt::AlignCenter);
    setCentralWidget(background_);
}

void MainWindow::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void MainWindow::setIcon(const QString& localFile)
{
    setWindowIcon(localFile.isEmpty() ? QIcon() : QIcon(localFile));
}

void MainWindow::setBackground(const QString& localFile)
{
    picture_ = localFile.isEmpty() ? QPixmap() : QPixmap(localFile);
    paintBackground();
}

void MainWindow::paintBackground()
{
    if (picture_.isNull())
        background_->clear();
    else
        background_->setPixmap(picture_.scaled(background_->size(), Qt::KeepAspectRatioByExpanding,
                                               Qt::SmoothTransformation));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    paintBackground();
}

void MainWindow::setFramelessMaximised()
{
    fixed_ = false;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
}

void MainWindow::setFixedLayout(int width, int height)
{
    fixed_ = true;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowNoState);
    resize(width, height);
}

void MainWindow::showWindow()
{
    // The runtime's status bar, on when the settings ask for it (position 38).
    statusBar()->setVisible(globals().environment().statusBar);
    if (fixed_)
        show();
    else
        showMaximized();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QSize MainWindow::windowSize() const
{
    if (!fixed_) {
        // A maximised window may not have its final size until the window manager answers.
        if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            return s->availableGeometry().size();
    }
    return size();
}

int MainWindow::screenWidth() const
{
    return kv::os::screenWidth();
}

void MainWindow::runEventLoop()
{
    // The program does not quit when its last window closes (a message box shown before the
    // main window would end it); this loop ends when the main window is closed.
    looping_ = true;
    QApplication::exec();
    looping_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (looping_)
        QCoreApplication::quit();
}

void MainWindow::restoreDefaults()
{
    fixed_ = false;
    setWindowTitle(QString());
    setWindowIcon(QIcon());
    setBackground(QString());
    setWindowFlags(Qt::Window);
    setWindowState(Qt::WindowMaximized);
    hide();
}

} // namespace kv::runtime
