// The INI file, the settings store and its location.

#include "app/IniFile.h"
#include "app/SettingsStorage.h"
#include "conversion/WholeFiles.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Binary mode writes the bytes exactly as given, with no newline translation.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Each test gets its own temporary folder, removed afterwards. TearDown clears the save-fault
// hook, so a test that stops early cannot leave it active for the next one.
class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void TearDown() override { SetSaveFaultForTesting({}); }
    fs::path Folder() const { return fs::path(FDir.path().toStdString()); }
    // Path("a.ini") is the full path of a.ini inside this test's folder, as a String.
    String Path(const char* name) const { return FromUtf8((Folder() / name).string()); }

    QTemporaryDir FDir;
};

using IniFileTest = TempFolder;
using StorageTest = TempFolder;

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndKeepFirstWrittenOrder)
{
    TMemIniFile ini(Path("a.ini"));
    ini.WriteString(u"main", u"pdflib", u"PDFium");
    ini.WriteString(u"main", u"FileTarget", u"YNAB");
    // A later write with other capitalisation replaces the value but keeps the spelling and
    // position of the first write.
    ini.WriteString(u"MAIN", u"PDFLIB", u"Brisfen"); // same key, same place
    ini.WriteString(u"main_list", u"0", u"x");
    EXPECT_EQ(ini.ReadString(u"Main", u"pdflib", u""), u"Brisfen");
    // The text uses "\n" line endings, puts no blank lines between sections and carries no byte
    // order mark.
    EXPECT_EQ(ini.Text(), u"[main]\npdflib=Brisfen\nFileTarget=YNAB\n[main_list]\n0=x\n");
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefaultOnBadText)
{
    TMemIniFile ini(Path("a.ini"));
    ini.SetText(u"[main]\nn=12\nbad=12x\nzero=0\nseven=7\nword=yes\nempty=\n");
    EXPECT_EQ(ini.ReadInteger(u"main", u"n", 5), 12);
    // A number must fill the whole value: "12x" falls back to the default.
    EXPECT_EQ(ini.ReadInteger(u"main", u"bad", 5), 5);
    EXPECT_EQ(ini.ReadInteger(u"main", u"absent", 5), 5);
    EXPECT_FALSE(ini.ReadBool(u"main", u"zero", true));
    EXPECT_TRUE(ini.ReadBool(u"main", u"seven", false));
    // Any non-zero number reads as true, and a non-numeric word gives back whichever default is
    // passed.
    EXPECT_TRUE(ini.ReadBool(u"main", u"word", true));
    EXPECT_FALSE(ini.ReadBool(u"main", u"word", false));
    // Present but empty reads as empty, not as the default.
    EXPECT_EQ(ini.ReadString(u"main", u"empty", u"def"), u"");
}

TEST_F(IniFileTest, FloatsAndDatesRoundTripUnderTheLocaleSettings)
{
    const TFormatSettings saved = FormatSettings();
    // German settings use a decimal comma, so 12.5 is written as "12,5" and has to be read back
    // under the same settings.
    FormatSettings() = TFormatSettings::FromLocale("de_DE");
    TMemIniFile ini(Path("a.ini"));
    ini.WriteFloat(u"main", u"f", 12.5);
    ini.WriteDate(u"main", u"d", EncodeDate(2018, 3, 14));
    EXPECT_EQ(ini.ReadString(u"main", u"f", u""), u"12,5");
    EXPECT_DOUBLE_EQ(ini.ReadFloat(u"main", u"f", 0), 12.5);
    EXPECT_DOUBLE_EQ(ini.ReadDate(u"main", u"d", 0), EncodeDate(2018, 3, 14));
    // A float value is not accepted as a date, so the default 1 comes back.
    EXPECT_DOUBLE_EQ(ini.ReadDate(u"main", u"f", 1), 1);
    FormatSettings() = saved;
}

TEST_F(IniFileTest, FileIsUtf8WithByteOrderMarkAndRereadsTheSame)
{
    const String name = Path("a.ini");
    {
        TMemIniFile ini(name);
        ini.WriteString(u"main", u"savepath", u"/home/ü/Straße.qif");
        ini.WriteString(u"main", u"blank", u"  padded  ");
        ini.UpdateFile();
    }
    // The saved file starts with the UTF-8 byte order mark EF BB BF. Leading and trailing spaces
    // in a value are written unchanged.
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)),
              "\xEF\xBB\xBF[main]\nsavepath=/home/\xC3\xBC/Stra\xC3\x9F"
              "e.qif\nblank=  padded  \n");
    TMemIniFile reread(name);
    EXPECT_EQ(reread.ReadString(u"main", u"savepath", u""), u"/home/ü/Straße.qif");
    EXPECT_EQ(reread.ReadString(u"main", u"blank", u""), u"  padded  ");
}

TEST_F(IniFileTest, ReadsUtf16WithByteOrderMarkAndPlainUtf8WithCrLf)
{
    const String utf16 = Path("u16.ini");
    // Builds UTF-16LE by hand after the FF FE mark. A zero byte after each character only works
    // because the text is pure ASCII.
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("[main]\r\nk=v\r\n")) {
        bytes += c;
        bytes += '\0';
    }
    WriteBytes(ToUtf8(utf16), bytes);
    EXPECT_EQ(TMemIniFile(utf16).ReadString(u"main", u"k", u""), u"v");

    const String plain = Path("plain.ini");
    WriteBytes(ToUtf8(plain), "[main]\r\nk=\xC3\xA9\r\n");
    EXPECT_EQ(TMemIniFile(plain).ReadString(u"main", u"k", u""), u"é");
}

TEST_F(IniFileTest, ValuesWithLineBreaksStayOnOneLineAndReadBackTheSame)
{
    const String name = Path("a.ini");
    const String values[] = {
        u"/tmp/evil\n[main]\npdflib=forged.pdf",
        u"a\r\nb",
        u"\"quoted\"",
        u"\"",
        u"back\\slash\\n",
        u"plain",
    };
    {
        TMemIniFile ini(name);
        for (size_t i = 0; i < std::size(values); ++i) {
            ini.WriteString(u"main", u"k" + IntToStr(static_cast<int>(i)), values[i]);
        }
        ini.WriteString(u"main", u"pdflib", u"PDFium");
        ini.UpdateFile();
    }
    const std::string text = ReadFileBytes(ToUtf8(name));
    // One section line, six keys and pdflib make eight lines. Every line break inside a value must
    // therefore be encoded, so the first value cannot add a section or replace pdflib.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 6 + 1) << text;
    TMemIniFile reread(name);
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(reread.ReadString(u"main", u"k" + IntToStr(static_cast<int>(i)), u"?"),
                  values[i]);
    }
    EXPECT_EQ(reread.ReadString(u"main", u"pdflib", u""), u"PDFium");
    // Ordinary values are written as they are.
    EXPECT_NE(text.find("k4=back\\slash\\n\n"), std::string::npos);
}

TEST_F(StorageTest, StoreCreatesTheFileAndFlushesEveryWrite)
{
    const String name = Path("Tallowby.ini");
    TStorage store;
    // A store without a file gives defaults and drops writes.
    EXPECT_EQ(store.ReadString(u"x", u"def"), u"def"); // no file yet: defaults, writes ignored
    store.WriteString(u"x", u"ignored");
    EXPECT_FALSE(store.ValueStored(u"x"));

    store.AssignFile(name);
    // Assigning a file creates it at once, holding only the byte order mark.
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), "\xEF\xBB\xBF");
    store.WriteString(u"installed", u"45000");
    // Each write reaches the disk straight away, under the section "main".
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), "\xEF\xBB\xBF[main]\ninstalled=45000\n");
    store.WriteBoolean(u"OpenAfterSave", false);
    store.WriteInteger(u"formwidth", 812);
    EXPECT_TRUE(TStorage().ReadBoolean(u"OpenAfterSave", true)); // unassigned: default

    TStorage other;
    other.AssignFile(name);
    EXPECT_FALSE(other.ReadBoolean(u"openaftersave", true));
    EXPECT_EQ(other.ReadInteger(u"FORMWIDTH", 0), 812);
    EXPECT_TRUE(other.ValueStored(u"Installed"));
    other.DeleteValue(u"installed");
    EXPECT_FALSE(other.ValueStored(u"installed"));
    // The folder is returned with a trailing "/".
    EXPECT_EQ(other.StorageFolder(), FromUtf8(Folder().string()) + u"/");
}

TEST_F(StorageTest, StringListsLiveInTheirOwnSection)
{
    TStorage store;
    store.AssignFile(Path("Tallowby.ini"));
    TStringList list{u"a", u"b", u"c"};
    store.WriteStringList(u"recent", list);
    // The count is stored under the list's own key in "main", so it reads back as an ordinary
    // integer.
    EXPECT_EQ(store.ReadInteger(u"recent", 0), 3);

    TStorage reread;
    reread.AssignFile(Path("Tallowby.ini"));
    TStringList got{u"stale"};
    // Reading a list replaces what was in it before: "stale" is gone.
    reread.ReadStringList(u"recent", got);
    EXPECT_EQ(got.Items(), (std::vector<String>{u"a", u"b", u"c"}));

    // Writing an empty list removes both the count and the items section, which the file check for
    // "main_recent" confirms.
    store.WriteStringList(u"recent", TStringList{});
    store.Reload();
    EXPECT_FALSE(store.ValueStored(u"recent"));
    EXPECT_EQ(ReadFileBytes(ToUtf8(Path("Tallowby.ini"))).find("main_recent"), std::string::npos);

    // A damaged count neither hangs nor allocates without end; missing items read as empty.
    store.WriteInteger(u"huge", 2000000000);
    store.ReadStringList(u"huge", got);
    // A stored count of two billion is capped at MaxListItems, and items that are not in the file
    // read as empty strings.
    EXPECT_EQ(got.Count(), TStorage::MaxListItems);
    EXPECT_EQ(got[0], u"");
}

TEST_F(StorageTest, FileLocationPrefersTheDirectFileElseTheVendorFolder)
{
    const String base = FromUtf8(Folder().string());
    // Nothing there: the vendor folder is made and the file goes into it.
    EXPECT_EQ(LocateStorageFile(base, u"Tallowby"), base + u"/Halvorn/Tallowby.ini");
    EXPECT_TRUE(fs::is_directory(Folder() / "Halvorn"));

    // A file directly in the folder wins, and no vendor folder is made for it.
    QTemporaryDir other;
    const String otherBase = FromUtf8(other.path().toStdString());
    WriteBytes(other.path().toStdString() + "/Tallowby.ini", "[main]\nk=direct\n");
    // A base path ending in "/" still gives a single separator before the file name.
    EXPECT_EQ(LocateStorageFile(otherBase + u"/", u"Tallowby"), otherBase + u"/Tallowby.ini");
    EXPECT_FALSE(fs::exists(other.path().toStdString() + "/Halvorn"));
}

TEST_F(StorageTest, InitStorageUsesTheXdgConfigFolder)
{
    // The process-wide store, under a configuration folder of this test's own.
    qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
    InitStorage(u"Tallowby");
    const fs::path expected = Folder() / "Halvorn" / "Tallowby.ini";
    EXPECT_EQ(Storage().FileName(), FromUtf8(expected.string()));
    EXPECT_EQ(ReadFileBytes(expected), "\xEF\xBB\xBF");
    Storage().WriteString(u"pdflib", u"PDFium");
    // Releasing writes the store out and detaches it, after which reads give defaults again.
    Storage().ReleaseIni();
    EXPECT_EQ(ReadFileBytes(expected), "\xEF\xBB\xBF[main]\npdflib=PDFium\n");
    EXPECT_EQ(Storage().ReadString(u"pdflib", u"def"), u"def"); // released: defaults
}

TEST_F(StorageTest, UnwritableSettingsNeverStopTheProgram)
{
    // A regular file where the folder should be: nothing can be created under it, not even
    // by root.
    WriteBytes(Folder() / "blocker", "x");
    const String base = FromUtf8((Folder() / "blocker").string());
    TStorage store;
    store.AssignFile(LocateStorageFile(base, u"Tallowby"));
    // The file cannot be created under a regular file, so Flush reports false instead of throwing.
    EXPECT_FALSE(store.Flush());
    store.WriteString(u"loadpath", u"/tmp/a.pdf"); // no exception
    store.WriteBoolean(u"Maximized", true);
    // What was written stays readable for the rest of the run.
    EXPECT_EQ(store.ReadString(u"loadpath", u""), u"/tmp/a.pdf");
    EXPECT_EQ(store.ReadInteger(u"formwidth", 7), 7);
    store.ReleaseIni();
}

TEST_F(StorageTest, AFailedFlushKeepsThePreviousSettingsFile)
{
    const String name = Path("Tallowby.ini");
    TStorage store;
    store.AssignFile(name);
    store.WriteString(u"pdflib", u"PDFium");
    const std::string before = ReadFileBytes(ToUtf8(name));
    // With the fault set, every save fails, and the file on disk must keep its previous contents.
    SetSaveFaultForTesting([](const String&) { return true; });
    store.WriteString(u"pdflib", u"Brisfen");
    EXPECT_EQ(ReadFileBytes(ToUtf8(name)), before);
    SetSaveFaultForTesting({});
    // Once the fault is cleared, Flush writes the pending "Brisfen" that the failed save did not
    // store.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(TMemIniFile(name).ReadString(u"main", u"pdflib", u""), u"Brisfen");
}

} // namespace

int main(int argc, char** argv)
{
    // Only a core application is created; no test in this file shows a widget.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
