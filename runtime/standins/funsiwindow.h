// runtime/standins/funsiwindow.h: stand-in of the login and main-menu window
#pragma once
#include "runtime/standins/funsistandin.h"

#include <QDialog>

namespace kv::runtime {

// Covers the main window; offers the menu's exit icon, or with login on the login panel's
// cancel button. It closes only through them.
class FunsiWindow : public QDialog
{
    Q_OBJECT
public:
    FunsiWindow(int width, int height, QWidget* parent = nullptr);
    bool endedByBackup() const { return ended_; }

public slots:
    void reject() override {} // no close box: the window is left through its exits

private:
    FunsiStandin logic_;
    bool ended_ = false;
};

// The runner registered under "funsi": arguments width and height; true when the program ends.
QVariant runFunsiStandin(const QVariantList& args);

} // namespace kv::runtime
