// pos/views/tablebutton.h: the table buttons of the table map, `tablebtn` (one record per
// table) and the controls both kinds share. A button paints its TableFace; its touch surface
// `execbtn` calls the map's touch.
#pragma once
#include "pos/tables/tableopening.h"

#include <QLabel>
#include <QWidget>

#include <functional>

namespace kv::framework {
class slabel;
class stextbox;
} // namespace kv::framework

namespace kv::pos {

// A shape of a table button: the body `tableform` (face colour, corner curvature), the time
// bar, or the touch surface `execbtn` whose border is the selection frame.
class TableShape : public QWidget
{
    Q_OBJECT
public:
    TableShape(QWidget* parent, const QString& name);
    QColor fill; // invalid: no fill
    int curvature = 0; // 0 square .. 99 round
    tables::FrameLook border;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The per-table button. Its controls, in stacking order: tableform, tbname, tbintime, tbinpno,
// tbnowcond, execbtn, notelight, timebar, prnlight, notelight2, tbnowlock.
class tablebtn : public QWidget
{
    Q_OBJECT
public:
    tablebtn(QWidget* parent, int pkno);

    tables::TableFace face;
    // Paints the face: places, texts, colours, frame, bar and lights.
    void refresh();
    // The touch on execbtn.
    std::function<void()> onTouch;

    TableShape* body() const { return tableform_; }
    TableShape* surface() const { return execbtn_; }
    TableShape* bar() const { return timebar_; }
    QLabel* light(int n) const { return n == 2 ? notelight2_ : notelight_; }
    QLabel* printedLight() const { return prnlight_; }
    kv::framework::stextbox* box(const QString& name) const;

private:
    TableShape* tableform_ = nullptr;
    kv::framework::slabel* tbname_ = nullptr;
    kv::framework::stextbox* tbintime_ = nullptr;
    kv::framework::stextbox* tbinpno_ = nullptr;
    kv::framework::stextbox* tbnowcond_ = nullptr;
    TableShape* execbtn_ = nullptr;
    QLabel* notelight_ = nullptr;
    TableShape* timebar_ = nullptr;
    QLabel* prnlight_ = nullptr;
    QLabel* notelight2_ = nullptr;
    kv::framework::stextbox* tbnowlock_ = nullptr;
};

// The button's name in `tablectn`: "Tablebtn" and the `pkno`.
QString tableButtonName(int pkno);
// A display box of a table button: disabled, refusing focus in every form mode.
kv::framework::stextbox* tableTextBox(QWidget* parent, const QString& name, const QString& text);
// Shows a text in a display box unless it shows it already.
void setBoxText(kv::framework::stextbox* box, const QString& text);
// Paints a body colour number (0: none) and a font string on the shared controls.
QColor faceColour(int colour);
void applyTableFont(QWidget* label, const QString& font);

} // namespace kv::pos
