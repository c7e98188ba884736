#!/usr/bin/env python3
"""Builds the constant data of PDF text extraction from Debian packages' public files.

Writes
  pdf/text/data/TextData.bin     zlib-compressed resources, embedded into the program
  pdf/text/data/SOURCES.md       the packages and versions read, and what each resource holds
  pdf/text/TextDataTables.cpp    small tables compiled into the program

Sources (run on a machine with these packages installed; nothing is downloaded):
  poppler-data               the Adobe CMap files (BSD licence; its GPL cidToUnicode files are
                             never read): the 165 predefined CMaps, and the Adobe-*-UCS2 CMaps
                             that give the CID-to-Unicode tables
  texlive-base               glyphlist.txt, the Adobe Glyph List
  texlive-fonts-recommended  Adobe's AFM files of the standard 14 fonts

Every count the data must have is checked; a difference stops the run with an error, so a
changed package cannot slip different data into the program unnoticed.

Usage: tools/generate_text_data.py [REPOSITORY_ROOT]
"""

import codecs
import hashlib
import os
import re
import struct
import subprocess
import sys
import zlib

CMAP_ROOT = "/usr/share/poppler/cMap"
GLYPH_LIST = "/usr/share/texlive/texmf-dist/fonts/map/glyphlist/glyphlist.txt"
AFM_ROOT = "/usr/share/texlive/texmf-dist/fonts/afm/adobe"
PACKAGES = ["poppler-data", "texlive-base", "texlive-fonts-recommended"]

# Resource numbers.
CMAP_FIRST = 11001
CID_TO_UNICODE = {932: "Adobe-Japan1", 936: "Adobe-GB1", 949: "Adobe-Korea1", 950: "Adobe-CNS1"}
GLYPH_NAME_TABLE = 15902
CJK_WIDTHS_FIRST = 15904

PREDEFINED_CMAPS = """78-EUC-H 78-EUC-V 78-H 78-RKSJ-H 78-RKSJ-V 78-V 78ms-RKSJ-H 78ms-RKSJ-V
83pv-RKSJ-H 90ms-RKSJ-H 90ms-RKSJ-V 90msp-RKSJ-H 90msp-RKSJ-V 90pv-RKSJ-H 90pv-RKSJ-V Add-H
Add-RKSJ-H Add-RKSJ-V Add-V Adobe-CNS1-0 Adobe-CNS1-1 Adobe-CNS1-2 Adobe-CNS1-3 Adobe-CNS1-4
Adobe-CNS1-5 Adobe-CNS1-6 Adobe-GB1-0 Adobe-GB1-1 Adobe-GB1-2 Adobe-GB1-3 Adobe-GB1-4
Adobe-GB1-5 Adobe-Japan1-0 Adobe-Japan1-1 Adobe-Japan1-2 Adobe-Japan1-3 Adobe-Japan1-4
Adobe-Japan1-5 Adobe-Japan1-6 Adobe-Korea1-0 Adobe-Korea1-1 Adobe-Korea1-2 B5-H B5-V B5pc-H
B5pc-V CNS-EUC-H CNS-EUC-V CNS1-H CNS1-V CNS2-H CNS2-V ETen-B5-H ETen-B5-V ETenms-B5-H
ETenms-B5-V ETHK-B5-H ETHK-B5-V EUC-H EUC-V Ext-H Ext-RKSJ-H Ext-RKSJ-V Ext-V GB-EUC-H GB-EUC-V
GB-H GB-V GBK-EUC-H GBK-EUC-V GBK2K-H GBK2K-V GBKp-EUC-H GBKp-EUC-V GBpc-EUC-H GBpc-EUC-V
GBT-EUC-H GBT-EUC-V GBT-H GBT-V GBTpc-EUC-H GBTpc-EUC-V H Hankaku Hiragana HKdla-B5-H HKdla-B5-V
HKdlb-B5-H HKdlb-B5-V HKgccs-B5-H HKgccs-B5-V HKm314-B5-H HKm314-B5-V HKm471-B5-H HKm471-B5-V
HKscs-B5-H HKscs-B5-V Identity-H Identity-V Katakana KSC-EUC-H KSC-EUC-V KSC-H KSC-Johab-H
KSC-Johab-V KSC-V KSCms-UHC-H KSCms-UHC-HW-H KSCms-UHC-HW-V KSCms-UHC-V KSCpc-EUC-H KSCpc-EUC-V
NWP-H NWP-V RKSJ-H RKSJ-V Roman UniCNS-UCS2-H UniCNS-UCS2-V UniCNS-UTF16-H UniCNS-UTF16-V
UniCNS-UTF32-H UniCNS-UTF32-V UniCNS-UTF8-H UniCNS-UTF8-V UniGB-UCS2-H UniGB-UCS2-V
UniGB-UTF16-H UniGB-UTF16-V UniGB-UTF32-H UniGB-UTF8-H UniGB-UTF8-V UniJIS-UCS2-H
UniJIS-UCS2-HW-H UniJIS-UCS2-HW-V UniJIS-UCS2-V UniJIS-UTF16-H UniJIS-UTF16-V UniJIS-UTF32-H
UniJIS-UTF32-V UniJIS-UTF8-H UniJIS-UTF8-V UniJIS2004-UTF16-H UniJIS2004-UTF16-V
UniJIS2004-UTF32-H UniJIS2004-UTF32-V UniJIS2004-UTF8-H UniJIS2004-UTF8-V UniJISPro-UCS2-HW-V
UniJISPro-UCS2-V UniJISPro-UTF8-V UniJISX0213-UTF32-H UniJISX0213-UTF32-V
UniJISX02132004-UTF32-H UniJISX02132004-UTF32-V UniKS-UCS2-H UniKS-UCS2-V UniKS-UTF16-H
UniKS-UTF16-V UniKS-UTF32-H UniKS-UTF32-V UniKS-UTF8-H UniKS-UTF8-V V WP-Symbol""".split()

# CID-to-Unicode table sizes: the CIDs of each collection at the supplement the predefined
# CMaps reach (Adobe-GB1's table is carried at its full historical length, the CIDs beyond
# the collection left 0).
CID_TABLE_SIZES = {"Adobe-Japan1": 23058, "Adobe-GB1": 65534, "Adobe-Korea1": 18352,
                   "Adobe-CNS1": 19088}
CID_COLLECTION_SIZES = {"Adobe-Japan1": 23058, "Adobe-GB1": 30284, "Adobe-Korea1": 18352,
                        "Adobe-CNS1": 19088}

STANDARD_LATIN = """A AE Aacute Acircumflex Adieresis Agrave Aring Atilde B C Ccedilla D E Eacute
Ecircumflex Edieresis Egrave Eth Euro F G H I Iacute Icircumflex Idieresis Igrave J K L Lslash M N
Ntilde O OE Oacute Ocircumflex Odieresis Ograve Oslash Otilde P Q R S Scaron T Thorn U Uacute
Ucircumflex Udieresis Ugrave V W X Y Yacute Ydieresis Z Zcaron a aacute acircumflex acute
adieresis ae agrave ampersand aring asciicircum asciitilde asterisk at atilde b backslash bar
braceleft braceright bracketleft bracketright breve brokenbar bullet c caron ccedilla cedilla cent
circumflex colon comma copyright currency d dagger daggerdbl degree dieresis divide dollar
dotaccent dotlessi e eacute ecircumflex edieresis egrave eight ellipsis emdash endash equal eth
exclam exclamdown f fi five fl florin four fraction g germandbls grave greater guillemotleft
guillemotright guilsinglleft guilsinglright h hungarumlaut hyphen i iacute icircumflex idieresis
igrave j k l less logicalnot lslash m macron minus mu multiply n nine ntilde numbersign o oacute
ocircumflex odieresis oe ogonek ograve one onehalf onequarter onesuperior ordfeminine ordmasculine
oslash otilde p paragraph parenleft parenright percent period periodcentered perthousand plus
plusminus q question questiondown quotedbl quotedblbase quotedblleft quotedblright quoteleft
quoteright quotesinglbase quotesingle r registered ring s scaron section semicolon seven six
slash space sterling t thorn three threequarters threesuperior tilde trademark two twosuperior u
uacute ucircumflex udieresis ugrave underscore v w x y yacute ydieresis yen z zcaron zero""".split()

SYMBOL_ORDER = """Alpha Beta Chi Delta Epsilon Eta Euro Gamma Ifraktur Iota Kappa Lambda Mu Nu
Omega Omicron Phi Pi Psi Rfraktur Rho Sigma Tau Theta Upsilon Upsilon1 Xi Zeta aleph alpha
ampersand angle angleleft angleright approxequal arrowboth arrowdblboth arrowdbldown arrowdblleft
arrowdblright arrowdblup arrowdown arrowhorizex arrowleft arrowright arrowup arrowvertex
asteriskmath bar beta braceleft braceright bracelefttp braceleftmid braceleftbt bracerighttp
bracerightmid bracerightbt braceex bracketleft bracketright bracketlefttp bracketleftex
bracketleftbt bracketrighttp bracketrightex bracketrightbt bullet carriagereturn chi
circlemultiply circleplus club colon comma congruent copyrightsans copyrightserif degree delta
diamond divide dotmath eight element ellipsis emptyset epsilon equal equivalence eta exclam
existential five florin four fraction gamma gradient greater greaterequal heart infinity integral
integraltp integralex integralbt intersection iota kappa lambda less lessequal logicaland
logicalnot logicalor lozenge minus minute mu multiply nine notelement notequal notsubset nu
numbersign omega omega1 omicron one parenleft parenright parenlefttp parenleftex parenleftbt
parenrighttp parenrightex parenrightbt partialdiff percent period perpendicular phi phi1 pi plus
plusminus product propersubset propersuperset proportional psi question radical radicalex
reflexsubset reflexsuperset registersans registerserif rho second semicolon seven sigma sigma1
similar six slash space spade suchthat summation tau therefore theta theta1 three trademarksans
trademarkserif two underscore union universal upsilon weierstrass xi zero zeta""".split()

# MacExpertEncoding (ISO 32000-1, Annex D.4), by code from 0x20; "" marks an unused code.
MAC_EXPERT = """space exclamsmall Hungarumlautsmall centoldstyle dollaroldstyle dollarsuperior
ampersandsmall Acutesmall parenleftsuperior parenrightsuperior twodotenleader onedotenleader comma
hyphen period fraction zerooldstyle oneoldstyle twooldstyle threeoldstyle fouroldstyle
fiveoldstyle sixoldstyle sevenoldstyle eightoldstyle nineoldstyle colon semicolon -
threequartersemdash - questionsmall - - - - Ethsmall - - onequarter onehalf threequarters
oneeighth threeeighths fiveeighths seveneighths onethird twothirds - - - - - - ff fi fl ffi ffl
parenleftinferior - parenrightinferior Circumflexsmall hypheninferior Gravesmall Asmall Bsmall
Csmall Dsmall Esmall Fsmall Gsmall Hsmall Ismall Jsmall Ksmall Lsmall Msmall Nsmall Osmall Psmall
Qsmall Rsmall Ssmall Tsmall Usmall Vsmall Wsmall Xsmall Ysmall Zsmall colonmonetary onefitted
rupiah Tildesmall - - asuperior centsuperior - - - - Aacutesmall Agravesmall Acircumflexsmall
Adieresissmall Atildesmall Aringsmall Ccedillasmall Eacutesmall Egravesmall Ecircumflexsmall
Edieresissmall Iacutesmall Igravesmall Icircumflexsmall Idieresissmall Ntildesmall Oacutesmall
Ogravesmall Ocircumflexsmall Odieresissmall Otildesmall Uacutesmall Ugravesmall Ucircumflexsmall
Udieresissmall - eightsuperior fourinferior threeinferior sixinferior eightinferior seveninferior
Scaronsmall - centinferior twoinferior - Dieresissmall - Caronsmall osuperior fiveinferior -
commainferior periodinferior Yacutesmall - dollarinferior - - Thornsmall - nineinferior
zeroinferior Zcaronsmall AEsmall Oslashsmall questiondownsmall oneinferior Lslashsmall - - - - - -
Cedillasmall - - - - - OEsmall figuredash hyphensuperior - - - - exclamdownsmall - Ydieresissmall
- onesuperior twosuperior threesuperior foursuperior fivesuperior sixsuperior sevensuperior
ninesuperior zerosuperior - esuperior rsuperior tsuperior - - isuperior ssuperior dsuperior - - -
- - lsuperior Ogoneksmall Brevesmall Macronsmall bsuperior nsuperior msuperior commasuperior
periodsuperior Dotaccentsmall Ringsmall - - - -""".split()

# The standard 14 fonts in font-number order, with their AFM files.
STANDARD_FONTS = [
    ("Courier", "courier/pcrr8a"), ("Courier-Bold", "courier/pcrb8a"),
    ("Courier-BoldOblique", "courier/pcrbo8a"), ("Courier-Oblique", "courier/pcrro8a"),
    ("Helvetica", "helvetic/phvr8a"), ("Helvetica-Bold", "helvetic/phvb8a"),
    ("Helvetica-BoldOblique", "helvetic/phvbo8a"), ("Helvetica-Oblique", "helvetic/phvro8a"),
    ("Times-Roman", "times/ptmr8a"), ("Times-Bold", "times/ptmb8a"),
    ("Times-Italic", "times/ptmri8a"), ("Times-BoldItalic", "times/ptmbi8a"),
    ("Symbol", "symbol/psyr"), ("ZapfDingbats", "zapfding/pzdr"),
]
# Bounding box, ascender and descender of each standard font as the program uses them. The
# AFM files must agree for fonts 1 to 13 (the Symbol AFM has no ascender or descender); the
# ZapfDingbats row repeats the Symbol row by design.
STANDARD_METRICS = [
    (-28, -250, 628, 805, 629, -157), (-113, -250, 749, 801, 626, -142),
    (-56, -250, 868, 801, 626, -142), (-28, -250, 742, 805, 629, -157),
    (-166, -225, 1000, 931, 718, -207), (-170, -228, 1003, 962, 718, -207),
    (-174, -228, 1114, 962, 718, -207), (-170, -225, 1116, 931, 718, -207),
    (-168, -218, 1000, 898, 683, -217), (-168, -218, 1000, 935, 676, -205),
    (-169, -217, 1010, 883, 683, -205), (-200, -218, 996, 921, 699, -205),
    (-180, -293, 1090, 1010, 699, -205), (-180, -293, 1090, 1010, 699, -205),
]
# The old AFM files predate the Euro: its widths in the standard fonts.
EURO_WIDTHS = [600] * 4 + [556] * 4 + [500] * 4
SYMBOL_EURO_WIDTH = 750
# ZapfDingbats codes 128 to 141: bracket ornaments that the AFM lists without a code.
DINGBATS_EXTRA = ["a89", "a90", "a93", "a94", "a91", "a92", "a205", "a85", "a206", "a86", "a87",
                  "a88", "a95", "a96"]
DINGBATS_EXTRA_WIDTHS = [390, 390, 317, 317, 276, 276, 509, 509, 410, 410, 234, 234, 334, 334]

# CFF standard strings 0 to 228 (the ISO-Adobe character set).
CFF_STANDARD_STRINGS = """.notdef space exclam quotedbl numbersign dollar percent ampersand
quoteright parenleft parenright asterisk plus comma hyphen period slash zero one two three four
five six seven eight nine colon semicolon less equal greater question at A B C D E F G H I J K L M
N O P Q R S T U V W X Y Z bracketleft backslash bracketright asciicircum underscore quoteleft a b c
d e f g h i j k l m n o p q r s t u v w x y z braceleft bar braceright asciitilde exclamdown cent
sterling fraction yen florin section currency quotesingle quotedblleft guillemotleft
guilsinglleft guilsinglright fi fl endash dagger daggerdbl periodcentered paragraph bullet
quotesinglbase quotedblbase quotedblright guillemotright ellipsis perthousand questiondown grave
acute circumflex tilde macron breve dotaccent dieresis ring cedilla hungarumlaut ogonek caron
emdash AE ordfeminine Lslash Oslash OE ordmasculine ae dotlessi lslash oslash oe germandbls
onesuperior logicalnot mu trademark Eth onehalf plusminus Thorn onequarter divide brokenbar degree
thorn threequarters twosuperior registered minus eth multiply threesuperior copyright Aacute
Acircumflex Adieresis Agrave Aring Atilde Ccedilla Eacute Ecircumflex Edieresis Egrave Iacute
Icircumflex Idieresis Igrave Ntilde Oacute Ocircumflex Odieresis Ograve Otilde Scaron Uacute
Ucircumflex Udieresis Ugrave Yacute Ydieresis Zcaron aacute acircumflex adieresis agrave aring
atilde ccedilla eacute ecircumflex edieresis egrave iacute icircumflex idieresis igrave ntilde
oacute ocircumflex odieresis ograve otilde scaron uacute ucircumflex udieresis ugrave yacute
ydieresis zcaron""".split()
ISO_ADOBE_WITHOUT_VALUE = set("""fraction guillemotleft fi fl breve dotaccent ring hungarumlaut
ogonek caron Lslash dotlessi lslash minus""".split())
ISO_ADOBE_EXTRA = {253: 0x20AC, 330: 0x00AD, 354: 0x0020}

# PDFDocEncoding to Unicode (ISO 32000-1, Table D.2; U+FFFD where it defines nothing).
PDFDOC_SPECIAL = {22: 0x0017, 127: 0xFFFD, 159: 0xFFFD, 160: 0x20AC, 173: 0xFFFD}
PDFDOC_24 = [0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC]
PDFDOC_128 = [0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A,
              0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01,
              0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161,
              0x017E]


def fail(message):
    sys.exit("generate_text_data: " + message)


def check(condition, message):
    if not condition:
        fail(message)


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          capture_output=True, text=True).stdout


def find_cmap(name):
    if os.path.isfile(os.path.join(CMAP_ROOT, name)):
        return os.path.join(CMAP_ROOT, name)
    for collection in sorted(os.listdir(CMAP_ROOT)):
        path = os.path.join(CMAP_ROOT, collection, name)
        if os.path.isfile(path):
            return path
    fail("CMap %s not found under %s" % (name, CMAP_ROOT))


def read_glyph_list():
    names = []
    values = {}
    with open(GLYPH_LIST, encoding="ascii") as source:
        for line in source:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, codes = line.split(";")
            check(name not in values, "glyph name %s listed twice" % name)
            # A name mapped to a sequence keeps its first value.
            values[name] = int(codes.split()[0], 16)
            names.append(name)
    check(len(names) == 4281, "glyph list has %d names, expected 4,281" % len(names))
    return names, values


def glyph_name_table(names, values):
    entries = sorted(names, key=lambda n: n.encode("ascii"))
    body = bytearray()
    first = {}
    for name in entries:
        raw = name.encode("ascii")
        check(len(raw) < 256, "glyph name %s too long" % name)
        if raw[0] not in first:
            first[raw[0]] = len(body)
        body += bytes([len(raw)]) + raw + struct.pack("<H", values[name])
    index = bytearray()
    for ch in range(ord("A"), ord("z") + 1):
        # A character that begins no name points at the next one that does.
        following = [first[c] for c in range(ch, ord("z") + 1) if c in first]
        check(following, "no glyph name from %c on" % ch)
        index += struct.pack("<I", 174 + following[0] + 1)[:3]
    table = bytes(index + body)
    check(len(table) == 62992, "glyph-name table is %d bytes, expected 62,992" % len(table))
    return table


def read_afm(stem):
    glyphs = {}
    header = {}
    with open(os.path.join(AFM_ROOT, stem + ".afm"), encoding="latin-1") as source:
        in_metrics = False
        for line in source:
            line = line.strip()
            if line.startswith("StartCharMetrics"):
                in_metrics = True
            elif line.startswith("EndCharMetrics"):
                in_metrics = False
            elif in_metrics:
                fields = dict(f.strip().split(" ", 1) for f in line.split(";") if f.strip())
                glyphs[fields["N"]] = (int(fields["C"]), int(fields["WX"]))
            elif " " in line:
                key, value = line.split(" ", 1)
                header[key] = value
    return header, glyphs


def parse_bf_entries(text):
    """The mappings of a CID-to-Unicode CMap: (first CID, last CID, destination digits)."""
    result = []
    for block in re.findall(r"beginbfrange(.*?)endbfrange", text, re.S):
        entries = re.findall(r"<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>\s*(<[0-9a-fA-F]+>|\[)", block)
        check(all(dest != "[" for _, _, dest in entries), "bfrange with an array")
        result += [(int(lo, 16), int(hi, 16), dest[1:-1]) for lo, hi, dest in entries]
    for block in re.findall(r"beginbfchar(.*?)endbfchar", text, re.S):
        for code, dest in re.findall(r"<([0-9a-fA-F]+)>\s*<([0-9a-fA-F]+)>", block):
            result.append((int(code, 16), int(code, 16), dest))
    return result


def cid_to_unicode(collection):
    """CID to UTF-16 unit from the collection's Adobe UCS2 CMap."""
    path = os.path.join(CMAP_ROOT, collection, collection + "-UCS2")
    with open(path, encoding="latin-1") as source:
        text = source.read()
    size = CID_TABLE_SIZES[collection]
    table = [0] * size
    for first, last, digits in parse_bf_entries(text):
        # A destination of more than four digits is a character beyond the Basic
        # Multilingual Plane or a sequence: no single unit.
        if len(digits) > 4:
            continue
        for cid in range(first, min(last, CID_COLLECTION_SIZES[collection] - 1) + 1):
            table[cid] = int(digits, 16) + cid - first
    table[0] = 0xFFFD
    check(table[1] == 0x0020, "%s: CID 1 is U+%04X, expected U+0020" % (collection, table[1]))
    mapped = sum(1 for v in table if v)
    return struct.pack("<%dH" % size, *table), mapped


def cjk_width_table(latin_unicode, helvetica):
    """HeiseiKakuGo-W5: a proportional Latin face by Unicode value; half-width forms 500."""
    widths = {}
    for name, unicode in latin_unicode.items():
        if unicode and name in helvetica:
            widths[unicode] = helvetica[name][1]
    for key in range(0xFF61, 0xFF61 + 64):
        widths[key] = 500
    blocks = bytearray()
    for high in (0x00, 0x01, 0x03, 0x20, 0xFB, 0xFF):
        blocks.append(high)
        for low in range(256):
            blocks += struct.pack(">H", widths.get(high * 256 + low, 0))
    check(len(blocks) == 3078, "CJK width table is %d bytes" % len(blocks))
    check(widths[0x20] == 278 and widths[0x21] == 278 and widths[0x22] == 355,
          "CJK width table: Latin widths differ")
    return bytes(blocks)


def c_string(name):
    return '"' + name + '"'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    resources = {}
    notes = []

    # Predefined CMaps, carried unchanged.
    check(len(PREDEFINED_CMAPS) == 165 and len(set(PREDEFINED_CMAPS)) == 165,
          "predefined CMap list must hold 165 distinct names")
    counts = {"begincidrange": 0, "begincidchar": 0, "beginnotdef": 0, "usecmap": 0}
    raw_total = 0
    for place, name in enumerate(PREDEFINED_CMAPS, 1):
        with open(find_cmap(name), "rb") as source:
            data = source.read()
        raw_total += len(data)
        check(b"/CMapType 1 def" in data, "%s does not declare CMapType 1" % name)
        for key in counts:
            counts[key] += key.encode() in data
        resources[CMAP_FIRST - 1 + place] = data
    expected = {"begincidrange": 163, "begincidchar": 37, "beginnotdef": 56, "usecmap": 70}
    check(counts == expected, "CMap section counts %s, expected %s" % (counts, expected))
    notes.append("- %d-%d: the 165 predefined CMaps, unchanged (%d bytes); %d with cidrange, "
                 "%d with cidchar, %d with notdef, %d with usecmap sections"
                 % (CMAP_FIRST, CMAP_FIRST + 164, raw_total, counts["begincidrange"],
                    counts["begincidchar"], counts["beginnotdef"], counts["usecmap"]))

    # CID-to-Unicode tables.
    for code_page, collection in sorted(CID_TO_UNICODE.items()):
        data, mapped = cid_to_unicode(collection)
        resources[11000 + code_page] = data
        notes.append("- %d: CID to UTF-16 of %s (%d entries, %d with a unit), from %s-UCS2"
                     % (11000 + code_page, collection, len(data) // 2, mapped, collection))

    # Glyph names.
    glyph_names, glyph_values = read_glyph_list()
    resources[GLYPH_NAME_TABLE] = glyph_name_table(glyph_names, glyph_values)
    notes.append("- %d: glyph-name table, %d names of glyphlist.txt" % (GLYPH_NAME_TABLE,
                                                                       len(glyph_names)))

    # Standard fonts.
    afm = [read_afm(stem) for _, stem in STANDARD_FONTS]
    for number, ((font, _), (header, _), metrics) in enumerate(
            zip(STANDARD_FONTS, afm, STANDARD_METRICS), 1):
        check(header["FontName"] == font, "AFM of font %d is %s" % (number, header["FontName"]))
        if number <= 13:
            box = tuple(int(v) for v in header["FontBBox"].split())
            check(box == metrics[:4], "%s: bounding box %s differs" % (font, box))
        if number <= 12:
            check((int(header["Ascender"]), int(header["Descender"])) == metrics[4:],
                  "%s: ascender or descender differs" % font)

    check(len(STANDARD_LATIN) == 229 and len(set(STANDARD_LATIN)) == 229,
          "the Latin set must hold 229 names")
    standard = {name: code for name, (code, _) in afm[4][1].items() if code >= 0}
    pdfdoc = list(range(256))
    for code, value in PDFDOC_SPECIAL.items():
        pdfdoc[code] = value
    pdfdoc[24:32] = PDFDOC_24
    pdfdoc[128:159] = PDFDOC_128
    pdfdoc_codes = {}
    for code in range(255, -1, -1):
        pdfdoc_codes[pdfdoc[code]] = code

    def single_byte(codec, unicode):
        try:
            encoded = chr(unicode).encode(codec)
        except UnicodeEncodeError:
            return -1
        return encoded[0] if len(encoded) == 1 else -1

    latin_rows = []
    latin_unicode = {}
    for name in STANDARD_LATIN:
        unicode = glyph_values.get(name, 0)
        check(unicode, "Latin glyph %s has no Unicode value" % name)
        latin_unicode[name] = unicode
        mac = single_byte("mac_roman", unicode)
        # The PDF MacRomanEncoding predates the Euro: code 219 is still the currency sign.
        if name == "Euro":
            mac = -1
        elif name == "currency":
            mac = 219
        win = single_byte("cp1252", unicode)
        codes = [standard.get(name, -1), mac, win, pdfdoc_codes.get(unicode, -1)]
        widths = []
        for number in range(12):
            glyphs = afm[number][1]
            if name == "Euro" and name not in glyphs:
                widths.append(EURO_WIDTHS[number])
            else:
                check(name in glyphs, "%s has no width for %s" % (STANDARD_FONTS[number][0], name))
                widths.append(glyphs[name][1])
        latin_rows.append((name, codes, unicode, widths))
    for column, total in enumerate((149, 207, 216, 229)):  # glyphs each encoding holds
        have = sum(1 for row in latin_rows if row[1][column] >= 0)
        check(have == total, "encoding column %d holds %d glyphs, expected %d" % (column, have,
                                                                                    total))
    by_name = {row[0]: row for row in latin_rows}
    telling = [("Helvetica", 4, "space", 278), (None, 4, "A", 667), (None, 4, "degree", 400),
               (None, 4, "onehalf", 834), (None, 5, "A", 722), (None, 8, "space", 250),
               (None, 8, "A", 722), (None, 8, "onehalf", 750), (None, 10, "A", 611)]
    for _, font, name, width in telling:
        check(by_name[name][3][font] == width, "%s width of %s is not %d"
              % (STANDARD_FONTS[font][0], name, width))
    check(all(w == 600 for row in latin_rows for w in row[3][:4]), "Courier is not 600 throughout")

    symbol_header, symbol_afm = afm[12]
    symbol = {name: cw for name, cw in symbol_afm.items() if name != "apple"}
    symbol["Euro"] = (160, SYMBOL_EURO_WIDTH)
    check(sorted(symbol) == sorted(SYMBOL_ORDER) and len(SYMBOL_ORDER) == 189,
          "the Symbol set differs from the Symbol AFM")
    symbol_rows = [(name, symbol[name][0], glyph_values.get(name, 0), symbol[name][1])
                   for name in SYMBOL_ORDER]
    check(240 not in [row[1] for row in symbol_rows], "a Symbol glyph at code 240")

    check(len(MAC_EXPERT) == 224, "MacExpertEncoding must cover codes 32 to 255")
    expert = {name: code for code, name in enumerate(MAC_EXPERT, 32) if name != "-"}
    expert_names = sorted(expert, key=lambda n: n.encode("ascii"))
    check(len(expert_names) == 165, "MacExpertEncoding holds %d names" % len(expert_names))
    check(expert_names[69] == "Yacutesmall" and expert_names[70] == "Ydieresissmall"
          and expert_names[141] == "seveneighths" and expert_names[142] == "seveninferior",
          "MacExpertEncoding name order differs")
    expert_rows = [(name, expert[name]) for name in expert_names[:70] + expert_names[142:]]
    check(expert["AEsmall"] == 190 and expert["sevenoldstyle"] == 55, "MacExpert codes differ")

    dingbats = [0] * 223
    dingbat_afm = afm[13][1]
    for name, (code, width) in dingbat_afm.items():
        if 32 <= code <= 254:
            dingbats[code - 32] = width
    for offset, name in enumerate(DINGBATS_EXTRA):
        check(dingbat_afm[name][0] == -1, "%s is encoded in the AFM" % name)
        dingbats[128 + offset - 32] = dingbat_afm[name][1]
    check([dingbats[c - 32] for c in range(128, 142)] == DINGBATS_EXTRA_WIDTHS,
          "dingbat bracket ornaments' widths differ")
    check(dingbats[0] == 278 and dingbats[1] == 974 and dingbats[161 - 32] == 732
          and dingbats[254 - 32] == 918, "dingbat widths differ")
    check(all(dingbats[c - 32] == 0 for c in [127] + list(range(142, 161))),
          "dingbat codes 127 and 142 to 160 must be unencoded")

    check(len(CFF_STANDARD_STRINGS) == 229 and CFF_STANDARD_STRINGS[228] == "zcaron",
          "CFF standard strings 0 to 228 miscounted")
    check(set(CFF_STANDARD_STRINGS[1:]) == set(STANDARD_LATIN) - {"Euro"},
          "CFF standard strings are not the Latin set")
    iso_adobe = [-1] * 355
    for sid, name in enumerate(CFF_STANDARD_STRINGS[1:], 1):
        if name not in ISO_ADOBE_WITHOUT_VALUE:
            iso_adobe[sid] = glyph_values[name]
    for sid, value in ISO_ADOBE_EXTRA.items():
        iso_adobe[sid] = value

    resources[CJK_WIDTHS_FIRST] = cjk_width_table(latin_unicode, afm[4][1])
    notes.append("- %d: widths of HeiseiKakuGo-W5 (Helvetica's widths by Unicode value, 500 "
                 "for the half-width forms)" % CJK_WIDTHS_FIRST)

    write_archive(os.path.join(root, "pdf/text/data/TextData.bin"), resources)
    write_tables(os.path.join(root, "pdf/text/TextDataTables.cpp"), latin_rows, symbol_rows,
                 expert_rows, dingbats, iso_adobe)
    versions = ["- %s %s" % (p, package_version(p)) for p in PACKAGES]
    with open(os.path.join(root, "pdf/text/data/SOURCES.md"), "w") as out:
        out.write("# Constant data of text extraction\n\n"
                  "TextData.bin and ../TextDataTables.cpp are written by "
                  "tools/generate_text_data.py; do not edit them.\n\n"
                  "Packages read:\n%s\n\nResources of TextData.bin (zlib-compressed each):\n%s\n"
                  % ("\n".join(versions), "\n".join(notes)))


def write_archive(path, resources):
    """Magic "TLBYDAT1", a count, then per resource its number, offset and length (32-bit
    little-endian), then the zlib streams."""
    numbers = sorted(resources)
    streams = [zlib.compress(resources[n], 9) for n in numbers]
    offset = 12 + 12 * len(numbers)
    table = bytearray(b"TLBYDAT1" + struct.pack("<I", len(numbers)))
    for number, stream in zip(numbers, streams):
        table += struct.pack("<III", number, offset, len(stream))
        offset += len(stream)
    with open(path, "wb") as out:
        out.write(table)
        for stream in streams:
            out.write(stream)
    check(offset < 4 << 20, "the data grew to %d bytes" % offset)


def write_tables(path, latin_rows, symbol_rows, expert_rows, dingbats, iso_adobe):
    def ints(values, per_line=12):
        text = [", ".join(str(v) for v in values[i:i + per_line])
                for i in range(0, len(values), per_line)]
        return ",\n    ".join(text)

    out = ["// Written by tools/generate_text_data.py from Adobe's AFM files and the Adobe Glyph",
           "// List; do not edit.", "", '#include "pdf/text/TextDataTables.h"', "",
           "const std::array<TStandardLatinGlyph, 229> StandardLatinGlyphs = {{"]
    for name, codes, unicode, widths in latin_rows:
        out.append("    {%s, {%s}, 0x%04X, {%s}}," % (c_string(name), ", ".join(map(str, codes)),
                                                    unicode, ", ".join(map(str, widths))))
    out += ["}};", "", "const std::array<TSymbolGlyph, 189> SymbolGlyphs = {{"]
    for name, code, unicode, width in symbol_rows:
        out.append("    {%s, %d, 0x%04X, %d}," % (c_string(name), code, unicode, width))
    out += ["}};", "", "const std::array<TMacExpertCode, 93> MacExpertCodes = {{"]
    for name, code in expert_rows:
        out.append("    {%s, %d}," % (c_string(name), code))
    out += ["}};", "", "const std::array<std::uint16_t, 223> DingbatsWidths = {",
            "    " + ints(dingbats), "};", "",
            "const std::array<std::int32_t, 355> ISOAdobeGlyphs = {",
            "    " + ints(iso_adobe, 10), "};", "",
            "const std::array<TStandardFontMetrics, 14> StandardFontMetrics = {{"]
    for row in STANDARD_METRICS:
        out.append("    {%s}," % ", ".join(map(str, row)))
    out += ["}};", "", "const std::array<const char*, 165> PredefinedCMapNames = {"]
    for i in range(0, 165, 6):
        out.append("    " + " ".join(c_string(n) + "," for n in PREDEFINED_CMAPS[i:i + 6]))
    out += ["};", ""]
    with open(path, "w") as target:
        target.write("\n".join(out))


if __name__ == "__main__":
    main()
