// framework/scr_stdadj.h: the general adjust window
#pragma once
#include "framework/stdforms.h"

class QLabel;

namespace kv::framework {

// The window the record menus' adjust button opens when a window has no adjust window of its
// own. It stands outside the system: it shows the name of the adjustment program the window
// would run (`cAdjPrgname`, "Scr_" + the window's name) and where its file lies, and closes
// through its button `okbtn`.
class scr_stdadj : public stdforms
{
    Q_OBJECT
public:
    scr_stdadj();
    QLabel* nameLabel() const { return name_; }

protected:
    void Init(const QVariantList& args) override;

private:
    QLabel* name_;
};

} // namespace kv::framework
