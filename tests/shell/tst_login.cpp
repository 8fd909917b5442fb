// tests/shell/tst_login.cpp: the password digest, the login comparison and the keypad
#include "fixture.h"

#include "shell/login.h"
#include "shell/passworddigest.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRegularExpression>

using namespace kv::shell;
using kv::runtime::getmark;

// Lets QTest carry the two enums in data columns and read them back with QFETCH. It has to stand
// outside any namespace and before the first use in `addColumn`.
Q_DECLARE_METATYPE(kv::shell::LoginOutcome)
Q_DECLARE_METATYPE(kv::shell::KeypadKey)

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // A digest is 20 characters, the width of the password field in the settings: a blank, the "1"
    // of the scheme, 6 characters of salt and 12 of key. The salt is therefore found again at
    // `mid(2, 6)`.
    void digestForm()
    {
        const QString d = passwordDigest(QStringLiteral("pw1"));
        QCOMPARE(d.size(), 20);
        QVERIFY2(QRegularExpression(QStringLiteral("^ 1[A-Za-z0-9_-]{18}$")).match(d).hasMatch(), qPrintable(d));
        QVERIFY(isPasswordDigest(d));
        // A new salt each time, and the same key for the same salt.
        QVERIFY(passwordDigest(QStringLiteral("pw1")) != d);
        QCOMPARE(passwordDigest(QStringLiteral("pw1"), d.mid(2, 6)), d);
        // The password is taken at 20 characters: trailing blanks make no difference.
        QCOMPARE(passwordDigest(QStringLiteral("pw1   "), d.mid(2, 6)), d);
        // Blanks are filled in at the end only, so a leading blank is part of the password and
        // changes the key.
        QVERIFY(passwordDigest(QStringLiteral(" pw1"), d.mid(2, 6)) != d);
    }

    // The key is PBKDF2-HMAC-SHA256 over the 20 characters with the salt's 6 characters.
    void digestKnownValue()
    {
        const QString salt = QStringLiteral("AbC-_9");
        // Works the key out again with Qt alone. "secret" has 6 characters, so 14 blanks bring it
        // to 20. The salt goes in as its text, not decoded. The 9 bytes of key give exactly 12
        // Base64 characters, and 2 + 6 + 12 = 20. A change to the rounds or lengths would make
        // digests already stored useless.
        const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                                  QByteArray("secret") + QByteArray(14, ' '),
                                                                  salt.toLatin1(), 100000, 9);
        const QString expected = QStringLiteral(" 1") + salt
            + QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QCOMPARE(passwordDigest(QStringLiteral("secret"), salt), expected);
    }

    void digestShape_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("digest");
        QTest::newRow("a digest") << passwordDigest(QStringLiteral("x")) << true;
        // An empty password is stored as 20 blanks. It must not pass for a digest, or it would be
        // left out when readable passwords are turned into digests.
        QTest::newRow("all blanks") << QString(20, u' ') << false;
        QTest::newRow("readable text") << QStringLiteral("oldpw               ") << false;
        QTest::newRow("no leading blank") << QStringLiteral("x1AAAAAAAAAAAAAAAAAA") << false;
        QTest::newRow("another scheme") << QStringLiteral(" 2AAAAAAAAAAAAAAAAAA") << false;
        // "+" belongs to the ordinary Base64 alphabet; the digest uses the URL form, which has "-"
        // and "_" in place of "+" and "/".
        QTest::newRow("a character off the alphabet") << QStringLiteral(" 1AAAAAAAAA+AAAAAAAA") << false;
        QTest::newRow("a blank inside") << QStringLiteral(" 1AAAAAAAAA AAAAAAAA") << false;
        QTest::newRow("short") << QStringLiteral(" 1AAAA") << false;
    }
    void digestShape()
    {
        QFETCH(QString, stored);
        QFETCH(bool, digest);
        QCOMPARE(isPasswordDigest(stored), digest);
    }

    void login_data()
    {
        QTest::addColumn<QChar>("position40");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<LoginOutcome>("outcome");
        const auto R = LoginOutcome::Refused;
        QTest::newRow("administrator") << QChar(u'1') << "admin" << "pw1" << LoginOutcome::Administrator;
        QTest::newRow("general user") << QChar(u'1') << "clerk" << "pw2" << LoginOutcome::User;
        QTest::newRow("case counts") << QChar(u'1') << "Admin" << "pw1" << R;
        QTest::newRow("not trimmed") << QChar(u'1') << " admin" << "pw1" << R;
        QTest::newRow("the other's password") << QChar(u'1') << "admin" << "pw2" << R;
        QTest::newRow("password case") << QChar(u'1') << "admin" << "PW1" << R;
        // The account is cut to the 10 characters of its field: "supervisorX" becomes
        // "supervisor", which is what is stored for this row.
        QTest::newRow("account by its first 10") << QChar(u'1') << "supervisorX" << "pw3" << LoginOutcome::User;
        // Refused because both stored pairs are filled in; `loginEdgePairs` shows that empty boxes
        // do match a blank pair.
        QTest::newRow("empty boxes") << QChar(u'1') << "" << "" << R;
        // The pair is right, yet the outcome is neither a success nor a refusal, so a caller has
        // to treat NotChecked as a case of its own.
        QTest::newRow("login off compares nothing") << QChar(u'0') << "admin" << "pw1" << LoginOutcome::NotChecked;
        QTest::newRow("blank position 40 compares nothing") << QChar(u' ') << "admin" << "pw1" << LoginOutcome::NotChecked;
    }
    void login()
    {
        QFETCH(QChar, position40);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(LoginOutcome, outcome);
        kvtest::Fixture work;
        kvtest::Fixture::login(position40);
        // The row with the long account needs a general user whose name fills the whole field, so
        // it gets supervisor/pw3 in place of clerk/pw2.
        const bool supervisor = account.startsWith(QStringLiteral("supervisor"));
        kvtest::Fixture::pairs(QStringLiteral("admin"), passwordDigest(QStringLiteral("pw1")),
                               supervisor ? QStringLiteral("supervisor") : QStringLiteral("clerk"),
                               passwordDigest(supervisor ? QStringLiteral("pw3") : QStringLiteral("pw2")));
        QCOMPARE(checkLogin(account, password), outcome);
    }

    void loginEdgePairs()
    {
        kvtest::Fixture work;
        kvtest::Fixture::login(u'1');
        // One pair stored for both levels: the administrator.
        const QString digest = passwordDigest(QStringLiteral("same"));
        // The two digests are made with their own salts and so differ as text, though both fit the
        // password. The administrator must win when both pairs match.
        kvtest::Fixture::pairs(QStringLiteral("boss"), digest, QStringLiteral("boss"), passwordDigest(QStringLiteral("same")));
        QCOMPARE(checkLogin(QStringLiteral("boss"), QStringLiteral("same")), LoginOutcome::Administrator);
        // A password still held as readable text admits, compared as text.
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("oldpw"), QStringLiteral("clerk"), QString());
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("oldpw")), LoginOutcome::Administrator);
        // The whole field is compared, so a typed password that merely begins with the stored one
        // is refused.
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("oldpw2")), LoginOutcome::Refused);
        // A blank pair admits empty boxes.
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("x"), QString(), QString());
        // The administrator's pair is filled in, so the match can only come from the blank general
        // user.
        QCOMPARE(checkLogin(QString(), QString()), LoginOutcome::User);
        // A password by its first 20 characters.
        kvtest::Fixture::pairs(QStringLiteral("admin"), passwordDigest(QStringLiteral("abcdefghijklmnopqrst")), QStringLiteral("c"),
                               QStringLiteral("z"));
        // The stored digest is made from the 20 characters "a" to "t"; the typed "UVW" falls off
        // before the comparison.
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("abcdefghijklmnopqrstUVW")), LoginOutcome::Administrator);
        QVERIFY(checkAdministrator(QStringLiteral("admin"), QStringLiteral("abcdefghijklmnopqrst")));
        // c/z is a stored pair, but the general user's, and this check takes the administrator's
        // alone.
        QVERIFY(!checkAdministrator(QStringLiteral("c"), QStringLiteral("z")));
        // The levels are not a scale: 0 is refused, while the general user's 2 is higher than the
        // administrator's 1 in `_xPassok` and allows less. Compare them for equality, not by size.
        QCOMPARE(loginLevel(LoginOutcome::User), 2);
        QCOMPARE(loginLevel(LoginOutcome::Refused), 0);
    }

    // Readable passwords become digests in memory that admit the same typing; digests stay.
    void migration()
    {
        kvtest::Fixture work;
        kvtest::Fixture::login(u'1');
        const QString kept = passwordDigest(QStringLiteral("pw2"));
        kvtest::Fixture::pairs(QStringLiteral("admin"), QStringLiteral("oldpw"), QStringLiteral("clerk"), kept);
        // Settings positions count from 1 and QString from 0, so the password at position 278 is
        // `mid(277, 20)` and the one at 308 is `mid(307, 20)`.
        const QString before = getmark(1, 500);
        digestReadablePasswords(kv::runtime::globals());
        const QString after = getmark(1, 500);
        QVERIFY(isPasswordDigest(after.mid(277, 20)));
        // A digest must be left alone: making a digest of it again would lock out the user, whose
        // typing would no longer lead to it.
        QCOMPARE(after.mid(307, 20), kept);
        // Joins what lies before and after the administrator's password, to show that no other
        // character of the 500 was changed.
        QCOMPARE(after.left(277) + after.mid(297), before.left(277) + before.mid(297));
        QCOMPARE(checkLogin(QStringLiteral("admin"), QStringLiteral("oldpw")), LoginOutcome::Administrator);

        // A blank password becomes the digest of 20 blanks and still admits an empty box.
        kvtest::Fixture::pairs(QString(), QString(), QStringLiteral("clerk"), kept);
        digestReadablePasswords(kv::runtime::globals());
        QVERIFY(isPasswordDigest(getmark(278, 20)));
        // An empty box is filled up to 20 blanks before its key is made, the same input the stored
        // digest was made from.
        QCOMPARE(checkLogin(QString(), QString()), LoginOutcome::Administrator);
    }

    void keypad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<KeypadKey>("key");
        QTest::addColumn<QChar>("digit");
        QTest::addColumn<QString>("after");
        QTest::newRow("previous on AB") << "AB" << KeypadKey::Previous << QChar() << "AA";
        // Previous needs at least two characters here, so a lone "B" stays, whereas next does
        // change the lone "Y" further down.
        QTest::newRow("previous on one letter") << "B" << KeypadKey::Previous << QChar() << "B";
        QTest::newRow("previous stops at A") << "AA" << KeypadKey::Previous << QChar() << "AA";
        QTest::newRow("previous on lower case") << "xb" << KeypadKey::Previous << QChar() << "xa";
        // The two keys differ on small letters: previous takes "b" to "a", while next leaves it.
        QTest::newRow("next on lower case stays") << "xb" << KeypadKey::Next << QChar() << "xb";
        QTest::newRow("next on Y") << "Y" << KeypadKey::Next << QChar() << "Z";
        QTest::newRow("next on Z stays") << "AZ" << KeypadKey::Next << QChar() << "AZ";
        // Next takes the following character code with no special case for digits, and the one
        // after "9" is the colon.
        QTest::newRow("next on 9 gives a colon") << "A9" << KeypadKey::Next << QChar() << "A:";
        QTest::newRow("next on empty") << "" << KeypadKey::Next << QChar() << "";
        // The text is trimmed at both ends before the key acts: " 12 " becomes "12", then "123".
        // Backspace on "AB " likewise removes the "B" and not the blank.
        QTest::newRow("digit after trimming") << " 12 " << KeypadKey::Digit << QChar(u'3') << "123";
        QTest::newRow("letter A") << "B" << KeypadKey::LetterA << QChar() << "BA";
        QTest::newRow("backspace") << "AB " << KeypadKey::Backspace << QChar() << "A";
        QTest::newRow("backspace on empty") << "" << KeypadKey::Backspace << QChar() << "";
        QTest::newRow("clear") << "ABC" << KeypadKey::Clear << QChar() << "";
    }
    void keypad()
    {
        QFETCH(QString, text);
        QFETCH(KeypadKey, key);
        QFETCH(QChar, digit);
        QFETCH(QString, after);
        QCOMPARE(keypadText(text, key, digit), after);
    }
};

// Nothing here opens a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestLogin)
#include "tst_login.moc"
