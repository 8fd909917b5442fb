// runtime/mainwindow.h: the program's main window
#pragma once
#include "runtime/mainprogram.h"

#include <QMainWindow>

class QLabel;

namespace kv::runtime {

// The main window behind every window of the program: the caption, the icon and the
// background picture that start-up gives it; frameless and maximised, or the fixed layout.
class MainWindow : public QMainWindow, public MainWindowPort
{
    Q_OBJECT
public:
    MainWindow();

    void setCaption(const QString& caption) override;
    void setIcon(const QString& localFile) override;
    void setBackground(const QString& localFile) override;
    void setFramelessMaximised() override;
    void setFixedLayout(int width, int height) override;
    void showWindow() override;
    QSize windowSize() const override;
    int screenWidth() const override;
    void runEventLoop() override;
    void restoreDefaults() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void paintBackground();
    QLabel* background_ = nullptr;
    QPixmap picture_;
    bool fixed_ = false;
    bool looping_ = false;
};

} // namespace kv::runtime
