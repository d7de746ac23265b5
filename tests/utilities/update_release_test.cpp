/*
 * Checks the steps an update description passes through: decoding the JSON manifest, comparing its
 * version with another, judging whether the version can be part of a file name, and verifying a
 * signature over the manifest's bytes. The tests are tables of plain values and share no state but
 * one sample digest. The signature test makes its own keys, so it needs no stored key.
 */
#include "utilities/update_server.h"
#include "utilities/update_release.h"
#include "utilities/update_signature.h"

#include <gtest/gtest.h>

namespace {

// The mix of letter cases shows that both are accepted as hexadecimal digits and, in the round
// trip, that decoding keeps the case as written.
const QString digest64 = QStringLiteral("0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789abcdef");

TEST(UpdateRelease, DecodeKeepsOnlyUsableManifests)
{
    struct Case {
        const char* name;
        QByteArray json;
        bool decodes;
    };
    const QByteArray digest = digest64.toLatin1();
    // Each refused row departs from a usable manifest in one respect, so a failure points to a
    // single check. Notes may be absent or null, but a number in their place refuses the whole
    // manifest. The rows test whether decoding succeeds; the values are compared in the round trip
    // below.
    const Case cases[] = {
        {"complete", R"({"version":"1.5.0","pkg":"https://e.example/T-1.5.0.deb","sha256":")" +
                         digest + R"(","notes":"Faster."})",
         true},
        {"notes absent, other members ignored",
         R"({"version":"1.5","pkg":"https://e.example/p","sha256":")" + digest +
             R"(","extra":[1,2]})",
         true},
        {"notes null", R"({"version":"2","pkg":"https://e.example/p","sha256":")" + digest +
                           R"(","notes":null})",
         true},
        {"notes of another type", R"({"version":"2","pkg":"https://e.example/p","sha256":")" +
                                      digest + R"(","notes":3})",
         false},
        {"http package", R"({"version":"2","pkg":"http://e.example/p","sha256":")" + digest + "\"}",
         false},
        {"upper-case scheme is still https",
         R"({"version":"2","pkg":"HTTPS://e.example/p","sha256":")" + digest + "\"}", true},
        {"package without a host", R"({"version":"2","pkg":"https:///p","sha256":")" + digest + "\"}",
         false},
        {"package not a URL", R"({"version":"2","pkg":"https://e xample/p","sha256":")" + digest +
                                  "\"}",
         false},
        {"relative package", R"({"version":"2","pkg":"/p.deb","sha256":")" + digest + "\"}", false},
        {"63-digit digest", R"({"version":"2","pkg":"https://e.example/p","sha256":")" +
                                digest.left(63) + "\"}",
         false},
        {"65-digit digest", R"({"version":"2","pkg":"https://e.example/p","sha256":")" + digest +
                                "0\"}",
         false},
        {"non-hexadecimal digest", R"({"version":"2","pkg":"https://e.example/p","sha256":")" +
                                       digest.left(63) + "g\"}",
         false},
        {"version missing", R"({"pkg":"https://e.example/p","sha256":")" + digest + "\"}", false},
        {"version a number", R"({"version":2,"pkg":"https://e.example/p","sha256":")" + digest +
                                 "\"}",
         false},
        {"traversal version", R"({"version":"../x","pkg":"https://e.example/p","sha256":")" +
                                  digest + "\"}",
         false},
        {"version with a separator", R"({"version":"1/2","pkg":"https://e.example/p","sha256":")" +
                                         digest + "\"}",
         false},
        {"not an object", "[1]", false},
        {"not JSON", "version=2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateRelease::decode(c.json).has_value(), c.decodes);
    }
}

TEST(UpdateRelease, EncodedReleaseDecodesToItself)
{
    // The space in the URL and the plus sign in the version are characters that a careless
    // encoding would alter on the way out and back.
    UpdateRelease release{QStringLiteral("1.5.0+b7"), QUrl(QStringLiteral("https://e.example/a b.deb")),
                          digest64, QStringLiteral("Notes")};
    EXPECT_EQ(UpdateRelease::decode(release.encode()), release);
    // Notes that were absent must come back absent; an empty string in their place would make the
    // releases unequal.
    release.notes.reset();
    EXPECT_EQ(UpdateRelease::decode(release.encode()), release);
}

TEST(UpdateRelease, IsNewerComparesNumbersPartByPart)
{
    struct Case {
        const char* a;
        const char* b;
        bool newer;
    };
    // Missing parts count as 0, so 2.0 equals 2. Digits count wherever they stand in a part:
    // 1.3beta equals 1.3, and r2 is 2, above 1.9. Empty parts are skipped, so 1..2 is read as 1.2
    // and beats 1.1. A number too large for 64 bits does not count as newer.
    const Case cases[] = {
        {"1.10", "1.9", true},       {"1.9", "1.10", false},   {"2.0", "2", false},
        {"2", "2.0", false},         {"1.2.1", "1.2", true},   {"1.2", "1.2.1", false},
        {"1.3beta", "1.3", false},   {"1.3beta", "1.2", true}, {"r2", "1.9", true},
        {"1..2", "1.1", true},       {"beta", "0", false},     {"1.2", "1.2.0", false},
        {"99999999999999999999999", "1", false}, {"0.0.1", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(UpdateRelease::isNewer(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  c.newer);
    }
}

TEST(UpdateRelease, SafeVersionsAreFileNamePieces)
{
    // One digit and 63 letters make 64 characters, the longest version accepted; the table adds
    // one more to cross the limit.
    const QString longest = QStringLiteral("1") + QString(63, u'a');
    struct Case {
        QString version;
        bool safe;
    };
    // Dots and hyphens are fine inside a version but not at its start. The row ending in a line
    // break matters because a pattern closed with $ can match just before a final line break.
    const Case cases[] = {
        {"1.5.0", true},     {"2.0-rc1+build.7", true}, {longest, true},
        {longest + "a", false}, {"", false},             {"../x", false},
        {".hidden", false},  {"-1", false},              {"1/2", false},
        {"1 2", false},      {QStringLiteral("1.\u00e9"), false}, {"1\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        EXPECT_EQ(UpdateRelease::isSafeVersion(c.version), c.safe);
    }
}

TEST(UpdateSignature, OnlyATrustedKeysSignatureOfTheExactBytesVerifies)
{
    const utilities_testing::SigningKey trusted;
    const utilities_testing::SigningKey other;
    const QByteArray manifest = R"({"version":"2"})";
    const QByteArray signature = trusted.sign(manifest);
    QByteArray flipped = manifest;
    // Flipping the lowest bit of one byte keeps the length, so the content alone makes the
    // signature fail.
    flipped[3] = char(flipped[3] ^ 1);
    const QByteArray raw = QByteArray::fromBase64(signature);

    struct Case {
        const char* name;
        QByteArray message;
        QByteArray signature;
        QList<QByteArray> keys;
        bool verifies;
    };
    // One matching key in the list is enough, wherever it stands. A line end after the Base64 text
    // is accepted, but the leading "!!" is not: QByteArray::fromBase64 skips such characters by
    // default, so decoding has to be strict. The long signature begins with the valid bytes and
    // fails by its length.
    const Case cases[] = {
        {"trusted", manifest, signature, {trusted.publicKey()}, true},
        {"with a line end", manifest, signature + "\n", {trusted.publicKey()}, true},
        {"second of two keys", manifest, signature, {other.publicKey(), trusted.publicKey()}, true},
        {"another key", manifest, other.sign(manifest), {trusted.publicKey()}, false},
        {"flipped byte", flipped, signature, {trusted.publicKey()}, false},
        {"no keys", manifest, signature, {}, false},
        {"key of the wrong size", manifest, signature, {trusted.publicKey().left(31)}, false},
        {"empty signature", manifest, "", {trusted.publicKey()}, false},
        {"not Base64", manifest, "!!" + signature, {trusted.publicKey()}, false},
        {"short signature", manifest, raw.left(63).toBase64(), {trusted.publicKey()}, false},
        {"long signature", manifest, (raw + "x").toBase64(), {trusted.publicKey()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateSignature::verify(c.message, c.signature, c.keys), c.verifies);
    }
}

} // namespace
