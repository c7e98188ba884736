#pragma once
// The open document as the rest of the library sees it: a set of objects kept in memory in
// front of the object reader, the catalog, document information and root of the page tree,
// pages by number with their sizes and contents, and the three hooks through which text
// extraction resolves objects and decrypts streams. Object lookups use the object number
// only; the generation of a reference is ignored.

#include "pdf/reader/LibraryCollections.h"
#include "pdf/reader/PDFObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TSmartPDFInfo;
class TSmartPDFReader;

// What a library built on the reader keeps with one document (text extraction: the fonts
// analysed for earlier pages, the work spent on the text): it lives as long as the document
// and hears of every object the document changes, since what it keeps may rest on the old one.
class TSmartPDFDocumentState
{
public:
    virtual ~TSmartPDFDocumentState() = default;
    virtual void ObjectChanged(std::int32_t ObjNum) = 0;
};

class TSmartPDFDocument
{
public:
    explicit TSmartPDFDocument(TSmartPDFReader& Reader);
    TSmartPDFDocument(const TSmartPDFDocument&) = delete;
    TSmartPDFDocument& operator=(const TSmartPDFDocument&) = delete;

    // From the in-memory set or the reader: without a structure the shared object, with one a
    // copy parsed into it (an in-memory stream is always shared).
    TPDFObject* GetObject(std::int32_t ObjNum, TPDFStructure* Structure);
    void ChangeObject(std::int32_t ObjNum, TPDFObject* Obj);
    // Registers Obj under the next free number; a new reference to it.
    TPDFIndRef* NewObject(TPDFObject* Obj);
    std::int32_t ObjectCount() const;
    bool IsCompact(std::int32_t ObjNum) const;

    // Decryption of an encrypted file without identifier: every object decrypted once and
    // kept in memory, /Encrypt taken out of the trailer.
    void PartialDecrypt();
    void SetFileID();
    void GetRootInfoPages();

    // The root's /Count; where that cannot be right (not a number, below 1, more than the file
    // has objects) the pages its kids hold, counted the same way down the tree. 1 without a
    // page tree, or for a root that is itself the only page.
    std::int32_t PageCount();
    // Page lookup by 1-based number: each call hands out a new reference, or nullptr.
    TPDFIndRef* FindPage(std::int32_t Page);
    TPDFIndRef* GetNextPageRef(std::int32_t Page, TPDFIndRef* Previous);
    TPDFIndRef* FindPageRef(std::int32_t Page);
    bool IsPage(TPDFIndRef* Ref);
    TPDFDictionary* PageDictFromRef(TPDFIndRef* Ref);
    // The key's value on the page or the nearest ancestor that has it, resolved.
    TPDFObject* GetPageInheritedValue(TPDFIndRef* PageRef, std::string_view Key);
    double GetPageWidth(TPDFIndRef* PageRef);
    double GetPageHeight(TPDFIndRef* PageRef);
    // The page's inherited /Rotate as 0, 90, 180 or 270 degrees clockwise (0 when absent or
    // not a multiple of 90).
    std::int32_t GetPageRotation(TPDFIndRef* PageRef);
    // The page's content streams decrypted and decoded, joined. Without a structure the
    // streams are parsed into one that lives for this call only.
    std::string GetPageContents(TPDFIndRef* PageRef, TPDFStructure* Structure = nullptr);

    // Hooks for text extraction.
    TPDFObject* DirectFindObject(TPDFIndRef* Ref);
    void RendererDecrypt(TPDFStream* Stream, TPDFIndRef* Ref);
    void RendererEncrypt(TPDFStream* Stream, TPDFIndRef* Ref);

    // The state another library keeps with the document, or nullptr; the document owns it.
    TSmartPDFDocumentState* AttachedState() const { return FAttachedState.get(); }
    void AttachState(std::unique_ptr<TSmartPDFDocumentState> State)
    {
        FAttachedState = std::move(State);
    }

    void SetSmartInfo(TSmartPDFInfo* Info) { FSmartInfo = Info; }
    TSmartPDFInfo* SmartInfo() const { return FSmartInfo; }
    TSmartPDFReader& Reader() { return FReader; }
    TPDFDictionary* RootDict() const { return FRootDict; }
    TPDFIndRef* RootRef() const { return FRootRef; }
    TPDFDictionary* InfoDict() const { return FInfoDict; }
    TPDFIndRef* InfoRef() const { return FInfoRef; }
    TPDFDictionary* PagesDict() const { return FPagesDict; }
    TPDFIndRef* PagesRef() const { return FPagesRef; }
    std::int32_t LastPage() const { return FLastPage; }

private:
    TPDFIndRef* CopyRef(const TPDFIndRef* Ref);
    TPDFObject* Resolved(TPDFObject* Obj, TPDFStructure* Structure);
    bool Encrypted() const;
    TPDFIndRef* SinglePageRoot();

    // What page lookups learnt of one node of the page tree, kept so that finding every page
    // of a large tree reads each node's kids once instead of once per page.
    struct TPageTreeKid
    {
        std::int32_t ObjNum = 0;
        std::int32_t GenNum = 0;
        // Pages in the kids before it, and in it.
        std::int64_t Before = 0;
        std::int64_t Count = 0;
        bool Leaf = false;
    };
    struct TPageTreeNode
    {
        bool KidsRead = false;
        // The node's kids that are references, in order; counted from the front as far as a
        // lookup needed (Counted of them).
        std::vector<TPageTreeKid> Kids;
        std::size_t Counted = 0;
        // The sum of counts up to each counted kid: the kid a page falls in is the first
        // whose reach covers it.
        std::vector<std::int64_t> Reach;
        // Where each reference first stands among all the node's kids (the sibling step).
        std::unordered_map<std::uint64_t, int> Places;
        bool PlacesRead = false;
        // The pages of a node whose /Count cannot be right, counted along its kids; -1 until
        // counted.
        std::int64_t Pages = -1;
    };
    TPageTreeNode& PageTreeNode(std::int32_t ObjNum);
    TPageTreeNode& NodeWithKids(std::int32_t ObjNum);
    bool CountCanBeRight(std::int64_t Count) const;
    std::int64_t KidPages(TPageTreeKid& Kid);
    std::int64_t CountedPages(std::int32_t NodeNum);
    const TPageTreeKid* KidCovering(std::int32_t NodeNum, std::int64_t Wanted);
    void ForgetPageTree();

    // Objects the document makes: new references, the replacement page-tree root.
    TPDFStructure FLocalStructure;
    TPDFDictionary* FRootDict = nullptr;
    TPDFIndRef* FRootRef = nullptr;
    TPDFDictionary* FInfoDict = nullptr;
    TPDFIndRef* FInfoRef = nullptr;
    TPDFIndRef* FPagesRef = nullptr;
    TPDFDictionary* FPagesDict = nullptr;
    TSmartPDFReader& FReader;
    // Changed or new objects by number; not owned.
    std::unordered_map<std::int32_t, TPDFObject*> FNewObjects;
    std::int32_t FMaxNewObjNum = 0;
    TSmartPDFInfo* FSmartInfo = nullptr;
    std::int32_t FLastPage = 0;
    TPDFIndRef* FLastPageRef = nullptr;
    std::unordered_map<std::int32_t, TPageTreeNode> FPageTree;
    // Last, so that it goes first: it may refer to objects of the document.
    std::unique_ptr<TSmartPDFDocumentState> FAttachedState;
};
