// shell/settitle.h: the company-title settings window
#pragma once
#include "framework/stdforms.h"

#include <QList>

namespace kv::framework {
class getkey;
}

namespace kv::shell {

// "公司抬頭設定": the company's name, address, English name and address lines, telephone, fax,
// e-mail address and web address in nine boxes of 60, 70 and 30 characters (settitlemodel.h).
// Its form-set name is the template's own, `stdforms`.
class settitle : public kv::framework::stdforms
{
    Q_OBJECT
public:
    settitle();
    kv::framework::getkey* box(int number) const { return boxes_.value(number - 1); }

    void okClick();
    void cancelClick();

protected:
    void initControls() override;
    void Init(const QVariantList& args) override;

private:
    QList<kv::framework::getkey*> boxes_;
};

} // namespace kv::shell
