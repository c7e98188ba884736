#pragma once
// Random access to the objects of one PDF file without loading it. Creating the reader
// analyses the file (header, cross-reference chain, trailers); afterwards it cuts an object's
// text out of the file or out of a decoded object stream, parses it and keeps the last 100
// objects in a cache. It decrypts nothing itself: object streams of an encrypted file go
// through FOnObjStreamDecrypt, every other object comes back as the file stores it.

#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/PDFObjects.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TStream;

enum TSmartPDFErrorCode
{
    ecNone,
    ecBadHeader,
    ecBadTrailer
};

// One cross-reference entry a slot, indexed by object number.
struct TPDFXRefEntry
{
    std::int32_t O = 0; // the object number once stored; 0 in an empty slot
    std::int64_t N = 0; // 'n' offset, 'c' object stream number, 'f' next free object
    std::int32_t G = 0; // 'n' and 'f' generation, 'c' index in the object stream
    char T = '\0';      // 'n', 'c', 'f', ' ' (another stream entry type) or NUL (empty)
    bool PastEnd = false; // an 'n' entry whose offset lay past the end of the file (N is 0)
};

// Called with an object stream's number and its still encoded data before it is decoded.
using TObjStreamDecryptEvent = std::function<void(std::int32_t ObjNum, TPDFStream* Stream)>;

class TSmartPDFReader
{
public:
    // Analyses the file at once; ErrorCode tells the outcome. The stream is not owned.
    explicit TSmartPDFReader(TStream& InputStream);
    TSmartPDFReader(const TSmartPDFReader&) = delete;
    TSmartPDFReader& operator=(const TSmartPDFReader&) = delete;

    // With a structure: a fresh parse into it; without: through the cache.
    TPDFObject* GetObject(std::int32_t ObjNum, TPDFStructure* Structure);
    TPDFObject* GetCachedObject(std::int32_t ObjNum);
    // The object parsed into Structure (nullptr: the reader's own), or nullptr.
    TPDFObject* GetRawObject(std::int32_t ObjNum, TPDFStructure* Structure);
    // The object's text after its "obj" keyword, or empty.
    std::string GetObjectSource(std::int32_t ObjNum);
    std::string GetObjectSourceFromStream(std::int32_t StmNum, std::int32_t ObjNum,
                                          std::int32_t Index);
    // Whether Text (an object's text) holds stream data, and where (0-based).
    bool IsStream(std::string_view Text, std::int64_t& DataStart, std::int64_t& DataLength);

    std::int32_t GetObjectCount() const { return std::int32_t(FXRefEntries.size()) - 1; }
    std::int32_t GetGenNum(std::int32_t ObjNum) const;
    std::int32_t GetObjectPosition(std::int32_t ObjNum) const;
    bool IsCompact(std::int32_t ObjNum) const;
    // True once the object stream ObjNum has been fetched, decrypted and decoded.
    bool IsLoadedObjectStream(std::int32_t ObjNum) const;
    const TPDFXRefEntry* Entry(std::int32_t ObjNum) const;

    // The newest trailer, nullptr when none was read.
    TPDFDictionary* GetPreviousTrailer() const;
    const std::vector<TPDFDictionary*>& PreviousTrailers() const { return FPreviousTrailers; }
    // The key's value in the trailers, newest first, resolved; nullptr unless a dictionary.
    TPDFDictionary* FindDict(std::string_view Key);
    // The key's value in the newest trailer that has it, when that is a reference.
    TPDFIndRef* FindDictRef(std::string_view Key);

    // The file's index (its cross-reference data) is damaged where it was read: a stream of
    // entries that does not decode whole, or an entry looked up that does not lead to its
    // object. Set while the file is analysed and as objects are looked up.
    bool IndexDamaged() const { return FIndexDamaged; }
    // An entry looked up led into the tail of the object before its own, which was read past
    // to find it: the index is wrong there though nothing was lost.
    bool IndexReadPast() const { return FIndexReadPast; }

    TSmartPDFErrorCode ErrorCode() const { return FErrorCode; }
    const std::string& Version() const { return FVersion; }
    TPDFDictionary* TrailerDict() const { return FTrailerDict; }
    bool IsEncrypted() const { return FIsEncrypted; }
    bool HasXRefStream() const { return FHasXRefStream; }
    std::int32_t HeaderPosition() const { return FHeaderPosition; }
    bool ShiftedHeader() const { return FShiftedHeader; }
    std::int64_t LastXRefPos() const { return FLastXRefPos; }
    TPDFStructure& Structure() { return FStructure; }

    std::function<void()> FOnIDChange;
    TObjStreamDecryptEvent FOnObjStreamDecrypt;

private:
    struct TObjectStream
    {
        TPDFStream* Stream = nullptr;
        bool HeaderRead = false;
        // Object number and offset pairs of the stream's header; empty when it is unusable.
        std::vector<std::int64_t> Pairs;
        std::int64_t First = 0;
    };

    void AnalyseFile();
    bool ReadHeader();
    bool ReadTrailer();
    bool ReadXRef(std::int64_t Offset);
    bool CountsFromHeader();
    void XRefItem(std::int64_t O, std::int64_t N, std::int32_t G, char T);
    void XRefTrailer(const std::string& Trailer);
    TObjectStream* LoadObjectStream(std::int32_t StmNum);
    bool IsStreamAfter(std::string_view Text, std::int64_t DictLength,
                       const TPDFDictionary& Dict, std::int64_t& DataStart,
                       std::int64_t& DataLength);
    bool Blocked(std::int32_t ObjNum) const;
    std::string ReadAt(std::int64_t Pos, std::int64_t Count);

    TStream& FStream;
    std::string FVersion;
    TPDFStructure FStructure;
    TPDFDictionary* FTrailerDict = nullptr;
    TSmartPDFErrorCode FErrorCode = ecNone;
    std::unordered_map<std::int32_t, TObjectStream> FObjectStreams;
    std::int64_t FLastXRefPos = 0;
    bool FIsEncrypted = false;
    std::vector<TPDFXRefEntry> FXRefEntries;
    TZarnSortedInt64List FObjectPosList;
    std::vector<TPDFDictionary*> FPreviousTrailers;
    // Objects read without a structure of the caller's, by number; a missing object is kept
    // as nullptr. The structure owns what it parsed until the file is closed, so the cache
    // holds every object it was asked for: one that forgot would parse a large object again
    // (and keep another copy) each time it is asked for, such as a flat page tree's root with
    // thousands of kids once every few pages.
    std::unordered_map<std::int32_t, TPDFObject*> FObjectCache;
    bool FHasXRefStream = false;
    std::int32_t FHeaderPosition = -1;
    bool FShiftedHeader = false;
    std::int64_t FMaxObjectNumber = 0;
    std::int64_t FMaxFileSize = 0;
    // An entry named an object number the file cannot hold: the file is damaged.
    bool FObjectNumberOverflow = false;
    bool FIndexDamaged = false;
    bool FIndexReadPast = false;
    // Objects being parsed right now: a lookup that reaches one of them again answers nullptr.
    std::vector<std::int32_t> FLookups;
};
