#pragma once
// Every bound the PDF library puts on work driven by file data, in one place. A file that
// reaches a bound is damaged or hostile: the reader then keeps what it has read so far (or
// answers as for unreadable data) instead of exhausting the stack, the memory or the time.
// Each number says why it is that number; the reader's tests hold each bound to its promise.

#include <cstddef>
#include <cstdint>

namespace ReaderLimits {

// Arrays and dictionaries inside each other. Real files nest a handful of levels (a page's
// resources seldom go past 6); each level costs one parser frame of well under 1 KiB, so 256
// levels stay far inside the smallest thread stack (512 KiB) even under AddressSanitizer.
inline constexpr int MaxNesting = 256;

// Decoded size of one stream, after every filter. Statement pages decode to a few hundred
// KiB; scanned pages with images to tens of MiB. 256 MiB stops a Flate, LZW or run-length
// bomb (1000:1 and more) long before the machine runs out of memory.
inline constexpr std::size_t MaxDecodedStream = std::size_t{256} << 20;

// Bytes of one predictor row. A row of 16 MiB is an image 4 million RGBA pixels wide, far
// past any real scan; larger /Columns values are damage and would allocate before decoding.
inline constexpr std::int64_t MaxPredictorRow = std::int64_t{16} << 20;

// Filters in one /Filter array. Real files chain at most three or four; a long chain of
// expanding filters would otherwise repeat the decoded-size bound once per filter.
inline constexpr int MaxFilterChain = 16;

// Offset of the "%PDF-" header: files carry up to a kilobyte of something else before it (a
// mail or web server's own header, a printer's job line), and readers look that far; a header
// further in is no header. The bytes read for it include the version after it.
inline constexpr std::int64_t MaxHeaderOffset = 1024;

// Bytes at the end of the file searched for its last "%%EOF", and before that for the
// "startxref" naming its cross-reference data. Writers end the file with them; some append
// a little after (a mail gateway's signature, a copy of the file as text: the corpus's
// furthest "%%EOF" stands 48 KB from the end), and readers that look at all look at the last
// kilobyte. A file without them in its last MiB is no file this reader can open, and a file
// of hundreds of MiB of zeros is refused after this look instead of a read of all of it.
inline constexpr std::int64_t MaxTrailerSearch = std::int64_t{1} << 20;

// Largest object number a file may use. Writers number objects densely from 1, and the
// format's own tables stop at 8,388,607 (the largest object number ISO 32000 allows readers to
// expect); a larger number is damage and would size the entry table to gigabytes.
inline constexpr std::int64_t MaxObjectNumber = 8388607;

// An object number must also be one the file's size can hold: every object takes at least a
// byte, so a number above the file's size in bytes is damage too. Tiny hand-made files get
// this floor, which costs at most a few hundred KiB of entry table.
inline constexpr std::int64_t MinObjectNumberRoom = 4096;

// Object lookups inside one another: a stream's /Length given by reference, an object inside
// an object stream whose own /Length is a reference, and so on. Real files go 3 or 4 deep;
// a chain of thousands of such objects would otherwise exhaust the stack, and a lookup that
// reaches itself would never end.
inline constexpr int MaxLookupDepth = 32;

// Levels of the page tree a page lookup descends, and /Parent links followed for a page's
// inherited values. Writers build trees a few levels deep (six levels of ten kids hold a
// million pages), and some chain one node per page range, a few hundred deep; a chain of
// thousands of nodes would make every lookup of every page walk all of it.
inline constexpr int MaxPageTreeDepth = 1024;

// ---- Page content (text extraction) ----------------------------------------------------------

// Decoded content bytes interpreted for one page: its own content streams and everything its
// forms and annotation appearances add. Statement pages hold well under 1 MiB of content and
// dense vector drawings a few tens of MiB; past 64 MiB a page is a bomb, and what was read
// up to the bound is kept.
inline constexpr std::size_t MaxPageContentBytes = std::size_t{64} << 20;

// Graphics states saved by q and not yet restored. Generators nest q a dozen levels deep,
// and a few that never close q around repeated pieces reach a few hundred; each saved state
// costs a few hundred bytes, so a q bomb of millions must not keep them all. A q past the
// bound saves nothing and its Q restores nothing.
inline constexpr int MaxSavedStates = 1024;

// Operands waiting on the stack of one content stream. Operators take at most six, and the
// longest array (a TJ of a justified line with a kerning number between every glyph) holds
// a few thousand items; a stream of millions of stray numbers must not pile them all up.
// When the stack is full its older half is dropped: operators read from the top.
inline constexpr int MaxOperands = 65536;

// Bytes one content stream's tokenizer may look through for the ends of strings and
// dictionaries that turn out not to close. Each such one costs only its opening byte and the
// rest is read on, but a stream of a million unclosed "(" would be scanned to its end a
// million times; past this bound (as much as the largest page content) an unclosed one runs to
// the end of the content instead.
inline constexpr std::int64_t MaxUnclosedScanBytes = std::int64_t{64} << 20;

// Block comparisons the text funnel makes for one page. Each run is compared with the
// blocks before it, so a page of n runs costs about n x n / 2; a text-heavy page (6000
// runs, 3000 blocks) costs some tens of millions. Past this bound a page is hostile, and its
// further runs are dropped rather than let the search grow quadratically for minutes; the page
// is said to be read in part.
inline constexpr std::int64_t MaxFunnelComparisons = 100'000'000;

// UTF-16 units one text block of the funnel holds; a run that would take a block past it
// opens a new one. A printed line has some hundreds; a single text object of a million
// strings on one line would otherwise make one block of millions of units, copied again
// and again as it grows.
inline constexpr std::size_t MaxBlockUnits = 4096;

// Terms of one optional-content visibility expression (/VE) evaluated. Real expressions
// combine a few groups; an expression whose arrays name one another many times over would
// otherwise be walked once per path through them.
inline constexpr int MaxVisibilityTerms = 4096;

// Optional-content groups the document's default configuration lists (/OCProperties /OCGs,
// /ON and /OFF) that are read: files have tens of layers.
inline constexpr int MaxOptionalContentGroups = 65536;

// Form XObjects and annotation appearances inside one another. Generators nest forms two
// or three deep (a page template, a logo inside it); every level is one more interpreter on
// the stack, so a deep chain of distinct forms stops here instead of at the stack's end.
inline constexpr int MaxFormDepth = 32;

// Form XObjects and annotation appearances interpreted for one page, all levels together.
// Pages invoke a handful of forms, and the most form-happy generators (one form per text
// line or per table cell) a few thousand. Ten levels of forms that each invoke the next ten
// times would mean ten billion interpretations within the depth bound: past this many, further
// forms and appearances of the page are not interpreted.
inline constexpr int MaxNestedContentsPerPage = 20000;

// Bytes that trial inflation may produce for one page while it looks for the ends of
// Flate-encoded inline images (each possible end is tested by the size of what the data
// before it inflates to). Inline images are small by design (a few KiB; a logo a few
// hundred); 64 MiB, like the page's content bound, keeps a page of inflation bombs to a
// fraction of a second. Past it the ends of such images are found as for other filters.
inline constexpr std::int64_t MaxInlineImageTrialBytes = std::int64_t{64} << 20;

// ---- Whole documents (text extraction) -----------------------------------------------------

// Work the text of one document may take, in bytes of content interpreted. Every page is
// bounded on its own, but a file can repeat one costly page thousands of times (pages sharing
// one content stream or one form), which would take hours. A page's work is its decoded
// content (about 60 ns a byte), the forms and appearances it enters (about 30 us each, so 512
// bytes), and the text funnel's block comparisons and the bytes inflated in search of inline
// images' ends (a few ns each, so 16 to a byte). The heaviest corpus statement page takes
// 180,000 (132 KiB of content, 770,000 comparisons): this is room for 740 such pages, and
// hostile pages stop after 5 to 10 s. The text of the page that takes a document past it is
// kept; the pages after it are not read.
inline constexpr std::int64_t MaxDocumentTextWork = std::int64_t{1} << 27;
inline constexpr std::int64_t NestedContentWork = 512;
inline constexpr std::int64_t CheapStepsPerWork = 16;

// ---- Fonts (text extraction) ----------------------------------------------------------------

// Character codes one font program's cmap table may list, over all its subtables. A full
// Unicode BMP map has 65,536 and fonts carry two or three maps; overlapping format 4
// segments (or many subtables at one offset) could otherwise list the same codes billions of
// times.
inline constexpr std::int64_t MaxFontCmapCodes = std::int64_t{1} << 18;

// Format 4 segments and format 12 groups one font program's cmap table may make the reader
// walk, over all its subtables. A sound font has a few thousand (a group a glyph at most,
// 65,535 in a subtable); thousands of encoding records pointing at one subtable of 32,767
// segments (eight bytes each) would otherwise walk it once per record.
inline constexpr std::int64_t MaxFontCmapRanges = std::int64_t{1} << 18;

// Glyph texts one page's composite fonts without ToUnicode may read from their TrueType
// programs (cmap codes and post names, all fonts together). Such a font lists at most 65,536
// glyphs, from cmap subtables of up to MaxFontCmapCodes codes; a page of a few of them reads
// some hundred thousand. Thousands of fonts on one page naming one program of full tables
// would cost minutes and gigabytes: past the bound, the glyph ids of the page's further such
// fonts give no text from their programs. Each text read counts as a unit of document work.
inline constexpr std::int64_t MaxPageGlyphTexts = std::int64_t{1} << 21;

// INDEX entries and glyphs of Font DICT selections one CFF program may make the reader walk,
// over all its INDEXes and selections. A CID font has at most 65,535 glyphs and a few thousand
// subroutines; a program with 65,535 Top or Font DICTs each pointing at an INDEX of 65,535
// entries, or a selection whose ranges go back and forth over all glyphs, would otherwise
// cost billions.
inline constexpr std::int64_t MaxCFFIndexEntries = std::int64_t{1} << 20;

// Bytes one CFF program of ProgramBytes may make the reader copy or decode out of it, as
// INDEX entries, Private DICTs and strings named in its DICTs: twice its size and 64 KiB. A
// sound program stores each of them once, the reader reads each once and a DICT names a
// string once or twice; thousands of Top or Font DICTs pointing at one large INDEX or Private
// DICT (the Font DICTs' subroutine lists are all kept), or naming one long string again and
// again, would otherwise copy it hundreds of thousands of times.
constexpr std::int64_t MaxCFFCopyBytes(std::int64_t ProgramBytes)
{
    return 2 * ProgramBytes + (std::int64_t{64} << 10);
}

// CIDs are 16-bit: a /W range or a code beyond 65,535 names no glyph, and the CID widths of a
// font hold each CID once (the first width given wins), so a /W range of billions of CIDs
// costs at most 65,536 entries.
inline constexpr std::int64_t MaxCID = 65535;

// Analysed fonts a document keeps for its later pages, weighed roughly by the bytes their
// analysis decoded and keeps (programs, CMaps, width lists). A statement's dozen fonts weigh
// well under 1 MiB and a book's a few MiB; a file of hundreds of large fonts would otherwise
// keep them all for as long as it is open. Past the bound the next page starts afresh and the
// fonts kept so far are freed once no page uses them.
inline constexpr std::size_t MaxStoredFontBytes = std::size_t{32} << 20;

} // namespace ReaderLimits
