/*
 * Builds and owns an in-memory PDF object tree of names, dictionaries, arrays, numbers, strings,
 * streams and indirect references, and serializes it back to PDF syntax. TPDFStructure creates
 * each object, mostly in a bump arena of growing blocks, lists it in FObjects, and destroys
 * everything in Clear. Containers keep raw pointers to objects the structure owns. Purge and
 * RemoveObject offer an object for removal, but an object is destroyed only if it is not a common
 * name and no listed object still holds it. Mutators set a changed flag, and containers also
 * report changed when any child does; output recurses through AppendOutput into one string.
 */
#include "pdf/reader/PDFObjects.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/TextStrings.h"

#include <algorithm>

#include <zlib.h>

namespace {

// Uppercase digits for '#xx' name escapes and hex strings, indexed by the high and low nibble of a
// byte.
constexpr char HexDigits[] = "0123456789ABCDEF";

// Keys that dictionaries share one name object for when added through TPDFDictionary::Add.
constexpr std::array<std::string_view, 31> CommonNames = {"MediaBox",
                                                          "Length",
                                                          "CropBox",
                                                          "Type",
                                                          "Subtype",
                                                          "Name",
                                                          "Pages",
                                                          "Page",
                                                          "Parent",
                                                          "Font",
                                                          "Contents",
                                                          "BaseFont",
                                                          "PDF",
                                                          "Text",
                                                          "ImageB",
                                                          "ImageC",
                                                          "ImageI",
                                                          "Resources",
                                                          "ProcSet",
                                                          "ExtGState",
                                                          "Type1",
                                                          "TrueType",
                                                          "WinAnsiEncoding",
                                                          "Filter",
                                                          "FlateDecode",
                                                          "Annot",
                                                          "URI",
                                                          "Goto",
                                                          "XYZ",
                                                          "Ulvo",
                                                          "Tamsel"};

// Linear search; the position found is also the slot in FCommonNames that caches this name, and -1
// means the name gets no slot.
int CommonNameIndex(std::string_view Value)
{
    const auto found = std::find(CommonNames.begin(), CommonNames.end(), Value);
    return found == CommonNames.end() ? -1 : int(found - CommonNames.begin());
}

// zlib format at the default level; empty for empty input or a compression error.
std::string Compress(std::string_view Data)
{
    if (Data.empty()) {
        return {};
    }
    // compressBound gives the worst-case size so compress2 cannot run short; compress2 then writes
    // the real length back into size, which resize uses.
    uLongf size = compressBound(uLong(Data.size()));
    std::string result(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(result.data()), &size,
                  reinterpret_cast<const Bytef*>(Data.data()), uLong(Data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    result.resize(size);
    return result;
}

// Lets output skip a second line feed after a value that already ended its line, such as a
// dictionary ending in ">>\n".
bool EndsWithLineFeed(const std::string& Text)
{
    return !Text.empty() && Text.back() == '\n';
}

} // namespace

// ---- TPDFObject ------------------------------------------------------------------------------

void TPDFObject::Own(std::int32_t ObjNum, std::int32_t GenNum)
{
    FIndObjNum = ObjNum;
    FIndGenNum = GenNum;
    FIsIndirect = true;
}

std::string TPDFObject::Output() const
{
    // Containers call AppendOutput on their children directly, so a whole tree is built in one
    // string rather than one string per child.
    std::string text;
    AppendOutput(text);
    return text;
}

void TPDFObject::Purge()
{
    // An object with no owner is left alone.
    if (FOwner) {
        FOwner->RemoveObject(this); // may free this object: nothing may follow
    }
}

// ---- TPDFName --------------------------------------------------------------------------------

void TPDFName::SetTo(std::string_view Value)
{
    FValue = Value;
    SetChanged(true);
}

void TPDFName::AppendOutput(std::string& Text) const
{
    Text += '/';
    for (const char c : FValue) {
        const auto byte = static_cast<unsigned char>(c);
        // Only printable ASCII other than PDF delimiters and '#' is written raw, and every other
        // byte becomes '#' plus two hex digits: "A B" gives "/A#20B" and "a/b" gives "/a#2Fb".
        if (byte >= 0x21 && byte <= 0x7E &&
            std::string_view("/()#%[]{}<>").find(c) == std::string_view::npos) {
            Text += c;
        } else {
            Text += '#';
            Text += HexDigits[byte >> 4];
            Text += HexDigits[byte & 0xF];
        }
    }
}

// ---- TPDFDictionary --------------------------------------------------------------------------

TPDFEntry TPDFDictionary::GetEntry(int Index) const
{
    // An out-of-range index gives a default-constructed entry instead of failing.
    if (Index < 0 || Index >= GetCount()) {
        return {};
    }
    return FEntries[std::size_t(Index)];
}

int TPDFDictionary::FindIndexByKeyName(std::string_view Key) const
{
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        // Relies on every stored key being non-null, which AddEntry enforces; the first matching
        // entry wins.
        if (FEntries[i].Key->Name() == Key) {
            return int(i);
        }
    }
    return -1;
}

TPDFObject* TPDFDictionary::FindValueByKeyName(std::string_view Key, bool FollowRef) const
{
    const int at = FindIndexByKeyName(Key);
    if (at < 0) {
        return nullptr;
    }
    TPDFObject* value = FEntries[std::size_t(at)].Value;
    // A reference is resolved one level through TPDFIndRef::Obj, which gives nullptr when the
    // structure has no lookup handler.
    if (FollowRef) {
        if (auto* ref = PDFCast<TPDFIndRef>(value)) {
            return ref->Obj();
        }
    }
    return value;
}

std::string TPDFDictionary::DictType() const
{
    // The Type entry is not followed through a reference, so an indirect Type gives an empty
    // string.
    const auto* type = PDFCast<TPDFName>(FindValueByKeyName("Type", false));
    return type ? type->Name() : std::string();
}

std::int32_t TPDFDictionary::IntValue(std::string_view Key, std::int32_t Default) const
{
    // A missing or non-numeric value gives Default; a numeric one is rounded by AsInteger.
    const auto* number = PDFCast<TPDFNumeric>(FindValueByKeyName(Key, true));
    return number ? number->AsInteger() : Default;
}

std::string TPDFDictionary::StringValue(std::string_view Key) const
{
    const TPDFObject* value = FindValueByKeyName(Key, true);
    // A name gives its text without the slash, a string its raw bytes, and an array its full
    // serialized text; any other value gives an empty string.
    if (const auto* name = PDFCast<TPDFName>(value)) {
        return name->Name();
    }
    if (const auto* string = PDFCast<TPDFString>(value)) {
        return string->AsString();
    }
    if (const auto* array = PDFCast<TPDFArray>(value)) {
        return array->Output();
    }
    return {};
}

void TPDFDictionary::Add(std::string_view KeyName, TPDFObject* Value)
{
    // Adding a dictionary to itself is skipped, but the dictionary is still flagged as changed.
    if (Value != this) {
        // The key comes from NewCommonName, so dictionaries share one key object per listed name.
        AddEntry({Owner()->NewCommonName(KeyName), Value});
    }
    SetChanged(true);
}

void TPDFDictionary::AddEntry(const TPDFEntry& Entry)
{
    if (!Entry.Key) {
        return; // keys are never nullptr
    }
    // An existing key is replaced in place and keeps its position; a new key is appended, so
    // entries stay in insertion order.
    const int at = FindIndexByKeyName(Entry.Key->Name());
    if (at >= 0) {
        // The old value is not removed from the structure; it stays listed until Clear.
        FEntries[std::size_t(at)] = Entry;
    } else {
        FEntries.push_back(Entry);
    }
    SetChanged(true);
}

void TPDFDictionary::DeleteEntryByKeyName(std::string_view Key)
{
    const int at = FindIndexByKeyName(Key);
    if (at >= 0) {
        // Unlike PurgeKey, the removed value is not offered for removal and stays listed.
        FEntries.erase(FEntries.begin() + at);
        SetChanged(true);
    }
}

void TPDFDictionary::PurgeKey(std::string_view Key)
{
    const int at = FindIndexByKeyName(Key);
    if (at < 0) {
        return;
    }
    // The value is still held here while it is purged, so it stays in the structure.
    TPDFObject* value = FEntries[std::size_t(at)].Value;
    // Only container values are purged; a scalar value is just dropped from the entries and stays
    // listed.
    if (PDFCast<TPDFDictionary>(value) || PDFCast<TPDFArray>(value)) {
        value->Purge();
    }
    FEntries.erase(FEntries.begin() + at);
    SetChanged(true);
}

void TPDFDictionary::Clear()
{
    // Clear flags a change, while RemoveKeys empties the entries without touching the changed
    // flag.
    FEntries.clear();
    SetChanged(true);
}

void TPDFDictionary::RemoveKeys()
{
    FEntries.clear();
}

void TPDFDictionary::RenameKey(std::string_view OldName, std::string_view NewName)
{
    const std::string oldName(OldName); // OldName may be the text of a key renamed here
    for (auto& entry : FEntries) {
        // Every entry with the old name is renamed, not just the first.
        if (entry.Key->Name() == oldName) {
            // A fresh key: another dictionary sharing the old key object keeps its name.
            entry.Key = Owner()->NewCommonName(NewName);
            SetChanged(true);
        }
    }
}

const TPDFDictionary* TPDFDictionary::SameOwnerCopy(const TPDFDictionary* Dict) const
{
    // With the same owner the source is used directly, so copied entries share its key and value
    // objects.
    if (!Dict || Dict->Owner() == Owner()) {
        return Dict;
    }
    // From another structure the dictionary is serialized and parsed into this one, so entries
    // point at this owner's objects; if the parse is not a dictionary the result is nullptr and
    // callers copy nothing.
    return PDFCast<TPDFDictionary>(Owner()->Decode(Dict->Output()));
}

void TPDFDictionary::Assign(const TPDFDictionary* Dict)
{
    if (const TPDFDictionary* source = SameOwnerCopy(Dict)) {
        if (source != this) {
            // Copies entry pointers, replacing all current entries; the old values stay listed in
            // the structure.
            FEntries = source->FEntries;
        }
    }
    SetChanged(true);
}

void TPDFDictionary::AddDict(const TPDFDictionary* Dict)
{
    const TPDFDictionary* source = SameOwnerCopy(Dict);
    if (!source || source == this) {
        return;
    }
    for (const auto& entry : source->FEntries) {
        // Keys already present keep their values; only keys this dictionary lacks are appended.
        if (FindIndexByKeyName(entry.Key->Name()) < 0) {
            FEntries.push_back(entry);
            SetChanged(true);
        }
    }
}

bool TPDFDictionary::HasChild(const TPDFObject* AObject) const
{
    return std::any_of(FEntries.begin(), FEntries.end(), [AObject](const TPDFEntry& entry) {
        // Keys count as children too, so a shared key object is held by every dictionary that uses
        // it.
        return entry.Key == AObject || entry.Value == AObject;
    });
}

bool TPDFDictionary::GetHasChanged() const
{
    // Changed when the dictionary's own flag is set or any value reports changed, which recurses
    // through nested containers; keys are not checked.
    return TPDFObject::GetHasChanged() ||
           std::any_of(FEntries.begin(), FEntries.end(), [](const TPDFEntry& entry) {
               return entry.Value && entry.Value->GetHasChanged();
           });
}

void TPDFDictionary::ShiftIndRef(std::int32_t Offset)
{
    // Each value gets the offset, and what it does with it is up to the value's class.
    for (const auto& entry : FEntries) {
        if (entry.Value) {
            entry.Value->ShiftIndRef(Offset);
        }
    }
    SetChanged(true);
}

void TPDFDictionary::Purge()
{
    // Children are still held here while they are purged, so they stay in the structure.
    for (const auto& entry : std::vector<TPDFEntry>(FEntries)) {
        // Keys made through Add are common names, which RemoveObject never destroys.
        entry.Key->Purge();
        if (entry.Value) {
            entry.Value->Purge();
        }
    }
    SetChanged(true);
    // The dictionary itself is offered for removal last, since that may destroy this object.
    TPDFObject::Purge();
}

void TPDFDictionary::AppendOutput(std::string& Text) const
{
    // Writes "<<", one "/Key value" line per entry and ">>\n"; an entry Type with value /Page
    // gives "<<\n/Type /Page\n>>\n".
    Text += "<<\n";
    for (const auto& entry : FEntries) {
        entry.Key->AppendOutput(Text);
        Text += ' ';
        if (entry.Value) {
            entry.Value->AppendOutput(Text);
        }
        // A nested dictionary already ends with a line feed, so no blank line is added after it.
        if (!EndsWithLineFeed(Text)) {
            Text += '\n';
        }
    }
    Text += ">>\n";
}

// ---- Simple values ---------------------------------------------------------------------------

void TPDFNull::AppendOutput(std::string& Text) const
{
    Text += "null";
}

void TPDFBoolean::AppendOutput(std::string& Text) const
{
    Text += FValue ? "true" : "false";
}

std::int32_t TPDFNumeric::AsInteger() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ZarnRound(FValue)));
}

void TPDFNumeric::SetTo(double Value)
{
    FValue = Value;
    SetChanged(true);
}

void TPDFNumeric::AppendOutput(std::string& Text) const
{
    // Digits after the point come from the owner's PDFPrecNum (4 after Clear), or 4 when there is
    // no owner.
    Text += ZarnDoubleToStr(FValue, Owner() ? Owner()->PDFPrecNum : 4);
}

std::u16string TPDFString::AsTextString() const
{
    return ZarnDecodeTextString(FValue);
}

void TPDFString::SetTo(std::string_view Value)
{
    FValue = Value;
    SetChanged(true);
}

void TPDFString::SetToTextString(std::u16string_view Value, int Options)
{
    // Options 0 to 3: 1 and 3 pass true to ZarnEncodeTextString, and 2 and 3 select hex output;
    // any other value leaves the string as it was but still flags a change.
    if (Options >= 0 && Options <= 3) {
        FValue = ZarnEncodeTextString(Value, Options == 1 || Options == 3);
        StringMode = Options >= 2 ? smHex : smLiteral;
    }
    SetChanged(true);
}

void TPDFString::AppendOutput(std::string& Text) const
{
    // Hex mode writes two uppercase digits per byte, so the bytes "Hi" give "<4869>".
    if (StringMode == smHex) {
        Text += '<';
        for (const char c : FValue) {
            const auto byte = static_cast<unsigned char>(c);
            Text += HexDigits[byte >> 4];
            Text += HexDigits[byte & 0xF];
        }
        Text += '>';
        return;
    }
    // Literal mode escapes control characters, parentheses and the backslash, so "a(b)" gives
    // "(a\(b\))"; other bytes are written raw.
    Text += '(';
    for (const char c : FValue) {
        switch (c) {
        case '\b':
            Text += "\\b";
            break;
        case '\t':
            Text += "\\t";
            break;
        case '\n':
            Text += "\\n";
            break;
        case '\f':
            Text += "\\f";
            break;
        case '\r':
            Text += "\\r";
            break;
        case '(':
        case ')':
        case '\\':
            Text += '\\';
            Text += c;
            break;
        default:
            Text += c;
            break;
        }
    }
    Text += ')';
}

// ---- TPDFArray -------------------------------------------------------------------------------

TPDFObject* TPDFArray::GetItem(int Index) const
{
    // An out-of-range index gives nullptr, as can a stored null item.
    return Index >= 0 && Index < GetCount() ? FItems[std::size_t(Index)] : nullptr;
}

void TPDFArray::Add(TPDFObject* Value)
{
    FItems.push_back(Value);
    SetChanged(true);
}

void TPDFArray::ReserveItems(int Count)
{
    // Grows capacity only when spare room is short: with size 8, capacity 10 and Count 5 it
    // reserves 13.
    if (Count > 0 && FItems.capacity() - FItems.size() < std::size_t(Count)) {
        FItems.reserve(FItems.size() + std::size_t(Count));
    }
}

void TPDFArray::Insert(int Index, TPDFObject* Value)
{
    // Index equal to the count is allowed and appends at the end.
    if (Index < 0 || Index > GetCount()) {
        return;
    }
    FItems.insert(FItems.begin() + Index, Value);
    SetChanged(true);
}

void TPDFArray::Delete(int Index)
{
    if (Index < 0 || Index >= GetCount()) {
        return;
    }
    // The item stays in the structure (it is held here while it is offered for removal).
    FItems.erase(FItems.begin() + Index);
    SetChanged(true);
}

void TPDFArray::DeleteObj(const TPDFObject* Obj, bool ByOutput)
{
    if (!Obj) {
        return;
    }
    // With ByOutput, an item whose serialized text equals Obj's also matches; the text is computed
    // once, and only the first match is removed.
    const std::string text = ByOutput ? Obj->Output() : std::string();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i] == Obj || (ByOutput && FItems[i] && FItems[i]->Output() == text)) {
            Delete(int(i));
            return;
        }
    }
}

void TPDFArray::Replace(int Index, TPDFObject* Obj)
{
    ReplaceNoKill(Index, Obj); // the old item stays in the structure until it is cleared
}

void TPDFArray::ReplaceNoKill(int Index, TPDFObject* Obj)
{
    if (Index < 0 || Index >= GetCount()) {
        return;
    }
    // The old item is not removed from the structure; it stays listed until Clear.
    FItems[std::size_t(Index)] = Obj;
    SetChanged(true);
}

void TPDFArray::Move(int Index, int NewPos)
{
    // Both positions must be existing indices; anything else does nothing.
    if (Index < 0 || Index >= GetCount() || NewPos < 0 || NewPos >= GetCount()) {
        return;
    }
    const auto from = FItems.begin() + Index;
    const auto to = FItems.begin() + NewPos;
    // One rotation moves a single item and shifts those between: [a b c d] with Move(0,2) becomes
    // [b c a d], and Move(3,1) turns it into [a d b c].
    if (Index < NewPos) {
        std::rotate(from, from + 1, to + 1);
    } else {
        std::rotate(to, from, from + 1);
    }
    SetChanged(true);
}

void TPDFArray::Clear()
{
    FItems.clear();
    // Also releases the capacity, unlike a plain clear.
    FItems.shrink_to_fit();
    SetChanged(true);
}

bool TPDFArray::HasMatchingChild(std::string_view Test) const
{
    // Test is compared with the whole serialized item, such as "/Page" or "3 0 R".
    return std::any_of(FItems.begin(), FItems.end(),
                       [Test](const TPDFObject* item) { return item && item->Output() == Test; });
}

int TPDFArray::ItemIndexMatch(const TPDFObject* AObject) const
{
    if (!AObject) {
        return -1;
    }
    const std::string text = AObject->Output();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i] && FItems[i]->Output() == text) {
            return int(i);
        }
    }
    return -1;
}

bool TPDFArray::AllItemsNumeric() const
{
    // An empty array gives true, and any null item gives false.
    return std::all_of(FItems.begin(), FItems.end(),
                       [](const TPDFObject* item) { return PDFCast<TPDFNumeric>(item); });
}

bool TPDFArray::HasChild(const TPDFObject* AObject) const
{
    // Compares pointers, unlike ItemIndexMatch, which compares serialized text.
    return std::find(FItems.begin(), FItems.end(), AObject) != FItems.end();
}

bool TPDFArray::GetHasChanged() const
{
    return TPDFObject::GetHasChanged() ||
           std::any_of(FItems.begin(), FItems.end(),
                       [](const TPDFObject* item) { return item && item->GetHasChanged(); });
}

void TPDFArray::ShiftIndRef(std::int32_t Offset)
{
    for (TPDFObject* item : FItems) {
        if (item) {
            item->ShiftIndRef(Offset);
        }
    }
    // An empty array is not flagged as changed.
    if (!FItems.empty()) {
        SetChanged(true);
    }
}

void TPDFArray::Purge()
{
    // Unlike a dictionary, the array does not purge its items; only the array itself is offered
    // for removal.
    SetChanged(true);
    TPDFObject::Purge();
}

void TPDFArray::AppendOutput(std::string& Text) const
{
    // The line length counts from the opening "[ "; after any item that pushes the line past 80
    // characters a line feed is added and counting restarts.
    std::size_t lineStart = Text.size();
    Text += "[ ";
    for (const TPDFObject* item : FItems) {
        if (item) {
            item->AppendOutput(Text);
        }
        // An item that ended its own line, such as a dictionary, gets no separating space.
        if (!EndsWithLineFeed(Text)) {
            Text += ' ';
        }
        if (Text.size() - lineStart > 80) {
            Text += '\n';
            lineStart = Text.size();
        }
    }
    Text += ']';
}

// ---- TPDFStream ------------------------------------------------------------------------------

TPDFStream::TPDFStream(TPDFStructure* AOwner)
    : TPDFObject(AOwner, Kind), FDictionary(AOwner->NewDictionary())
{
}

// Takes the given dictionary or a new one; unlike SetStream it does not write Length, so content
// and dictionary are used as given.
TPDFStream::TPDFStream(TPDFStructure* AOwner, std::string Content, TPDFDictionary* StreamDict)
    : TPDFObject(AOwner, Kind), FDictionary(StreamDict ? StreamDict : AOwner->NewDictionary()),
      FStream(std::move(Content))
{
}

void TPDFStream::SetStream(std::string Value)
{
    FStream = std::move(Value);
    // Length is the byte count; an existing direct number is updated in place, while a missing or
    // indirect Length is replaced by a new number.
    const double length = double(FStream.size());
    if (auto* number = PDFCast<TPDFNumeric>(FDictionary->FindValueByKeyName("Length", false))) {
        number->SetTo(length);
    } else {
        FDictionary->Add("Length", Owner()->NewNumeric(length));
    }
    SetChanged(true);
}

void TPDFStream::SetTo(std::string_view NewStream, bool Compress)
{
    if (Compress) {
        // Length then gives the compressed size; an empty input gives an empty stream that still
        // carries the FlateDecode filter.
        SetStream(::Compress(NewStream));
        // Purging first lets a previous filter array or dictionary be offered for removal before
        // Add overwrites the entry.
        FDictionary->PurgeKey("Filter");
        FDictionary->Add("Filter", Owner()->NewName("FlateDecode"));
    } else {
        SetStream(std::string(NewStream));
        FDictionary->PurgeKey("Filter");
    }
    SetChanged(true);
}

void TPDFStream::SetToTextString(std::u16string_view NewStream, bool Compress)
{
    SetTo(ZarnEncodeTextString(NewStream, false), Compress);
}

void TPDFStream::ReadFromStream(TStream& Stream, bool Deflate)
{
    // The whole stream is read from its start, whatever its current position.
    Stream.SetPosition(0);
    std::string data = Stream.ReadString(Stream.GetSize());
    // Empty data leaves any existing Filter entry as it was.
    if (!data.empty()) {
        FDictionary->PurgeKey("Filter");
        if (Deflate) {
            data = Compress(data);
            FDictionary->Add("Filter", Owner()->NewName("FlateDecode"));
        }
    }
    SetStream(std::move(data));
}

void TPDFStream::SetDict(TPDFDictionary* NewDictionary)
{
    if (!NewDictionary || NewDictionary == FDictionary) {
        return;
    }
    TPDFDictionary* old = FDictionary;
    FDictionary = NewDictionary;
    // The stream no longer holds the old dictionary, so it is destroyed unless another listed
    // object still holds it.
    Owner()->RemoveObject(old);
    SetChanged(true);
}

bool TPDFStream::HasChild(const TPDFObject* AObject) const
{
    // Only the dictionary is searched, because stream data holds no objects.
    return FDictionary->HasChild(AObject);
}

void TPDFStream::ShiftIndRef(std::int32_t Offset)
{
    FDictionary->ShiftIndRef(Offset);
    SetChanged(true);
}

void TPDFStream::Purge()
{
    FDictionary->Purge(); // held by this stream: only its free children go
    TPDFObject::Purge();
}

void TPDFStream::AppendOutput(std::string& Text) const
{
    // The dictionary ends with ">>\n", so "stream" starts its own line; the data is written raw
    // and followed by "\nendstream".
    FDictionary->AppendOutput(Text);
    Text += "stream\n";
    Text += FStream;
    Text += "\nendstream";
}

// ---- TPDFIndRef ------------------------------------------------------------------------------

TPDFObject* TPDFIndRef::Obj()
{
    // Resolution is delegated to OnIndObjLookup, which receives this reference, its numbers and an
    // out parameter; the result is nullptr without an owner or handler, or when the handler sets
    // nothing.
    TPDFObject* result = nullptr;
    if (Owner() && Owner()->OnIndObjLookup) {
        Owner()->OnIndObjLookup(this, ObjNum, GenNum, result);
    }
    return result;
}

void TPDFIndRef::CopyRef(const TPDFIndRef* Source)
{
    if (Source) {
        ObjNum = Source->ObjNum;
        GenNum = Source->GenNum;
        SetChanged(true);
    }
}

void TPDFIndRef::AppendOutput(std::string& Text) const
{
    // ObjNum 12 with GenNum 0 gives "12 0 R".
    Text += ZarnIntToStr(ObjNum);
    Text += ' ';
    Text += ZarnIntToStr(GenNum);
    Text += " R";
}

// ---- TPDFStructure ---------------------------------------------------------------------------

TPDFStructure::TPDFStructure() = default;

TPDFStructure::~TPDFStructure()
{
    // Clear destroys every listed object before the arena blocks are released.
    Clear();
}

void TPDFStructure::Clear()
{
    PDFPrecision = "0.0000";
    PDFPrecNum = 4;
    OldFormat = true;
    // Resets the common-name cache so NewCommonName never returns a destroyed object.
    FCommonNames.fill(nullptr);
    // Objects are destroyed while their arena blocks still exist; the blocks are released only
    // afterwards.
    for (TPDFObject* object : FObjects) {
        Destroy(object);
    }
    FObjects.clear();
    FBlocks.clear();
    FFree = nullptr;
    FRoom = 0;
    // Block sizes start again at 4096 for the next objects.
    FNextBlock = 4096;
}

void* TPDFStructure::Allocate(std::size_t Size)
{
    constexpr std::size_t align = 8; // every object class (Construct checks)
    // Sizes are rounded up to a multiple of 8: 13 becomes 16 and 24 stays 24.
    Size = (Size + align - 1) / align * align;
    // A request that does not fit the rest of the current block starts a new one, and the old
    // block's leftover room is never used.
    if (Size > FRoom) {
        // Blocks double up to 64 KiB: small structures stay small, and blocks stay below the
        // size the C library maps fresh from the system (and returns to it) on every use,
        // so the next structure reuses their memory instead of faulting it in again.
        const std::size_t blockSize = std::max(FNextBlock, Size);
        FNextBlock = std::min<std::size_t>(FNextBlock * 2, 64 * 1024);
        // The block is left uninitialized; each object's constructor fills its own part.
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
        FFree = FBlocks.back().get();
        FRoom = blockSize;
    }
    void* result = FFree;
    FFree += Size;
    FRoom -= Size;
    return result;
}

template <class T, class... Args> T* TPDFStructure::Construct(Args&&... args)
{
    static_assert(alignof(T) <= 8);
    // The structure is passed to every constructor as the first argument, and FInArena tells
    // Destroy not to call delete.
    T* object = new (Allocate(sizeof(T))) T(this, std::forward<Args>(args)...);
    object->FInArena = true;
    return object;
}

template <class T, class... Args> T* TPDFStructure::Make(Args&&... args)
{
    T* object = Construct<T>(std::forward<Args>(args)...);
    // Make also lists the object, whereas Construct alone leaves listing to the caller.
    List(object);
    return object;
}

void TPDFStructure::List(TPDFObject* Obj)
{
    FObjects.push_back(Obj);
}

void TPDFStructure::Destroy(TPDFObject* Obj)
{
    // Arena memory is never freed per object; it goes only when Clear drops the blocks.
    if (Obj->FInArena) {
        // Numbers, references, booleans and null own nothing: their destructors do nothing.
        if (std::string_view("NDsAS").find(Obj->SpyType) != std::string_view::npos) {
            Obj->~TPDFObject();
        }
    } else {
        // Objects taken through AddObject live on the heap and are deleted.
        delete Obj;
    }
}

TPDFObject* TPDFStructure::AddObject(std::unique_ptr<TPDFObject> Obj)
{
    // The structure takes over the object, and Clear or RemoveObject later destroys it.
    List(Obj.get());
    return Obj.release();
}

TPDFObject* TPDFStructure::GetObject(int Index) const
{
    return Index >= 0 && Index < GetObjectCount() ? FObjects[std::size_t(Index)] : nullptr;
}

bool TPDFStructure::IsHeld(const TPDFObject* Obj) const
{
    // Every listed object is checked, so one removal costs about the number of objects times their
    // child counts.
    return std::any_of(FObjects.begin(), FObjects.end(), [Obj](const TPDFObject* holder) {
        const auto* stream = PDFCast<TPDFStream>(holder);
        // A stream keeps its dictionary alive for as long as the stream lives.
        return holder->HasChild(Obj) || (stream && stream->Dictionary() == Obj);
    });
}

void TPDFStructure::RemoveObject(TPDFObject* Obj)
{
    // The search runs from the back, where recently created objects sit.
    const auto found = std::find(FObjects.rbegin(), FObjects.rend(), Obj);
    if (found == FObjects.rend()) {
        return;
    }
    const auto* name = PDFCast<TPDFName>(Obj);
    // Common names and objects still held by a listed object are kept listed and alive.
    if ((name && name->IsCommon()) || IsHeld(Obj)) {
        return;
    }
    // std::next(found).base() turns the reverse iterator into a forward one at the same element.
    FObjects.erase(std::next(found).base());
    Destroy(Obj);
}

TPDFName* TPDFStructure::FindName(std::string_view Name) const
{
    for (TPDFObject* object : FObjects) {
        auto* name = PDFCast<TPDFName>(object);
        if (name && name->Name() == Name) {
            return name;
        }
    }
    return nullptr;
}

TPDFName* TPDFStructure::NewCommonName(std::string_view Value)
{
    TPDFName* name = nullptr;
    // Only names in CommonNames have a cache slot; any other text gets a new name each time, still
    // marked common.
    const int listed = CommonNameIndex(Value);
    if (listed >= 0) {
        name = FCommonNames[std::size_t(listed)];
        // The cached name is checked again because SetTo can change a name's text; on a mismatch
        // any listed name with the text is reused, even one not made here.
        if (!name || name->Name() != Value) {
            name = FindName(Value);
        }
        FCommonNames[std::size_t(listed)] = name;
    }
    if (!name) {
        name = NewName(Value);
        if (listed >= 0) {
            FCommonNames[std::size_t(listed)] = name;
        }
    }
    // Common names are shared between dictionaries, so RemoveObject never destroys them.
    name->FCommon = true;
    return name;
}

TPDFName* TPDFStructure::NewName(std::string_view Value)
{
    auto* name = Make<TPDFName>();
    name->SetTo(Value);
    return name;
}

TPDFNull* TPDFStructure::NewNull()
{
    return Make<TPDFNull>();
}

TPDFBoolean* TPDFStructure::NewBoolean(bool Value)
{
    auto* boolean = Make<TPDFBoolean>();
    boolean->SetTo(Value);
    return boolean;
}

TPDFNumeric* TPDFStructure::NewNumeric(double Value)
{
    auto* number = Make<TPDFNumeric>();
    number->SetTo(Value);
    return number;
}

TPDFString* TPDFStructure::NewString(std::string_view Value, TPDFStringMode Mode)
{
    auto* string = Make<TPDFString>();
    string->SetTo(Value);
    // Set after SetTo, so the given mode decides how the bytes are written.
    string->StringMode = Mode;
    return string;
}

TPDFString* TPDFStructure::NewTextString(std::u16string_view Value, int Options)
{
    auto* string = Make<TPDFString>();
    string->SetToTextString(Value, Options);
    return string;
}

TPDFDictionary* TPDFStructure::NewDictionary()
{
    return Make<TPDFDictionary>();
}

TPDFIndRef* TPDFStructure::NewIndirectRef(std::int32_t ObjNum, std::int32_t GenNum)
{
    auto* ref = Make<TPDFIndRef>();
    ref->ObjNum = ObjNum;
    ref->GenNum = GenNum;
    return ref;
}

TPDFArray* TPDFStructure::NewArray()
{
    return Make<TPDFArray>();
}

TPDFArray* TPDFStructure::NewArray(std::initializer_list<TPDFObject*> Value)
{
    return NewArray(std::vector<TPDFObject*>(Value));
}

TPDFArray* TPDFStructure::NewArray(const std::vector<TPDFObject*>& Value)
{
    auto* array = NewArray();
    array->ReserveItems(int(Value.size()));
    for (TPDFObject* item : Value) {
        array->Add(item);
    }
    return array;
}

TPDFArray* TPDFStructure::NewIntArray(const std::vector<std::int32_t>& Value)
{
    auto* array = NewArray();
    // Each integer becomes a new numeric object, listed in the structure before the array's next
    // item.
    for (const std::int32_t item : Value) {
        array->Add(NewNumeric(item));
    }
    return array;
}

TPDFArray* TPDFStructure::NewDoubleArray(const std::vector<double>& Value)
{
    auto* array = NewArray();
    for (const double item : Value) {
        array->Add(NewNumeric(item));
    }
    return array;
}

TPDFStream* TPDFStructure::NewStream(std::string_view Value, bool Compress)
{
    // The dictionary and what SetTo adds come before the stream in the list.
    auto* stream = Construct<TPDFStream>();
    stream->SetTo(Value, Compress);
    List(stream);
    return stream;
}

TPDFStream* TPDFStructure::NewStream(const TZarnByteArray& Value, bool Compress)
{
    return NewStream(std::string_view(reinterpret_cast<const char*>(Value.data()), Value.size()),
                     Compress);
}

TPDFStream* TPDFStructure::NewTextStream(std::u16string_view Value, bool Compress)
{
    auto* stream = Construct<TPDFStream>();
    stream->SetToTextString(Value, Compress);
    List(stream);
    return stream;
}

TPDFStream* TPDFStructure::NewStreamWithDict(std::string Value, TPDFDictionary* StreamDict)
{
    // Make lists the stream after the given dictionary.
    return Make<TPDFStream>(std::move(Value), StreamDict);
}

void TPDFStructure::ShiftIndRef(std::int32_t Offset, bool ZeroGen)
{
    // Only listed references are changed, and their changed flags are not set: with Offset 10, "3
    // 1 R" becomes "13 1 R", or "13 0 R" with ZeroGen.
    for (TPDFObject* object : FObjects) {
        if (auto* ref = PDFCast<TPDFIndRef>(object)) {
            ref->ObjNum += Offset;
            if (ZeroGen) {
                ref->GenNum = 0;
            }
        }
    }
}

void TPDFStructure::ReplaceIndRef(const TTamselStringList& AddedObjects, std::int32_t Offset)
{
    for (TPDFObject* object : FObjects) {
        if (auto* ref = PDFCast<TPDFIndRef>(object)) {
            // The reference's text is looked up in AddedObjects, and position i becomes ObjNum
            // Offset + i, with 0 when absent: for ["5 0 R", "7 0 R"] and Offset 20, "7 0 R"
            // becomes "21 0 R".
            const int index = AddedObjects.IndexOf(ref->Output());
            ref->ObjNum = index >= 0 ? Offset + index : 0;
            ref->GenNum = 0;
        }
    }
}
