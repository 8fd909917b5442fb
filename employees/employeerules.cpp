// employees/employeerules.cpp
#include "employees/employeerules.h"

#include "runtime/language.h"

#include "platform/db/big5.h"

#include <QDir>
#include <QFileInfo>

namespace kv::employees {

// The number is tested first and ends the check, so a blank number gives one message even if the
// other boxes are blank too. With number E001 and both others blank, stop stays false and two
// messages come back, the card's first.
SaveVerdict checkEmployee(const QString& salesno, const QString& incardno, const QString& worktype)
{
    SaveVerdict v;
    if (salesno.trimmed().isEmpty()) {
        v.stop = true;
        v.messages << QStringLiteral("S員工代號未輸入");
        return v;
    }
    if (incardno.trimmed().isEmpty())
        v.messages << QStringLiteral("S門禁卡號需輸入，於考勤匯入時才能處理出勤資料!");
    if (worktype.trimmed().isEmpty())
        v.messages << QStringLiteral("S班別代號需輸入，於考勤匯入時才能處理出勤資料!");
    return v;
}

SaveVerdict checkShiftRule(const QString& worktype)
{
    SaveVerdict v;
    if (worktype.trimmed().isEmpty()) {
        v.stop = true;
        v.messages << QStringLiteral("S班別代號未輸入");
    }
    return v;
}

std::optional<QString> photoPathToStore(const QString& chosen, const QString& workingFolder, QString* refusal)
{
    // Compared as the disk resolves them, so a folder reached through a link still counts.
    auto resolved = [](const QString& path) {
        // The canonical path is empty for a file that does not exist; the cleaned absolute path
        // then stands in for it.
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    const QString file = resolved(chosen);
    const QString root = resolved(workingFolder);
    QString stored = file;
    // The added slash keeps a neighbouring folder out: with root /data/kv, /data/kv2/a.jpg does
    // not match, while /data/kv/photo/e001.jpg gives photo\e001.jpg.
    if (file.startsWith(root + u'/'))
        stored = file.mid(root.size() + 1).replace(u'/', u'\\');
    // Measured on the path as it will be stored, after shortening; a width of exactly 30 still
    // fits.
    if (kv::db::big5Width(stored) > kPhotoPathWidth) {
        if (refusal)
            *refusal = kv::runtime::localText(QStringLiteral("S照片檔路徑超過30個字元,請改用較短的路徑"),
                                              QStringLiteral("SThe photo's path is longer than 30 characters; choose a shorter one"));
        return std::nullopt;
    }
    return stored;
}

} // namespace kv::employees
