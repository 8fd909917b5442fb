// dialogs/programeditor.h: the editor of the user-editable program files
#pragma once
#include <QDialog>
#include <QVariant>

class QPlainTextEdit;

namespace kv::dialogs {

// A modal editor on one program file (`prg/<name>.js`): the text `Edit1`, the buttons
// `saveProgram` and `closeEditor`. Saving writes the whole file anew in UTF-8 (through a
// temporary file, so a failed save leaves the old file whole). Closing with unsaved changes
// asks whether to save them first.
class ProgramEditor : public QDialog
{
    Q_OBJECT
public:
    explicit ProgramEditor(const QString& path, QWidget* parent = nullptr);

    bool isOpen() const { return opened_; }     // false when the file could not be read
    QString openError() const { return error_; }
    QPlainTextEdit* editor() const { return text_; }
    bool isModified() const;
    bool save(QString* error = nullptr);
    bool saved() const { return saved_; }       // saved at least once

protected:
    void closeEvent(QCloseEvent* e) override;

public slots:
    void reject() override;

private:
    bool confirmClose();

    QString path_;
    QPlainTextEdit* text_;
    bool opened_ = false;
    bool saved_ = false;
    QString error_;
};

// The registered window: opens the editor on the path of the first argument and waits;
// answers true when the user saved the file.
QVariant runProgramEditor(const QVariantList& args);

// The registered layout designer: opens the layout named by the first argument in the folder
// `rpt` of the working folder (made when missing) and waits; answers true when the user saved
// it. A name that is no bare layout name opens nothing.
QVariant runLayoutDesigner(const QVariantList& args);

} // namespace kv::dialogs
