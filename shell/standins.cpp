// shell/standins.cpp
#include "shell/standins.h"

#include "runtime/formregistry.h"
#include "runtime/language.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using kv::runtime::localText;

namespace kv::shell {

namespace {

// Provides simple replacement windows for forms that the menus open by name. registerShellStandins
// walks the fixed list from standinNames and adds an entry for each name the registry does not
// hold, and opening such an entry runs runStandin with that name and the caller's arguments. The
// dialog lives on the stack, blocks in exec until it is closed, and hands back an invalid
// QVariant, so callers get no result from it.
QVariant runStandin(const QString& name, const QVariantList& args)
{
    QDialog w(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
    w.setObjectName(name);
    w.setWindowTitle(name);
    auto* layout = new QVBoxLayout(&w);
    layout->addWidget(new QLabel(localText(QStringLiteral("%1(暫代視窗):此功能尚未提供"),
                                           QStringLiteral("%1 (stand-in): not available yet"))
                                     .arg(name),
                                 &w));
    QStringList shown;
    for (const QVariant& a : args)
        shown << a.toString();
    if (!shown.isEmpty())
        layout->addWidget(new QLabel(shown.join(QStringLiteral(", ")), &w));
    auto* close = new QPushButton(localText(QStringLiteral("離開"), QStringLiteral("Close")), &w);
    close->setObjectName(QStringLiteral("closebtn"));
    QObject::connect(close, &QPushButton::clicked, &w, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignCenter);
    w.exec();
    return QVariant();
}

} // namespace

const QStringList& standinNames()
{
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const QStringList names{QStringLiteral("witem"),    QStringLiteral("witem2"),      QStringLiteral("sales"),
                                   QStringLiteral("impfile"),  QStringLiteral("dayin"),       QStringLiteral("psalday"),
                                   QStringLiteral("pdaycard"), QStringLiteral("psaldaym"),    QStringLiteral("psaltot"),
                                   QStringLiteral("pdayflex"), QStringLiteral("brcardmodule"), QStringLiteral("setimport")};
    return names;
}

void registerShellStandins(kv::runtime::FormRegistry& forms)
{
    // A name already registered is left alone, so the real windows must be in the registry before
    // this runs. A second call adds nothing new. The lambda copies the name because the entry
    // outlives the loop.
    for (const QString& name : standinNames())
        if (!forms.contains(name))
            forms.add(name, [name](const QVariantList& args) { return runStandin(name, args); });
}

} // namespace kv::shell
