// platform/report/imageoutput.cpp
#include "platform/report/imageoutput.h"

#include "platform/report/pagepainter.h"

#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace kv::report {

QImage renderPageImage(const ReportDocument& doc, const ReportPage& page, int dpi)
{
    const double dpm = dpi / 25.4;
    QImage img(int(std::lround(doc.pageSize.width() * dpm)), int(std::lround(doc.pageSize.height() * dpm)), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter painter(&img);
    PagePainter(doc).paint(painter, page, dpm);
    return img;
}

bool writeJpegPages(const ReportDocument& doc, const QString& mainName, QStringList* files, QString* error, int dpi, int quality)
{
    PagePainter pp(doc);
    const double dpm = dpi / 25.4;
    int n = 0;
    for (const ReportPage& page : doc.pages) {
        ++n;
        const QString path = mainName + QString::number(n) + QStringLiteral(".JPG");
        QImage img(int(std::lround(doc.pageSize.width() * dpm)), int(std::lround(doc.pageSize.height() * dpm)), QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            pp.paint(painter, page, dpm);
        }
        QSaveFile f(path);
        bool ok = f.open(QIODevice::WriteOnly);
        if (ok) {
            QImageWriter w(&f, "jpeg");
            w.setQuality(quality);
            ok = w.write(img.convertToFormat(QImage::Format_RGB888)) && f.commit();
            if (!ok && error)
                *error = QStringLiteral("%1: %2").arg(path, w.errorString().isEmpty() ? f.errorString() : w.errorString());
        } else if (error) {
            *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        }
        if (!ok)
            return false;
        if (files)
            *files << path;
    }
    return true;
}

} // namespace kv::report
