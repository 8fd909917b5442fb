// shell/picturekey.h: a picture that works as a button (the icons, keys and pictures of the
// shell's windows)
#pragma once
#include <QAbstractButton>

namespace kv::shell {

// Shows its picture (shellPicture) with the symbol drawn on it and its caption below, and takes
// clicks like a button, never the focus, so the box the user types into keeps it. With a
// pressed picture it shows that one while the mouse button is held down on it, and its own
// again as soon as the pointer moves or leaves or the click completes.
class PictureKey : public QAbstractButton
{
    Q_OBJECT
public:
    PictureKey(const QString& name, const QString& picture, QWidget* parent);

    void setSymbol(const QString& symbol);   // drawn on the picture when the program draws it
    void setCaption(const QString& caption); // below the picture
    void setPressedPicture(const QString& picture);
    QString shownPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void showPressed(bool on);

    QString picture_;
    QString pressed_;
    QString symbol_;
    bool lit_ = false;
};

} // namespace kv::shell
