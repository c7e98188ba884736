#pragma once
// An encrypted file's bytes as another reader (PDFium) can open them where it reads the file's
// /Encrypt dictionary otherwise than the file means it, and than this library's security
// handler reads it: an update appended to the file restates the dictionary, and nothing else
// changes.
//
// Two readings differ. A /V 1 or 2 dictionary without a /Length (or with one that is no number
// of bits from 40 to 128) has the key length the handler derives, 128 bits without one, which
// PDFium takes for 40 bits; the restated dictionary gives /V 2 and the key's length. A /V 4 or
// 5 dictionary whose strings and streams use different crypt filters (strings /Identity,
// streams StdCF) PDFium refuses whatever the password; the restated one names the streams'
// filter for both. PDFium then decrypts strings that are stored in the clear, which a page's
// text does not come from: it comes from the content streams, which decrypt as the file means.

#include <string>

class TStream;

// The whole file with the update appended, or empty where the dictionary needs no restating,
// the file is not encrypted, or its dictionary is none the handler reads.
std::string RestatedEncryption(TStream& File);
