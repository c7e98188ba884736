// The standard security handler: passwords and file keys of revisions 2 to 6 and the
// decryption of objects, checked against files qpdf encrypts here, plus hand-made cases.
#include "pdf/reader/SmartPDFCrypt.h"

#include "pdf/reader/AESCipher.h"
#include "pdf/reader/Digest.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFObjects.h"
#include "pdf/reader/RC4Cipher.h"
#include "pdf/reader/SmartPDFLink.h"

#include "EncryptedPdf.h"
#include "support/TestFolder.h"
#include "support/TestPdf.h"

#include <gtest/gtest.h>

using namespace crypt_test;

namespace {

// A page with text, strings of every kind (binary, nested, empty), an image-like binary
// stream and a metadata stream, so that each path of the object decryption has something to
// decrypt. Objects 1 to 7.
std::string StringsPdf()
{
    // The Tj text here is what ACryptFilterWithoutKeyLengthTakesTheDictionarys looks for on page 1
    // to show that the content stream decrypted with the right key.
    const std::string content = "BT /F1 12 Tf 72 700 Td (Opening balance 1,234.56) Tj ET";
    std::string binary;
    // Each value i*13 is cut to a char, so the 300 bytes wrap past 255 and include NUL and high
    // bytes. For example, i=20 gives 260, which becomes 4.
    for (int i = 0; i < 300; ++i) {
        binary.push_back(char(i * 13));
    }
    // The metadata stream is what the cleartext-metadata cases leave unencrypted; the object loop
    // below checks that it still matches qpdf's copy.
    const std::string metadata = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x/>";
    // The catalog, content, metadata and image references (1, 4, 6, 7) assume list entry i becomes
    // object i+1.
    return PdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R /Metadata 6 0 R /PieceInfo << /Tallowby << /Private "
        "[(plain) <00FF10> () [(nested \\(deep\\))] << /Inner (in a dictionary) >>] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R >> /XObject << /Im1 7 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(metadata.size()) +
            " >>\nstream\n" + metadata + "\nendstream",
        "<< /Type /XObject /Subtype /Image /Width 10 /Height 10 /BitsPerComponent 8 "
        "/ColorSpace /DeviceGray /Name (image name) /Length " +
            std::to_string(binary.size()) + " >>\nstream\n" + binary + "\nendstream",
    });
}

// One qpdf encryption setting, paired with what the handler must read back from the file qpdf
// writes: the revision, the strength, the size of the file key and whether metadata is encrypted.
struct TQpdfCase
{
    // Placed after the two passwords of qpdf's --encrypt and before the "--" that ends its
    // options.
    std::vector<std::string> Encrypt; // key length and options
    std::string User;
    std::string Owner;
    std::int32_t R;
    TSmartPDFEncryptionStrength Strength;
    std::size_t KeyBytes;
    bool EncryptMetadata;
    const char* Why;
};

// Covers revisions 2 to 6: RC4 at 40 and 128 bits, V4 crypt filters with RC4 and with AES-128,
// AES-256 at R 5 and at R 6, metadata left in the clear, an empty user password, and passwords in
// UTF-8.
const TQpdfCase QpdfCases[] = {
    {{"40"}, "user", "owner", 2, ssStd, 5, true, "RC4 40 bits"},
    {{"40"}, "", "owner", 2, ssStd, 5, true, "RC4 40 bits, empty user password"},
    {{"128", "--use-aes=n"}, "user", "owner", 3, ss128Bit, 16, true, "RC4 128 bits"},
    {{"128", "--use-aes=n", "--force-V4"},
     "user",
     "owner",
     4,
     ss128Bit,
     16,
     true,
     "RC4 crypt filter"},
    {{"128", "--use-aes=y"}, "user", "owner", 4, ssAES128Bit, 16, true, "AES-128"},
    {{"128", "--use-aes=y", "--cleartext-metadata"},
     "",
     "owner",
     4,
     ssAES128Bit,
     16,
     false,
     "AES-128, metadata in the clear, empty user password"},
    {{"256", "--force-R5"}, "user", "owner", 5, ssAES256Bit, 32, true, "AES-256 revision 5"},
    {{"256"}, "user", "owner", 6, ssAES256BitAcroX, 32, true, "AES-256 revision 6"},
    {{"256", "--cleartext-metadata"},
     "",
     "owner",
     6,
     ssAES256BitAcroX,
     32,
     false,
     "AES-256, metadata in the clear, empty user password"},
    {{"256"},
     "s\xC3\xA9same",
     "\xE2\x82\xAC-owner",
     6,
     ssAES256BitAcroX,
     32,
     true,
     "non-ASCII passwords in UTF-8"},
};

} // namespace

// For each setting, qpdf encrypts StringsPdf. The handler must accept both passwords, derive
// qpdf's file key, and decrypt every object into what qpdf's own decryption of the same file
// holds.
TEST(SmartPDFCrypt, QpdfFilesAtEveryRevision)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TTempPdf plain = WriteTempFile(StringsPdf(), "tallowby-crypt-plain");
    for (const TQpdfCase& c : QpdfCases) {
        SCOPED_TRACE(c.Why);
        const TTempPdf file = WriteTempFile("", "tallowby-crypt");
        // --allow-weak-crypto lets qpdf write the RC4 and 40-bit cases. Object streams are turned
        // off, so every object is a top-level object that GetObject can fetch and compare by
        // number.
        std::vector<std::string> args = {"--allow-weak-crypto", "--object-streams=disable",
                                         "--encrypt", c.User, c.Owner};
        args.insert(args.end(), c.Encrypt.begin(), c.Encrypt.end());
        args.insert(args.end(), {"--", plain.Path(), file.Path()});
        const int made = RunQpdf(args);
        // Exit code 3 is qpdf's success-with-warnings code, which the weak settings can produce;
        // any other code fails the case.
        ASSERT_TRUE(made == 0 || made == 3);

        TOpenedPdf pdf(file.Path());
        const TSmartPDFEncryption& encryption = pdf.Info.Encryption();
        ASSERT_EQ(pdf.Info.Encrypted(), spEncrypted);
        EXPECT_EQ(encryption.R, c.R);
        EXPECT_EQ(encryption.EncryptMetadata, c.EncryptMetadata);
        TSmartPDFCrypt crypt(encryption, spEncrypted, pdf.Info.GetFileID());

        EXPECT_TRUE(crypt.IsUserPassword(ZarnUTF8Decode(c.User)));
        EXPECT_EQ(crypt.EncryptionStrength(), c.Strength);
        EXPECT_EQ(crypt.EncryptionKey().size(), c.KeyBytes);
        // qpdf's key for the user password, as hex, is the reference the handler's key is checked
        // against, on top of the expected length.
        EXPECT_EQ(ToHex(crypt.EncryptionKey()), QpdfFileKey(file.Path(), c.User));
        // Kept so that the owner check below can be shown to lead to the very same key.
        const std::string userKey = crypt.EncryptionKey();
        EXPECT_FALSE(crypt.IsUserPassword(ZarnUTF8Decode(c.Owner)))
            << "the owner password is no user one";
        EXPECT_TRUE(crypt.IsOwnerPassword(ZarnUTF8Decode(c.Owner)));
        EXPECT_EQ(crypt.EncryptionKey(), userKey) << "both passwords give the one file key";
        // Near misses: a change of case, a trailing space, and "owner" where it is not the owner
        // password, which is only the "€-owner" case. Any entry equal to one of the real passwords
        // is skipped.
        for (const char* wrong : {"wrong", "User", "user ", "owner"}) {
            if (wrong != c.User && wrong != c.Owner) {
                EXPECT_FALSE(crypt.IsUserPassword(ZarnUTF8Decode(wrong))) << wrong;
                EXPECT_FALSE(crypt.IsOwnerPassword(ZarnUTF8Decode(wrong))) << wrong;
            }
        }
        // A wrong password leaves the handler with no password and no object key; setting the
        // owner password then restores the key found through the user password.
        crypt.SetPassword(u"wrong");
        EXPECT_FALSE(crypt.HasPassword());
        EXPECT_TRUE(crypt.IndObjEncKey().empty());
        crypt.SetPassword(ZarnUTF8Decode(c.Owner));
        EXPECT_TRUE(crypt.HasPassword());
        EXPECT_EQ(crypt.IndObjEncKey(), userKey);

        // Every object decrypts to what qpdf makes of it. qpdf numbers the objects of a file it
        // wrote itself the same way again, and keeps the stream data as it is.
        const TTempPdf decryptedFile = WriteTempFile("", "tallowby-decrypted");
        // --stream-data=preserve keeps the filters as qpdf wrote them, which is why streams are
        // compared by their decoded data further down.
        Qpdf({"--password=" + c.User, "--decrypt", "--object-streams=disable",
              "--stream-data=preserve", file.Path(), decryptedFile.Path()});
        TOpenedPdf decrypted(decryptedFile.Path());
        // The decrypted copy lacks only the /Encrypt dictionary. The object counts differ by
        // exactly one, and matching numbers are what let object num of one file be paired with
        // object num of the other.
        ASSERT_EQ(decrypted.Reader.GetObjectCount() + 1, pdf.Reader.GetObjectCount());
        TPDFStructure s;
        for (std::int32_t num = 1; num <= pdf.Reader.GetObjectCount(); ++num) {
            TPDFObject* obj = pdf.Reader.GetObject(num, &s);
            // The /Encrypt dictionary is stored in the clear and has no counterpart in the copy;
            // numbers without an object give null and are skipped.
            if (num == pdf.EncryptNum() || !obj) {
                continue;
            }
            SCOPED_TRACE("object " + std::to_string(num));
            TPDFObject* expected = decrypted.Reader.GetObject(num, &s);
            ASSERT_NE(expected, nullptr);
            // One key per object, built from its number and generation, serves for its strings and
            // for its stream data alike.
            const std::string key = crypt.MakeKey(num, pdf.Reader.GetGenNum(num));
            crypt.DecryptObject(key, obj);
            auto* stream = PDFCast<TPDFStream>(obj);
            if (!stream) {
                // Non-stream objects are compared through Normalised on both sides.
                EXPECT_EQ(Normalised(obj), Normalised(expected));
                continue;
            }
            auto* expectedStream = PDFCast<TPDFStream>(expected);
            ASSERT_NE(expectedStream, nullptr);
            // qpdf writes metadata uncompressed in a file without encryption: compare what the
            // filters make of the data, and the dictionaries but for their filters and lengths.
            EXPECT_EQ(stream->GetDecodedStream(), expectedStream->GetDecodedStream());
            // Without this, two streams that both decode to nothing would pass the comparison
            // above.
            EXPECT_FALSE(stream->GetDecodedStream().empty());
            // Filter and Length may legitimately differ between the two files, for example for
            // metadata written uncompressed, so they are dropped before the remaining entries are
            // compared.
            for (const char* key : {"Filter", "Length"}) {
                stream->Dictionary()->DeleteEntryByKeyName(key);
                expectedStream->Dictionary()->DeleteEntryByKeyName(key);
            }
            EXPECT_EQ(Entries(stream->Dictionary()), Entries(expectedStream->Dictionary()));
            // Back to its stored form and out again: the same plaintext.
            stream->SetStream(expectedStream->Stream());
            // The stream now holds the data qpdf stored in the decrypted copy: plaintext still
            // under its filters.
            const std::string plainData = stream->Stream();
            const bool wasDecrypted = stream->Decrypted;
            crypt.EncryptObject(key, stream);
            // Encrypting must change the bytes exactly when the handler had decrypted this stream;
            // a metadata stream left in the clear must come through unchanged.
            EXPECT_EQ(stream->Stream() != plainData, wasDecrypted);
            crypt.DecryptObject(key, stream);
            // Decrypting again must give back exactly the plaintext set above.
            EXPECT_EQ(stream->Stream(), plainData);
        }
    }
}

// The document information keeps the password that opened the file, tells an owner password
// from a user one, and encrypts an object back to a form that decrypts as before.
TEST(SmartPDFInfo, PasswordOwnerCheckAndObjectsEncryptedBack)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TTempPdf plain = WriteTempFile(StringsPdf(), "tallowby-info-plain");
    struct TCase
    {
        std::vector<std::string> Encrypt;
        bool RC4;
    };
    // Covers RC4 at 128 bits and AES-256. RC4 marks the one case whose re-encryption must
    // reproduce the stored bytes exactly.
    const TCase Cases[] = {{{"128", "--use-aes=n"}, true}, {{"256"}, false}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Encrypt[0]);
        const TTempPdf file = WriteTempFile("", "tallowby-info");
        std::vector<std::string> args = {"--allow-weak-crypto", "--object-streams=disable",
                                         "--encrypt", "user", "owner"};
        args.insert(args.end(), c.Encrypt.begin(), c.Encrypt.end());
        args.insert(args.end(), {"--", plain.Path(), file.Path()});
        const int made = RunQpdf(args);
        ASSERT_TRUE(made == 0 || made == 3);
        for (const char16_t* password : {u"user", u"owner"}) {
            // Each password opens its own link on the same file, and both must open it.
            TSmartPDFLink link(ZarnUTF8Decode(file.Path()), true, password);
            ASSERT_TRUE(link.Okay());
            TSmartPDFInfo& info = *link.Info();
            // The password is kept exactly as given, and IsOwnerPassword is true only for "owner",
            // even though the owner password also yields the user key.
            EXPECT_EQ(info.Password(), password);
            EXPECT_EQ(info.IsOwnerPassword(), std::u16string_view(password) == u"owner");
            EXPECT_TRUE(info.DocID().empty());

            // The catalog holds strings of every kind (compared as hexadecimal strings).
            const std::int32_t root = link.Reader()->FindDictRef("Root")->ObjNum;
            // The catalog's number comes from /Root; the generation is needed because the object
            // key is built from the number and the generation together.
            const std::int32_t generation = link.Reader()->GetGenNum(root);
            TPDFStructure s;
            TPDFObject* catalog = link.Reader()->GetObject(root, &s);
            ASSERT_NE(catalog, nullptr);
            // The stored, still encrypted form, kept for the RC4 comparison after encrypting
            // again.
            const std::string stored = Normalised(catalog);
            info.DecryptObject(catalog, root, generation);
            const std::string decrypted = catalog->Output();
            // This is the hex string of "in a dictionary", the /Inner string that sits in a
            // dictionary inside an array inside /PieceInfo. Finding it shows that decryption
            // reaches nested strings.
            EXPECT_NE(decrypted.find("<696E20612064696374696F6E617279>"), std::string::npos)
                << "(in a dictionary)";
            // Encrypting must change the output. Only with RC4 must it reproduce the stored bytes;
            // for AES it is only required to decrypt back to the same text.
            info.CryptObject(catalog, root, generation);
            EXPECT_NE(catalog->Output(), decrypted);
            if (c.RC4) {
                EXPECT_EQ(catalog->Output(), stored) << "RC4 gives the stored bytes back";
            }
            info.DecryptObject(catalog, root, generation);
            EXPECT_EQ(catalog->Output(), decrypted);

            // A wrong password replaces the kept one even though it opens nothing. The handler
            // then has no password, and the owner flag drops to false.
            info.SetPassword(u"wrong");
            EXPECT_EQ(info.Password(), u"wrong");
            EXPECT_FALSE(info.Crypt().HasPassword());
            EXPECT_FALSE(info.IsOwnerPassword());
        }
    }
}

// A /V2 crypt filter without a /Length of its own takes the /Encrypt dictionary's, so its file
// opens with either password as qpdf opens it; with neither the key is 40 bits.
TEST(SmartPDFInfo, ACryptFilterWithoutKeyLengthTakesTheDictionarys)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TTempPdf plain = WriteTempFile(StringsPdf(), "tallowby-info-plain");
    const TTempPdf made = WriteTempFile("", "tallowby-info");
    const int code =
        RunQpdf({"--allow-weak-crypto", "--object-streams=disable", "--encrypt", "user", "owner",
                 "128", "--use-aes=n", "--force-V4", "--", plain.Path(), made.Path()});
    ASSERT_TRUE(code == 0 || code == 3);
    // The file is edited as raw bytes; the blanking below never changes its length.
    std::string bytes = ReadFileBytes(made.Path());
    // Blanked, so that every offset stays where it was.
    const auto blank = [&](const std::string& Entry, const std::string& Within) {
        // Within gives the context to search for, so that "/Length 16" of the crypt filter is
        // found rather than some other /Length.
        const auto at = bytes.find(Within);
        ASSERT_NE(at, std::string::npos) << Within;
        // Entry is blanked at its position inside Within. For example, "/Length 16" starts at
        // index 9 of "/CFM /V2 /Length 16".
        bytes.replace(at + Within.find(Entry), Entry.size(), std::string(Entry.size(), ' '));
    };
    // The crypt filter loses its own key length. The file must still open with a 16-byte key,
    // taken from the dictionary's /Length 128.
    blank("/Length 16", "/CFM /V2 /Length 16");
    const TTempPdf filterWithout = WriteTempFile(bytes, "tallowby-info");
    for (const char16_t* password : {u"user", u"owner"}) {
        TSmartPDFLink link(ZarnUTF8Decode(filterWithout.Path()), true, password);
        ASSERT_TRUE(link.Okay());
        EXPECT_EQ(link.Info()->Crypt().IndObjEncKey().size(), 16u);
        TSmartPDFDocument& doc = *link.Doc();
        // The page text can be found only if the content stream decrypted with the 16-byte key.
        EXPECT_NE(doc.GetPageContents(doc.FindPage(1)).find("(Opening balance 1,234.56) Tj"),
                  std::string::npos);
    }
    // With the dictionary's /Length gone as well, the key falls to 40 bits. That differs from the
    // 16-byte key qpdf encrypted with, so even the right user password is refused.
    blank("/Length 128", "/Standard /Length 128");
    const TTempPdf neither = WriteTempFile(bytes, "tallowby-info");
    TSmartPDFLink refused(ZarnUTF8Decode(neither.Path()), true, u"user");
    EXPECT_FALSE(refused.Okay());
    EXPECT_EQ(refused.OpenProblem(), "BadPassword");
}

// Runs for both /EncryptMetadata values. XRef streams must stay untouched; metadata streams are
// decrypted only when metadata is encrypted; other streams are decrypted together with their
// dictionary's strings.
TEST(SmartPDFCrypt, MetadataAndCrossReferenceStreamsAreLeftAlone)
{
    TPDFStructure s;
    // Each call parses a fresh dictionary, so the streams share nothing. It also gives, further
    // down, an untouched XRef dictionary to compare with.
    auto make = [&](const char* Dict) {
        return s.NewStreamWithDict("stored bytes", PDFCast<TPDFDictionary>(s.Decode(Dict)));
    };
    for (bool encryptMetadata : {true, false}) {
        TSmartPDFEncryption e;
        e.EncryptMetadata = encryptMetadata;
        // The default dictionary and the key "objkey" are used only to see whether the bytes
        // change; the values they decrypt to are never checked.
        TSmartPDFCrypt crypt(e, spEncrypted, "");
        TPDFStream* xref = make("<< /Type /XRef /Note (x) >>");
        TPDFStream* metadata = make("<< /Type /Metadata /Note (x) >>");
        TPDFStream* other = make("<< /Type /EmbeddedFile /Note (x) >>");
        for (TPDFStream* stream : {xref, metadata, other}) {
            crypt.DecryptObject("objkey", stream);
        }
        EXPECT_EQ(xref->Stream(), "stored bytes");
        // Even the /Note string in an XRef stream's dictionary must stay as stored.
        EXPECT_EQ(xref->Dictionary()->Output(),
                  make("<< /Type /XRef /Note (x) >>")->Dictionary()->Output());
        EXPECT_EQ(metadata->Stream() == "stored bytes", !encryptMetadata);
        // A metadata stream's dictionary strings follow its data: left alone exactly when its data
        // is.
        EXPECT_EQ(DirectString(metadata->Dictionary(), "Note") == "x", !encryptMetadata);
        EXPECT_NE(other->Stream(), "stored bytes");
        EXPECT_NE(DirectString(other->Dictionary(), "Note"), "x");
    }
}

TEST(SmartPDFCrypt, AStreamIsNeverDecryptedTwice)
{
    // An object stream of a file without /ID is decrypted before it is decoded and met again
    // when every object is decrypted; a second pass would scramble it.
    TPDFStructure s;
    // A default-built dictionary is enough here, because only the Decrypted flag and whether the
    // bytes change are under test.
    TSmartPDFEncryption e;
    TSmartPDFCrypt crypt(e, spEncrypted, "");
    TPDFStream* stream = s.NewStreamWithDict(
        "stored", PDFCast<TPDFDictionary>(s.Decode("<< /Type /ObjStm /N 1 /First 4 >>")));
    // The first pass sets Decrypted, and the second pass must leave the data as the first one made
    // it.
    crypt.DecryptObject("objkey", stream);
    const std::string once = stream->Stream();
    EXPECT_TRUE(stream->Decrypted);
    crypt.DecryptObject("objkey", stream);
    EXPECT_EQ(stream->Stream(), once);
    // Encrypting restores "stored"; a second encryption must then be refused, just as the second
    // decryption was.
    crypt.EncryptObject("objkey", stream);
    EXPECT_EQ(stream->Stream(), "stored");
    crypt.EncryptObject("objkey", stream);
    EXPECT_EQ(stream->Stream(), "stored") << "a stored stream is not encrypted again";
}

namespace {

// The explicit length of 32 keeps the embedded NUL bytes; built from the literal alone, the string
// would stop at the first "\x00".
const std::string Padding("\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
                          "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
                          32);
// A 16-byte file ID, shared by EmptyUserPassword and by the handlers these tests build.
const std::string FileID = "0123456789abcdef";

// Gives the MD5 of Data as a std::string, so it can be cut with substr and joined with other
// strings.
std::string MD5(std::string_view Data)
{
    return MD5DigestToString(MD5String(Data));
}

// RC4 is its own inverse, so this one helper both makes /U and, elsewhere, encrypts the test
// objects.
std::string RC4(std::string_view Key, std::string_view Data)
{
    std::string out;
    ARC4Encrypt(Key, Data, out);
    return out;
}

// An RC4 or AES-128 dictionary whose user password is empty, made as ISO 32000-1 says:
// Algorithm 2 for the key (with the 50 extra rounds when Extra), Algorithm 4 (or 5 when
// Extra) for /U. /U's last 16 bytes are filler under Algorithm 5.
TSmartPDFEncryption EmptyUserPassword(std::int32_t V, std::int32_t R, std::int32_t Length,
                                      std::size_t KeyBytes, bool Extra,
                                      TSmartPDFEncryptionAlgorithm Algorithm = eaRC4,
                                      const std::string& FileID = ::FileID)
{
    // Sets only V, R, Length, Algorithm, O, P and U. /O is 32 'O' bytes that the key derivation
    // merely hashes.
    TSmartPDFEncryption e;
    e.V = V;
    e.R = R;
    e.Length = Length;
    e.Algorithm = Algorithm;
    e.O = std::string(32, 'O');
    // 0xFFFFF0C0 is -3904, the /P value that the hand-made files write.
    e.P = 0xFFFFF0C0;
    // Padding goes first, standing for the padded empty password, followed by /O, the /P word low
    // byte first (C0 F0 FF FF) and the file ID.
    std::string digest = MD5(Padding + e.O + std::string("\xC0\xF0\xFF\xFF", 4) + FileID);
    // With Extra, 50 more MD5 rounds follow, each over only the first KeyBytes of the previous
    // digest.
    for (int i = 0; Extra && i < 50; ++i) {
        digest = MD5(digest.substr(0, KeyBytes));
    }
    const std::string key = digest.substr(0, KeyBytes);
    if (!Extra) {
        // Without Extra, /U is Padding encrypted with the file key, and all 32 of its bytes count.
        e.U = RC4(key, Padding);
        return e;
    }
    // With Extra, /U starts as the RC4 encryption of MD5(Padding + ID).
    e.U = RC4(key, MD5(Padding + FileID));
    // 19 more RC4 passes follow. Pass i XORs every key byte with i, so a key byte 0x5A becomes
    // 0x59 under pass 3.
    for (int i = 1; i <= 19; ++i) {
        std::string k = key;
        for (char& c : k) {
            c = char(std::uint8_t(c) ^ i);
        }
        e.U = RC4(k, e.U);
    }
    // 16 filler bytes bring /U to 32 bytes; HowMuchOfTheUserEntryIsCompared shows that the handler
    // ignores them.
    e.U += std::string(16, 'f');
    return e;
}

} // namespace

// For each dictionary, the empty password must unlock the file, the strength and key length must
// follow /V, /R and /Length, and per-object keys must be min(key + 5, 16) bytes long.
TEST(SmartPDFCrypt, KeyLengthsAndRoundsFollowTheDictionary)
{
    struct TCase
    {
        TSmartPDFEncryption Encryption;
        TSmartPDFEncryptionStrength Strength;
        std::size_t KeyBytes;
        std::size_t ObjectKeyBytes;
        const char* Why;
    };
    // Object key sizes work out as 5 → 10, 7 → 12, 15 → 16 (20 capped) and 16 → 16. /Length 0 acts
    // as 128 bits, 16 is read as bytes, and 127 bits rounds down to 15 bytes.
    const TCase cases[] = {
        {EmptyUserPassword(1, 2, 40, 5, false), ssStd, 5, 10, "/V 1 /R 2: 40 bits"},
        {EmptyUserPassword(2, 3, 0, 16, true), ss128Bit, 16, 16, "/V 2 /R 3 without /Length"},
        {EmptyUserPassword(2, 3, 56, 7, true), ssVariable, 7, 12, "/Length 56: a 7-byte key"},
        {EmptyUserPassword(2, 3, 127, 15, true), ssVariable, 15, 16, "/Length 127: 15 bytes"},
        {EmptyUserPassword(2, 3, 16, 16, true), ss128Bit, 16, 16, "/Length in bytes"},
        {EmptyUserPassword(2, 2, 128, 16, true), ss128Bit, 16, 16,
         "/R 2 with 128 bits: the rounds and /U of revision 3"},
        {EmptyUserPassword(4, 4, 40, 5, true), ssStd, 5, 10, "a /V2 crypt filter of 40 bits"},
        {EmptyUserPassword(4, 4, 128, 16, true, eaAES), ssAES128Bit, 16, 16, "AESV2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TSmartPDFCrypt crypt(c.Encryption, spEncrypted, FileID);
        // The empty password must work, because every dictionary here was built for it.
        crypt.SetPassword(u"");
        EXPECT_TRUE(crypt.HasPassword());
        EXPECT_EQ(crypt.EncryptionStrength(), c.Strength);
        EXPECT_EQ(crypt.IndObjEncKey().size(), c.KeyBytes);
        EXPECT_FALSE(crypt.IsUserPassword(u"x"));

        const std::string objectKey = crypt.MakeKey(12, 3);
        EXPECT_EQ(objectKey.size(), c.ObjectKeyBytes);
        // The MD5 input is the file key, then object number 12 as three bytes low first, then
        // generation 3 as two bytes low first. AES adds "sAlT" after them.
        std::string input = crypt.IndObjEncKey() + std::string("\x0C\0\0\x03\0", 5);
        if (c.Encryption.Algorithm == eaAES) {
            input += "sAlT";
        }
        // Only the first ObjectKeyBytes of the digest make up the object key.
        EXPECT_EQ(objectKey, MD5(input).substr(0, c.ObjectKeyBytes));
        // Only the low three bytes of the number and two of the generation count.
        EXPECT_EQ(crypt.MakeKey(12 + (1 << 24), 3 + (1 << 16)), objectKey);
        // 13 and 4 change the counted bytes, so the key must change. By contrast, 12 + 2^24 and 3
        // + 2^16 only add bits above them and must give the same key.
        EXPECT_NE(crypt.MakeKey(13, 3), objectKey);
        EXPECT_NE(crypt.MakeKey(12, 4), objectKey);
    }
}

TEST(SmartPDFCrypt, HowMuchOfTheUserEntryIsCompared)
{
    // Revision 2 with 40 bits compares all 32 bytes; with the rounds of revision 3 only 16.
    TSmartPDFEncryption whole = EmptyUserPassword(1, 2, 40, 5, false);
    // Flipping the last of the 32 bytes must fail, because under R 2 at 40 bits every byte is
    // compared.
    whole.U[31] ^= 1;
    EXPECT_FALSE(TSmartPDFCrypt(whole, spEncrypted, FileID).IsUserPassword(u""));
    // 31 bytes are refused outright.
    whole.U.pop_back();
    EXPECT_FALSE(TSmartPDFCrypt(whole, spEncrypted, FileID).IsUserPassword(u""));

    TSmartPDFEncryption first16 = EmptyUserPassword(2, 3, 128, 16, true);
    // Bytes 16 to 31 are swapped for other text, and the entry is still accepted, since only the
    // first 16 count.
    first16.U.replace(16, 16, "anything at all.");
    EXPECT_TRUE(TSmartPDFCrypt(first16, spEncrypted, FileID).IsUserPassword(u""));
    first16.U[15] ^= 1;
    EXPECT_FALSE(TSmartPDFCrypt(first16, spEncrypted, FileID).IsUserPassword(u""));
    // An entry shorter than 16 bytes is refused.
    first16.U.resize(15);
    EXPECT_FALSE(TSmartPDFCrypt(first16, spEncrypted, FileID).IsUserPassword(u""));
}

TEST(SmartPDFCrypt, FilesWithoutEncryptionOrWithAnUnknownOne)
{
    // Without encryption, the empty password counts as both user and owner, and any other as
    // neither. Setting "" gives HasPassword with an empty object key.
    TSmartPDFCrypt plain(TSmartPDFEncryption{}, spDecrypted, "");
    EXPECT_TRUE(plain.IsUserPassword(u""));
    EXPECT_TRUE(plain.IsOwnerPassword(u""));
    EXPECT_FALSE(plain.IsUserPassword(u"x"));
    EXPECT_FALSE(plain.IsOwnerPassword(u"x"));
    plain.SetPassword(u"");
    EXPECT_TRUE(plain.HasPassword());
    EXPECT_TRUE(plain.IndObjEncKey().empty());
    plain.SetPassword(u"x");
    EXPECT_FALSE(plain.HasPassword());

    // A dictionary the handler does not support reaches it with R and V 0 and no entries.
    for (TSmartPDFEncrypted state : {spEncrypted, spUnknownEncryption}) {
        // Whether marked spEncrypted with an empty dictionary or spUnknownEncryption, the handler
        // must refuse every password, including the empty one.
        TSmartPDFCrypt unknown(TSmartPDFEncryption{}, state, FileID);
        for (const char16_t* password : {u"", u"owner", u"user"}) {
            EXPECT_FALSE(unknown.IsUserPassword(password));
            EXPECT_FALSE(unknown.IsOwnerPassword(password));
        }
    }
}

TEST(SmartPDFCrypt, DamagedEntriesNeverReadOutOfBounds)
{
    // Real AES-256 values, then each entry cut or swapped for a bad one.
    const std::string o(48, 'o');
    // The 48-byte values have the length of real AES-256 /O and /U entries; the cases then cut
    // them, leave them empty or grow them.
    const std::string u(48, 'u');
    struct TCase
    {
        std::int32_t R;
        std::int32_t Length;
        std::string O, U, OE, UE, Perms;
        const char* Why;
    };
    const TCase cases[] = {
        {6, 32, "", "", "", "", "", "every entry empty"},
        {6, 32, o.substr(0, 40), u.substr(0, 31), "", "", "", "salts missing"},
        {6, 32, o, u, std::string(5, 'e'), std::string(33, 'e'), std::string(3, 'p'),
         "keys and /Perms of odd lengths"},
        {5, 32, std::string(200, 'o'), std::string(200, 'u'), std::string(320, 'e'),
         std::string(320, 'e'), std::string(320, 'p'), "everything far too long"},
        {4, 32, "", "", "", "", "", "AESV2 with /Length 32: no hash, no match"},
        {7, 32, o, u, "", "", "", "an unknown revision"},
        {3, -8, "", std::string(7, 'u'), "", "", "", "negative /Length, short /U"},
        {3, 0x7FFFFFFF, std::string(300, 'o'), std::string(300, 'u'), "", "", "",
         "huge /Length and entries"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TSmartPDFEncryption e;
        // A /Length of 32 selects AES with V 5; any other length selects RC4 with V 2.
        e.V = c.Length == 32 ? 5 : 2;
        e.R = c.R;
        e.Length = c.Length;
        e.Algorithm = c.Length == 32 ? eaAES : eaRC4;
        e.O = c.O;
        e.U = c.U;
        e.OE = c.OE;
        e.UE = c.UE;
        e.Perms = c.Perms;
        TSmartPDFCrypt crypt(e, spEncrypted, FileID);
        for (const char16_t* password : {u"", u"secret-password"}) {
            EXPECT_FALSE(crypt.IsUserPassword(password));
            EXPECT_FALSE(crypt.IsOwnerPassword(password));
        }
        // No working value keeps the password.
        EXPECT_EQ(crypt.GetUserKey().find("secret-password"), std::string::npos);
        // After refusing, neither the user key nor the owner key may hold the tried password as
        // plain text.
        EXPECT_EQ(crypt.GetOwnerKey().find("secret-password"), std::string::npos);
    }
}

TEST(SmartPDFCrypt, PermissionWords)
{
    struct TCase
    {
        const char* Value;
        std::uint32_t Word;
        const char* Why;
    };
    // -4 and 4294967292 give the same word. 2^32 keeps only its low 32 bits, which are 0, and 2.5
    // rounds to 2. Strings, references and null give 0.
    const TCase cases[] = {
        {"-4", 0xFFFFFFFC, "signed notation"},
        {"4294967292", 0xFFFFFFFC, "unsigned notation: the same word"},
        {"-3904", 0xFFFFF0C0, "no permission bit set"},
        {"4294967296", 0, "2^32: the low 32 bits"},
        {"-1", 0xFFFFFFFF, "every bit"},
        {"2.5", 2, "rounded half to even"},
        {"(-4)", 0, "a string"},
        {"3 0 R", 0, "a reference"},
    };
    for (const TCase& c : cases) {
        TPDFStructure s;
        EXPECT_EQ(PDFPermissionWord(s.Decode(c.Value)), c.Word) << c.Why;
    }
    EXPECT_EQ(PDFPermissionWord(nullptr), 0u);

    TSmartPDFEncryption e;
    // The base word with bits 4, 16 and 512 added maps to print, copy, and the extra permission
    // copy-for-access.
    e.P = 0xFFFFF0C0 | 4 | 16 | 512;
    const TSmartPDFCrypt crypt(e, spEncrypted, "");
    EXPECT_EQ(crypt.GetPermKey(), e.P);
    EXPECT_FALSE(crypt.MalformedPermKey());
    EXPECT_EQ(crypt.Permissions(), TSmartPDFPermissions().set(spCanPrint).set(spCanCopy));
    EXPECT_EQ(crypt.ExtraPermissions(), TSmartPDFExtraPermissions().set(spCanCopyAccess));
    // 0xFFFF, whose high 16 bits are clear, must be flagged malformed, unlike the word above.
    e.P = 0xFFFF;
    EXPECT_TRUE(TSmartPDFCrypt(e, spEncrypted, "").MalformedPermKey());
}

TEST(SmartPDFCrypt, PermsReplacesThePermissionWordOnly)
{
    if (!QpdfAvailable()) {
        GTEST_SKIP() << "qpdf is not installed";
    }
    const TTempPdf plain = WriteTempFile(StringsPdf(), "tallowby-crypt-plain");
    const TTempPdf file = WriteTempFile("", "tallowby-crypt");
    // AES-256 with an empty user password, so the real file key can be reached with "".
    Qpdf({"--encrypt", "", "owner", "256", "--", plain.Path(), file.Path()});
    TOpenedPdf pdf(file.Path());
    TSmartPDFEncryption e = pdf.Info.Encryption();
    const std::string fileID = pdf.Info.GetFileID();
    TSmartPDFCrypt original(e, spEncrypted, fileID);
    ASSERT_TRUE(original.IsUserPassword(u""));
    const std::string key = original.EncryptionKey();

    // The word 0xFFFFF0C4 sealed the way a writer seals it, then a /Perms that fails its test.
    std::string block("\xC4\xF0\xFF\xFF\xFF\xFF\xFF\xFFTadb0123", 16);
    // The 16-byte seal holds the word 0xFFFFF0C4 low byte first, four FF bytes, 'T', "adb" and
    // four filler bytes. It is encrypted with the file key and a zero IV, then stored as /Perms.
    AES256EncryptString(key, std::string(16, '\0'), block, e.Perms);
    TSmartPDFCrypt sealed(e, spEncrypted, fileID);
    ASSERT_TRUE(sealed.IsUserPassword(u""));
    // A valid seal replaces Encryption().P, while GetPermKey keeps /P's 0xFFFFFFFC.
    EXPECT_EQ(sealed.Encryption().P, 0xFFFFF0C4);
    EXPECT_EQ(sealed.EncryptionKey(), key);
    EXPECT_EQ(sealed.GetPermKey(), 0xFFFFFFFC) << "the permission sets stay those of /P";

    // Bytes 9 to 11, "adb", become "xyz", so the seal fails. The password still works, and P stays
    // the value from /P.
    block.replace(9, 3, "xyz");
    AES256EncryptString(key, std::string(16, '\0'), block, e.Perms);
    TSmartPDFCrypt unsealed(e, spEncrypted, fileID);
    EXPECT_TRUE(unsealed.IsUserPassword(u"")) << "a bad /Perms rejects nothing";
    EXPECT_EQ(unsealed.Encryption().P, 0xFFFFFFFC);
}

TEST(SmartPDFCrypt, PasswordBytes)
{
    // Revisions 2 to 4 take code page 1252; 5 and 6 UTF-8 cut to 127 bytes.
    EXPECT_EQ(PDFPasswordToCodePage(u"h\u00F4tel \u20AC\u2122"), "h\xF4tel \x80\x99");
    // ô, € and ™ map to F4, 80 and 99. Ł and the emoji, a surrogate pair, become one '?' each, and
    // U+0081 passes through as byte 0x81.
    EXPECT_EQ(PDFPasswordToCodePage(u"\u0141\U0001F600x\u0081"), "??x\x81");
    EXPECT_EQ(PDFPasswordToUTF8(u"h\u00F4tel"), "h\xC3\xB4tel");
    const std::u16string longText(100, u'\u00E9'); // 200 bytes of UTF-8
    // 100 é make 200 bytes of UTF-8, which are cut to 127.
    EXPECT_EQ(PDFPasswordToUTF8(longText).size(), 127u);

    std::string secret = "a password";
    // Capacity is reserved beyond the size, and the wiped string must still end up empty.
    secret.reserve(64);
    WipeBytes(secret);
    EXPECT_TRUE(secret.empty());
}

namespace {

// Writing bytes as a PDF hex string lets binary values go into the file text without any escaping.
std::string HexOf(std::string_view Bytes)
{
    return "<" + ToHex(Bytes) + ">";
}

} // namespace

TEST(SmartPDFCrypt, FileWithoutIDAndPagesInObjectStreams)
{
    // A file without /ID is decrypted whole when it opens. Object stream 1 is decrypted as
    // it is loaded for the catalog, before that pass, and must not be decrypted again (it
    // comes first, so the page tree would be read from garbled data); object stream 8, which
    // holds only the page, is loaded after the pass and must have been decrypted by it.
    const TSmartPDFEncryption e = EmptyUserPassword(2, 3, 128, 16, true, eaRC4, "");
    // The file is built with no /ID, so this handler gets an empty ID; it is used only to compute
    // the object keys for building the file.
    TSmartPDFCrypt keys(e, spEncrypted, "");
    keys.SetPassword(u"");
    ASSERT_TRUE(keys.HasPassword());
    auto encrypted = [&](int Num, const std::string& Data) {
        std::string out;
        ARC4Encrypt(keys.MakeKey(Num, 0), Data, out);
        return out;
    };
    // The header lists "number offset" pairs, with offsets counted from the first object's byte,
    // and /First is the header's size. The whole stream is encrypted with the stream object's own
    // key.
    auto objectStream = [&](int Num, int First, const std::vector<std::string>& Objects) {
        std::string header;
        std::string body;
        for (std::size_t i = 0; i < Objects.size(); ++i) {
            // Each object ends with "\n", so the next offset is body.size() after that newline.
            header += std::to_string(First + int(i)) + " " + std::to_string(body.size()) + " ";
            body += Objects[i] + "\n";
        }
        const std::string data = encrypted(Num, header + body);
        return std::to_string(Num) + " 0 obj\n<< /Type /ObjStm /N " +
               std::to_string(Objects.size()) + " /First " + std::to_string(header.size()) +
               " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
               "\nendstream\nendobj\n";
    };
    const std::string content = "BT /F1 9 Tf (Balance) Tj ET";
    const std::string stream = encrypted(5, content);

    std::string file = "%PDF-1.5\n";
    // Indexed by object number. Slots 0, 2, 3 and 4 stay 0, since those objects are free or live
    // inside object streams.
    std::vector<std::size_t> offsets(9, 0);
    offsets[1] = file.size();
    file += objectStream(
        1, 2, {"<< /Type /Catalog /Pages 3 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"});
    offsets[5] = file.size();
    file += "5 0 obj\n<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream\nendobj\n";
    offsets[6] = file.size();
    file += "6 0 obj\n<< /Filter /Standard /V 2 /R 3 /Length 128 /P -3904 /O " + HexOf(e.O) +
            " /U " + HexOf(e.U) + " >>\nendobj\n";
    offsets[8] = file.size();
    file += objectStream(8, 4,
                         {"<< /Type /Page /Parent 3 0 R /MediaBox [0 0 300 400] "
                          "/Contents 5 0 R /Note (kept in an object stream) >>"});
    offsets[7] = file.size();
    std::string table;
    // With /W [1 2 1], each entry is a type byte, a two-byte big-endian field and a one-byte
    // field; an offset of 300, for example, is written as 0x01 0x2C.
    auto entry = [&](int Type, std::size_t Field2, int Field3) {
        table += char(Type);
        table += char(Field2 >> 8);
        table += char(Field2 & 0xFF);
        table += char(Field3);
    };
    entry(0, 0, 0);
    entry(1, offsets[1], 0);
    // Objects 2 and 3 sit in stream 1 at indexes 0 and 1; object 4 sits in stream 8 at index 0.
    entry(2, 1, 0);
    entry(2, 1, 1);
    entry(2, 8, 0);
    for (int num = 5; num <= 8; ++num) {
        entry(1, offsets[num], 0);
    }
    // The trailer entries live in the XRef stream's dictionary, and there is no /ID. /Encrypt 6 0
    // R points to the plain dictionary.
    file += "7 0 obj\n<< /Type /XRef /Size 9 /W [1 2 1] /Root 2 0 R /Encrypt 6 0 R /Length " +
            std::to_string(table.size()) + " >>\nstream\n" + table + "\nendstream\nendobj\n";
    // startxref points to object 7, whose offset was recorded just before it was written.
    file += "startxref\n" + std::to_string(offsets[7]) + "\n%%EOF\n";
    const TTempPdf pdf = WriteTempFile(file, "tallowby-no-id");

    TSmartPDFLink link(ZarnUTF8Decode(pdf.Path()), true, u"");
    ASSERT_TRUE(link.Okay()) << link.OpenProblem();
    TSmartPDFDocument& doc = *link.Doc();
    // The page count, the /Note string, the content and the width of 300 can all be read only if
    // both object streams were decrypted exactly once.
    EXPECT_EQ(doc.PageCount(), 1);
    TPDFIndRef* page = doc.FindPage(1);
    ASSERT_NE(page, nullptr);
    TPDFDictionary* dict = doc.PageDictFromRef(page);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(DirectString(dict, "Note"), "kept in an object stream");
    EXPECT_EQ(doc.GetPageContents(page), content);
    EXPECT_EQ(doc.GetPageWidth(page), 300);

    // The object streams cannot be read without the right key, so the link must refuse to open
    // with "BadPassword".
    TSmartPDFLink wrong(ZarnUTF8Decode(pdf.Path()), true, u"not the password");
    EXPECT_FALSE(wrong.Okay());
    EXPECT_EQ(wrong.OpenProblem(), "BadPassword");
}

namespace {

// A one-page file under a /V 4 RC4 dictionary whose user password is empty, with the crypt
// filter entries given (/CF holds an RC4 filter StdCF unless they give one): the page's /Note
// string and its content stream are stored encrypted or in the clear as told, the stream with the
// extra dictionary entries given.
std::string CryptFiltersPdf(const std::string& Filters, bool StreamEncrypted, bool StringEncrypted,
                            const std::string& StreamEntries, const std::string& Content,
                            const std::string& Note)
{
    // The same V4 R4 RC4 128-bit dictionary as in the key-length test, with an empty user
    // password.
    const TSmartPDFEncryption e = EmptyUserPassword(4, 4, 128, 16, true);
    TSmartPDFCrypt keys(e, spEncrypted, FileID);
    keys.SetPassword(u"");
    // Uses the key for object Num at generation 0 when Encrypted is set, and the data as is
    // otherwise.
    auto stored = [&](bool Encrypted, int Num, const std::string& Data) {
        return Encrypted ? RC4(keys.MakeKey(Num, 0), Data) : Data;
    };
    // Object 4's content uses the stream key only when StreamEncrypted; the /Note of object 3 is
    // decided independently by StringEncrypted.
    const std::string stream = stored(StreamEncrypted, 4, Content);
    // Object 3 carries /Note as a hex string, object 4 the content stream and object 5 the
    // /Encrypt dictionary. A default /CF with StdCF as RC4 is added only when Filters has no "/CF
    // ".
    std::string bytes = PdfFromObjects({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Note " +
            HexOf(stored(StringEncrypted, 3, Note)) + " >>",
        "<< /Length " + std::to_string(stream.size()) + " " + StreamEntries + " >>\nstream\n" +
            stream + "\nendstream",
        "<< /Filter /Standard /V 4 /R 4 /Length 128 /P -3904 /O " + HexOf(e.O) + " /U " +
            HexOf(e.U) + " " +
            (Filters.find("/CF ") == std::string::npos ? "/CF << /StdCF << /CFM /V2 >> >> " : "") +
            Filters + " >>",
    });
    // 11 is the length of "/Root 1 0 R". The trailer gains /Encrypt 5 0 R and an /ID made of
    // FileID twice.
    bytes.replace(bytes.find("/Root 1 0 R"), 11,
                  "/Root 1 0 R /Encrypt 5 0 R /ID [" + HexOf(FileID) + HexOf(FileID) + "]");
    return bytes;
}

} // namespace

// /StmF and /StrF name the crypt filter of streams and of strings, and a stream's own /Crypt
// filter its own: /Identity (also when absent) leaves the bytes as stored. A document none of
// whose strings and streams is encrypted (only embedded files are) opens without a password.
TEST(SmartPDFCrypt, CryptFiltersOfStringsAndStreams)
{
    const std::string content = "BT /F1 9 Tf (Closing balance) Tj ET";
    const std::string note = "a note in the page";
    struct TCase
    {
        std::string Filters;
        bool StreamEncrypted;
        bool StringEncrypted;
        std::string StreamEntries;
        bool OpensWithoutPassword;
        const char* Why;
    };
    // OpensWithoutPassword holds exactly where /StmF and /StrF both end up /Identity; a stream's
    // own crypt filter does not change that.
    const TCase cases[] = {
        {"/StmF /StdCF /StrF /StdCF", true, true, "", false, "both encrypted"},
        {"/StmF /Identity /StrF /Identity /EFF /StdCF", false, false, "", true,
         "only embedded files are encrypted"},
        {"/EFF /StdCF", false, false, "", true, "no /StmF and /StrF: both /Identity"},
        {"/StmF /StdCF /StrF /Identity", true, false, "", false, "strings in the clear"},
        {"/StmF /Identity /StrF /StdCF", false, true, "", false, "streams in the clear"},
        {"/StmF /StdCF /StrF /StdCF", false, true,
         "/Filter /Crypt /DecodeParms << /Type /CryptFilterDecodeParms /Name /Identity >>", false,
         "a stream whose own crypt filter is /Identity"},
        {"/StmF /StdCF /StrF /StdCF", false, true, "/Filter /Crypt", false,
         "a stream's own crypt filter without a name is /Identity"},
        {"/StmF /Identity /StrF /Identity", true, false,
         "/Filter [/Crypt] /DecodeParms [<< /Name /StdCF >>]", true,
         "a stream whose own crypt filter is StdCF, in a list"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TTempPdf file =
            WriteTempFile(CryptFiltersPdf(c.Filters, c.StreamEncrypted, c.StringEncrypted,
                                          c.StreamEntries, content, note),
                          "tallowby-crypt-filters");
        TSmartPDFLink link(ZarnUTF8Decode(file.Path()), true, u"");
        ASSERT_TRUE(link.Okay()) << link.OpenProblem();
        TSmartPDFDocument& doc = *link.Doc();
        EXPECT_EQ(doc.GetPageContents(doc.FindPage(1)), content);
        TPDFStructure s;
        TPDFObject* page = link.Reader()->GetObject(3, &s);
        // The page is fetched raw from the reader and decrypted through the info, which must
        // follow /StrF when it reaches /Note.
        link.Info()->DecryptObject(page, 3, 0);
        EXPECT_EQ(DirectString(PDFCast<TPDFDictionary>(page), "Note"), note);

        TSmartPDFLink wrong(ZarnUTF8Decode(file.Path()), true, u"wrong");
        // A wrong password opens the file exactly when the document-wide string and stream filters
        // are /Identity.
        EXPECT_EQ(wrong.Okay(), c.OpensWithoutPassword) << wrong.OpenProblem();
        // The content is checked with the wrong password only when it was stored in the clear; the
        // last case opens but keeps its stream under StdCF.
        if (wrong.Okay() && !c.StreamEncrypted) {
            TSmartPDFDocument& read = *wrong.Doc();
            EXPECT_EQ(read.GetPageContents(read.FindPage(1)), content);
        }
    }

    // Filters the handler does not know open nothing, whatever the password.
    for (const char* filters : {"/StmF /Other /StrF /StdCF", "/StmF /StdCF /StrF /StdCF "
                                                             "/CF << /StdCF << /CFM /V2 >> "
                                                             "/AES << /CFM /AESV2 >> >>"}) {
        // These use an unknown name, /Other, or a /CF holding an AESV2 filter beside StdCF. Both
        // must report "UnsupportedEncryption", even with the empty password that works elsewhere.
        const TTempPdf file = WriteTempFile(CryptFiltersPdf(filters, true, true, "", content, note),
                                            "tallowby-crypt-filters");
        TSmartPDFLink link(ZarnUTF8Decode(file.Path()), true, u"");
        EXPECT_EQ(link.OpenProblem(), "UnsupportedEncryption") << filters;
    }
}
