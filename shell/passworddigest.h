// shell/passworddigest.h: the login passwords as the settings hold them
#pragma once
#include <QString>

namespace kv::runtime {
class Globals;
}

namespace kv::shell {

// A login password takes the 20 characters of its place in `_xSysmark` (278-297 for the
// administrator, 308-327 for the general user). It is held as a salted digest in these same
// 20 characters, so the settings file keeps its layout:
//   1      a blank (a typed password is stored trimmed, so no readable one starts with it)
//   2      "1", the scheme
//   3-8    the salt: 36 random bits as 6 characters of the URL-safe base64 alphabet
//   9-20   the key: the first 72 bits of PBKDF2-HMAC-SHA256 (100,000 rounds) over the UTF-8 of
//          the 20-character password, salted with the 6 salt characters, in the same alphabet
// Anything else in the 20 characters (all blanks too) is a password still held as readable text
// by an earlier version, compared as text until the next save turns it into a digest.
inline constexpr int kPasswordLength = 20;
inline constexpr int kAdminPasswordAt = 278;
inline constexpr int kUserPasswordAt = 308;

// Whether 20 stored characters are a digest in the form above.
bool isPasswordDigest(const QString& stored);

// The digest of a password brought to 20 characters (padded with blanks or cut), with a new
// random salt.
QString passwordDigest(const QString& password);
// The same with the given 6 salt characters (for checks and tests).
QString passwordDigest(const QString& password, const QString& salt);

// Whether a typed password, brought to 20 characters, matches the stored 20 characters: through
// the digest's own salt when they are a digest, as whole text otherwise. Both compare in
// constant time.
bool passwordMatches(const QString& typed, const QString& stored);

// Turns both login passwords of `_xSysmark` that are still readable text into digests, in
// memory; a blank one becomes the digest of 20 blanks, which still admits empty boxes. Digests
// are left as they are. Every save of the settings file runs this first.
void digestReadablePasswords(kv::runtime::Globals& g);

} // namespace kv::shell
