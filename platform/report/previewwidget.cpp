// platform/report/previewwidget.cpp
#include "platform/report/previewwidget.h"

#include "platform/report/imageoutput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kv::report {

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    prev_ = new QPushButton(QStringLiteral("<"), this);
    prev_->setObjectName(QStringLiteral("previousPage"));
    next_ = new QPushButton(QStringLiteral(">"), this);
    next_->setObjectName(QStringLiteral("nextPage"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("pageStatus"));
    bar->addWidget(prev_);
    bar->addWidget(status_);
    bar->addWidget(next_);
    bar->addStretch();
    v->addLayout(bar);
    auto* scroll = new QScrollArea(this);
    page_ = new QLabel;
    page_->setObjectName(QStringLiteral("pageImage"));
    scroll->setWidget(page_);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Dark);
    v->addWidget(scroll, 1);
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(current_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(current_ + 1); });
    showPage(0);
}

void PreviewWidget::setDocument(ReportDocument doc)
{
    doc_ = std::move(doc);
    showPage(0);
}

void PreviewWidget::showPage(int index)
{
    const int n = int(doc_.pages.size());
    current_ = std::clamp(index, 0, std::max(0, n - 1));
    if (n == 0) {
        page_->clear();
        status_->setText(QStringLiteral("0 / 0"));
    } else {
        const QImage img = renderPageImage(doc_, doc_.pages[size_t(current_)], 96);
        page_->setPixmap(QPixmap::fromImage(img));
        page_->resize(img.size());
        status_->setText(QStringLiteral("%1 / %2").arg(doc_.pages[size_t(current_)].number).arg(std::max(doc_.totalPages, n)));
    }
    prev_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < n);
}

} // namespace kv::report
