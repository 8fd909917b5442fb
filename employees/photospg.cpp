// employees/photospg.cpp
#include "employees/photospg.h"

#include "employees/employeerules.h"
#include "employees/fieldbinding.h"

#include "framework/entryrules.h"
#include "framework/filedialog.h"
#include "framework/getkey.h"
#include "framework/plaincontrols.h"

#include "runtime/msgbox.h"

#include "platform/os/pathmap.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using kv::db::Value;

namespace kv::employees {

// Shows an employee's photo scaled to its label, lets the user choose another file, and offers the
// same box in a larger frameless window. Init, Refresh, a newly chosen file and a resize of the
// label all lead to showPicture, which reads the path box, resolves the path and notes in shown_
// what really loaded. The label's own scaling is off because it would stretch the picture, and the
// event filter on the label catches double-clicks and resizes. In the window, Init binds the path
// box to a table field, and refresh runs that binding before the base class redraws.
PhotoBox::PhotoBox(QWidget* parent, const QString& name) : getimage(parent, name)
{
    Image1()->setScaledContents(false);
    Image1()->setAlignment(Qt::AlignCenter);
    Image1()->installEventFilter(this);
}

void PhotoBox::Init()
{
    getimage::Init();
    showPicture();
}

void PhotoBox::Refresh()
{
    showPicture();
}

void PhotoBox::showPicture()
{
    const QString path = imagePath();
    const QString local = path.isEmpty() ? QString() : kv::os::findPath(path);
    const QPixmap picture = local.isEmpty() ? QPixmap() : QPixmap(local);
    // Holds the path as stored, not the resolved one, and is empty when the path is empty,
    // unresolved or not a readable picture.
    shown_ = picture.isNull() ? QString() : path;
    QLabel* image = Image1();
    image->setPixmap(picture.isNull() ? QPixmap()
                                      : picture.scaled(image->contentsRect().size(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
}

void PhotoBox::Scmdbtn1Click()
{
    if (!kv::framework::entryAllowed(this))
        return;
    const std::optional<QString> file =
        kv::framework::askOpenFile({QStringLiteral("請選一張圖形檔:"), QStringLiteral("選擇"), QStringLiteral("jpg")});
    if (!file)
        return;
    QString refusal;
    const std::optional<QString> stored = photoPathToStore(*file, QDir::currentPath(), &refusal);
    // The path box is set only after this test, so a refused file leaves both path and picture as
    // they were.
    if (!stored) {
        kv::runtime::msgbox(refusal);
        return;
    }
    setImagePath(*stored);
    showPicture();
}

bool PhotoBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1()) {
        if (event->type() == QEvent::MouseButtonDblClick && enlarge) {
            enlarge();
            return true;
        }
        // The picture is scaled afresh from its file to the new label size; with nothing shown
        // there is nothing to scale.
        if (event->type() == QEvent::Resize && !shown_.isEmpty())
            showPicture();
    }
    return getimage::eventFilter(watched, event);
}

photospg::photospg() : stdforms(QStringLiteral("goodspg"))
{
    kv::framework::Form* form = form1();
    form->setWindowTitle(QStringLiteral("圖片放大檢視視窗"));
    form->setWindowFlag(Qt::FramelessWindowHint, true);
    auto* heading = new kv::framework::slabel(form, QStringLiteral("Slabel1"));
    heading->setText(QStringLiteral("圖片放大檢視視窗"));
    heading->setAlignment(Qt::AlignCenter);
    photo_ = new PhotoBox(form);
    photo_->Image1()->setMinimumSize(480, 520);
    close_ = new QPushButton(QStringLiteral("關閉"), form);
    close_->setObjectName(QStringLiteral("Command1"));
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, [this] { release(); });
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(heading);
    layout->addWidget(photo_, 1);
    layout->addWidget(close_, 0, Qt::AlignRight);
    form->resize(540, 680);
}

void photospg::Init(const QVariantList& args)
{
    // A missing or non-numeric argument converts to 0, and 0 becomes mode 2.
    pcondflag = int(args.value(0).toDouble());
    if (pcondflag == 0)
        pcondflag = 2;
    const QString field = args.value(1).toString().trimmed();
    const QString text = args.value(2).toString();
    // For "sales.photopath" the dot is at 5, giving the alias "sales" and the field "photopath".
    // Without an alias before a dot no binding is made, and the box just holds the given text.
    const qsizetype dot = field.indexOf(u'.');
    photo_->setImagePath(text);
    if (dot > 0) {
        binding_ = new FieldBinding(*this, field.left(dot), this);
        binding_->text(photo_->Getkey1()->Text1(), field.mid(dot + 1));
    }
    stdforms::Init(args.mid(3));
}

// The base step is not called, so centring is all that happens here.
void photospg::Form1Init()
{
    kv::framework::Placement centred;
    centred.kind = kv::framework::Placement::Centred;
    applyPlacement(centred);
}

void photospg::refresh()
{
    if (binding_)
        binding_->show();
    stdforms::refresh();
}

} // namespace kv::employees
