// platform/report/fontmap.cpp
#include "platform/report/fontmap.h"

#include <QFontDatabase>
#include <QHash>

namespace kv::report {

namespace {

const QString kSans = QStringLiteral("Noto Sans CJK TC");
const QString kSerif = QStringLiteral("Noto Serif CJK TC");
const QString kMono = QStringLiteral("Noto Sans Mono CJK TC");

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> t{
        {QStringLiteral("新細明體"), kSerif}, {QStringLiteral("細明體"), kSerif}, {QStringLiteral("明體"), kSerif},
        {QStringLiteral("標楷體"), kSerif}, {QStringLiteral("pmingliu"), kSerif}, {QStringLiteral("mingliu"), kSerif},
        {QStringLiteral("dfkai-sb"), kSerif}, {QStringLiteral("kaiu"), kSerif}, {QStringLiteral("times new roman"), kSerif},
        {QStringLiteral("simsun"), kSerif}, {QStringLiteral("新宋體"), kSerif}, {QStringLiteral("宋體"), kSerif},
        {QStringLiteral("serif"), kSerif}, {QStringLiteral("微軟正黑體"), kSans}, {QStringLiteral("microsoft jhenghei"), kSans},
        {QStringLiteral("黑體"), kSans}, {QStringLiteral("arial"), kSans}, {QStringLiteral("tahoma"), kSans},
        {QStringLiteral("verdana"), kSans}, {QStringLiteral("helvetica"), kSans}, {QStringLiteral("ms sans serif"), kSans},
        {QStringLiteral("sans"), kSans}, {QStringLiteral("courier"), kMono}, {QStringLiteral("courier new"), kMono},
        {QStringLiteral("monospace"), kMono}, {QStringLiteral("foxfont"), kMono}};
    return t;
}

// fontconfig normally lists the Noto CJK fonts; when it does not (a stripped machine), the
// Debian package's files are added to the application's font database once.
void ensureCjkFonts()
{
    if (QFontDatabase::hasFamily(kSans))
        return;
    static const char* const files[] = {
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
        "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"};
    for (const char* f : files)
        QFontDatabase::addApplicationFont(QString::fromLatin1(f));
}

} // namespace

QString mapFontFamily(const QString& layoutFamily)
{
    const QString key = layoutFamily.trimmed().toLower();
    const auto it = table().constFind(key);
    if (it != table().constEnd())
        return *it;
    if (!key.isEmpty() && QFontDatabase::hasFamily(layoutFamily.trimmed()))
        return layoutFamily.trimmed();
    return kSans;
}

QFont reportFont(const FontSpec& font)
{
    ensureCjkFonts();
    QFont f(mapFontFamily(font.family));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // Chinese and Latin texts need no shaping; shaped Latin runs turn the digits into glyphs
    // that a PDF reader cannot map back to text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace kv::report
