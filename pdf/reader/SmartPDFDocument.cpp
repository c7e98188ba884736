#include "pdf/reader/SmartPDFDocument.h"

#include "pdf/reader/Digest.h"
#include "pdf/reader/LibraryHelpers.h"
#include "pdf/reader/PDFMatrix.h"
#include "pdf/reader/PDFRectangle.h"
#include "pdf/reader/ReaderLimits.h"
#include "pdf/reader/SmartPDFInfo.h"
#include "pdf/reader/SmartPDFReader.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <vector>

TSmartPDFDocument::TSmartPDFDocument(TSmartPDFReader& Reader) : FReader(Reader)
{
    GetRootInfoPages();
}

void TSmartPDFDocument::GetRootInfoPages()
{
    ForgetPageTree();
    if (!FReader.TrailerDict()) {
        return;
    }
    FRootRef = FReader.FindDictRef("Root");
    FRootDict = FReader.FindDict("Root");
    FInfoRef = FReader.FindDictRef("Info");
    FInfoDict = FReader.FindDict("Info");
    if (FRootDict) {
        if (auto* pages = PDFCast<TPDFIndRef>(FRootDict->FindValueByKeyName("Pages"))) {
            FPagesRef = pages;
            FPagesDict = PDFCast<TPDFDictionary>(GetObject(pages->ObjNum, nullptr));
        }
    }
}

TPDFObject* TSmartPDFDocument::GetObject(std::int32_t ObjNum, TPDFStructure* Structure)
{
    const auto found = FNewObjects.find(ObjNum);
    if (found != FNewObjects.end()) {
        TPDFObject* obj = found->second;
        if (!Structure || PDFCast<TPDFStream>(obj)) {
            return obj;
        }
        return Structure->Decode(obj->Output());
    }
    return FReader.GetObject(ObjNum, Structure);
}

void TSmartPDFDocument::ChangeObject(std::int32_t ObjNum, TPDFObject* Obj)
{
    // What lookups learnt of the page tree may rest on the old object.
    ForgetPageTree();
    FNewObjects[ObjNum] = Obj;
    FMaxNewObjNum = std::max(FMaxNewObjNum, ObjNum);
    if (FAttachedState) {
        FAttachedState->ObjectChanged(ObjNum);
    }
}

TPDFIndRef* TSmartPDFDocument::NewObject(TPDFObject* Obj)
{
    const std::int32_t number = ObjectCount() + 1;
    ChangeObject(number, Obj);
    return FLocalStructure.NewIndirectRef(number, 0);
}

std::int32_t TSmartPDFDocument::ObjectCount() const
{
    return std::max(FReader.GetObjectCount(), FMaxNewObjNum);
}

bool TSmartPDFDocument::IsCompact(std::int32_t ObjNum) const
{
    return FNewObjects.count(ObjNum) == 0 && FReader.IsCompact(ObjNum);
}

bool TSmartPDFDocument::Encrypted() const
{
    // A file opened without its password (only its embedded files are encrypted) has nothing
    // the document could decrypt.
    return FSmartInfo && FSmartInfo->Crypt().Encrypted() == spEncrypted &&
           FSmartInfo->Crypt().HasPassword();
}

TPDFIndRef* TSmartPDFDocument::CopyRef(const TPDFIndRef* Ref)
{
    return Ref ? FLocalStructure.NewIndirectRef(Ref->ObjNum, Ref->GenNum) : nullptr;
}

// An indirect value fetched; a reference that finds nothing counts as absent.
TPDFObject* TSmartPDFDocument::Resolved(TPDFObject* Obj, TPDFStructure* Structure)
{
    const auto* ref = PDFCast<TPDFIndRef>(Obj);
    return ref ? GetObject(ref->ObjNum, Structure) : Obj;
}

// ---- Pages ---------------------------------------------------------------------------------

std::int32_t TSmartPDFDocument::PageCount()
{
    if (!FPagesDict || !FPagesRef) {
        return 1;
    }
    const auto* count =
        PDFCast<TPDFNumeric>(Resolved(FPagesDict->FindValueByKeyName("Count"), nullptr));
    if (count && CountCanBeRight(count->AsInteger())) {
        return count->AsInteger();
    }
    if (FPagesDict->FindIndexByKeyName("Kids") < 0 &&
        FPagesDict->FindIndexByKeyName("Contents") >= 0) {
        return 1;
    }
    return std::int32_t(CountedPages(FPagesRef->ObjNum));
}

TPDFIndRef* TSmartPDFDocument::FindPage(std::int32_t Page)
{
    TPDFIndRef* found =
        Page == FLastPage + 1 ? GetNextPageRef(Page, FLastPageRef) : FindPageRef(Page);
    FLastPage = Page;
    FLastPageRef = found;
    return found;
}

namespace {

std::uint64_t RefKey(const TPDFIndRef& Ref)
{
    return std::uint64_t(std::uint32_t(Ref.ObjNum)) << 32 | std::uint32_t(Ref.GenNum);
}

} // namespace

TPDFIndRef* TSmartPDFDocument::GetNextPageRef(std::int32_t Page, TPDFIndRef* Previous)
{
    const TPDFDictionary* page = PageDictFromRef(Previous);
    const auto* parentRef =
        page ? PDFCast<TPDFIndRef>(page->FindValueByKeyName("Parent")) : nullptr;
    const auto* parent =
        parentRef ? PDFCast<TPDFDictionary>(GetObject(parentRef->ObjNum, nullptr)) : nullptr;
    const auto* kids =
        parent ? PDFCast<TPDFArray>(Resolved(parent->FindValueByKeyName("Kids"), nullptr))
               : nullptr;
    if (kids) {
        // The previous page's place among its siblings, from an index of the parent's kids
        // made once: searching the kids again for every page would cost a flat tree of n
        // pages n x n / 2 comparisons.
        TPageTreeNode& node = PageTreeNode(parentRef->ObjNum);
        if (!node.PlacesRead) {
            node.PlacesRead = true;
            for (int k = 0; k < kids->GetCount(); ++k) {
                if (const auto* kid = PDFCast<TPDFIndRef>(kids->GetItem(k))) {
                    node.Places.try_emplace(RefKey(*kid), k);
                }
            }
        }
        const auto at = node.Places.find(RefKey(*Previous));
        if (at != node.Places.end()) {
            auto* next = PDFCast<TPDFIndRef>(kids->GetItem(at->second + 1));
            if (next && IsPage(next)) {
                return CopyRef(next);
            }
        }
    }
    return FindPageRef(Page);
}

// A root node that is itself the only page becomes a one-page tree kept in memory.
TPDFIndRef* TSmartPDFDocument::SinglePageRoot()
{
    TPDFIndRef* page = CopyRef(FPagesRef);
    TPDFDictionary* root = FLocalStructure.NewDictionary();
    root->Add("Type", FLocalStructure.NewName("Pages"));
    root->Add("Kids", FLocalStructure.NewArray({CopyRef(FPagesRef)}));
    root->Add("Count", FLocalStructure.NewNumeric(1));
    FPagesRef = NewObject(root);
    FPagesDict = root;
    if (FRootDict) {
        // The catalog belongs to the reader's structure: so does its new value.
        FRootDict->Add("Pages", FReader.Structure().NewIndirectRef(FPagesRef->ObjNum, 0));
        if (FRootRef) {
            ChangeObject(FRootRef->ObjNum, FRootDict);
        }
    }
    return page;
}

TPDFIndRef* TSmartPDFDocument::FindPageRef(std::int32_t Page)
{
    if (Page < 1 || !FPagesDict || !FPagesRef) {
        return nullptr;
    }
    if (FPagesDict->FindIndexByKeyName("Kids") < 0 &&
        FPagesDict->FindIndexByKeyName("Contents") >= 0) {
        TPDFIndRef* page = SinglePageRoot();
        return Page == 1 ? page : nullptr;
    }
    // Kids that lead back to a node already walked end the walk, and so does a tree deeper
    // than any writer makes.
    std::unordered_set<std::int32_t> visited{FPagesRef->ObjNum};
    std::int32_t nodeNum = FPagesRef->ObjNum;
    std::int64_t before = 0;
    TPageTreeKid found;
    for (int depth = 0;; ++depth) {
        const TPageTreeKid* kid = KidCovering(nodeNum, Page - before);
        if (!kid) {
            return nullptr;
        }
        found = *kid;
        if (found.Count == 1 && found.Leaf) {
            break;
        }
        before += found.Before;
        if (depth + 1 >= ReaderLimits::MaxPageTreeDepth || !visited.insert(found.ObjNum).second) {
            return nullptr;
        }
        nodeNum = found.ObjNum;
    }
    // A page node that holds kids of its own stands for its first kid.
    TPDFStructure walk;
    if (const auto* dict = PDFCast<TPDFDictionary>(GetObject(found.ObjNum, &walk));
        dict && (dict->DictType() == "Pages" || dict->FindIndexByKeyName("Contents") >= 0)) {
        const auto* kids = PDFCast<TPDFArray>(dict->FindValueByKeyName("Kids"));
        if (const auto* first = kids ? PDFCast<TPDFIndRef>(kids->GetItem(0)) : nullptr) {
            return CopyRef(first);
        }
    }
    return FLocalStructure.NewIndirectRef(found.ObjNum, found.GenNum);
}

TSmartPDFDocument::TPageTreeNode& TSmartPDFDocument::PageTreeNode(std::int32_t ObjNum)
{
    return FPageTree[ObjNum];
}

// The node with its kids that are references read, once.
TSmartPDFDocument::TPageTreeNode& TSmartPDFDocument::NodeWithKids(std::int32_t ObjNum)
{
    TPageTreeNode& node = PageTreeNode(ObjNum);
    if (!node.KidsRead) {
        node.KidsRead = true;
        TPDFStructure walk;
        const auto* dict = PDFCast<TPDFDictionary>(GetObject(ObjNum, &walk));
        const auto* kids =
            dict ? PDFCast<TPDFArray>(Resolved(dict->FindValueByKeyName("Kids"), &walk)) : nullptr;
        for (int k = 0; kids && k < kids->GetCount(); ++k) {
            if (const auto* kid = PDFCast<TPDFIndRef>(kids->GetItem(k))) {
                node.Kids.push_back({kid->ObjNum, kid->GenNum});
            }
        }
    }
    return node;
}

void TSmartPDFDocument::ForgetPageTree()
{
    if (!FPageTree.empty()) {
        FPageTree.clear();
    }
}

// Every page is an object of its own, so a /Count above the number of objects lies (a damaged
// 2^32 or 2^63 - 1 reads as 0); a node of no pages is no node a writer makes.
bool TSmartPDFDocument::CountCanBeRight(std::int64_t Count) const
{
    return Count >= 1 && Count <= std::max(ObjectCount(), 1);
}

// The pages a kid holds, and whether it is a page itself: a node's /Count where it can be
// right, else its kids counted (CountedPages; -1 while they are not).
std::int64_t TSmartPDFDocument::KidPages(TPageTreeKid& Kid)
{
    Kid.Leaf = false;
    TPDFStructure walk;
    const auto* dict = PDFCast<TPDFDictionary>(GetObject(Kid.ObjNum, &walk));
    if (!dict) {
        return 0;
    }
    const std::string type = dict->DictType();
    // A node without kids but with contents is a page: the one-page root replaced in memory
    // is found through its new parent this way.
    if ((dict->FindIndexByKeyName("Kids") < 0 && dict->FindIndexByKeyName("Contents") >= 0) ||
        type == "Page") {
        Kid.Leaf = true;
        return 1;
    }
    if (type != "Pages" && dict->FindIndexByKeyName("Count") < 0) {
        Kid.Leaf = dict->FindIndexByKeyName("Contents") >= 0;
        return Kid.Leaf ? 1 : 0;
    }
    const auto* number = PDFCast<TPDFNumeric>(Resolved(dict->FindValueByKeyName("Count"), &walk));
    if (number && CountCanBeRight(number->AsInteger())) {
        return number->AsInteger();
    }
    return PageTreeNode(Kid.ObjNum).Pages;
}

// The pages under a node, summed over its kids depth first; a node met again while its own
// kids are counted adds nothing, and the walk goes no deeper than a lookup descends. Each
// node's sum is kept, so no node is counted twice.
std::int64_t TSmartPDFDocument::CountedPages(std::int32_t NodeNum)
{
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    struct TFrame
    {
        std::int32_t Node;
        std::size_t Next = 0;
        std::int64_t Sum = 0;
    };
    std::vector<TFrame> stack;
    const auto enter = [&](std::int32_t Num) {
        NodeWithKids(Num).Pages = 0;
        stack.push_back({Num});
    };
    enter(NodeNum);
    while (!stack.empty()) {
        TPageTreeNode& node = PageTreeNode(stack.back().Node);
        if (stack.back().Next < node.Kids.size()) {
            TPageTreeKid kid = node.Kids[stack.back().Next++];
            std::int64_t pages = KidPages(kid);
            if (pages < 0) {
                if (std::ssize(stack) < ReaderLimits::MaxPageTreeDepth) {
                    enter(kid.ObjNum);
                    continue;
                }
                pages = 0;
            }
            stack.back().Sum = std::min(stack.back().Sum + pages, most);
            continue;
        }
        node.Pages = stack.back().Sum;
        stack.pop_back();
        if (!stack.empty()) {
            stack.back().Sum = std::min(stack.back().Sum + node.Pages, most);
        }
    }
    return PageTreeNode(NodeNum).Pages;
}

// The first kid of the node whose pages reach Wanted, counting from the node's first page;
// its Before is the count of the kids in front of it. Kids are read and counted only as far
// as a lookup needs, and once for all lookups.
const TSmartPDFDocument::TPageTreeKid* TSmartPDFDocument::KidCovering(std::int32_t NodeNum,
                                                                      std::int64_t Wanted)
{
    TPageTreeNode& node = NodeWithKids(NodeNum);
    while ((node.Reach.empty() || node.Reach.back() < Wanted) && node.Counted < node.Kids.size()) {
        TPageTreeKid kid = node.Kids[node.Counted];
        const TPageTreeKid* previous = node.Counted ? &node.Kids[node.Counted - 1] : nullptr;
        kid.Before = previous ? previous->Before + previous->Count : 0;
        kid.Count = KidPages(kid);
        if (kid.Count < 0) {
            kid.Count = CountedPages(kid.ObjNum);
        }
        node.Kids[node.Counted] = kid;
        node.Reach.push_back(kid.Before + kid.Count);
        ++node.Counted;
    }
    const auto reach = std::lower_bound(node.Reach.begin(), node.Reach.end(), Wanted);
    return reach == node.Reach.end() ? nullptr
                                     : &node.Kids[std::size_t(reach - node.Reach.begin())];
}

bool TSmartPDFDocument::IsPage(TPDFIndRef* Ref)
{
    const TPDFDictionary* dict = PageDictFromRef(Ref);
    return dict && (dict->DictType() == "Page" || dict->FindIndexByKeyName("Contents") >= 0);
}

TPDFDictionary* TSmartPDFDocument::PageDictFromRef(TPDFIndRef* Ref)
{
    return Ref ? PDFCast<TPDFDictionary>(GetObject(Ref->ObjNum, nullptr)) : nullptr;
}

TPDFObject* TSmartPDFDocument::GetPageInheritedValue(TPDFIndRef* PageRef, std::string_view Key)
{
    const TPDFDictionary* node = PageDictFromRef(PageRef);
    if (!node) {
        return nullptr;
    }
    // A /Parent chain that comes back ends there, and so does one longer than a page tree
    // may be deep.
    std::unordered_set<std::int32_t> visited{PageRef->ObjNum};
    for (int depth = 0; depth < ReaderLimits::MaxPageTreeDepth; ++depth) {
        if (TPDFObject* value = Resolved(node->FindValueByKeyName(Key), nullptr)) {
            return value;
        }
        TPDFObject* parent = node->FindValueByKeyName("Parent");
        if (const auto* ref = PDFCast<TPDFIndRef>(parent)) {
            if (!visited.insert(ref->ObjNum).second) {
                return nullptr;
            }
            parent = GetObject(ref->ObjNum, nullptr);
        }
        node = PDFCast<TPDFDictionary>(parent);
        if (!node) {
            return nullptr;
        }
    }
    return nullptr;
}

double TSmartPDFDocument::GetPageWidth(TPDFIndRef* PageRef)
{
    return TPDFRectangle(PDFCast<TPDFArray>(GetPageInheritedValue(PageRef, "MediaBox"))).GetWidth();
}

double TSmartPDFDocument::GetPageHeight(TPDFIndRef* PageRef)
{
    return TPDFRectangle(PDFCast<TPDFArray>(GetPageInheritedValue(PageRef, "MediaBox")))
        .GetHeight();
}

std::int32_t TSmartPDFDocument::GetPageRotation(TPDFIndRef* PageRef)
{
    const auto* rotate = PDFCast<TPDFNumeric>(GetPageInheritedValue(PageRef, "Rotate"));
    return rotate ? PageQuarterTurns(rotate->AsDouble()) : 0;
}

std::string TSmartPDFDocument::GetPageContents(TPDFIndRef* PageRef, TPDFStructure* Structure)
{
    TPDFStructure local;
    TPDFStructure& target = Structure ? *Structure : local;
    const TPDFDictionary* page = PageDictFromRef(PageRef);
    if (!page) {
        return {};
    }
    std::vector<TPDFIndRef*> refs;
    TPDFObject* contents = page->FindValueByKeyName("Contents");
    if (auto* ref = PDFCast<TPDFIndRef>(contents)) {
        TPDFObject* obj = GetObject(ref->ObjNum, &target);
        if (PDFCast<TPDFStream>(obj)) {
            refs.push_back(ref);
        }
        contents = obj;
    }
    if (const auto* array = PDFCast<TPDFArray>(contents)) {
        for (int k = 0; k < array->GetCount(); ++k) {
            if (auto* ref = PDFCast<TPDFIndRef>(array->GetItem(k))) {
                refs.push_back(ref);
            }
        }
    }
    const auto lookup = [this](TPDFIndRef* Ref) { return DirectFindObject(Ref); };
    std::string result;
    // A page's streams together are bounded like one stream: a long /Contents array naming
    // one large stream again and again would otherwise decode it without end.
    std::size_t spent = 0;
    for (TPDFIndRef* ref : refs) {
        auto* stream = PDFCast<TPDFStream>(GetObject(ref->ObjNum, &target));
        if (!stream) {
            continue;
        }
        spent += stream->Stream().size() + 1;
        if (spent > ReaderLimits::MaxDecodedStream) {
            break;
        }
        std::string data;
        if (Encrypted() && !IsCompact(ref->ObjNum)) {
            TSmartPDFCrypt& crypt = FSmartInfo->Crypt();
            const std::string key = crypt.MakeKey(ref->ObjNum, ref->GenNum);
            crypt.DecryptObject(key, stream);
            data = stream->GetDecodedStreamWithLookup(lookup);
            crypt.EncryptObject(key, stream);
        } else {
            data = stream->GetDecodedStreamWithLookup(lookup);
        }
        spent += data.size();
        if (spent > ReaderLimits::MaxDecodedStream) {
            break;
        }
        result += data;
    }
    return result;
}

// ---- Hooks for text extraction -------------------------------------------------------------

TPDFObject* TSmartPDFDocument::DirectFindObject(TPDFIndRef* Ref)
{
    return Ref ? GetObject(Ref->ObjNum, nullptr) : nullptr;
}

void TSmartPDFDocument::RendererDecrypt(TPDFStream* Stream, TPDFIndRef* Ref)
{
    if (Stream && Ref && Encrypted() && !IsCompact(Ref->ObjNum)) {
        TSmartPDFCrypt& crypt = FSmartInfo->Crypt();
        crypt.DecryptObject(crypt.MakeKey(Ref->ObjNum, Ref->GenNum), Stream);
    }
}

void TSmartPDFDocument::RendererEncrypt(TPDFStream* Stream, TPDFIndRef* Ref)
{
    if (Stream && Ref && Encrypted() && !IsCompact(Ref->ObjNum)) {
        TSmartPDFCrypt& crypt = FSmartInfo->Crypt();
        crypt.EncryptObject(crypt.MakeKey(Ref->ObjNum, Ref->GenNum), Stream);
    }
}

// ---- Files encrypted without an identifier -------------------------------------------------

void TSmartPDFDocument::PartialDecrypt()
{
    if (!FSmartInfo) {
        return;
    }
    const std::int32_t count = FReader.GetObjectCount();
    for (std::int32_t number = 1; number <= count; ++number) {
        TPDFObject* obj = FReader.GetCachedObject(number);
        if (!obj || FReader.IsCompact(number)) {
            continue;
        }
        // Object streams are decrypted once, when they are loaded; again would garble them.
        if (const auto* stream = PDFCast<TPDFStream>(obj);
            stream && (stream->Dictionary()->DictType() == "ObjStm" ||
                       FReader.IsLoadedObjectStream(number))) {
            continue;
        }
        FSmartInfo->DecryptObject(obj, number, FReader.GetGenNum(number));
        ChangeObject(number, obj);
    }
    // Every trailer of an updated file names /Encrypt: none may be found again.
    for (TPDFDictionary* trailer : FReader.PreviousTrailers()) {
        trailer->DeleteEntryByKeyName("Encrypt");
    }
    if (FReader.TrailerDict()) {
        FReader.TrailerDict()->DeleteEntryByKeyName("Encrypt");
    }
}

void TSmartPDFDocument::SetFileID()
{
    TPDFDictionary* trailer = FReader.TrailerDict();
    if (!trailer) {
        return;
    }
    TPDFStructure& structure = FReader.Structure();
    auto identifier = [&] {
        return structure.NewString(MD5DigestToString(MD5String(ZarnRandomID())), smHex);
    };
    trailer->Add("ID", structure.NewArray({identifier(), identifier()}));
}
