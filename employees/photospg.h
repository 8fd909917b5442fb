// employees/photospg.h: the employee's photo box and its enlarged view
#pragma once
#include "framework/getimage.h"
#include "framework/stdforms.h"

#include <QString>

namespace kv::framework {
class scmdbtn;
}

namespace kv::employees {

class FieldBinding;

// The photo box of the employee windows: the picture named by the path box `Getkey1`, which
// the window binds to `photopath`, scaled with its proportions kept and shown again at every
// redraw. Its browse button, and the window's browse picture, choose a JPG file in modes 1
// and 3: a file inside the working folder is kept by its relative path, and a path longer
// than the field is refused with a message and changes nothing. A double-click on the
// picture runs `enlarge`.
class PhotoBox : public kv::framework::getimage
{
    Q_OBJECT
public:
    explicit PhotoBox(QWidget* parent, const QString& name = QStringLiteral("Getimage1"));

    std::function<void()> enlarge;

    void Init() override;
    void Refresh() override;
    void Scmdbtn1Click() override;
    // The path of the picture shown, as stored; empty when none is shown.
    QString shownFile() const { return shown_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();
    QString shown_;
};

// "圖片放大檢視視窗" (form set `goodspg`): opened with a form mode, the field that holds the
// photo path ("sales.photopath") and a text for its path box. It works in the data session of
// the window that opened it: it takes the mode as its own, binds its path box ("照片檔名") to
// the field and shows the current record's photo, larger. In modes 1 and 3 the path box takes
// typing and the browse button chooses another file, either writing the field. The close
// button `Command1` closes it. It runs none of the template's start: no colour, no
// adjustment program, no entry log; it is centred.
class photospg : public kv::framework::stdforms
{
    Q_OBJECT
public:
    photospg();

    PhotoBox* Getimage1() const { return photo_; }
    QPushButton* Command1() const { return close_; }

protected:
    void Init(const QVariantList& args) override;
    void Form1Init() override;
    void refresh() override;

private:
    PhotoBox* photo_;
    QPushButton* close_;
    FieldBinding* binding_ = nullptr;
};

} // namespace kv::employees
