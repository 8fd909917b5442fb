// platform/report/layouteditor.h
#pragma once
#include "platform/report/layouteditmodel.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv::report {

class PreviewWidget;

// What the editor asks of its user; tests answer without a dialog.
struct EditorPrompts
{
    std::function<void(const QString& message)> warn;
    // Unsaved changes on closing: 1 save, 0 discard, -1 stay open.
    std::function<int(const QString& message)> askSave;
    static EditorPrompts messageBoxes(QWidget* parent);
};

// The layout designer: the layout's parts in a tree (page, groups, variables, bands with their
// objects), the chosen part's properties in a table where every one can be changed, buttons
// to add, remove and reorder parts, save, and a preview over sample rows. Opened modal on a
// named layout of a folder; a missing layout opens as a new skeleton.
class LayoutEditor : public QDialog
{
    Q_OBJECT
public:
    LayoutEditor(const QString& folder, const QString& name, EditorPrompts prompts, bool english = false,
                 QWidget* parent = nullptr);

    bool isOpen() const { return opened_; } // false when the layout file could not be read
    LayoutEditModel& model() { return model_; }
    LayoutNode currentNode() const;
    void select(const LayoutNode& node);
    bool save();
    void showPreview();
    PreviewWidget* preview() const { return preview_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void rebuildTree(const LayoutNode& select);
    void showProperties();
    void propertyEdited(int row, const QString& value);
    bool confirmClose();
    QString tr2(const char* zh, const char* en) const { return english_ ? QString::fromUtf8(en) : QString::fromUtf8(zh); }

    LayoutEditModel model_;
    EditorPrompts prompts_;
    bool english_;
    bool opened_ = false;
    bool filling_ = false;
    QTreeWidget* tree_;
    QTableWidget* table_;
    QComboBox* bandKind_;
    QComboBox* objectType_;
    QDialog* previewDialog_ = nullptr;
    PreviewWidget* preview_ = nullptr;
};

} // namespace kv::report
