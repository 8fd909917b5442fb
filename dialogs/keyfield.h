// dialogs/keyfield.h: a key field of the on-screen keyboard, drawn with its keys
#pragma once
#include "dialogs/keyboardlayout.h"

#include <QAbstractButton>
#include <QWidget>

namespace kv::dialogs {

// The click area of one key (`Shape` + its number): transparent, shaded while pressed. It
// takes no focus, so the edit line keeps its cursor and selection.
class KeyArea : public QAbstractButton
{
    Q_OBJECT
public:
    KeyArea(int number, QWidget* parent);
    int number() const { return number_; }
    // A key outside the drawn field draws its own face with this caption.
    void setFace(const QString& caption);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int number_;
    QString face_;
};

// A layout's container (`Container1` to `Container4`): the key field drawn from the key table,
// with one key area over each key. The field starts `kFieldTop` pixels below the container's
// top; the band above it holds the edit line (and, in the phonetic layout, its own line and
// candidates, whose keys 63 to 68 the window places).
class KeyField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 8;
    static constexpr int kFieldTop = 55;
    static constexpr int kRowHeight = 56;
    static constexpr int kWidth = kMargin * 2 + kFullEditWidth;
    static constexpr int kHeight = kFieldTop + 5 * kRowHeight + kMargin;

    KeyField(KeyLayout layout, QWidget* parent);
    KeyLayout layout() const { return layout_; }
    // Key `number`'s area; null when the layout has no such key.
    KeyArea* area(int number) const;

signals:
    void keyClicked(KeyLayout layout, int number);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect keyRect(int number) const;
    KeyLayout layout_;
};

} // namespace kv::dialogs
