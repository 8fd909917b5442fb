// framework/menubutton.h: a command button of the record menus
#pragma once
#include <QPushButton>

namespace kv::framework {

// A button of a record menu whose action a position of the rights string governs: each time it
// is about to take the focus (the rights walk at activation offers it), a "0" at its position
// while login is on disables and hides it. The menus' steps ask the rights themselves as well,
// so nothing that calls them directly gets past a refusal either. Position 0 governs nothing.
class MenuButtonWidget : public QPushButton
{
    Q_OBJECT
public:
    MenuButtonWidget(const QString& name, int rightsPosition, QWidget* parent);
    int rightsPosition() const { return position_; }

    // The caption followed by its access key ("新增" and A: "新增A", the A underlined, Alt+A).
    void setCaption(const QString& caption, QChar accessKey);

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    int position_;
};

} // namespace kv::framework
