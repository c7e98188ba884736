#pragma once
// The PDF object model: names, dictionaries, null, booleans, numbers, strings, arrays,
// streams and indirect references, each owned by exactly one TPDFStructure. The structure
// creates objects through its New... factories (and its parser, PDFObjectParser.cpp), keeps
// them in its object list and frees them when it is cleared or destroyed; containers only
// refer to their children, and one object may be referred to from several places. Users never
// free an object of a structure.
//
// Every object prints as PDF source through Output; other layers compare objects by that
// text and parse it back. Lookups answer nullptr, -1, an empty text or the caller's default,
// never an error. The kind of an object is tested with PDFCast<TPDFDictionary>(Obj) and the
// like, which answer nullptr for another kind (and for nullptr).

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TPDFStructure;
class TPDFObject;
class TPDFName;
class TPDFDictionary;
class TPDFNull;
class TPDFBoolean;
class TPDFNumeric;
class TPDFString;
class TPDFArray;
class TPDFStream;
class TPDFIndRef;
class TStream;
class TTamselStringList;

// One dictionary entry; Value is nullptr only when a caller stored nullptr.
struct TPDFEntry
{
    TPDFName* Key = nullptr;
    TPDFObject* Value = nullptr;
};

// How Output writes a string.
enum TPDFStringMode
{
    smLiteral,
    smHex
};

using TZarnByteArray = std::vector<std::uint8_t>;
// Resolves an indirect reference (TPDFIndRef::Obj); Sender is the reference.
using TIndObjLookupEvent = std::function<void(TPDFObject* Sender, std::int32_t ObjNum,
                                              std::int32_t GenNum, TPDFObject*& Obj)>;
// Kept for the document layer that registers new indirect objects; nothing here calls it.
using TNewIndObjEvent =
    std::function<void(void* Sender, std::int32_t& ObjNum, std::int32_t& GenNum, TPDFObject* Obj)>;
// Resolves the indirect references of a stream's /Filter; may answer nullptr.
using TPDFFindObjectEvent = std::function<TPDFObject*(TPDFIndRef* Ref)>;
// Decrypts a stream reached through Ref in place before its data is decoded, or puts it
// back in its stored form afterwards (the document's RendererDecrypt and RendererEncrypt).
using TPDFCryptStreamEvent = std::function<void(TPDFStream* Source, TPDFIndRef* Ref)>;

// ---- Objects -------------------------------------------------------------------------------

class TPDFObject
{
public:
    virtual ~TPDFObject() = default;
    TPDFObject(const TPDFObject&) = delete;
    TPDFObject& operator=(const TPDFObject&) = delete;

    TPDFStructure* Owner() const { return FOwner; }
    // Set by the document layer when the object is read as indirect object ObjNum GenNum.
    void Own(std::int32_t ObjNum, std::int32_t GenNum);
    bool IsIndirect() const { return FIsIndirect; }
    std::int32_t IndObjNum() const { return FIndObjNum; }
    std::int32_t IndGenNum() const { return FIndGenNum; }

    // Changed since built or read; containers also report changed values and items.
    virtual bool GetHasChanged() const { return FChanged; }
    void SetChanged(bool HasChanged) { FChanged = HasChanged; }

    // A container that held, at any depth of its own source, arrays or dictionaries nested
    // past ReaderLimits::MaxNesting: the parser read them as null and went on after them.
    bool HoldsNestingTooDeep() const { return FNestingTooDeep; }
    void NoteNestingTooDeep() { FNestingTooDeep = true; }

    // The object as PDF source text.
    std::string Output() const;
    virtual void AppendOutput(std::string& Text) const = 0;

    // Removes the object from its structure unless something still holds it.
    virtual void Purge();
    virtual void ShiftIndRef(std::int32_t Offset) {}
    // True when AObject is a direct child (a key, value or item).
    virtual bool HasChild(const TPDFObject* AObject) const { return false; }

protected:
    TPDFObject(TPDFStructure* AOwner, char Kind) : FOwner(AOwner), SpyType(Kind) {}

private:
    friend class TPDFStructure;
    // Small fields last: a file's objects are many, and every byte counts a hundred thousand
    // times.
    TPDFStructure* FOwner;
    std::int32_t FIndObjNum = 0;
    std::int32_t FIndGenNum = 0;
    bool FIsIndirect = false;
    bool FChanged = false;
    bool FInArena = false; // made by a factory: its memory belongs to the structure's blocks
    bool FNestingTooDeep = false;

public:
    // Kind tag: 'N' name, 'D' dictionary, '0' null, 'B' boolean, 'n' number, 's' string,
    // 'A' array, 'S' stream, 'I' indirect reference.
    const char SpyType;
};

template <class T> T* PDFCast(TPDFObject* Obj)
{
    return Obj && Obj->SpyType == T::Kind ? static_cast<T*>(Obj) : nullptr;
}

template <class T> const T* PDFCast(const TPDFObject* Obj)
{
    return Obj && Obj->SpyType == T::Kind ? static_cast<const T*>(Obj) : nullptr;
}

class TPDFName : public TPDFObject
{
public:
    static constexpr char Kind = 'N';
    explicit TPDFName(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}

    // The name's bytes without the slash, #xx escapes decoded.
    const std::string& Name() const { return FValue; }
    void SetTo(std::string_view Value);
    // Shared key name (TPDFStructure::NewCommonName): never removed before its structure.
    bool IsCommon() const { return FCommon; }
    void AppendOutput(std::string& Text) const override;

private:
    friend class TPDFStructure;
    std::string FValue;
    bool FCommon = false;
};

class TPDFDictionary : public TPDFObject
{
public:
    static constexpr char Kind = 'D';
    explicit TPDFDictionary(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}

    int GetCount() const { return int(FEntries.size()); }
    int Count() const { return GetCount(); }
    // A pair of nullptrs outside 0..Count-1.
    TPDFEntry GetEntry(int Index) const;
    // Keys compare byte for byte; -1 when absent.
    int FindIndexByKeyName(std::string_view Key) const;
    // With FollowRef a TPDFIndRef value is replaced by its Obj (nullptr without a resolver).
    TPDFObject* FindValueByKeyName(std::string_view Key, bool FollowRef = false) const;
    // The text of a /Type name (not followed through a reference), else empty.
    std::string DictType() const;
    // A number's AsInteger (through a reference), else Default.
    std::int32_t IntValue(std::string_view Key, std::int32_t Default) const;
    // A name's text, a string's bytes, an array's Output (through a reference), else empty.
    std::string StringValue(std::string_view Key) const;

    // Stores Value under a shared key name, replacing an entry with that key in place.
    void Add(std::string_view KeyName, TPDFObject* Value);
    void AddEntry(const TPDFEntry& Entry);
    void DeleteEntryByKeyName(std::string_view Key);
    // Takes the entry out; its objects stay in the structure until it is cleared.
    void PurgeKey(std::string_view Key);
    void Clear();
    void RemoveKeys();
    // Only this dictionary's entries change, also when other dictionaries share the key.
    void RenameKey(std::string_view OldName, std::string_view NewName);
    // Same owner: the same entries (shared objects); another owner: copied through its text.
    void Assign(const TPDFDictionary* Dict);
    // Adds the entries of Dict whose keys are not yet here.
    void AddDict(const TPDFDictionary* Dict);

    bool HasChild(const TPDFObject* AObject) const override;
    bool GetHasChanged() const override;
    void ShiftIndRef(std::int32_t Offset) override;
    void Purge() override;
    void AppendOutput(std::string& Text) const override;

private:
    friend class TPDFObjectParser;
    const TPDFDictionary* SameOwnerCopy(const TPDFDictionary* Dict) const;
    std::vector<TPDFEntry> FEntries;
};

class TPDFNull : public TPDFObject
{
public:
    static constexpr char Kind = '0';
    explicit TPDFNull(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}
    void AppendOutput(std::string& Text) const override;
};

class TPDFBoolean : public TPDFObject
{
public:
    static constexpr char Kind = 'B';
    explicit TPDFBoolean(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}
    bool AsBoolean() const { return FValue; }
    // Does not mark the object changed.
    void SetTo(bool Value) { FValue = Value; }
    void AppendOutput(std::string& Text) const override;

private:
    bool FValue = false;
};

class TPDFNumeric : public TPDFObject
{
public:
    static constexpr char Kind = 'n';
    explicit TPDFNumeric(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}
    double AsDouble() const { return FValue; }
    // Rounded half to even; the low 32 bits of the 64-bit result; 0 when the value does not
    // round into 64 bits (too large, NaN).
    std::int32_t AsInteger() const;
    void SetTo(double Value);
    void AppendOutput(std::string& Text) const override;

private:
    double FValue = 0;
};

class TPDFString : public TPDFObject
{
public:
    static constexpr char Kind = 's';
    explicit TPDFString(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}
    // The raw bytes, escapes decoded, no text decoding.
    const std::string& AsString() const { return FValue; }
    // The bytes as a PDF text string (PDFDocEncoding or UTF-16 with a mark).
    std::u16string AsTextString() const;
    void SetTo(std::string_view Value);
    // Options 0: PDFDocEncoding when possible, literal; 1: always UTF-16BE, literal; 2 and 3:
    // the same written as hexadecimal; other values change nothing but the changed flag.
    void SetToTextString(std::u16string_view Value, int Options);
    void AppendOutput(std::string& Text) const override;

    TPDFStringMode StringMode = smLiteral;

private:
    std::string FValue;
};

class TPDFArray : public TPDFObject
{
public:
    static constexpr char Kind = 'A';
    explicit TPDFArray(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}

    int GetCount() const { return int(FItems.size()); }
    int Count() const { return GetCount(); }
    // nullptr outside 0..Count-1.
    TPDFObject* GetItem(int Index) const;
    void Add(TPDFObject* Value);
    // Room for Count more items without growing.
    void ReserveItems(int Count);
    // The operations below do nothing for an index out of range.
    void Insert(int Index, TPDFObject* Value);
    void Delete(int Index);
    // The first item that is Obj itself or, with ByOutput, prints like Obj.
    void DeleteObj(const TPDFObject* Obj, bool ByOutput);
    void Replace(int Index, TPDFObject* Obj);
    void ReplaceNoKill(int Index, TPDFObject* Obj);
    void Move(int Index, int NewPos);
    void Clear();
    bool HasMatchingChild(std::string_view Test) const;
    // Index of the first item that prints like AObject, -1 when none.
    int ItemIndexMatch(const TPDFObject* AObject) const;
    // True when every item is a number (also for an empty array).
    bool AllItemsNumeric() const;

    bool HasChild(const TPDFObject* AObject) const override;
    bool GetHasChanged() const override;
    void ShiftIndRef(std::int32_t Offset) override;
    void Purge() override;
    void AppendOutput(std::string& Text) const override;

private:
    friend class TPDFObjectParser;
    std::vector<TPDFObject*> FItems;
};

class TPDFStream : public TPDFObject
{
public:
    static constexpr char Kind = 'S';
    // With a new dictionary of AOwner and no data.
    explicit TPDFStream(TPDFStructure* AOwner);
    // The dictionary and data taken as they are, unchanged.
    TPDFStream(TPDFStructure* AOwner, std::string Content, TPDFDictionary* StreamDict);

    TPDFDictionary* Dictionary() const { return FDictionary; }
    // The data as stored: still encoded (and, in an encrypted file, still encrypted).
    const std::string& Stream() const { return FStream; }
    // Stores the data and keeps /Length up to date.
    void SetStream(std::string Value);
    // Compress: zlib-compressed with /Filter /FlateDecode; else stored as is without /Filter.
    void SetTo(std::string_view NewStream, bool Compress);
    void SetToTextString(std::u16string_view NewStream, bool Compress);
    // The whole of Stream from its start as the data.
    void ReadFromStream(TStream& Stream, bool Deflate);
    // The old dictionary is freed unless another object holds it.
    void SetDict(TPDFDictionary* NewDictionary);
    // For the user of the stream; never read, owned or freed here.
    void* LinkedObject = nullptr;
    // The data of an encrypted file's stream is decrypted in place (the security handler sets
    // and clears it), so no path decrypts it twice.
    bool Decrypted = false;

    // The data run through the /Filter chain with its /DecodeParms (StreamFilters.cpp):
    // FlateDecode with the PNG and TIFF predictors, LZWDecode, ASCII85Decode, ASCIIHexDecode
    // and RunLengthDecode; other filters pass the data on. On damaged data the bytes decoded
    // so far; never raises. Each flag, when given, is set where its filters stopped on bad
    // data: Damaged for compressed data (Flate, LZW, RunLength), EncodingDamaged for encoded
    // data (ASCII85, ASCIIHex), ChecksumWrong where all Flate data came with a checksum that
    // does not match them. A chain whose filters before its last make the decoded-stream limit
    // (one alone or together) gives nothing, Damaged set. Lookup resolves indirect /Filter
    // values (TPDFIndRef::Obj when it is empty).
    std::string GetDecodedStreamWithLookup(const TPDFFindObjectEvent& Lookup,
                                           bool* Damaged = nullptr, bool* ChecksumWrong = nullptr,
                                           bool* EncodingDamaged = nullptr) const;
    // The first MaxBytes bytes of GetDecodedStreamWithLookup (all of it when shorter). A plain
    // Flate stream is inflated no further, so a reader that needs the head of a large stream
    // does not pay for the rest.
    std::string GetDecodedPrefixWithLookup(const TPDFFindObjectEvent& Lookup,
                                           std::size_t MaxBytes) const;
    std::string GetDecodedStream() const;
    // GetDecodedStream as a PDF text string.
    std::u16string GetDecodedTextStream() const;

    bool HasChild(const TPDFObject* AObject) const override;
    void ShiftIndRef(std::int32_t Offset) override;
    void Purge() override;
    void AppendOutput(std::string& Text) const override;

private:
    TPDFDictionary* FDictionary;
    std::string FStream;
};

class TPDFIndRef : public TPDFObject
{
public:
    static constexpr char Kind = 'I';
    explicit TPDFIndRef(TPDFStructure* AOwner) : TPDFObject(AOwner, Kind) {}

    // The object named, through the owner's OnIndObjLookup; nullptr without one.
    TPDFObject* Obj();
    void CopyRef(const TPDFIndRef* Source);
    void ShiftIndRef(std::int32_t Offset) override { ObjNum += Offset; }
    void AppendOutput(std::string& Text) const override;

    std::int32_t GenNum = 0;
    std::int32_t ObjNum = 0;
};

// ---- Structure -----------------------------------------------------------------------------

class TPDFStructure
{
public:
    TPDFStructure();
    ~TPDFStructure();
    TPDFStructure(const TPDFStructure&) = delete;
    TPDFStructure& operator=(const TPDFStructure&) = delete;

    // Frees every object: pointers into the structure held elsewhere become invalid.
    void Clear();
    // Takes over an object made on its own; returns it.
    TPDFObject* AddObject(std::unique_ptr<TPDFObject> Obj);
    // The list never needs room reserved; kept for callers that announce large additions.
    void ReserveObjects(int Count) {}
    int GetObjectCount() const { return int(FObjects.size()); }
    int ObjectCount() const { return GetObjectCount(); }
    // nullptr outside 0..Count-1.
    TPDFObject* GetObject(int Index) const;
    // Frees Obj unless it is a shared name or any object of the structure still holds it.
    void RemoveObject(TPDFObject* Obj);
    // The first name in list order with exactly these bytes.
    TPDFName* FindName(std::string_view Name) const;

    // A shared key name, exempt from removal; the listed common keys exist once.
    TPDFName* NewCommonName(std::string_view Value);
    TPDFName* NewName(std::string_view Value);
    TPDFNull* NewNull();
    TPDFBoolean* NewBoolean(bool Value);
    TPDFNumeric* NewNumeric(double Value);
    TPDFString* NewString(std::string_view Value, TPDFStringMode Mode = smLiteral);
    TPDFString* NewTextString(std::u16string_view Value, int Options);
    TPDFDictionary* NewDictionary();
    TPDFIndRef* NewIndirectRef(std::int32_t ObjNum, std::int32_t GenNum);
    TPDFArray* NewArray();
    TPDFArray* NewArray(std::initializer_list<TPDFObject*> Value);
    TPDFArray* NewArray(const std::vector<TPDFObject*>& Value);
    TPDFArray* NewIntArray(const std::vector<std::int32_t>& Value);
    TPDFArray* NewDoubleArray(const std::vector<double>& Value);
    TPDFStream* NewStream(std::string_view Value, bool Compress);
    TPDFStream* NewStream(const TZarnByteArray& Value, bool Compress);
    TPDFStream* NewTextStream(std::u16string_view Value, bool Compress);
    // The dictionary and data as they are: no /Length or /Filter upkeep, unchanged.
    TPDFStream* NewStreamWithDict(std::string Value, TPDFDictionary* StreamDict);

    void ShiftIndRef(std::int32_t Offset, bool ZeroGen);
    // Each reference becomes Offset + the index of its text in AddedObjects (0 when absent).
    void ReplaceIndRef(const TTamselStringList& AddedObjects, std::int32_t Offset);

    // Parser (PDFObjectParser.cpp). Never raise, never answer nullptr: what cannot be read
    // gives a new TPDFNull. Positions are 1-based; ObjectLength is the bytes taken from
    // StartPos, leading white space and comments included (0 after an internal error).
    TPDFObject* Decode(std::string_view Source);
    TPDFObject* DecodeWithLength(std::string_view Source, std::int64_t& ObjectLength,
                                 std::int64_t StartPos = 1);
    // A literal string token of a content stream, parentheses included.
    std::string DecodeString(std::string_view Source) const;
    // A hexadecimal string token, angle brackets included.
    std::string DecodeHex(std::string_view Source) const;
    // The source with one token a line.
    std::string KillWhitespace(std::string_view OrigS) const;

    TIndObjLookupEvent OnIndObjLookup;
    TNewIndObjEvent OnNewIndObj;
    // Dictionaries print one entry a line.
    bool OldFormat = true;
    std::string PDFPrecision = "0.0000";
    // Decimals of number output.
    std::int32_t PDFPrecNum = 4;

private:
    friend class TPDFObjectParser;
    // A new object in the structure's blocks, not yet listed; Make also lists it.
    template <class T, class... Args> T* Construct(Args&&... args);
    template <class T, class... Args> T* Make(Args&&... args);
    void* Allocate(std::size_t Size);
    void List(TPDFObject* Obj);
    void Destroy(TPDFObject* Obj);
    bool IsHeld(const TPDFObject* Obj) const;

    // Owned objects in creation order. Factory objects live in FBlocks (a file's objects are
    // made by the hundred thousand; one allocation each would dominate parsing); the memory
    // of a removed one is reused only after Clear. The list grows in small pieces and never
    // moves, so a large one costs no fresh memory from the system on every growth.
    std::deque<TPDFObject*> FObjects;
    std::vector<std::unique_ptr<std::byte[]>> FBlocks;
    std::byte* FFree = nullptr;
    std::size_t FRoom = 0;
    std::size_t FNextBlock = 4096;
    // The parser's stacks of entries and items not yet in their container, kept between
    // parses so that each object body does not grow them afresh.
    std::vector<TPDFEntry> FParseEntries;
    std::vector<TPDFObject*> FParseItems;
    // The shared objects of the listed common key names, found once.
    std::array<TPDFName*, 31> FCommonNames{};
};

// The hexadecimal token rule behind DecodeHex and ASCIIHexDecode: empty unless Source starts
// with "<" and ends with ">"; letters and digits count, every other byte is skipped.
std::string SODecodeHex(std::string_view Source);
// 1 to 3 octal digits.
bool IsOctal(std::string_view S);
