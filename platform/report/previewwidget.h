// platform/report/previewwidget.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kv::report {

// Shows the pages of a report document one at a time, with buttons to page through them.
class PreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget* parent = nullptr);
    void setDocument(ReportDocument doc);
    const ReportDocument& document() const { return doc_; }
    int currentPage() const { return current_; } // index into the document's pages
    void showPage(int index);

private:
    ReportDocument doc_;
    int current_ = 0;
    QLabel* page_;
    QLabel* status_;
    QPushButton* prev_;
    QPushButton* next_;
};

} // namespace kv::report
