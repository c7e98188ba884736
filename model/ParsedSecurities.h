#pragma once
// Securities met while reading statements, kept for the whole run so that a transaction that
// names a security only by name or only by identifier can be completed, and the category
// record that statement readers produce. Included by ParsedTransaction.h.
//
// Accessors follow ParsedTransaction.h: X() reads, SetX(value) writes.

#include "model/Runtime.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TSecurity
{
public:
    String ID;      // a position number for the entries the registry numbers
    String TypeID;  // identifier type; "INTERNAL" for those known only by name
    String Name;
    String Ticker;
};

// Registration-ordered list of key -> security. Keys are "TYPE:identifier" or the upper-cased
// trimmed name; both forms share the list. Owns its entries; entries are never removed.
class TSecurityList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // First entry whose key equals s ignoring case (locale-aware), -1 when none.
    int IndexOf(const String& s) const;
    const String& Keys(int index) const { return FItems.at(static_cast<size_t>(index)).Key; }
    TSecurity* Objects(int index) const
    {
        return FItems.at(static_cast<size_t>(index)).Security.get();
    }
    // The security under key s, nullptr when none.
    TSecurity* Find(const String& s) const;
    // Appends (no duplicate check); returns the new entry's position.
    int AddObject(const String& key, std::unique_ptr<TSecurity> security);

private:
    struct TItem
    {
        String Key;
        std::unique_ptr<TSecurity> Security;
    };
    std::vector<TItem> FItems;
    // Case-folded key -> first entry under it: look-ups stay constant-time however many
    // securities a file registers (folded equality is the comparison IndexOf promises).
    std::unordered_map<String, int> FIndex;
};

// The process-wide registry, created on first use.
TSecurityList& Securities();
// Whether the registry exists yet (some look-ups must not create it).
bool SecuritiesAssigned();
// Frees the registry and its entries; the next Securities() starts empty (tests use it).
void FreeSecurities();

// Registers or updates a security known by identifier (an empty type counts as "INTERNAL").
void RegisterSecurityLookup(const String& identifier, const String& identifierType,
                            const String& name, const String& ticker);
// Registers or updates a security known by name.
void RegisterSecurityLookup(const String& name, const String& ticker, const String& identifierType);

class TParsedCategory
{
public:
    TParsedCategory() = default;
    virtual ~TParsedCategory() = default;

    int Row() const { return FRow; }
    void SetRow(int Value) { FRow = Value; }
    const String& Name() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    const String& Description() const { return FDescription; }
    void SetDescription(const String& Value) { FDescription = Value; }
    const String& CategoryType() const { return FCategoryType; }
    void SetCategoryType(const String& Value) { FCategoryType = Value; }
    double Budget() const { return FBudget; }
    void SetBudget(double Value) { FBudget = Value; }
    bool Tax() const { return FTax; }
    void SetTax(bool Value) { FTax = Value; }
    const String& TaxSchedule() const { return FTaxSchedue; }
    void SetTaxSchedule(const String& Value) { FTaxSchedue = Value; }

private:
    String FName;
    String FDescription;
    String FCategoryType = u"E";
    bool FTax = false;
    double FBudget = 0;
    [[maybe_unused]] String FTaxSchedule;  // never read; kept apart from the schedule below
    String FTaxSchedue;
    int FRow = 0;
};
