// platform/report/printersettings.cpp
#include "platform/report/printersettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <cmath>

namespace kv::report {

namespace {

// Driver paper-source codes and the printer's sources.
QPrinter::PaperSource sourceFromCode(int code)
{
    switch (code) {
    case 1: return QPrinter::Upper;
    case 2: return QPrinter::Lower;
    case 3: return QPrinter::Middle;
    case 4: return QPrinter::Manual;
    case 5: return QPrinter::Envelope;
    case 6: return QPrinter::EnvelopeManual;
    case 8: return QPrinter::Tractor;
    case 9: return QPrinter::SmallFormat;
    case 10: return QPrinter::LargeFormat;
    case 11: return QPrinter::LargeCapacity;
    case 14: return QPrinter::Cassette;
    case 15: return QPrinter::FormSource;
    default: return QPrinter::Auto;
    }
}

int intSetting(const QStringList& lines, const QString& key, int fallback)
{
    const auto v = printerSetting(lines, key);
    bool ok = false;
    const int n = v ? v->trimmed().toInt(&ok) : 0;
    return ok ? n : fallback;
}

} // namespace

std::optional<QString> printerSetting(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

QString rewritePrinterText(const QString& text, const PrinterValues& values)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(breaks);
    const int copies = values.copies <= 0 ? 1 : values.copies;
    QString out;
    for (const QString& raw : lines) {
        if (raw.isEmpty())
            break; // the end of the settings text
        QString line = raw;
        if (line.startsWith(u"PAPERSIZE="))
            line = QStringLiteral("PAPERSIZE=%1").arg(values.paperSize);
        else if (line.startsWith(u"PAPERWIDTH="))
            line = QStringLiteral("PAPERWIDTH=%1").arg(values.paperWidth);
        else if (line.startsWith(u"PAPERLENGTH="))
            line = QStringLiteral("PAPERLENGTH=%1").arg(values.paperLength);
        else if (line.startsWith(u"DEFAULTSOURCE="))
            line = QStringLiteral("DEFAULTSOURCE=%1").arg(values.defaultSource);
        else if (line.startsWith(u"COPIES="))
            line = QStringLiteral("COPIES=%1").arg(copies);
        out += line.trimmed() + u'\r';
    }
    return out;
}

QString printerText(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + u'\r';
    return out;
}

QStringList printerLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList l = text.split(breaks);
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

PrinterValues currentPrinterValues()
{
    PrinterValues v;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return v;
    QPrinter p(info);
    const QPageSize size = p.pageLayout().pageSize();
    if (size.windowsId() > 0)
        v.paperSize = size.windowsId();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    v.paperWidth = int(std::lround(mm.width() * 10));
    v.paperLength = int(std::lround(mm.height() * 10));
    v.copies = p.copyCount();
    return v;
}

void applyPrinterSettings(const QStringList& lines, QPrinter* printer)
{
    if (const auto o = printerSetting(lines, QStringLiteral("ORIENTATION")))
        printer->setPageOrientation(o->trimmed() == u"2" ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int code = intSetting(lines, QStringLiteral("PAPERSIZE"), 0);
    if (code > 0) {
        QPageSize size(QPageSize::id(code));
        const int w = intSetting(lines, QStringLiteral("PAPERWIDTH"), 0);
        const int h = intSetting(lines, QStringLiteral("PAPERLENGTH"), 0);
        if ((code == 256 || size.id() == QPageSize::Custom) && w > 0 && h > 0)
            size = QPageSize(QSizeF(w / 10.0, h / 10.0), QPageSize::Millimeter);
        if (size.isValid())
            printer->setPageSize(size);
    }
    if (printerSetting(lines, QStringLiteral("DEFAULTSOURCE")))
        printer->setPaperSource(sourceFromCode(intSetting(lines, QStringLiteral("DEFAULTSOURCE"), 7)));
    const int copies = intSetting(lines, QStringLiteral("COPIES"), 0);
    if (copies > 0)
        printer->setCopyCount(copies);
    switch (intSetting(lines, QStringLiteral("DUPLEX"), 0)) {
    case 1: printer->setDuplex(QPrinter::DuplexNone); break;
    case 2: printer->setDuplex(QPrinter::DuplexLongSide); break;
    case 3: printer->setDuplex(QPrinter::DuplexShortSide); break;
    default: break;
    }
    switch (intSetting(lines, QStringLiteral("COLOR"), 0)) {
    case 1: printer->setColorMode(QPrinter::GrayScale); break;
    case 2: printer->setColorMode(QPrinter::Color); break;
    default: break;
    }
}

} // namespace kv::report
