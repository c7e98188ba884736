// The security handler on every encrypted file of the corpus whose password is known: the
// password is accepted as user or owner password, a wrong one is rejected, and the file key
// equals qpdf's.
#include "pdf/reader/SmartPDFCrypt.h"

#include "pdf/reader/LibraryHelpers.h"

#include "EncryptedPdf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

using namespace crypt_test;

namespace {

// One row of the corpus table: a file, one password to try on it, what the user and owner checks
// must answer, and the file key that password must yield. A file that opens with two different
// passwords appears in two rows, one for each, and both rows carry the same key.
struct TCorpusCase
{
    // Joined after TALLOWBY_CORPUS_DIR and a "/" to make the full path; a row whose file is not
    // there is skipped, not failed.
    const char* File;     // under the corpus folder
    // Decoded to UTF-16 before any check. It may be empty, as in the many rows that open with ""
    // alone, and may hold non-ASCII text such as "hôtel", "âge", "æøå" or "pässwört".
    const char* Password; // UTF-8
    // Compared with the result of IsUserPassword on every row, whether true or false.
    bool User;            // accepted as user password
    // For example, "test" on bug_1124998 has User true and Owner false, so only the user check
    // runs for it; "b" on bug_644 has User false, so both checks run.
    bool Owner;           // accepted as owner password (checked when set or not a user one)
    // The number of hex digits gives the key size: 10 digits are a 5-byte key (40 bits), 32 digits
    // a 16-byte key and 64 digits a 32-byte key.
    const char* Key;      // the file key qpdf derives, in hexadecimal
};

// Every encrypted file of the corpus with a password qpdf accepts, crypt filters /Identity for
// strings or streams among them, but pdfjs/encrypted-attachment, whose cross-reference data
// is damaged.
const TCorpusCase CorpusCases[] = {
    {"pdf/pdfium/bug_1124998.pdf", "test", true, false, "3c966aad73"},
    {"pdf/pdfium/bug_644.pdf", "a", true, false,
     "596711e4e38f4a93de25902be361836ee5959019c1f382fa5cf26ec12d8a4850"},
    {"pdf/pdfium/bug_644.pdf", "b", false, true,
     "596711e4e38f4a93de25902be361836ee5959019c1f382fa5cf26ec12d8a4850"},
    {"pdf/pdfium/encrypted.pdf", "1234", true, false, "4a9d7efaacd921559d32ebd68ffcb782"},
    {"pdf/pdfium/encrypted.pdf", "5678", false, true, "4a9d7efaacd921559d32ebd68ffcb782"},
    {"pdf/pdfium/encrypted_hello_world_r2.pdf", "hôtel", true, false, "28436e3f05"},
    {"pdf/pdfium/encrypted_hello_world_r2.pdf", "âge", false, true, "28436e3f05"},
    {"pdf/pdfium/encrypted_hello_world_r3.pdf", "hôtel", true, false,
     "66866845f6021b72def2ffd4bfaddb90"},
    {"pdf/pdfium/encrypted_hello_world_r3.pdf", "âge", false, true,
     "66866845f6021b72def2ffd4bfaddb90"},
    {"pdf/pdfium/encrypted_hello_world_r5.pdf", "hôtel", true, false,
     "64536c6908305b02dde1e05f6de234ad39757e8709e797d8acd25a5676fa9c8c"},
    {"pdf/pdfium/encrypted_hello_world_r5.pdf", "âge", false, true,
     "64536c6908305b02dde1e05f6de234ad39757e8709e797d8acd25a5676fa9c8c"},
    {"pdf/pdfium/encrypted_hello_world_r6.pdf", "hôtel", true, false,
     "8d46eef6999cd743d7d3c680f8b2e4983d1e64bf870efecc891e2f3e35ccdd70"},
    {"pdf/pdfium/encrypted_hello_world_r6.pdf", "âge", false, true,
     "8d46eef6999cd743d7d3c680f8b2e4983d1e64bf870efecc891e2f3e35ccdd70"},
    // Only embedded files are encrypted: /StmF and /StrF are /Identity, /EFF names StdCF.
    {"pdf/pdfjs/auth-event-ef-open.pdf", "000000", true, true,
     "1334f027a5baf3de534c3ce96caa49abe12e17e9525d9350bc05d5b265386150"},
    // Streams use StdCF (AES-128 with a /Length in bytes), strings /Identity.
    {"pdf/pdfjs/bug1782186.pdf", "Hello", true, true, "45b90efe719b22e11be145ecc5bf4039"},
    {"pdf/pdfjs/bug1815476.pdf", "", true, false, "a39bae99211513382b28f7b2184387cd"},
    {"pdf/pdfjs/bug900822.pdf", "", true, false, "fef0d9a180"},
    {"pdf/pdfjs/empty_protected.pdf", "", true, false,
     "6749db69b19ac7a91579f561e09842ba07aebb7a6ba9c7950498724c4f936fd4"},
    {"pdf/pdfjs/issue17069.pdf", "", true, false, "f7a9209b9925fa065a233c942244e66a"},
    {"pdf/pdfjs/issue17215.pdf", "", true, false, "ed7a1235987765c12a4d4d0498482f82"},
    {"pdf/pdfjs/issue21579.pdf", "pässwört", true, false,
     "9e80a6b7dc50f3dc47e708131979a118fdac24f5d03041bd9722dc0a093b469d"},
    {"pdf/pdfjs/issue3371.pdf", "ELXRTQWS", true, true, "e5be78afae97dcf29289514559d9be8e"},
    {"pdf/pdfjs/issue6010_1.pdf", "abc", true, false,
     "058ba1aab4f7acd58c8cfa156680a3d525b916518794da7e8b2e360b6ed04f9a"},
    {"pdf/pdfjs/issue6010_1.pdf", "owner", false, true,
     "058ba1aab4f7acd58c8cfa156680a3d525b916518794da7e8b2e360b6ed04f9a"},
    {"pdf/pdfjs/issue6010_2.pdf", "owner", false, true,
     "f89ae72b29e6a04ab9032ba23a37fb004332907068dd9e3db1b3568d322b595d"},
    {"pdf/pdfjs/issue6010_2.pdf", "æøå", true, false,
     "f89ae72b29e6a04ab9032ba23a37fb004332907068dd9e3db1b3568d322b595d"},
    // /CF given as a reference.
    {"pdf/pdfjs/issue7665.pdf", "", true, false,
     "c9c8ddee969809dd91ef74f17be6ecbc8170137dc7575953e9de14bfed65c3af"},
    {"pdf/pdfjs/issue7665.pdf", "owner", false, true,
     "c9c8ddee969809dd91ef74f17be6ecbc8170137dc7575953e9de14bfed65c3af"},
    {"pdf/pdfjs/issue9972-1.pdf", "", true, false, "df306371b57bd03e1d4c9b9fa7a0bfb2"},
    {"pdf/pdfjs/pr6531_1.pdf", "asdfasdf", true, true,
     "4ad623d34ae016204843092f271b7286c22f62c298bf025c515b38c1df252a39"},
    {"pdf/pdfjs/pr6531_2.pdf", "", false, true,
     "ee0609c1fc1299dbbfbe4037978a2f48458c52a36be7c9b771d1ea88a097c182"},
    {"pdf/pdfjs/pr6531_2.pdf", "asdfasdf", true, false,
     "ee0609c1fc1299dbbfbe4037978a2f48458c52a36be7c9b771d1ea88a097c182"},
    {"pdf/pdfjs/print_protection.pdf", "1234", false, true,
     "fe15135829e5f5888fe1f2dec2fa0c8a497a453235ad490da44d9609ac23b0c4"},
    {"pdf/pdfjs/print_protection.pdf", "password", true, false,
     "fe15135829e5f5888fe1f2dec2fa0c8a497a453235ad490da44d9609ac23b0c4"},
    {"pdf/pdfjs/saslprep-r6.pdf", "SaSLprep", true, false,
     "9d83bf844207c93d155c9cd47cd325b01c54808538d8fde42d073af49f634b81"},
    {"pdf/pdfjs/secHandler.pdf", "", true, false,
     "7f42fb55daf48295c70229296925a762f4080d0115ff279a87039963e2c38708"},
    {"pdf/pdfminer/contrib/issue-625-identity-cmap.pdf", "", true, false,
     "6f1725084eef0471ba1808091bcea6c1"},
    {"pdf/pdfminer/encryption/aes-128-m.pdf", "baz", true, false,
     "2d84f29de818dfdff9a2f1ecfb14364b"},
    {"pdf/pdfminer/encryption/aes-128-m.pdf", "foo", false, true,
     "2d84f29de818dfdff9a2f1ecfb14364b"},
    {"pdf/pdfminer/encryption/aes-128.pdf", "baz", true, false, "c2a59ca0a50e5b4ccff13e4bcf0e3b18"},
    {"pdf/pdfminer/encryption/aes-128.pdf", "foo", false, true, "c2a59ca0a50e5b4ccff13e4bcf0e3b18"},
    {"pdf/pdfminer/encryption/aes-256-m.pdf", "baz", true, false,
     "a32e940dc8bd05196e52d18d23ebabb47641f373dac4a81082dd1abd6c41674e"},
    {"pdf/pdfminer/encryption/aes-256-m.pdf", "foo", false, true,
     "a32e940dc8bd05196e52d18d23ebabb47641f373dac4a81082dd1abd6c41674e"},
    {"pdf/pdfminer/encryption/aes-256-r6.pdf", "ownersecret", false, true,
     "4da3107528657c4765763726f6c5fa22a60e5878a43543086f6387d10e0c08c4"},
    {"pdf/pdfminer/encryption/aes-256-r6.pdf", "usersecret", true, false,
     "4da3107528657c4765763726f6c5fa22a60e5878a43543086f6387d10e0c08c4"},
    {"pdf/pdfminer/encryption/aes-256.pdf", "baz", true, false,
     "5250e6e3f7b07091b017f36f36312d5574f84b32f2de934a42c0f8068928d0aa"},
    {"pdf/pdfminer/encryption/aes-256.pdf", "foo", false, true,
     "5250e6e3f7b07091b017f36f36312d5574f84b32f2de934a42c0f8068928d0aa"},
    {"pdf/pdfminer/encryption/encrypted_doc_no_id.pdf", "", true, true, "452b5df0d0"},
    {"pdf/pdfminer/encryption/rc4-128.pdf", "baz", true, false, "c2a59ca0a50e5b4ccff13e4bcf0e3b18"},
    {"pdf/pdfminer/encryption/rc4-128.pdf", "foo", false, true, "c2a59ca0a50e5b4ccff13e4bcf0e3b18"},
    {"pdf/pdfminer/encryption/rc4-40.pdf", "baz", true, false, "115e6afda4"},
    {"pdf/pdfminer/encryption/rc4-40.pdf", "foo", false, true, "115e6afda4"},
    {"pdf/pdfminer/nonfree/kampo.pdf", "", true, false, "3b6f630bc4"},
    {"pdf/pypdf/crazyones-encrypted-256.pdf", "password", true, false,
     "b25f29e01076cbb5e4c851215568dcb3c1094f3177823a684a820ef4dcb754d0"},
    {"pdf/pypdf/encrypted-file.pdf", "test", true, true, "99d1f30f037d6dddbd574dca02b9c0aa"},
    {"pdf/pypdf/encryption/r2-owner-password.pdf", "", true, false, "e1524db207"},
    {"pdf/pypdf/encryption/r2-owner-password.pdf", "asdfzxcv", false, true, "e1524db207"},
    {"pdf/pypdf/encryption/r2-user-password.pdf", "asdfzxcv", true, true, "cce6e37dab"},
    {"pdf/pypdf/encryption/r3-user-password.pdf", "asdfzxcv", true, true,
     "074958d8cfbbfb5bfb2ab6a91514cbdb"},
    {"pdf/pypdf/encryption/r4-aes-user-password.pdf", "asdfzxcv", true, true,
     "074958d8cfbbfb5bfb2ab6a91514cbdb"},
    {"pdf/pypdf/encryption/r4-aes-v2-no-key-length.pdf", "", true, true,
     "3a4ba0f43c29f19bc81a51f3d157d303"},
    {"pdf/pypdf/encryption/r4-user-password.pdf", "asdfzxcv", true, true,
     "074958d8cfbbfb5bfb2ab6a91514cbdb"},
    {"pdf/pypdf/encryption/r5-owner-password.pdf", "", true, false,
     "0b2bebb07d0880b5ba4fe7f691ecfcd32db3eb5df65e606bcb45e944bd8c51b0"},
    {"pdf/pypdf/encryption/r5-owner-password.pdf", "asdfzxcv", false, true,
     "0b2bebb07d0880b5ba4fe7f691ecfcd32db3eb5df65e606bcb45e944bd8c51b0"},
    {"pdf/pypdf/encryption/r5-user-password.pdf", "", false, true,
     "5753aa375eb28f23520f852a8539de4cbdf2edf72d362fc86b8b138b7ac73900"},
    {"pdf/pypdf/encryption/r5-user-password.pdf", "asdfzxcv", true, false,
     "5753aa375eb28f23520f852a8539de4cbdf2edf72d362fc86b8b138b7ac73900"},
    {"pdf/pypdf/encryption/r6-both-passwords.pdf", "bar", false, true,
     "8960cd3cdbdbc11c3ec86b71c4f8031d5c4e8e9a371e5ce72f48029c172bb26d"},
    {"pdf/pypdf/encryption/r6-both-passwords.pdf", "foo", true, false,
     "8960cd3cdbdbc11c3ec86b71c4f8031d5c4e8e9a371e5ce72f48029c172bb26d"},
    {"pdf/pypdf/encryption/r6-owner-password.pdf", "", true, false,
     "8fc1063495d1e568213757ffa1ad24d65033db2566e2b9a6cb1e7b598b50c3c6"},
    {"pdf/pypdf/encryption/r6-owner-password.pdf", "asdfzxcv", false, true,
     "8fc1063495d1e568213757ffa1ad24d65033db2566e2b9a6cb1e7b598b50c3c6"},
    {"pdf/pypdf/encryption/r6-user-password.pdf", "", false, true,
     "418776d0791b64ac8b3a303fedf40802f2220f5e2d34b6bb616cb6aa3f8b84fc"},
    {"pdf/pypdf/encryption/r6-user-password.pdf", "asdfzxcv", true, false,
     "418776d0791b64ac8b3a303fedf40802f2220f5e2d34b6bb616cb6aa3f8b84fc"},
    {"pdf/qpdf/20-pages.pdf", "owner", false, true, "100521537177216426941b24d57b9ba9"},
    {"pdf/qpdf/20-pages.pdf", "user", true, false, "100521537177216426941b24d57b9ba9"},
    {"pdf/qpdf/V4-aes-clearmeta.pdf", "", true, true, "25976fb9fc748e3218ad6d5b7e42ac50"},
    {"pdf/qpdf/V4-aes.pdf", "", true, true, "474258b004f2ce0017adeb6e79574357"},
    {"pdf/qpdf/V4.pdf", "", true, true, "474258b004f2ce0017adeb6e79574357"},
    {"pdf/qpdf/bad-encryption-length.pdf", "", true, false, "4cea0fa8aa7064044127f94a62159d66"},
    {"pdf/qpdf/bad-encryption-length.pdf", "o", false, true, "4cea0fa8aa7064044127f94a62159d66"},
    // A /V2 crypt filter without /Length of its own: the dictionary's /Length 128 counts.
    {"pdf/qpdf/metadata-crypt-filter.pdf", "", true, false, "99aee8a303653799507b73109bc9fbb6"},
    {"pdf/qpdf/metadata-crypt-filter.pdf", "owner", false, true,
     "99aee8a303653799507b73109bc9fbb6"},
    {"pdf/qpdf/c-r2.pdf", "user1", true, false, "ca3434c555"},
    {"pdf/qpdf/c-r4.pdf", "user2", true, false, "14cb1e1f0379ef8c1a0a02228563bed6"},
    {"pdf/qpdf/c-r5-in.pdf", "owner3", false, true,
     "35ea16a48b6a3045133b69ac0906c2e8fb0a2cc97903ae17b51a5786ebdba020"},
    {"pdf/qpdf/c-r5-in.pdf", "user3", true, false,
     "35ea16a48b6a3045133b69ac0906c2e8fb0a2cc97903ae17b51a5786ebdba020"},
    {"pdf/qpdf/c-r6-in.pdf", "owner4", false, true,
     "be73147b6295376c94585d3e551632601bc4fb9bbfde18753e3a0b59edca16ac"},
    {"pdf/qpdf/c-r6-in.pdf", "user4", true, false,
     "be73147b6295376c94585d3e551632601bc4fb9bbfde18753e3a0b59edca16ac"},
    {"pdf/qpdf/enc-R2,V1,O=master.pdf", "", true, false, "d8a7a86122"},
    {"pdf/qpdf/enc-R2,V1,O=master.pdf", "master", false, true, "d8a7a86122"},
    {"pdf/qpdf/enc-R2,V1,U=view,O=master.pdf", "master", false, true, "14dc26c47f"},
    {"pdf/qpdf/enc-R2,V1,U=view,O=master.pdf", "view", true, false, "14dc26c47f"},
    {"pdf/qpdf/enc-R2,V1,U=view,O=view.pdf", "view", true, true, "9ebab6062f"},
    {"pdf/qpdf/enc-R2,V1.pdf", "", true, true, "8d4aa87ff7"},
    {"pdf/qpdf/enc-R3,V2,O=master.pdf", "", true, false, "88ce1c392a579d50797f65bd39ba22ab"},
    {"pdf/qpdf/enc-R3,V2,O=master.pdf", "master", false, true, "88ce1c392a579d50797f65bd39ba22ab"},
    {"pdf/qpdf/enc-R3,V2,U=view,O=master.pdf", "master", false, true,
     "6ed8aa237fd871aaafd96f3405d0cdd3"},
    {"pdf/qpdf/enc-R3,V2,U=view,O=master.pdf", "view", true, false,
     "6ed8aa237fd871aaafd96f3405d0cdd3"},
    {"pdf/qpdf/enc-R3,V2.pdf", "", true, true, "3f54c11cc0c68dee27fa25422bba524d"},
    {"pdf/qpdf/enc-XI-R6,V5,O=master.pdf", "", true, false,
     "8edee18db1083497a3ef3c2b3cd28b38e8f64d73d1e4d473fa0b700eae29e3af"},
    {"pdf/qpdf/enc-XI-R6,V5,O=master.pdf", "master", false, true,
     "8edee18db1083497a3ef3c2b3cd28b38e8f64d73d1e4d473fa0b700eae29e3af"},
    {"pdf/qpdf/enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf", "attachment", true, true,
     "c2f28fa4aa8ec8e5645653a5eae67e0b9db05806e17c672cfe14888b9bd5c35c"},
    {"pdf/qpdf/enc-XI-R6,V5,U=view,O=master.pdf", "master", false, true,
     "99b8c28eaeebac3fb51195ea44e41c7b9705cc982344ada5851daf808eb7d42f"},
    {"pdf/qpdf/enc-XI-R6,V5,U=view,O=master.pdf", "view", true, false,
     "99b8c28eaeebac3fb51195ea44e41c7b9705cc982344ada5851daf808eb7d42f"},
    {"pdf/qpdf/enc-XI-R6,V5,U=view,attachments,cleartext-metadata.pdf", "view", true, true,
     "8686ec6fc407b4d34129677798a350e8a69173a901b8ac8091fc124bf3bbccc5"},
    {"pdf/qpdf/enc-XI-R6,V5,U=wwwww,O=wwwww.pdf", "wwwww", true, true,
     "d495d192a2e946e9119d7dc5025205f7c57d012fc9e1a2063c4431a380c31a3f"},
    {"pdf/qpdf/enc-XI-long-password.pdf",
     "qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiopasdfg"
     "hjklzxcvbnmqwertyuiopasdfghjklzxcvbnm",
     true, true, "cb92f038d03ac4376c3863aeb0f217d70569014cacc41644f1c3b8b9358d508a"},
    // Only the first 127 bytes of a password count.
    {"pdf/qpdf/enc-XI-long-password.pdf",
     "qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiopasdfg"
     "hjklzxcvbnmqwertyuiopasdfghjklzxcvXYZ",
     true, true, "cb92f038d03ac4376c3863aeb0f217d70569014cacc41644f1c3b8b9358d508a"},
    {"pdf/qpdf/enc-long-password.pdf", "asdf asdf asdf asdf asdf asdf qwer", true, true,
     "10695a01952068cb88637fb2ec0b4d06"},
    {"pdf/qpdf/encrypted-40-bit-R3.pdf", "623", true, false, "e390e220da"},
    {"pdf/qpdf/encrypted-with-images.pdf", "", true, true, "d755c2a671c8a43482d3e2eaf0900912"},
    {"pdf/qpdf/invalid-id-xref.pdf", "", true, false, "6e4c5a7015e0b41644c119b7c8d0052f"},
    {"pdf/qpdf/leading-junk.pdf", "", true, false, "1827777f1f30094016f892407a768d6b"},
    {"pdf/qpdf/leading-junk.pdf", "master", false, true, "1827777f1f30094016f892407a768d6b"},
    {"pdf/qpdf/nontrivial-crypt-filter.pdf", "asdfqwer", true, true,
     "4517f960cc483afc0dae547aaabbbd53e96c9c6f7e29b258216387357a719b81"},
    {"pdf/qpdf/short-O-U.pdf", "19723102477", true, true, "c2d332ac7c641021d32d21771469c237"},
    {"pdf/sample-files/005-libreoffice-writer-password/libreoffice-writer-password.pdf",
     "openpassword", true, false, "a0ca10f6f1ea920201826614ad014748"},
};

} // namespace

// Runs every corpus row against a security handler built fresh for that row, so the password
// checks of one row cannot carry over into the next. Each file that is present is parsed only
// once, however many rows name it.
TEST(SmartPDFCrypt, CorpusFilesOpenWithTheirPasswords)
{
    // Keyed by full path. It keeps each parsed file for the rest of the test, so the rows for one
    // file reuse a single parse: encrypted.pdf, for example, is read for "1234" and used again for
    // "5678".
    std::map<std::string, std::unique_ptr<TOpenedPdf>> files;
    // Rows run in table order. The rows for one file sit next to each other, but the map does not
    // depend on that.
    for (const TCorpusCase& c : CorpusCases) {
        // Tags every failure in this iteration with the file and the password, since the EXPECTs
        // below print only booleans and hex.
        SCOPED_TRACE(std::string(c.File) + " with \"" + c.Password + "\"");
        // TALLOWBY_CORPUS_DIR is taken as a preprocessor name. The path is built as text, so any
        // name containing commas or "=" stays as it is.
        const std::string path = std::string(TALLOWBY_CORPUS_DIR) + "/" + c.File;
        // The corpus folder may lack some files or all of them. A missing file skips its rows, and
        // with no corpus at all the test passes without checking anything.
        if (!std::filesystem::exists(path)) {
            continue;
        }
        // operator[] inserts an empty pointer the first time a path is seen, which is what
        // firstVisit detects. The same reference is then filled in place.
        auto& pdf = files[path];
        // True only for the first row of each path, whether that row expects a user or an owner
        // password.
        const bool firstVisit = !pdf;
        // Parsed here once; later rows for the same path find the pointer already set.
        if (firstVisit) {
            pdf = std::make_unique<TOpenedPdf>(path);
        }
        // An ASSERT inside the loop returns from the whole test, not just from this row. A single
        // corpus file read as anything but spEncrypted therefore stops every row after it.
        ASSERT_EQ(pdf->Info.Encrypted(), spEncrypted);
        // Built for this row from the file's encryption dictionary and its file ID. The shared
        // TOpenedPdf supplies only these values; no password state is kept in it.
        TSmartPDFCrypt crypt(pdf->Info.Encryption(), spEncrypted, pdf->Info.GetFileID());
        // The table holds UTF-8 and the handler takes UTF-16, so "hôtel" arrives as five UTF-16
        // units. The same text is tried on r2, r3, r5 and r6 files.
        const std::u16string password = ZarnUTF8Decode(c.Password);
        // Kept in a variable because its result decides, below, whether the owner check runs.
        const bool user = crypt.IsUserPassword(password);
        // Checked both ways: a password marked owner-only, such as "5678" on encrypted.pdf, must
        // fail here.
        EXPECT_EQ(user, c.User);
        // Skipped only when the password passed as a user one and the row does not mark it as
        // owner. So "hôtel" on encrypted_hello_world_r2 runs the user check alone, while "âge" on
        // the same file fails as user and must then pass as owner.
        if (c.Owner || !user) {
            // For the "true, true" rows, such as "ELXRTQWS" on issue3371, the same password must
            // pass both checks.
            EXPECT_EQ(crypt.IsOwnerPassword(password), c.Owner);
        }
        // Read after this row's checks. Both rows of one file expect the same hex: bug_644 must
        // give 596711… for "a" as its user password and for "b" as its owner password.
        EXPECT_EQ(ToHex(crypt.EncryptionKey()), c.Key);
        // The wrong-password probe depends only on the file, so it runs once per file rather than
        // once per row.
        if (firstVisit) {
            // No row uses this string. Both checks must refuse it on every file, including files
            // whose real password is empty.
            EXPECT_FALSE(crypt.IsUserPassword(u"not the password"));
            EXPECT_FALSE(crypt.IsOwnerPassword(u"not the password"));
        }
    }
}
