/*
 * Builds PDF objects with the New factories of TPDFStructure and checks how they print, share,
 * change and are removed. Objects belong to the structure that made them. Containers hold pointers
 * to them, and RemoveObject deletes only objects no container holds. Streams keep their /Length
 * and /Filter entries in step with their data. Dictionary lookups follow indirect references only
 * through the structure's OnIndObjLookup callback. Text strings pick their encoding from option
 * bits.
 */
#include "pdf/reader/PDFObjects.h"

#include "pdf/reader/FileStreams.h"
#include "pdf/reader/LibraryCollections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <zlib.h>

namespace {

// Uses zlib's uncompress into a 1 MiB buffer, ample for the streams inflated here, and then trims
// the buffer to the size it reports.
std::string Inflate(const std::string& Data)
{
    std::string out(1 << 20, '\0');
    uLongf size = uLongf(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
               reinterpret_cast<const Bytef*>(Data.data()), uLong(Data.size()));
    out.resize(size);
    return out;
}

} // namespace

// Reals print with at most four decimals, so 1/3 is "0.3333" and -0.00004 is "0" with no sign.
// Names escape blanks, '#' and bytes above 0x7E as #XX. Literal strings escape parentheses,
// backslashes and \b\t\n\f\r, but write 0x0B and 0xFF raw.
TEST(PDFObjects, OutputWritesPdfSource)
{
    TPDFStructure s;
    struct TCase
    {
        TPDFObject* Object;
        std::string Expected;
    };
    const TCase cases[] = {
        {s.NewNull(), "null"},
        {s.NewBoolean(false), "false"},
        {s.NewNumeric(612), "612"},
        {s.NewNumeric(-0.25), "-0.25"},
        {s.NewNumeric(1.0 / 3), "0.3333"},
        {s.NewNumeric(-0.00004), "0"},
        {s.NewName("A B#"), "/A#20B#23"},
        {s.NewName("\xFC"), "/#FC"},
        {s.NewName(""), "/"},
        {s.NewString("a(b)\\", smLiteral), "(a\\(b\\)\\\\)"},
        {s.NewString("a(b)\\", smHex), "<612862295C>"},
        {s.NewString("\b\t\n\f\r\x0B\xFF", smLiteral), "(\\b\\t\\n\\f\\r\x0B\xFF)"},
        {s.NewIndirectRef(12, 0), "12 0 R"},
        {s.NewArray({s.NewNumeric(1), s.NewNumeric(2), s.NewName("A")}), "[ 1 2 /A ]"},
        {s.NewArray(), "[ ]"},
        {s.NewDictionary(), "<<\n>>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Object->Output(), c.Expected);
    }
}

TEST(PDFObjects, ContainersLayOutTheirText)
{
    TPDFStructure s;
    TPDFDictionary* outer = s.NewDictionary();
    TPDFDictionary* inner = s.NewDictionary();
    inner->Add("Count", s.NewNumeric(3));
    outer->Add("Type", s.NewName("Page"));
    outer->Add("Inner", inner);
    outer->Add("Kids", s.NewArray({s.NewIndirectRef(3, 0), inner}));
    // Dictionaries put each entry on its own line. A nested dictionary ends with its own line
    // feed, so inside an array no space follows it.
    EXPECT_EQ(outer->Output(), "<<\n/Type /Page\n/Inner <<\n/Count 3\n>>\n"
                               "/Kids [ 3 0 R <<\n/Count 3\n>>\n]\n>>\n")
        << "a nested dictionary ends its own line; no space after it in an array";

    // Items never split; a line feed follows the item whose separator passes 80 characters.
    TPDFArray* numbers = s.NewIntArray(std::vector<std::int32_t>(30, 1000));
    const std::string text = numbers->Output();
    const std::string firstLine = text.substr(0, text.find('\n'));
    EXPECT_EQ(
        firstLine, "[ " + [] {
            std::string items;
            for (int i = 0; i < 16; ++i) {
                items += "1000 ";
            }
            return items;
        }());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(text.back(), ']');

    TPDFStream* stream = s.NewStream("BT ET", false);
    // Without compression the dictionary holds only /Length, the 5 bytes of "BT ET".
    EXPECT_EQ(stream->Output(), "<<\n/Length 5\n>>\nstream\nBT ET\nendstream");
}

TEST(PDFObjects, CommonKeysAreSharedAndNeverRemoved)
{
    TPDFStructure s;
    TPDFDictionary* a = s.NewDictionary();
    TPDFDictionary* b = s.NewDictionary();
    a->Add("Type", s.NewName("Page"));
    b->Add("Type", s.NewName("Pages"));
    // Listed key names such as Type are one shared object, so both dictionaries hold the same
    // pointer.
    EXPECT_EQ(a->GetEntry(0).Key, b->GetEntry(0).Key) << "a listed key exists once";
    a->Add("Foo", s.NewNull());
    b->Add("Foo", s.NewNull());
    TPDFName* fooA = a->GetEntry(1).Key;
    TPDFName* fooB = b->GetEntry(1).Key;
    EXPECT_NE(fooA, fooB) << "an unlisted key is a new object each time";
    a->DeleteEntryByKeyName("Foo");
    const int before = s.ObjectCount();
    s.RemoveObject(fooA);
    EXPECT_EQ(s.ObjectCount(), before) << "shared names stay";

    // Renaming a shared key touches only the dictionary it is called on.
    a->RenameKey("Type", "Kind");
    EXPECT_EQ(a->DictType(), "");
    EXPECT_EQ(b->DictType(), "Pages");
    EXPECT_EQ(a->StringValue("Kind"), "Page");

    // Adding a key that exists replaces key and value in place.
    b->Add("Type", s.NewName("Page"));
    EXPECT_EQ(b->GetCount(), 2);
    EXPECT_EQ(b->FindIndexByKeyName("Type"), 0);
    EXPECT_EQ(b->DictType(), "Page");
    b->Add("Self", b);
    EXPECT_EQ(b->FindIndexByKeyName("Self"), -1) << "a dictionary never holds itself";
}

// A value still held by a dictionary is not removed. Once the entry is deleted it goes, and
// removing it again changes nothing.
TEST(PDFObjects, RemovalWaitsUntilNothingHoldsTheObject)
{
    TPDFStructure s;
    TPDFDictionary* dict = s.NewDictionary();
    TPDFNumeric* value = s.NewNumeric(1);
    dict->AddEntry({s.NewName("A"), value});
    const int count = s.ObjectCount();
    s.RemoveObject(value);
    EXPECT_EQ(s.ObjectCount(), count);
    dict->DeleteEntryByKeyName("A");
    s.RemoveObject(value);
    EXPECT_EQ(s.ObjectCount(), count - 1);
    s.RemoveObject(value); // no longer in the list: nothing happens
    EXPECT_EQ(s.ObjectCount(), count - 1);

    TPDFArray* array = s.NewIntArray({1, 2, 3});
    TPDFObject* first = array->GetItem(0);
    // Delete shifts later items down, and an index past the end gives null.
    array->Delete(0);
    EXPECT_EQ(array->Output(), "[ 2 3 ]");
    EXPECT_EQ(array->GetItem(2), nullptr);
    s.RemoveObject(first);
    array->Add(s.NewNumeric(4));
    array->Insert(0, s.NewNumeric(0));
    array->Insert(9, s.NewNumeric(9));
    // Before this line the array is [0 2 3 4]: Insert at 9 is past the end and added nothing.
    // Move(0, 2) then takes the 0 to index 2.
    array->Move(0, 2);
    EXPECT_EQ(array->Output(), "[ 2 3 0 4 ]");
    // Matching compares printed text, so 0.00001, printed "0", matches item 2.
    EXPECT_EQ(array->ItemIndexMatch(s.NewNumeric(0.00001)), 2) << "0.00001 prints as 0";
    EXPECT_TRUE(array->HasMatchingChild("4"));
    array->DeleteObj(s.NewNumeric(3), true);
    EXPECT_EQ(array->Output(), "[ 2 0 4 ]");
    EXPECT_TRUE(array->AllItemsNumeric());
    array->ReplaceNoKill(1, s.NewNull());
    EXPECT_FALSE(array->AllItemsNumeric());
}

TEST(PDFObjects, AStreamKeepsItsDictionaryWhileItLives)
{
    TPDFStructure s;
    TPDFStream* stream = s.NewStream("data", false);
    TPDFArray* holder = s.NewArray({stream});
    TPDFDictionary* dict = stream->Dictionary();
    // Purge on a stream still held by the array keeps the stream and its dictionary.
    stream->Purge(); // held by the array: the stream stays, and so must its dictionary
    EXPECT_EQ(stream->Dictionary(), dict);
    EXPECT_EQ(stream->Output().substr(0, 2), "<<");
    holder->Purge();
    // After the holder is purged, the dictionary still reads /Length 4, the size of "data".
    EXPECT_EQ(stream->Dictionary()->IntValue("Length", -1), 4);

    TPDFDictionary* replacement = s.NewDictionary();
    const int count = s.ObjectCount();
    // SetDict frees the old dictionary, so the object count drops by one.
    stream->SetDict(replacement);
    EXPECT_EQ(s.ObjectCount(), count - 1) << "the old dictionary went";
    EXPECT_EQ(stream->Dictionary(), replacement);
}

TEST(PDFObjects, StreamDataKeepsLengthAndFilterUpToDate)
{
    TPDFStructure s;
    const std::string text(1000, 'x');
    // Compressing sets /Filter to FlateDecode and /Length to the compressed size.
    TPDFStream* stream = s.NewStream(text, true);
    EXPECT_EQ(stream->Dictionary()->StringValue("Filter"), "FlateDecode");
    EXPECT_EQ(stream->Dictionary()->IntValue("Length", 0), int(stream->Stream().size()));
    EXPECT_EQ(Inflate(stream->Stream()), text);
    stream->SetTo("plain", false);
    EXPECT_EQ(stream->Dictionary()->FindValueByKeyName("Filter"), nullptr);
    EXPECT_EQ(stream->Dictionary()->IntValue("Length", 0), 5);
    // SetTo without compression removes /Filter and overwrites the single /Length.
    EXPECT_EQ(stream->Dictionary()->GetCount(), 1) << "one /Length, overwritten";

    TTamselMemoryStream source("abc");
    stream->ReadFromStream(source, true);
    EXPECT_EQ(Inflate(stream->Stream()), "abc");
    EXPECT_EQ(stream->Dictionary()->StringValue("Filter"), "FlateDecode");
    TTamselMemoryStream empty;
    stream->ReadFromStream(empty, false);
    EXPECT_EQ(stream->Dictionary()->IntValue("Length", -1), 0);

    TPDFStream* text16 = s.NewTextStream(u"\u0416", false);
    // Text streams are UTF-16BE after the FE FF byte order mark, so U+0416 is 04 16.
    EXPECT_EQ(text16->Stream(), "\xFE\xFF\x04\x16");
}

TEST(PDFObjects, NumbersRoundHalfToEvenIntoIntegers)
{
    TPDFStructure s;
    // AsInteger rounds halves to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. 1e30, NaN and
    // infinity give 0. 4294967297 is 2^32 + 1, so its low 32 bits give 1.
    const std::pair<double, std::int32_t> cases[] = {
        {2.5, 2}, {3.5, 4},      {-2.5, -2},        {1e30, 0},
        {NAN, 0}, {INFINITY, 0}, {4294967297.0, 1}, // low 32 bits of the 64-bit result
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(s.NewNumeric(value)->AsInteger(), expected) << value;
    }
    // Output prints every digit of the double nearest to 1e30.
    EXPECT_EQ(s.NewNumeric(1e30)->Output(), "1000000000000000019884624838656");
}

TEST(PDFObjects, ChangedFlagsFollowFactoriesAndSetters)
{
    TPDFStructure s;
    // New names start changed, while new booleans, references and dictionaries do not.
    EXPECT_TRUE(s.NewName("A")->GetHasChanged());
    EXPECT_FALSE(s.NewBoolean(true)->GetHasChanged());
    EXPECT_FALSE(s.NewIndirectRef(1, 0)->GetHasChanged());
    TPDFDictionary* dict = s.NewDictionary();
    EXPECT_FALSE(dict->GetHasChanged());
    TPDFNumeric* number = s.NewNumeric(1);
    number->SetChanged(false);
    dict->AddEntry({s.NewName("N"), number});
    dict->SetChanged(false);
    EXPECT_FALSE(dict->GetHasChanged());
    number->SetTo(2);
    // SetTo on the number marks the dictionary holding it as changed, although the dictionary's
    // flag was cleared after the entry was added.
    EXPECT_TRUE(dict->GetHasChanged()) << "a changed value changes its dictionary";
}

TEST(PDFObjects, LookupsFollowReferencesThroughTheResolver)
{
    TPDFStructure s;
    TPDFDictionary* dict = s.NewDictionary();
    dict->Add("Count", s.NewIndirectRef(7, 0));
    dict->Add("Kids", s.NewArray({s.NewIndirectRef(7, 0)}));
    dict->Add("Name", s.NewString("x"));
    // Without a resolver a reference gives the lookup's default or null.
    EXPECT_EQ(dict->IntValue("Count", -1), -1) << "no resolver: the default";
    EXPECT_EQ(dict->FindValueByKeyName("Count", true), nullptr);
    TPDFNumeric* seven = s.NewNumeric(42);
    s.OnIndObjLookup = [seven](TPDFObject*, std::int32_t ObjNum, std::int32_t, TPDFObject*& Obj) {
        Obj = ObjNum == 7 ? seven : nullptr;
    };
    EXPECT_EQ(dict->IntValue("Count", -1), 42);
    EXPECT_EQ(dict->StringValue("Kids"), "[ 7 0 R ]");
    EXPECT_EQ(dict->StringValue("Name"), "x");
    // The resolver is called with the object number, and 7 yields 42. StringValue of a key that
    // resolves to that number gives "", while a string gives its bytes and an array gives its
    // printed text.
    EXPECT_EQ(dict->StringValue("Count"), "");
    EXPECT_EQ(dict->GetEntry(5).Key, nullptr);

    // ShiftIndRef adds 10 to reference numbers, so 7 becomes 17.
    s.ShiftIndRef(10, true);
    EXPECT_EQ(dict->StringValue("Kids"), "[ 17 0 R ]");
    TTamselStringList added;
    added.Add("5 0 R");
    added.Add("17 0 R");
    // "17 0 R" is entry 1 of the list, so it becomes 100 + 1 = 101.
    s.ReplaceIndRef(added, 100);
    EXPECT_EQ(dict->StringValue("Kids"), "[ 101 0 R ]");
}

TEST(PDFObjects, DictionariesCopyAcrossStructuresThroughTheirText)
{
    TPDFStructure source;
    TPDFDictionary* from = source.NewDictionary();
    from->Add("A", source.NewNumeric(1));
    from->Add("B", source.NewString("b"));

    TPDFStructure target;
    TPDFDictionary* to = target.NewDictionary();
    to->Add("B", target.NewNumeric(2));
    // AddDict copies only keys the target lacks, here A after the existing B. The copies belong to
    // the target structure.
    to->AddDict(from);
    EXPECT_EQ(to->Output(), "<<\n/B 2\n/A 1\n>>\n") << "only keys not yet present";
    EXPECT_EQ(to->GetEntry(1).Value->Owner(), &target);
    // Assign makes the text equal. Across structures the values are new objects, but within one
    // structure they are the same objects.
    to->Assign(from);
    EXPECT_EQ(to->Output(), from->Output());
    EXPECT_NE(to->GetEntry(0).Value, from->GetEntry(0).Value);

    TPDFDictionary* same = source.NewDictionary();
    same->Assign(from);
    EXPECT_EQ(same->GetEntry(0).Value, from->GetEntry(0).Value) << "same owner shares objects";
}

TEST(PDFObjects, TextStringsChooseTheirEncoding)
{
    TPDFStructure s;
    using namespace std::string_view_literals;
    struct TCase
    {
        int Options;
        std::string_view Output;
    };
    // Option bit 0 selects UTF-16BE with the FE FF mark, and bit 1 selects hexadecimal form.
    // Without bit 0, é is the single byte E9. AsTextString reads every form back to the same text.
    const TCase cases[] = {
        {0, "(Caf\xE9)"sv},
        {1, "(\xFE\xFF\x00"
            "C\x00"
            "a\x00"
            "f\x00\xE9)"sv},
        {2, "<436166E9>"sv},
        {3, "<FEFF00430061006600E9>"sv},
    };
    for (const auto& c : cases) {
        TPDFString* string = s.NewTextString(u"Caf\u00E9", c.Options);
        EXPECT_EQ(string->Output(), c.Output) << c.Options;
        EXPECT_EQ(string->AsTextString(), u"Caf\u00E9");
    }
    TPDFString* string = s.NewString("keep");
    // With options 9 the bytes stay "keep".
    string->SetToTextString(u"other", 9);
    EXPECT_EQ(string->AsString(), "keep");
}
