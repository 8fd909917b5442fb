// pos/views/areatablebutton.h: `kvtablebtn`, the table button of a map kept as one status
// row per area: the per-table button's face without lights, printed light or lock text.
#pragma once
#include "pos/views/tablebutton.h"

namespace kv::pos {

// Controls in stacking order: Image2, Image1 (never used), tableform, tbname, tbintime,
// tbinpno, tbnowcond, timebar, execbtn. The container's rim outside execbtn is the button's
// own click.
class kvtablebtn : public QWidget
{
    Q_OBJECT
public:
    kvtablebtn(QWidget* parent, int pkno);

    tables::TableFace face;
    QString ptableno; // set by the host, read by nothing here
    void refresh();
    std::function<void()> onTouch;
    // The click on the container itself: the state box's disabled text green on "已結帳".
    void Click();

    TableShape* surface() const { return execbtn_; }
    TableShape* bar() const { return timebar_; }
    kv::framework::stextbox* box(const QString& name) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TableShape* tableform_ = nullptr;
    kv::framework::slabel* tbname_ = nullptr;
    kv::framework::stextbox* tbintime_ = nullptr;
    kv::framework::stextbox* tbinpno_ = nullptr;
    kv::framework::stextbox* tbnowcond_ = nullptr;
    TableShape* timebar_ = nullptr;
    TableShape* execbtn_ = nullptr;
};

} // namespace kv::pos
