// attendance/dayinsfmt.h: the attendance search window
#pragma once
#include "framework/stdforms.h"

class QToolButton;

namespace kv::framework {
class fgetkey;
class getkey;
class stextbox;
}

namespace kv::attendance {

// `dayinsfmt` ("出勤資料查詢"): a document number, or a range of work dates with or without an
// employee, whose rows the list window `lookdayin` offers. It answers through the caller's
// `lcTradeno`: a number, "NOSHOW" and four blanks when cancelled, ten blanks when nothing was
// found or the list was closed without a choice. It works in its caller's data session.
class dayinsfmt : public kv::framework::stdforms
{
    Q_OBJECT
public:
    dayinsfmt();

    kv::framework::fgetkey* Fgetkey1() const { return number_; }
    kv::framework::fgetkey* Fgetkey2() const { return employee_; }
    kv::framework::getkey* Getkey1() const { return name_; }
    kv::framework::stextbox* Stextbox1() const { return from_; }
    kv::framework::stextbox* Stextbox2() const { return to_; }
    QToolButton* picture(const QString& name) const;

    void query();  // the OK picture
    void cancel(); // the cancel picture

protected:
    void Form1Init() override;

private:
    void setAnswer(const QString& answer);
    void followNumber();

    kv::framework::fgetkey* number_;
    kv::framework::fgetkey* employee_;
    kv::framework::getkey* name_;
    kv::framework::stextbox* from_;
    kv::framework::stextbox* to_;
};

} // namespace kv::attendance
