// runtime/qtuiservice.h: the modal-interaction service of the running program
#pragma once
#include "runtime/uiservice.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>

class QTranslator;

namespace kv::runtime {

class NoteWindow;
class ProgressWindow;

// Where a message box of `size` goes: centred on the window `over` (its frame), or on
// `screen`, the screen's free area, when `over` is empty; kept inside `screen` either way.
QPoint boxPosition(const QSize& size, const QRect& over, const QRect& screen);

// Message boxes as Qt message boxes, notes in a small note window, named windows from the
// registry, the file dialog as Qt's own, the printer dialogs as Qt's page-setup and print
// dialogs, shortcut menus as menus. Each of them first brings the screen to the interface
// language in force, which start-up knows only once the settings file is restored.
class QtUiService : public UiService
{
public:
    QtUiService();
    ~QtUiService() override;

    // The window that notes are placed over and boxes belong to when no other is active.
    void setMainWindow(QWidget* w) { main_ = w; }

    // Sets the application font, the locale and Qt's own translations for the English switch
    // when they are not set for it yet; true when it changed them.
    bool applyLanguage();

    int message(const MessageRequest& request) override;
    void waitNote(const QString& text) override;
    void passingNote(const QString& text) override;
    void clearNotes() override;
    bool openForm(const QString& name, const QVariantList& args, QVariant* result) override;
    bool pageSetupDialog(PrinterSetup* setup) override;
    bool printerDialog(PrinterSetup* setup) override;
    bool openFileDialog(const FileDialogRequest& request, QString* path) override;
    int popupMenu(const QStringList& entries) override;
    QObject* activeWindow() const override;
    void progressBegin(const QString& caption) override;
    bool progressStep(const QString& text, qint64 done, qint64 total, bool cancellable) override;
    void progressEnd() override;

private:
    QWidget* anchor() const;
    QPointer<QWidget> main_;
    std::unique_ptr<NoteWindow> note_;
    std::optional<bool> englishApplied_;
    std::unique_ptr<QTranslator> translator_; // installed while the interface is Chinese
    std::unique_ptr<ProgressWindow> progress_;
};

} // namespace kv::runtime
