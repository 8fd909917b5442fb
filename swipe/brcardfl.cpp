// swipe/brcardfl.cpp
#include "swipe/brcardfl.h"

#include "swipe/swipefile.h"
#include "swipe/swipeimport.h"
#include "swipe/swipepictures.h"
#include "swipe/swipesettings.h"

#include "runtime/globals.h"
#include "runtime/msgbox.h"
#include "runtime/uiservice.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace kv::swipe {

using kv::db::Value;

// Asks for the file or files a swipe import should read and passes the paths on through working
// values. The constructor decides between one box and three from the settings, browseClick fills a
// box, and okClick checks the paths before storing them and closing the window. A failed check
// shows a message and stores nothing, so the user can correct the path. Cancelling closes without
// touching the values.
brcardfl::brcardfl() : stdforms(QStringLiteral("brcardfl"))
{
    pcondflag = 3;
    form1()->setWindowTitle(QStringLiteral("出勤刷卡記錄匯入處理"));
    auto* layout = new QGridLayout(form1());
    auto* title = new QLabel(QStringLiteral("出勤刷卡記錄匯入處理"), form1());
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title, 0, 0, 1, 4);
    const bool three = SwipeSettings::current().threeBoxes();
    for (int i = 0; i < (three ? 3 : 1); ++i) {
        const QString caption = three ? QStringLiteral("檔案名稱(格式%1)").arg(i + 1) : QStringLiteral("檔案名稱");
        auto* label = new QLabel(caption, form1());
        auto* box = new QLineEdit(form1());
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        box->setMaxLength(50);
        box->setMinimumWidth(360);
        QToolButton* pick = pictureButton(form1(), QStringLiteral("Image%1").arg(i + 1), QStringLiteral("seabtn"));
        // The index is captured by value, since each button must keep its own number after the
        // loop has moved on.
        connect(pick, &QToolButton::clicked, this, [this, i] { browseClick(i); });
        layout->addWidget(label, i + 1, 0);
        layout->addWidget(box, i + 1, 1, 1, 2);
        layout->addWidget(pick, i + 1, 3);
        boxes_ << box;
        browse_ << pick;
    }
    ok_ = new QPushButton(QStringLiteral("確定"), form1());
    ok_->setObjectName(QStringLiteral("Command1"));
    cancel_ = new QPushButton(QStringLiteral("取消"), form1());
    cancel_->setObjectName(QStringLiteral("Command2"));
    layout->addWidget(ok_, 5, 1);
    layout->addWidget(cancel_, 5, 2);
    connect(ok_, &QPushButton::clicked, this, &brcardfl::okClick);
    connect(cancel_, &QPushButton::clicked, this, [this] { release(); });
}

void brcardfl::browseClick(int i)
{
    kv::runtime::FileDialogRequest r;
    r.prompt = QStringLiteral("請選擇欲匯出之資料檔");
    r.buttonText = QStringLiteral("開啟");
    QString path;
    // Cancelling the file dialog empties the box, including a path that was there before.
    if (!kv::runtime::ui().openFileDialog(r, &path))
        path.clear();
    // The chosen path stands whole, whatever its length.
    boxes_[i]->setMaxLength(std::max(50, int(path.size())));
    boxes_[i]->setText(path);
}

void brcardfl::okClick()
{
    auto exists = [](const QString& p) { return QFileInfo(localFilePath(p.trimmed())).isFile(); };
    // Sets the variable if it already exists and otherwise creates it in the working scope, so the
    // dialog also works when its caller has not declared the value.
    auto put = [](const QString& name, const QString& v) {
        auto& g = kv::runtime::globals();
        if (!g.set(name, Value::text(v)))
            g.assign(name, Value::text(v), kv::runtime::Scope::Working);
    };
    if (SwipeSettings::current().composite() && boxes_.size() == 3) {
        // All three paths are checked before the first is stored, so an error in the third leaves
        // no partial result. Blank boxes are allowed here and handed on blank, unlike in the
        // single-file case below.
        for (int i = 0; i < 3; ++i) {
            const QString p = boxes_[i]->text();
            if (!p.trimmed().isEmpty() && !exists(p)) {
                kv::runtime::msgbox(QStringLiteral("S格式%1匯入路徑錯誤!!!請確認!!").arg(i + 1));
                return;
            }
        }
        for (int i = 0; i < 3; ++i)
            put(importvars::filepath(i + 1), boxes_[i]->text());
        release();
        return;
    }
    const QString p = boxes_[0]->text();
    if (p.trimmed().isEmpty()) {
        kv::runtime::msgbox(QStringLiteral("S請輸入匯入路徑!!"));
        return;
    }
    if (!exists(p)) {
        kv::runtime::msgbox(QStringLiteral("S匯入路徑錯誤!!!請確認!!"));
        return;
    }
    // The path is stored as typed; blanks around it were trimmed only for the check.
    put(importvars::lcFilepath, p);
    release();
}

} // namespace kv::swipe
