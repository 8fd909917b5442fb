// schema/wordsetfill.cpp
#include "schema/wordsetfill.h"

#include "schema/tablefill.h"

#include "platform/db/big5.h"

#include <QStringList>

#include <vector>

namespace kv::schema {

namespace {

// Reads the dictionary text into rows for the table. fillWordset hands fillTable the parser and
// the column names, and parse puts the fields of a row in the order of those names, the word
// first. The first bad line ends the parse with its number counted from 1; rows read before it
// stay in the vector, so they count only when parse gives true.
constexpr int kWidth = 10; // every column of wordset is text 10

// A row is the word, then its symbols; the columns of symbols it has not stay blank.
bool parse(const QByteArray& bytes, std::vector<FillRow>* rows, QString* error)
{
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also takes off the carriage return of a file with CRLF line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // The word and one to four symbols make 2 to 5 fields.
        bool ok = fields.size() >= 2 && fields.size() <= 5;
        for (const QString& f : fields)
            ok = ok && !f.trimmed().isEmpty() && kv::db::big5Width(f.trimmed()) <= kWidth;
        if (!ok) {
            *error = QStringLiteral("line %1 is no dictionary row: %2").arg(n + 1).arg(line);
            return false;
        }
        FillRow r;
        for (const QString& f : fields)
            r << f.trimmed();
        rows->push_back(std::move(r));
    }
    return true;
}

} // namespace

bool fillWordset(const QString& dataFolder, const QString& file, qint64* added, QString* error)
{
    return fillTable(dataFolder, file, QStringLiteral("si"), QStringLiteral("wordset"),
                     {QStringLiteral("wdname"), QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"),
                      QStringLiteral("s4")},
                     parse, added, error);
}

} // namespace kv::schema
