// platform/report/imageoutput.h
#pragma once
#include "platform/report/reportdocument.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace kv::report {

// One page drawn on a white picture at the given resolution (24-bit colour).
QImage renderPageImage(const ReportDocument& doc, const ReportPage& page, int dpi);

// Every page of the document as a JPEG picture named mainName + n + ".JPG", n counting the
// pages from 1. files receives the names written. A failure stops at that page and says which.
bool writeJpegPages(const ReportDocument& doc, const QString& mainName, QStringList* files, QString* error,
                    int dpi = 150, int quality = 80);

} // namespace kv::report
