// framework/gendbc.h: the database maintenance panel
#pragma once
#include "framework/control.h"
#include "framework/maintenance.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace kv::framework {

class getkey;
class stextbox;

// The panel: the warning lines in their frame (Shape1, Slabel1 to Slabel4), the buttons
// Scmdbtn1 (maintenance), Scmdbtn3 (structure update) and Scmdbtn4 (exit), the progress display
// (Stextbox1 with the bar Shape2 over it), the option and command box Getkey1 ("BAK\" at start)
// and two pictures. A subclass names its database and tables in pTablelist, or replaces the
// buttons' steps and uses the box, the progress display and the exit as they are. It stands on
// a form set in mode 3, so that the box takes input.
class gendbc : public QFrame, public ControlEvents, public MaintenancePanel
{
    Q_OBJECT
    Q_PROPERTY(int ptablecount MEMBER ptablecount)
public:
    explicit gendbc(QWidget* parent = nullptr);

    QPushButton* Scmdbtn1() const { return maintain_; }
    QPushButton* Scmdbtn3() const { return update_; }
    QPushButton* Scmdbtn4() const { return exit_; }
    getkey* Getkey1() const { return box_; }
    stextbox* Stextbox1() const { return percent_; }
    QWidget* Shape2() const { return bar_; }

    // Declares the list variables; the English captions under the switch.
    void Init() override;
    FormSet* formSet() const override;
    QString boxText() const override;

    // The progress display, for replacing code: the bar's width (0 to the width of Stextbox1)
    // and the percentage text.
    void showProgress(int width, const QString& text) override;

protected:
    int progressBarWidth() const override;
    void focusBox() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QFrame* frame_;
    QLabel* labels_[4];
    QPushButton* maintain_;
    QPushButton* update_;
    QPushButton* exit_;
    stextbox* percent_;
    QWidget* bar_;
    getkey* box_;
    QLabel* image1_;
    QLabel* image2_;
};

} // namespace kv::framework
