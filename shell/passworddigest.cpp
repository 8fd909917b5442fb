// shell/passworddigest.cpp
#include "shell/passworddigest.h"

#include "runtime/globals.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

using kv::db::Value;

namespace kv::shell {

namespace {

// Turns login passwords into salted digests of fixed width and checks typed ones against them. A
// check takes the salt out of the stored digest, derives the typed password again with it and
// compares the two whole texts. digestReadablePasswords converts what is still readable in the
// settings text, without shifting anything else in it.
constexpr int kSaltLength = 6;
constexpr int kKeyLength = 12;
// 9 bytes are 72 bits, which base64 writes as 12 characters of 6 bits, exactly kKeyLength and
// without padding. With the blank, the scheme and the salt that makes 2 + 6 + 12 = 20.
constexpr int kKeyBytes = 9;
constexpr int kRounds = 100000;
constexpr char16_t kScheme = u'1';

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

bool inAlphabet(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
}

QString fitted(const QString& text, int width)
{
    return (text + QString(width, u' ')).left(width);
}

// Compares the whole of both texts whatever they hold, so the time taken tells nothing about
// where they differ.
bool sameText(const QString& a, const QString& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    // Unequal lengths set a bit that |= cannot clear; otherwise a text with extra null characters
    // at its end would pass as equal.
    char16_t diff = a.size() == b.size() ? 0 : 1;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = i < a.size() ? a[i].unicode() : 0;
        const char16_t y = i < b.size() ? b[i].unicode() : 0;
        diff |= char16_t(x ^ y);
    }
    return diff == 0;
}

QString newSalt()
{
    QString salt;
    for (int i = 0; i < kSaltLength; ++i)
        salt += QChar(kAlphabet[QRandomGenerator::system()->bounded(64)]);
    return salt;
}

} // namespace

bool isPasswordDigest(const QString& stored)
{
    if (stored.size() != kPasswordLength || stored[0] != u' ' || stored[1] != kScheme)
        return false;
    for (qsizetype i = 2; i < stored.size(); ++i)
        if (!inAlphabet(stored[i]))
            return false;
    return true;
}

QString passwordDigest(const QString& password, const QString& salt)
{
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                              fitted(password, kPasswordLength).toUtf8(),
                                                              salt.toLatin1(), kRounds, kKeyBytes);
    const QString encoded = QString::fromLatin1(
        key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return QStringLiteral(" ") + QChar(kScheme) + salt + encoded.left(kKeyLength);
}

QString passwordDigest(const QString& password)
{
    return passwordDigest(password, newSalt());
}

bool passwordMatches(const QString& typed, const QString& stored)
{
    const QString password = fitted(typed, kPasswordLength);
    if (!isPasswordDigest(stored))
        return sameText(password, stored);
    // The same salt and password give the same digest, so equal texts mean a match.
    return sameText(passwordDigest(password, stored.mid(2, kSaltLength)), stored);
}

void digestReadablePasswords(kv::runtime::Globals& g)
{
    QString mark = g.text(QStringLiteral("_xSysmark"));
    bool changed = false;
    for (const int at : {kAdminPasswordAt, kUserPasswordAt}) {
        // A mark of 300 characters reaches the administrator's password (297 needed) but not the
        // general user's (327).
        if (mark.size() < at - 1 + kPasswordLength)
            continue;
        const QString stored = mark.mid(at - 1, kPasswordLength);
        // A digest digested again would no longer match its password.
        if (isPasswordDigest(stored))
            continue;
        mark.replace(at - 1, kPasswordLength, passwordDigest(stored));
        changed = true;
    }
    if (changed)
        g.set(QStringLiteral("_xSysmark"), Value::text(mark));
}

} // namespace kv::shell
