/*
 * Maps locale identifiers to Windows code pages and turns UTF-16 text into bytes of a chosen code
 * page through ICU. NormaliseLocaleId reduces the identifier forms the system reports to
 * lower-case "language[-script][_region]". CodePageForLocale looks that up in LocaleCodePages,
 * first exactly, then by language alone, with 1252 as the fallback. TCodePageEncoder owns one ICU
 * converter that writes "?" for unmappable characters. Its callback counts those substitutions
 * into FUnwritable, which Append resets on every call, so each returned count covers one piece of
 * text only.
 */
#include "conversion/CodePages.h"

#include <unicode/ucnv.h>

#include <string_view>

namespace {

// One row of the lookup table: a normalised identifier and its Windows code page.
struct TLocaleCodePage
{
    std::u16string_view Id;
    int CodePage;
};

// Identifiers as language, optional "-" script, and for Chinese "_" region, in lower case.
constexpr TLocaleCodePage LocaleCodePages[] = {
    {u"ar", 1256},      {u"az-cyrl", 1251},   {u"az-latn", 1254}, {u"be", 1251},
    {u"bg", 1251},      {u"cs", 1250},        {u"el", 1253},      {u"et", 1257},
    {u"fa", 1256},      {u"he", 1255},        {u"hr", 1250},      {u"hu", 1250},
    {u"ja", 932},       {u"kk", 1251},        {u"ko", 949},       {u"lt", 1257},
    {u"lv", 1257},      {u"mk", 1251},        {u"pa-arab", 1256}, {u"pl", 1250},
    {u"ro", 1250},      {u"ru", 1251},        {u"sk", 1250},      {u"sl", 1250},
    {u"sq", 1250},      {u"sr-cyrl", 1251},   {u"sr-latn", 1250}, {u"th", 874},
    {u"tr", 1254},      {u"uk", 1251},        {u"ur", 1256},      {u"uz-arab", 1256},
    {u"uz-cyrl", 1251}, {u"uz-latn", 1254},   {u"vi", 1258},      {u"zh_cn", 936},
    {u"zh_hk", 950},    {u"zh-hans_hk", 936}, {u"zh_mo", 950},    {u"zh-hans_mo", 936},
    {u"zh_sg", 936},    {u"zh_tw", 950},
};

// True only for a non-empty run of ASCII letters; used to recognise a four-letter script subtag.
bool IsAsciiLetters(const String& s)
{
    for (char16_t c : s) {
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            return false;
        }
    }
    return !s.empty();
}

// "language[-script][_region]" in lower case, from the identifier forms the system reports.
String NormaliseLocaleId(const String& localeId)
{
    // Traces: "sr_RS@latin" gives modifier "latin" and parts sr, RS, then "sr-latn_rs";
    // "zh-Hans_HK" gives "zh-hans_hk"; "ja_JP.UTF-8" gives "ja_jp".
    String id = localeId;
    String modifier;
    if (const size_t at = id.find(u'@'); at != String::npos) {
        modifier = LowerCase(id.substr(at + 1));
        id.resize(at);
    }
    if (const size_t dot = id.find(u'.'); dot != String::npos) {
        id.resize(dot); // the POSIX code set, "ja_JP.UTF-8"
    }
    std::vector<String> parts;
    String current;
    for (char16_t c : id) {
        if (c == u'_' || c == u'-') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is pushed even when empty, so parts[0] exists even for an empty identifier,
    // which yields an empty result.
    parts.push_back(current);
    String language = LowerCase(parts[0]);
    String script;
    String region;
    size_t next = 1;
    // A script is taken only from the second part, and only when it has exactly four letters.
    if (next < parts.size() && parts[next].size() == 4 && IsAsciiLetters(parts[next])) {
        script = LowerCase(parts[next++]);
    }
    // A region is the part after the language or script, with two or three characters of any kind,
    // so "419" counts; later parts are ignored.
    if (next < parts.size() && (parts[next].size() == 2 || parts[next].size() == 3)) {
        region = LowerCase(parts[next]);
    }
    // The "@latin" or "@cyrillic" modifier supplies the script only when the identifier itself
    // named none.
    if (script.empty() && (modifier == u"latin" || modifier == u"cyrillic")) {
        script = modifier == u"latin" ? u"latn" : u"cyrl";
    }
    String out = language;
    if (!script.empty()) {
        out += u"-" + script;
    }
    if (!region.empty()) {
        out += u"_" + region;
    }
    return out;
}

} // namespace

int CodePageForLocale(const String& localeId)
{
    const String id = NormaliseLocaleId(localeId);
    String key = id;
    // Chinese rows are keyed by region ("zh_tw", "zh-hans_hk"), so only for identifiers starting
    // with 'z' is the region kept in the key.
    const bool chinese = !id.empty() && id[0] == u'z';
    if (!chinese) {
        // Non-Chinese keys drop the region: "de_de" becomes "de", and "sr-latn_rs" becomes
        // "sr-latn".
        if (const size_t underscore = key.find(u'_'); underscore != String::npos) {
            key.resize(underscore);
        }
    }
    const auto find = [](const String& wanted) {
        for (const TLocaleCodePage& entry : LocaleCodePages) {
            if (wanted == entry.Id) {
                return entry.CodePage;
            }
        }
        return 0;
    };
    if (const int codePage = find(key)) {
        return codePage;
    }
    // A script matters only where the table lists it ("sr-latn", "uz-cyrl"): Polish in Latin
    // letters is Polish.
    if (const size_t hyphen = key.find(u'-'); !chinese && hyphen != String::npos) {
        // Retries without the script, so "pl-latn" finds "pl" (1250), while "sr-latn" already
        // matched its own row.
        if (const int codePage = find(key.substr(0, hyphen))) {
            return codePage;
        }
    }
    if (chinese) {
        // Traditional script reads Big5 wherever it is used; GBK would lose most of it.
        if (StartsStr(u"zh-hant", id)) {
            return 950;
        }
        // An unlisted "zh" form with no Traditional script, such as "zh" or "zh_xx", falls to 936;
        // other identifiers starting with 'z' get 1252.
        return id.size() > 1 && id[1] == u'h' ? 936 : 1252;
    }
    return 1252;
}

int OutputCodePage()
{
    return CodePageForLocale(FormatSettings().LocaleName);
}

// Exact, case-sensitive comparison with the list's display texts.
int EncodingCodePage(const String& encodingName)
{
    struct TEncoding
    {
        std::u16string_view Name;
        int CodePage;
    };
    static constexpr TEncoding Encodings[] = {
        {u"Western (ANSI)", 1252}, {u"UTF8", UTF8CodePage}, {u"Polish", 1250},
        {u"Hebrew", 1255},         {u"Japanese", 932},
    };
    for (const TEncoding& encoding : Encodings) {
        if (encodingName == encoding.Name) {
            return encoding.CodePage;
        }
    }
    return 0;
}

namespace {

// ICU's substitution, counting each character it stands in for.
void CountingSubstitute(const void* context, UConverterFromUnicodeArgs* args,
                        const UChar* codeUnits, int32_t length, UChar32 codePoint,
                        UConverterCallbackReason reason, UErrorCode* status)
{
    // Only these reasons count as a lost character; other calls still pass to ICU's substitute
    // callback, uncounted.
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        // context is the encoder's FUnwritable, registered in the constructor.
        ++*static_cast<size_t*>(const_cast<void*>(context));
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, status);
}

} // namespace

TCodePageEncoder::TCodePageEncoder(int codePage) : FCodePage(codePage)
{
    // ICU names the Windows pages as "windows-<n>", for example "windows-1250"; the UTF-8 code
    // page is asked for by name.
    const std::string name =
        codePage == UTF8CodePage ? std::string("UTF-8") : "windows-" + std::to_string(codePage);
    UErrorCode status = U_ZERO_ERROR;
    FConverter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status) || FConverter == nullptr) {
        // A throwing constructor never runs the destructor, so the converter is closed here before
        // throwing.
        ucnv_close(FConverter);
        throw Exception(u"No converter for code page " + IntToStr(codePage));
    }
    // ICU calls do nothing when handed a status that already holds a failure, so the status is
    // cleared before each setup call.
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(FConverter, "?", 1, &status);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(FConverter, CountingSubstitute, &FUnwritable, nullptr, nullptr, &status);
}

TCodePageEncoder::~TCodePageEncoder()
{
    ucnv_close(FConverter);
}

size_t TCodePageEncoder::Append(const String& text, std::string& out)
{
    // The count is per call, so a caller summing Append results learns the loss per piece and in
    // total.
    FUnwritable = 0;
    // Streamed in pieces, so no length has to fit ICU's 32-bit counts.
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const UChar* const sourceEnd = source + text.size();
    char buffer[16384];
    for (;;) {
        char* target = buffer;
        UErrorCode status = U_ZERO_ERROR;
        // Flush is set on every call, so each text is converted as a whole unit and no partial
        // character is held over into the next Append.
        ucnv_fromUnicode(FConverter, &target, buffer + sizeof buffer, &source, sourceEnd, nullptr,
                         true, &status);
        out.append(buffer, static_cast<size_t>(target - buffer));
        // A full buffer is not an error: its bytes are already appended, and the loop continues
        // from where the source pointer stopped.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            continue;
        }
        if (U_FAILURE(status)) {
            // Resetting the converter keeps a failed conversion from leaving state behind for the
            // next Append.
            ucnv_reset(FConverter);
            throw Exception(u"Cannot convert text to code page " + IntToStr(FCodePage));
        }
        return FUnwritable;
    }
}

std::string EncodeToCodePage(const String& text, int codePage)
{
    std::string out;
    // A temporary encoder per call; an unknown code page throws from its constructor before any
    // output is made.
    TCodePageEncoder(codePage).Append(text, out);
    return out;
}
