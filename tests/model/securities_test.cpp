/*
 * Tests for the global security registry that RegisterSecurityLookup fills and Securities()
 * exposes as a keyed list of TSecurity entries, and for how TParsedTransaction and TParsedAccount
 * read from it or register into it. Identifier registrations get a key of the form TYPE:ID, and
 * name registrations a trimmed, upper-cased name. Each fixture test starts and ends with the
 * registry and parsed accounts freed, so no entry or ID carries over between tests. A last test
 * checks the defaults and setters of TParsedCategory.
 */
#include "model/ParsedTransaction.h"

#include <gtest/gtest.h>

namespace {

class SecurityRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Freeing in SetUp as well as TearDown matters because the registry is global; otherwise
        // counts and IDs would depend on which tests ran before.
        FreeSecurities();
        FreeParsedAccounts();
    }
    void TearDown() override
    {
        FreeSecurities();
        FreeParsedAccounts();
    }
};

}  // namespace

TEST_F(SecurityRegistry, AbsentUntilFirstUseAndResettable)
{
    // The registry is created lazily: look-ups leave SecuritiesAssigned false, and only the
    // Securities() call below brings it into being.
    EXPECT_FALSE(SecuritiesAssigned());
    TParsedTransaction T;
    T.SetSecurityName(u"Acme");
    T.SetSecurityID(u"1");
    T.PopulateSecurityByName();  // must not create the registry
    T.PopulateSecurityById();
    TParsedAccount A;
    A.PopulateSecurities();
    EXPECT_FALSE(SecuritiesAssigned());
    // The failed look-ups leave the transaction's own ID as it was.
    EXPECT_EQ(T.SecurityID(), u"1");
    EXPECT_EQ(Securities().Count(), 0);
    EXPECT_TRUE(SecuritiesAssigned());
    RegisterSecurityLookup(u"X", u"", u"");
    // FreeSecurities drops the registry with its entries; the next Securities() call makes a
    // fresh, empty one.
    FreeSecurities();
    EXPECT_FALSE(SecuritiesAssigned());
    EXPECT_EQ(Securities().Count(), 0);
}

TEST_F(SecurityRegistry, RegistrationByIdentifier)
{
    // With four arguments the registration is by identifier: identifier, type, name, ticker. An
    // empty type becomes INTERNAL, both in the key and in the stored TypeID.
    RegisterSecurityLookup(u"123456789", u"", u"Acme Fund", u"ACME");
    ASSERT_EQ(Securities().Count(), 1);
    EXPECT_EQ(Securities().Keys(0), u"INTERNAL:123456789");
    TSecurity* entry = Securities().Objects(0);
    EXPECT_EQ(entry->ID, u"0");
    EXPECT_EQ(entry->TypeID, u"INTERNAL");
    EXPECT_EQ(entry->Ticker, u"ACME");

    // The same identifier again updates the existing entry in place, so the pointer taken above
    // stays valid and sees the new name.
    RegisterSecurityLookup(u"123456789", u"", u"Other Name", u"");
    ASSERT_EQ(Securities().Count(), 1);
    EXPECT_EQ(entry->Name, u"Other Name");
    EXPECT_EQ(entry->Ticker, u"");  // an empty ticker overwrites

    // The key upper-cases the type to ISIN, and the entry's ID is 1 as the second entry.
    RegisterSecurityLookup(u"US0378331005", u"isin", u"Apple", u"AAPL");
    ASSERT_EQ(Securities().Count(), 2);
    EXPECT_EQ(Securities().Keys(1), u"ISIN:US0378331005");
    EXPECT_EQ(Securities().Objects(1)->ID, u"1");
    EXPECT_EQ(Securities().Objects(1)->TypeID, u"isin");  // kept as given
}

TEST_F(SecurityRegistry, RegistrationByName)
{
    // With three arguments the registration is by name: name, ticker, type. The key is trimmed and
    // upper-cased, while Name keeps the spaces.
    RegisterSecurityLookup(u" Acme Fund ", u"ACME", u"CUSIP");
    ASSERT_EQ(Securities().Count(), 1);
    EXPECT_EQ(Securities().Keys(0), u"ACME FUND");
    TSecurity* entry = Securities().Objects(0);
    EXPECT_EQ(entry->ID, u"1");
    EXPECT_EQ(entry->TypeID, u"CUSIP");
    EXPECT_EQ(entry->Name, u" Acme Fund ");

    // A name differing only in case maps to the same key, so the entry is updated; name and type
    // are replaced even by empty text.
    RegisterSecurityLookup(u"acme fund", u"", u"");
    ASSERT_EQ(Securities().Count(), 1);
    EXPECT_EQ(entry->Ticker, u"ACME");  // an empty ticker keeps the stored one
    EXPECT_EQ(entry->Name, u"acme fund");
    EXPECT_EQ(entry->TypeID, u"");

    // A new name entry takes the next ID, 2 after the first entry's 1.
    RegisterSecurityLookup(u"Beta", u"", u"");
    EXPECT_EQ(Securities().Objects(1)->ID, u"2");
}

TEST_F(SecurityRegistry, LookupIgnoresCaseOutsideAscii)
{
    RegisterSecurityLookup(u"\u00E9tude", u"ETU", u"");  // key is ASCII-upper-cased only
    EXPECT_EQ(Securities().Keys(0), u"\u00E9TUDE");
    EXPECT_EQ(Securities().IndexOf(u"\u00C9TUDE"), 0);
    EXPECT_EQ(Securities().IndexOf(u"missing"), -1);
}

TEST_F(SecurityRegistry, NameAndIdentifierKeysShareTheList)
{
    // The name A:1 yields the key A:1, which is also the key the identifier 1 of type A gets
    // below.
    RegisterSecurityLookup(u"A:1", u"NAMED", u"");
    RegisterSecurityLookup(u"1", u"A", u"Identified", u"ID");
    ASSERT_EQ(Securities().Count(), 1);  // the first entry serves both
    EXPECT_EQ(Securities().Objects(0)->Name, u"Identified");
    EXPECT_EQ(Securities().Objects(0)->ID, u"1");
}

TEST_F(SecurityRegistry, TransactionFillsByName)
{
    // The transaction's name " acme fund" is trimmed and upper-cased to ACME FUND, so it finds
    // this entry.
    RegisterSecurityLookup(u"Acme Fund", u"ACME", u"CUSIP");
    TParsedTransaction T;
    T.SetSecurityName(u" acme fund");
    // The setters raise the touched flag; clearing it here lets the check below show that
    // populating does not set it again.
    T.SetNotTouched();
    T.PopulateSecurityByName();
    EXPECT_EQ(T.SecurityID(), u"1");
    EXPECT_EQ(T.SecurityType(), u"CUSIP");
    EXPECT_EQ(T.Ticker(), u"ACME");
    EXPECT_FALSE(T.isTouched());

    TParsedTransaction unknown;
    unknown.SetSecurityName(u"Unknown");
    unknown.SetSecurityID(u"keep");
    // An unregistered name leaves the transaction's fields unchanged.
    unknown.PopulateSecurityByName();
    EXPECT_EQ(unknown.SecurityID(), u"keep");

    TParsedTransaction nameless;
    nameless.SetSecurityID(u"9");
    nameless.SetSecurityType(u"ISIN");
    nameless.SetTicker(u"TCK");
    // With no name, population clears ID and type but leaves the ticker.
    nameless.PopulateSecurityByName();
    EXPECT_EQ(nameless.SecurityID(), u"");
    EXPECT_EQ(nameless.SecurityType(), u"");
    EXPECT_EQ(nameless.Ticker(), u"TCK");
}

TEST_F(SecurityRegistry, TransactionFillsByIdentifier)
{
    RegisterSecurityLookup(u"US0378331005", u"ISIN", u"Apple", u"AAPL");
    TParsedAccount A;
    TParsedTransaction T(&A);
    T.SetSecurityID(u"US0378331005");
    T.SetSecurityType(u"isin");  // the look-up ignores case
    TParsedTransaction other(&A);
    other.SetSecurityID(u"US0378331005");  // no type: no match
    T.SetNotTouched();
    // The account-level call reaches both transactions created with &A and looks each up by type
    // and identifier.
    A.PopulateSecurities();
    EXPECT_EQ(T.SecurityName(), u"Apple");
    EXPECT_EQ(T.Ticker(), u"AAPL");
    EXPECT_FALSE(T.isTouched());
    EXPECT_EQ(other.SecurityName(), u"");
}

TEST_F(SecurityRegistry, TransactionRegistersItsSecurity)
{
    TParsedTransaction empty;
    empty.SetSecurityName(u"  ");
    // A name of spaces only trims to empty, so nothing is registered.
    empty.RegisterSecurityByName();
    EXPECT_EQ(Securities().Count(), 0);

    TParsedTransaction first;
    first.SetSecurityName(u"Acme Fund");
    // A new name creates an INTERNAL entry and copies its ID and type back into the transaction.
    first.RegisterSecurityByName();
    ASSERT_EQ(Securities().Count(), 1);
    EXPECT_EQ(Securities().Keys(0), u"ACME FUND");
    EXPECT_EQ(first.SecurityID(), u"1");
    EXPECT_EQ(first.SecurityType(), u"INTERNAL");
    EXPECT_EQ(Securities().Objects(0)->Ticker, u"");

    TParsedTransaction withTicker;
    withTicker.SetSecurityName(u"ACME FUND");
    withTicker.SetTicker(u"ACME");
    withTicker.RegisterSecurityByName();
    EXPECT_EQ(Securities().Objects(0)->Ticker, u"ACME");  // stored in the entry

    TParsedTransaction without;
    without.SetSecurityName(u"acme fund");
    without.RegisterSecurityByName();
    EXPECT_EQ(without.Ticker(), u"ACME");  // taken from the entry
    EXPECT_EQ(without.SecurityID(), u"1");
    // Unlike population, registration leaves the transaction marked as touched.
    EXPECT_TRUE(without.isTouched());
}

TEST(ParsedCategory, DefaultsAndProperties)
{
    // A new category is of type E, not taxed, with zero budget and row and empty texts.
    TParsedCategory C;
    EXPECT_EQ(C.CategoryType(), u"E");
    EXPECT_FALSE(C.Tax());
    EXPECT_EQ(C.Budget(), 0);
    EXPECT_EQ(C.Row(), 0);
    EXPECT_EQ(C.Name(), u"");
    EXPECT_EQ(C.Description(), u"");
    EXPECT_EQ(C.TaxSchedule(), u"");
    C.SetTaxSchedule(u"Schedule C");
    C.SetName(u"Food\u00B7");  // no clean-up
    C.SetBudget(12.5);
    C.SetTax(true);
    C.SetRow(3);
    C.SetDescription(u"d");
    C.SetCategoryType(u"I");
    EXPECT_EQ(C.TaxSchedule(), u"Schedule C");
    EXPECT_EQ(C.Name(), u"Food\u00B7");
    EXPECT_EQ(C.Budget(), 12.5);
    EXPECT_TRUE(C.Tax());
    EXPECT_EQ(C.Row(), 3);
    EXPECT_EQ(C.Description(), u"d");
    EXPECT_EQ(C.CategoryType(), u"I");
}
