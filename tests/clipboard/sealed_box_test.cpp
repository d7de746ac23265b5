// AES-256-GCM sealed boxes: nonce, ciphertext and tag; anything changed, cut or opened under
// another key is refused.
#include "clipboard/sealed_box.h"

#include <gtest/gtest.h>

namespace {

const QByteArray boxKey(32, 'k');

TEST(SealedBox, opensWhatItSealedWithAFreshNonceEachTime)
{
    for (const QByteArray& plaintext : {QByteArray(), QByteArray("x"), QByteArray(100000, 'p')}) {
        const auto first = SealedBox::seal(plaintext, boxKey);
        const auto second = SealedBox::seal(plaintext, boxKey);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->size(), plaintext.size() + SealedBox::overhead);
        EXPECT_NE(first->left(SealedBox::nonceSize), second->left(SealedBox::nonceSize));
        EXPECT_EQ(SealedBox::open(*first, boxKey), plaintext);
    }
}

TEST(SealedBox, refusesChangedShortOrForeignBoxes)
{
    const QByteArray plaintext("the history");
    const QByteArray box = *SealedBox::seal(plaintext, boxKey);
    // One changed byte in the nonce, the ciphertext and the tag.
    for (const qsizetype at : {qsizetype(0), qsizetype(SealedBox::nonceSize + 3), box.size() - 1}) {
        QByteArray flipped = box;
        flipped[at] = char(flipped[at] ^ 0x01);
        EXPECT_FALSE(SealedBox::open(flipped, boxKey)) << "byte " << at;
    }
    EXPECT_FALSE(SealedBox::open(box.left(SealedBox::overhead - 1), boxKey));
    EXPECT_FALSE(SealedBox::open(box.chopped(1), boxKey));
    EXPECT_FALSE(SealedBox::open(box, QByteArray(32, 'x')));
    EXPECT_FALSE(SealedBox::open(box, boxKey.left(31)));
    EXPECT_FALSE(SealedBox::seal(plaintext, boxKey + 'x'));
}

} // namespace
