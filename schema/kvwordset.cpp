// schema/kvwordset.cpp: builds the rows of the keyboard dictionary `wordset` at build time.
// Every Zhuyin syllable (each initial, medial and final, with each tone) is typed through the
// phonetic input library's API, and each character it offers for the syllable that the Big5
// code page encodes becomes one row: the character, then the syllable's symbols in order with
// the tone mark last (none for the first tone). Writes one row a line, tab-separated, UTF-8:
//     kvwordset OUTPUT DICTIONARY_FOLDER
#include "platform/db/big5.h"

#include <chewing.h>

#include <QCoreApplication>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each symbol with its key on the library's default (standard) keyboard.
struct Symbol
{
    const char16_t* text;
    char key;
};

const Symbol kInitials[] = {
    {u"ㄅ", '1'}, {u"ㄆ", 'q'}, {u"ㄇ", 'a'}, {u"ㄈ", 'z'}, {u"ㄉ", '2'}, {u"ㄊ", 'w'}, {u"ㄋ", 's'},
    {u"ㄌ", 'x'}, {u"ㄍ", 'e'}, {u"ㄎ", 'd'}, {u"ㄏ", 'c'}, {u"ㄐ", 'r'}, {u"ㄑ", 'f'}, {u"ㄒ", 'v'},
    {u"ㄓ", '5'}, {u"ㄔ", 't'}, {u"ㄕ", 'g'}, {u"ㄖ", 'b'}, {u"ㄗ", 'y'}, {u"ㄘ", 'h'}, {u"ㄙ", 'n'},
};
const Symbol kMedials[] = {{u"ㄧ", 'u'}, {u"ㄨ", 'j'}, {u"ㄩ", 'm'}};
const Symbol kFinals[] = {
    {u"ㄚ", '8'}, {u"ㄛ", 'i'}, {u"ㄜ", 'k'}, {u"ㄝ", ','}, {u"ㄞ", '9'}, {u"ㄟ", 'o'}, {u"ㄠ", 'l'},
    {u"ㄡ", '.'}, {u"ㄢ", '0'}, {u"ㄣ", 'p'}, {u"ㄤ", ';'}, {u"ㄥ", '/'}, {u"ㄦ", '-'},
};
// The first tone is typed with the space bar and has no mark.
const Symbol kTones[] = {{u"", ' '}, {u"ˊ", '6'}, {u"ˇ", '3'}, {u"ˋ", '4'}, {u"˙", '7'}};

void type(ChewingContext* ctx, char key)
{
    if (key == ' ')
        chewing_handle_Space(ctx);
    else
        chewing_handle_Default(ctx, key);
}

// A character of the Big5 code page: outside ASCII, in the basic plane, encoded, and not one
// of the user-defined codes that map to the private-use area.
bool isBig5Character(const QString& s)
{
    if (s.size() != 1)
        return false;
    const char16_t c = s[0].unicode();
    if (c < 0x80 || (c >= 0xE000 && c <= 0xF8FF))
        return false;
    return kv::db::toBig5(s) != "?";
}

void noLog(void*, int, const char*, ...) {}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvwordset OUTPUT DICTIONARY_FOLDER\n");
        return 2;
    }
    // The library keeps the user's learnt phrases in a file of its own: a throwaway one here,
    // so that building never touches the builder's home folder.
    QTemporaryDir user;
    ChewingContext* ctx = user.isValid()
                              ? chewing_new2(argv[2], user.filePath(QStringLiteral("user.db")).toLocal8Bit().constData(),
                                             noLog, nullptr)
                              : nullptr;
    if (!ctx) {
        std::fprintf(stderr, "kvwordset: the phonetic dictionary in %s cannot be opened\n", argv[2]);
        return 1;
    }
    chewing_set_KBType(ctx, chewing_KBStr2Num("KB_DEFAULT"));
    chewing_set_ChiEngMode(ctx, CHINESE_MODE);

    QStringList rows;
    QSet<QString> seen;
    const Symbol none{u"", 0};
    QList<Symbol> initials{none}, medials{none}, finals{none};
    for (const Symbol& s : kInitials)
        initials << s;
    for (const Symbol& s : kMedials)
        medials << s;
    for (const Symbol& s : kFinals)
        finals << s;
    for (const Symbol& i : initials) {
        for (const Symbol& m : medials) {
            for (const Symbol& f : finals) {
                QStringList symbols;
                for (const Symbol* s : {&i, &m, &f})
                    if (s->key)
                        symbols << QString::fromUtf16(s->text);
                if (symbols.isEmpty())
                    continue;
                for (const Symbol& tone : kTones) {
                    chewing_Reset(ctx);
                    chewing_clean_preedit_buf(ctx);
                    chewing_clean_bopomofo_buf(ctx);
                    for (const Symbol* s : {&i, &m, &f})
                        if (s->key)
                            type(ctx, s->key);
                    // Only a syllable the library took as typed is read.
                    if (QString::fromUtf8(chewing_bopomofo_String_static(ctx)) != symbols.join(QString()))
                        continue;
                    type(ctx, tone.key);
                    if (chewing_bopomofo_Check(ctx) || chewing_buffer_Len(ctx) != 1)
                        continue;
                    QStringList reading = symbols;
                    if (tone.text[0])
                        reading << QString::fromUtf16(tone.text);
                    chewing_cand_open(ctx);
                    chewing_cand_Enumerate(ctx);
                    while (chewing_cand_hasNext(ctx)) {
                        const QString word = QString::fromUtf8(chewing_cand_String_static(ctx));
                        const QString row = word + u'\t' + reading.join(u'\t');
                        if (!isBig5Character(word) || seen.contains(row))
                            continue;
                        seen.insert(row);
                        rows << row;
                    }
                    chewing_cand_close(ctx);
                }
            }
        }
    }
    chewing_delete(ctx);
    if (rows.isEmpty()) {
        std::fprintf(stderr, "kvwordset: the phonetic dictionary gave no rows\n");
        return 1;
    }

    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    QByteArray text = "# wdname, s1 to s4: the keyboard dictionary, from the phonetic dictionary of libchewing\n"
                      "# (LGPL-2.1; its copyright notice ships beside this file)\n";
    text += rows.join(u'\n').toUtf8() + '\n';
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        std::fprintf(stderr, "kvwordset: %s cannot be written\n", argv[1]);
        return 1;
    }
    std::printf("kvwordset: %lld rows\n", qlonglong(rows.size()));
    return 0;
}
