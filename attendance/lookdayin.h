// attendance/lookdayin.h: the list window of the attendance search
#pragma once
#include "framework/showgrid.h"
#include "framework/stdforms.h"

class QToolButton;

namespace kv::attendance {

class lookdayin;

// The list of the search's rows: choosing a row answers its document number.
class DayinList : public kv::framework::showgrid
{
    Q_OBJECT
public:
    DayinList(lookdayin* window, QWidget* parent);
    void Column1Text1DblClick() override;
    void Command1Click() override;
    void Command2Click() override;

private:
    lookdayin* w_;
};

// `lookdayin` ("出勤資料瀏覽視窗"): the rows the search found, in the table selected when it
// opens; a choice writes the row's document number into the caller's `lcTradeno` and closes;
// a cancel closes and leaves `lcTradeno` as it was.
class lookdayin : public kv::framework::stdforms
{
    Q_OBJECT
public:
    lookdayin();

    DayinList* Showgrid1() const { return list_; }
    QToolButton* picture(const QString& name) const;

    void choose();       // the current row
    void cancel();
    void pageUp();
    void pageDown();
    void first();
    void last();

protected:
    void OpenTables() override;

private:
    DayinList* list_;
    QString alias_;
};

} // namespace kv::attendance
