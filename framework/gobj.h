// framework/gobj.h: the goods tile of a lending shop's touch screen
#pragma once
#include "framework/control.h"

#include <QDate>
#include <QLabel>
#include <QWidget>

namespace kv::framework {

class slabel;
class stextbox;

// A goods tile over the tables `goods` (goods number `goodno`; `ctmno`, `btradeno`, `bedate`,
// `goodname`) and `ctm` (`ctmno`, `ctmname`), both open in the window: the goods number
// (`Stextbox1`, "貨號:"), its name (`Stextbox2`, "貨名:"), the member who borrowed it with
// the member's name (`Stextbox3`, "會員:") and the date the loan runs to (`Stextbox4`,
// "有效止日:"), the boxes disabled, under the click surface `Shape3`.
//
// A free tile (`pgstatus` true) is painted in its colour `prgb` and shows number and name; a
// lent one lets the form show through and shows all four; a display-only tile (`pshow`) lets
// the form show through and hides member and date, and number and name too while its number
// is blank. A click lends a free tile through the window `borrowadd` and takes a lent one back
// through `retboradd`; each answers in the opener's variable `lChkmark`.
class gobj : public QWidget, public ControlEvents
{
    Q_OBJECT
    Q_PROPERTY(QString pgoodno MEMBER pgoodno)
    Q_PROPERTY(QString pctmno MEMBER pctmno)
    Q_PROPERTY(QString pctmname MEMBER pctmname)
    Q_PROPERTY(QDate pbedate MEMBER pbedate)
    Q_PROPERTY(QString prgb MEMBER prgb)
    Q_PROPERTY(bool pgstatus MEMBER pgstatus)
    Q_PROPERTY(QString ptradeno MEMBER ptradeno)
    Q_PROPERTY(bool pshow MEMBER pshow)
    Q_PROPERTY(QString pgoodname MEMBER pgoodname)
public:
    explicit gobj(QWidget* parent = nullptr, const QString& name = QStringLiteral("Gobj1"));

    QString pgoodno;
    QString pctmno;
    QString pctmname;
    QDate pbedate; // invalid until a loan gives it one
    QString prgb = QStringLiteral("255,255,255");
    bool pgstatus = false; // true: the goods is free
    QString ptradeno;
    bool pshow = false;    // display only
    QString pgoodname;

    stextbox* Stextbox(int number) const; // 1 to 4
    slabel* Slabel(int number) const;    // 1 to 4
    QWidget* Shape3() const { return shape_; }

    // The back colour `prgb` names ("128,255,255"); white for a text that names none.
    QColor backColour() const;

    void Refresh() override;
    // False when nothing happened (a blank goods number).
    virtual bool Shape3Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Opens the lending or return window; its answer, preset to `pgstatus`.
    bool askWindow(const QString& name, const QVariantList& args);

private:
    // Member number, document number, date and goods name from the goods record.
    void reloadFromGoods();

    stextbox* boxes_[4];
    slabel* labels_[4];
    QWidget* shape_;
};

} // namespace kv::framework
