// MD5, the login-password cipher and the URL encoding: the rules that client and server share.
#include "net/DesPriv.h"
#include "net/LoginCipher.h"
#include "net/Md5.h"
#include "net/Wire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The string is read two digits at a time, so "0E32" gives the bytes 0x0E and 0x32. The test i + 1
// < size drops an odd last digit and makes an empty string give an empty result.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Writes the high half of a byte first and uses capital digits, so the expected strings that it is
// compared with must be in capitals too.
std::string toHex(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0x85 is negative and would index before the table.
        // The cast makes it 133, which gives '8' here and '5' on the next line.
        out.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
        out.push_back(kHex[static_cast<unsigned char>(c) & 0xf]);
    }
    return out;
}

TEST(Md5, MatchesTheVectorsOfRfc1321) {
    const struct {
        const char* input;
        const char* digest;
    } vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The digests are compared as lower-case hex text. The 62-byte input leaves no room in its
    // 64-byte block for MD5's end mark and 8-byte length, so padding spills into a second block;
    // the 80-byte input fills one block and starts another.
    for (const auto& v : vectors) EXPECT_EQ(md5::MD5String(v.input), v.digest) << '"' << v.input << '"';
}

TEST(Md5, GivesTheSameDigestWhateverThePiecesFedIn) {
    const std::string text(1000, 'x');
    // The cuts lie around the places where a buffering mistake would show: 64 is MD5's block size
    // and 56 is where the length field starts in the last block. A cut at 0 feeds an empty piece
    // first, and 999 leaves a single byte for the second call.
    for (std::size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 999u}) {
        md5::Context context;
        context.update(std::string_view(text).substr(0, cut));
        context.update(std::string_view(text).substr(cut));
        EXPECT_EQ(md5::PrintMD5(context.finish()), md5::MD5String(text)) << cut;
    }
}

// With the three deviations switched off the block function is standard DES: known answers of FIPS 46 test sets.
TEST(LoginCipher, IsStandardDesWithTheDeviationsSwitchedOff) {
    const struct {
        const char* key;
        const char* plain;
        const char* sealed;
    } answers[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    };
    for (const auto& a : answers) {
        const des::Cipher cipher(fromHex(a.key), des::kStandard);
        const std::string plain = fromHex(a.plain);
        std::uint8_t out[8];
        // The output comes first and the input second, both exactly 8 bytes; the flag chooses
        // decryption when true. Running back with the same object below shows that one key
        // schedule serves both directions.
        cipher.run(out, reinterpret_cast<const std::uint8_t*>(plain.data()), false);
        EXPECT_EQ(toHex(std::string(reinterpret_cast<char*>(out), 8)), a.sealed) << a.key;
        std::uint8_t back[8];
        cipher.run(back, out, true);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 8), plain) << a.key;
    }
}

TEST(LoginCipher, TheGameVariantDiffersFromDesAndRoundTrips) {
    const std::string key = "Ab3=xY9z";
    const des::Cipher game(key);
    const des::Cipher standard(key, des::kStandard);
    const std::string block = "password";
    EXPECT_NE(game.encrypt(block), standard.encrypt(block));
    // Each deviation alone changes the result too: none of them is a no-op.
    for (des::Variant one :
         {des::Variant{true, false, false}, des::Variant{false, true, false}, des::Variant{false, false, true}})
        EXPECT_NE(des::Cipher(key, one).encrypt(block), standard.encrypt(block));

    // The second text needs its explicit length, because its sixth byte is zero and would
    // otherwise end the string. Its bytes 0xff and 0x80 would show a sign extension on the way
    // into the cipher.
    for (const std::string& plain : {std::string("12345678"), std::string("\x01\xff\x80zz\x00q!", 8)}) {
        const std::string sealed = game.encrypt(plain);
        std::uint8_t back[8];
        // run() handles one block, which is enough here because an 8-byte text is sealed to
        // exactly 8 bytes with no extra padding block.
        game.run(back, reinterpret_cast<const std::uint8_t*>(sealed.data()), true);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 8), plain);
    }
}

TEST(LoginCipher, PadsWithZerosAndEncryptsBlocksOnTheirOwn) {
    const des::Cipher cipher("Ab3=xY9z");
    EXPECT_EQ(cipher.encrypt("").size(), 0u);
    EXPECT_EQ(cipher.encrypt("12345678").size(), 8u);
    EXPECT_EQ(cipher.encrypt("123456789").size(), 16u);
    // Zero padding carries no length: "abc" and "abc" followed by five zeros seal to the same
    // block, so the cipher text alone cannot tell how long the password was.
    EXPECT_EQ(cipher.encrypt("abc"), cipher.encrypt(std::string("abc\0\0\0\0\0", 8)));
    const std::string twice = cipher.encrypt("samesamesamesame");
    EXPECT_EQ(twice.substr(0, 8), twice.substr(8, 8));  // no chaining
}

TEST(LoginCipher, TheProcessWideKeyEncryptsAsTheRuleDoes) {
    const std::string key = "Ab3=xY9z";
    const des::Cipher rule(key);
    // This key is state of the whole process, and DesPriv_Encrypt below takes no key of its own.
    // It must therefore be set first, and it stays set after the test.
    Des_SetKey(key.c_str());
    for (const std::string& password : {std::string(), std::string("12345678"), std::string("a longer secret")}) {
        // The 8 spare bytes leave room for padding: the 15-character password becomes 16 bytes of
        // output. The 0x55 filling keeps an unwritten byte from passing for a zero.
        std::string out(password.size() + 8, '\x55');
        // Should the call leave this at -1, the cast below turns it into the largest size_t and
        // substr returns the whole buffer, so the comparison fails instead of passing by luck.
        int length = -1;
        DesPriv_Encrypt(password.data(), static_cast<int>(password.size()), out.data(), &length);
        EXPECT_EQ(out.substr(0, static_cast<std::size_t>(length)), rule.encrypt(password)) << password;
    }
    // Both key schedules and both block functions share the one key; direction 1 undoes direction 0.
    DesPriv_SetKey(key.c_str());
    const char block[8] = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
    char sealed[8], again[8], back[8];
    // Sealing with one function and undoing with the other proves more than a round trip through a
    // single one, which would also succeed if the two used different keys.
    DesPriv_Run(sealed, block, 0);
    Des_Run(again, block, 0);
    EXPECT_EQ(std::string(sealed, 8), rule.encrypt(std::string(block, 8)));
    EXPECT_EQ(std::string(again, 8), std::string(sealed, 8));
    Des_Run(back, sealed, 1);
    EXPECT_EQ(std::string(back, 8), std::string(block, 8));
}

TEST(LoginCipher, ThePwdFieldIsCutAtTheFirstZeroByte) {
    const std::string key = "Ab3=xY9z";
    // Look for passwords whose cipher text holds a zero byte: about 3 % of blocks do.
    int cutSeen = 0;
    // The passwords have at most six characters, so each gives one block. A block of 8 bytes holds
    // a zero with a chance of 1 - (255/256)^8, about 3 %, so 2000 tries offer some 60 cases where
    // three are enough. Key and passwords are fixed, so a run always sees the same cases.
    for (int i = 0; i < 2000 && cutSeen < 3; ++i) {
        const std::string password = "pw" + std::to_string(i);
        const std::string sealed = des::Cipher(key).encrypt(password);
        const std::size_t zero = sealed.find('\0');
        const std::string field = net::loginPasswordField(password, key);
        if (zero == std::string::npos) {
            EXPECT_EQ(field, sealed);
        } else {
            ++cutSeen;
            // The zero byte itself is not part of the field. A zero in the first position would
            // leave an empty field.
            EXPECT_EQ(field, sealed.substr(0, zero));
        }
    }
    EXPECT_EQ(cutSeen, 3);
    EXPECT_EQ(net::loginPasswordField("", key), "");
    const std::string plain32(32, 'p');
    // A password of 32 bytes is passed on as it is, while one of 31 bytes is still encrypted. The
    // two checks pin the length on both sides of that step.
    EXPECT_EQ(net::loginPasswordField(plain32, key), plain32);  // sent unchanged
    EXPECT_NE(net::loginPasswordField(std::string(31, 'p'), key), std::string(31, 'p'));
}

TEST(Wire, UrlEncodingLetsOnlyLettersDigitsAndNineMarksThrough) {
    EXPECT_EQ(wire::urlEncode("aZ09._-$,;~()"), "aZ09._-$,;~()");
    // A space becomes %20 and not a plus sign, and the hex digits are lower case. The percent sign
    // is escaped as well, so encoding a text twice changes it twice.
    EXPECT_EQ(wire::urlEncode(" &=%+/:"), "%20%26%3d%25%2b%2f%3a");
    // Encoding works on bytes, not characters: this one UTF-8 character becomes three escapes.
    EXPECT_EQ(wire::urlEncode("\xe4\xb8\xad"), "%e4%b8%ad");
    EXPECT_EQ(wire::urlEncode(std::string("a\0b", 3)), "a%00b");
}

}  // namespace
