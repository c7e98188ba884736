/*
 * Tests the parsed-transaction model: transactions, the accounts that list them, a global list of
 * accounts and split links between transactions. A transaction joins an account when it is built,
 * or through AddTransaction, SwitchAccount or AssignAccount. The account widens its lowest and
 * highest dates as members are added or re-dated, and it recomputes them on a removal while other
 * members remain. A window list owns most transactions and an account owns only those it adopted,
 * and whichever is freed first detaches the other. For that reason the tests free objects in many
 * orders, including every permutation and random ones.
 */
#include "model/ParsedTransaction.h"
#include "support/TestRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Every test starts and ends with no accounts and no securities registry.
class ParsedModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing at the start as well as at the end keeps accounts left by a test outside this
        // fixture out of the counts and lookups checked here.
        FreeParsedAccounts();
        FreeSecurities();
        // Fixed settings keep the parsing of texts such as the raw balance "100" independent of
        // whatever settings another test left behind.
        FormatSettings() = TFormatSettings::EnglishUS();
    }
    void TearDown() override
    {
        FreeParsedAccounts();
        FreeSecurities();
    }

    // Going through SetDate and SetAmount lets the account widen its dates as a real load would. A
    // null account gives a transaction that belongs to no account.
    static std::unique_ptr<TParsedTransaction> Make(TParsedAccount* account, TDateTime date,
                                                    double amount = 0)
    {
        auto T = std::make_unique<TParsedTransaction>(account);
        T->SetDate(date);
        T->SetAmount(amount);
        return T;
    }
};

bool Contains(const std::vector<TParsedAccount*>& list, const TParsedAccount* A)
{
    return std::find(list.begin(), list.end(), A) != list.end();
}

}  // namespace

TEST_F(ParsedModel, PlainConstructorIsEmptyAndUntouched)
{
    TParsedTransaction T;
    // The rate defaults to 1 rather than 0, so a balance pass that multiplies by it leaves amounts
    // as they are.
    EXPECT_EQ(T.Rate(), 1.0);
    EXPECT_EQ(T.Amount(), 0.0);
    EXPECT_EQ(T.Date(), 0.0);
    EXPECT_EQ(T.Price(), 0.0);
    EXPECT_EQ(T.Payee(), u"");
    EXPECT_EQ(T.RawCategory(), u"");
    EXPECT_EQ(T.Account(), nullptr);
    EXPECT_EQ(T.AccountName(), u"");
    EXPECT_EQ(T.AccountType(), 0);
    EXPECT_FALSE(T.isTouched());
    EXPECT_FALSE(T.HasAmount() || T.HasCategoryOrMemo());
    // The plain constructor creates no account, unlike the constructor that takes an account
    // label.
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(ParsedModel, LabelConstructorJoinsOneDefaultAccountAndTouches)
{
    // Both transactions name the same label, so the second finds the account the first created
    // instead of making another one.
    auto first = std::make_unique<TParsedTransaction>(u"Default", u"a.pdf");
    auto second = std::make_unique<TParsedTransaction>(u"Default", u"b.pdf");
    ASSERT_NE(first->Account(), nullptr);
    EXPECT_TRUE(first->isTouched());
    EXPECT_EQ(first->Account(), second->Account());
    EXPECT_EQ(first->Account()->AccountLabel(), u"Default");
    EXPECT_EQ(first->FileName(), u"a.pdf");
    ASSERT_EQ(ParsedAccounts().size(), 1u);
    EXPECT_EQ(first->Account()->Transactions().size(), 2u);
    // The first account of a run: "A1-" and a tick count.
    const String id = first->Account()->ListID();
    EXPECT_EQ(id.substr(0, 3), u"A1-");
    EXPECT_GT(id.size(), 3u);
}

// Each entry is a setter that must mark a transaction as touched. SetRawInvestmentAction is left
// out because it is the one setter checked below to leave the flag alone.
TEST_F(ParsedModel, EverySetterButRawInvestmentActionTouches)
{
    using TSetter = std::function<void(TParsedTransaction&)>;
    const std::vector<std::pair<const char*, TSetter>> Setters = {
        {"Row", [](auto& T) { T.SetRow(1); }},
        {"Id", [](auto& T) { T.SetId(1); }},
        {"RawDate", [](auto& T) { T.SetRawDate(u"x"); }},
        {"Date", [](auto& T) { T.SetDate(1); }},
        {"SettleDate", [](auto& T) { T.SetSettleDate(1); }},
        {"TradeDate", [](auto& T) { T.SetTradeDate(1); }},
        {"InitiatedDate", [](auto& T) { T.SetInitiatedDate(1); }},
        {"TransactionType", [](auto& T) { T.SetTransactionType(1); }},
        {"AmountIn", [](auto& T) { T.SetAmountIn(1); }},
        {"AmountOut", [](auto& T) { T.SetAmountOut(1); }},
        {"Rate", [](auto& T) { T.SetRate(1); }},
        {"Amount", [](auto& T) { T.SetAmount(1); }},
        {"Category", [](auto& T) { T.SetCategory(1); }},
        {"RawCategory", [](auto& T) { T.SetRawCategory(u"x"); }},
        {"RawClass", [](auto& T) { T.SetRawClass(u"x"); }},
        {"ParentClass", [](auto& T) { T.SetParentClass(u"x"); }},
        {"IIFType", [](auto& T) { T.SetIIFType(u"x"); }},
        {"RawTag", [](auto& T) { T.SetRawTag(u"x"); }},
        {"InvItem", [](auto& T) { T.SetInvItem(u"x"); }},
        {"Payee", [](auto& T) { T.SetPayee(u"x"); }},
        {"RawName", [](auto& T) { T.SetRawName(u"x"); }},
        {"MappedPayee", [](auto& T) { T.SetMappedPayee(u"x"); }},
        {"NameType", [](auto& T) { T.SetNameType(u"x"); }},
        {"Memo", [](auto& T) { T.SetMemo(u"x"); }},
        {"RawMemo", [](auto& T) { T.SetRawMemo(u"x"); }},
        {"Reference", [](auto& T) { T.SetReference(u"x"); }},
        {"Reference2", [](auto& T) { T.SetReference2(u"x"); }},
        {"AlreadyAdded", [](auto& T) { T.SetAlreadyAdded(1); }},
        {"CheckNum", [](auto& T) { T.SetCheckNum(u"x"); }},
        {"TransType", [](auto& T) { T.SetTransType(u"x"); }},
        {"OptionSellType", [](auto& T) { T.SetOptionSellType(u"x"); }},
        {"OptionBuyType", [](auto& T) { T.SetOptionBuyType(u"x"); }},
        {"Currency", [](auto& T) { T.SetCurrency(u"x"); }},
        {"Balance", [](auto& T) { T.SetBalance(1); }},
        {"Entry", [](auto& T) { T.SetEntry(u"x"); }},
        {"IsAdjustment", [](auto& T) { T.SetIsAdjustment(true); }},
        {"Billable", [](auto& T) { T.SetBillable(true); }},
        {"Address", [](auto& T) { T.SetAddress(u"x"); }},
        {"Cleared", [](auto& T) { T.SetCleared(u"x"); }},
        {"Reimbursed", [](auto& T) { T.SetReimbursed(u"x"); }},
        {"InvestmentAction", [](auto& T) { T.SetInvestmentAction(u"x"); }},
        {"SecurityName", [](auto& T) { T.SetSecurityName(u"x"); }},
        {"SecurityID", [](auto& T) { T.SetSecurityID(u"x"); }},
        {"Ticker", [](auto& T) { T.SetTicker(u"x"); }},
        {"SecurityType", [](auto& T) { T.SetSecurityType(u"x"); }},
        {"Price", [](auto& T) { T.SetPrice(1); }},
        {"Quantity", [](auto& T) { T.SetQuantity(1); }},
        {"Commission", [](auto& T) { T.SetCommission(1); }},
        {"AmountTransferred", [](auto& T) { T.SetAmountTransferred(1); }},
        {"SplitPart", [](auto& T) { T.SetSplitPart(true); }},
        {"SplitParent", [](auto& T) { T.SetSplitParent(true); }},
        {"SplitAmount", [](auto& T) { T.SetSplitAmount(1); }},
        {"Fees", [](auto& T) { T.SetFees(1); }},
        {"Markup", [](auto& T) { T.SetMarkup(1); }},
    };
    for (const auto& [name, set] : Setters) {
        // Each setter runs on a fresh transaction, so the flag can come from that setter alone.
        TParsedTransaction T;
        set(T);
        EXPECT_TRUE(T.isTouched()) << name;
        // SetNotTouched must clear the flag again whichever setter raised it.
        T.SetNotTouched();
        EXPECT_FALSE(T.isTouched()) << name;
    }
    TParsedTransaction raw;
    raw.SetRawInvestmentAction(u"BUY");
    EXPECT_EQ(raw.RawInvestmentAction(), u"BUY");
    EXPECT_FALSE(raw.isTouched());
}

// The rarely-set fields are kept apart from the others: each holds its own value only, reads
// back empty on a transaction that never had one, and goes back to empty when set so.
TEST_F(ParsedModel, RarelySetFieldsHoldTheirOwnValue)
{
    using TText = std::pair<void (TParsedTransaction::*)(const String&),
                            const String& (TParsedTransaction::*)() const>;
    // These pairs tie each setter to its own getter. Setting one field and reading every other
    // field shows whether two of them share storage.
    const std::vector<TText> Texts = {
        {&TParsedTransaction::SetRawClass, &TParsedTransaction::RawClass},
        {&TParsedTransaction::SetParentClass, &TParsedTransaction::ParentClass},
        {&TParsedTransaction::SetIIFType, &TParsedTransaction::IIFType},
        {&TParsedTransaction::SetRawTag, &TParsedTransaction::RawTag},
        {&TParsedTransaction::SetNameType, &TParsedTransaction::NameType},
        {&TParsedTransaction::SetReference2, &TParsedTransaction::Reference2},
        {&TParsedTransaction::SetAddress, &TParsedTransaction::Address},
        {&TParsedTransaction::SetReimbursed, &TParsedTransaction::Reimbursed},
        {&TParsedTransaction::SetInvestmentAction, &TParsedTransaction::InvestmentAction},
        {&TParsedTransaction::SetRawInvestmentAction, &TParsedTransaction::RawInvestmentAction},
        {&TParsedTransaction::SetSecurityName, &TParsedTransaction::SecurityName},
        {&TParsedTransaction::SetSecurityID, &TParsedTransaction::SecurityID},
        {&TParsedTransaction::SetTicker, &TParsedTransaction::Ticker},
        {&TParsedTransaction::SetSecurityType, &TParsedTransaction::SecurityType},
        {&TParsedTransaction::SetOptionSellType, &TParsedTransaction::OptionSellType},
        {&TParsedTransaction::SetOptionBuyType, &TParsedTransaction::OptionBuyType},
        {&TParsedTransaction::SetEntry, &TParsedTransaction::Entry},
        {&TParsedTransaction::SetInvItem, &TParsedTransaction::InvItem},
    };
    using TNumber =
        std::pair<void (TParsedTransaction::*)(double), double (TParsedTransaction::*)() const>;
    const std::vector<TNumber> Numbers = {
        {&TParsedTransaction::SetQuantity, &TParsedTransaction::Quantity},
        {&TParsedTransaction::SetCommission, &TParsedTransaction::Commission},
        {&TParsedTransaction::SetAmountTransferred, &TParsedTransaction::AmountTransferred},
        {&TParsedTransaction::SetFees, &TParsedTransaction::Fees},
        {&TParsedTransaction::SetMarkup, &TParsedTransaction::Markup},
    };
    // Each field as a setter of "value" (7) or empty (0), and a test of whether it holds one.
    struct TField
    {
        // Set writes "value" or 7 when on and the empty text or 0 when off. Holds reports whether
        // the field is non-empty or non-zero.
        std::function<void(TParsedTransaction&, bool)> Set;
        std::function<bool(const TParsedTransaction&)> Holds;
    };
    std::vector<TField> fields;
    for (const auto& [set, get] : Texts) {
        fields.push_back({[set](auto& T, bool on) { (T.*set)(on ? u"value" : u""); },
                          [get](const auto& T) {
                              // Any text besides empty or "value" fails here, which catches a
                              // getter that returns another field's contents.
                              EXPECT_TRUE((T.*get)().empty() || (T.*get)() == u"value");
                              return !(T.*get)().empty();
                          }});
    }
    for (const auto& [set, get] : Numbers) {
        fields.push_back({[set](auto& T, bool on) { (T.*set)(on ? 7 : 0); },
                          [get](const auto& T) {
                              EXPECT_TRUE((T.*get)() == 0 || (T.*get)() == 7);
                              return (T.*get)() != 0;
                          }});
    }
    // For example, setting Fees to 7 on a fresh transaction must leave Quantity, Commission and
    // every text field reading empty.
    for (size_t chosen = 0; chosen < fields.size(); ++chosen) {
        TParsedTransaction T;
        fields[chosen].Set(T, true);
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].Holds(T), i == chosen) << chosen << " " << i;
        }
        // Switching the field off afterwards must make it read as empty, not keep the earlier
        // value.
        fields[chosen].Set(T, false);
        EXPECT_FALSE(fields[chosen].Holds(T)) << chosen;
        const TParsedTransaction untouched;
        EXPECT_FALSE(fields[chosen].Holds(untouched)) << chosen;
    }
    // Set on a transaction that holds no other of them, the currency, a -0 and a price are
    // kept as given.
    TParsedTransaction T;
    T.SetCurrency(u"EUR");
    EXPECT_EQ(T.Currency(), u"EUR");
    TParsedTransaction negativeZero;
    negativeZero.SetFees(-0.0);
    // signbit shows that -0 comes back as -0 and is not turned into +0 on storage.
    EXPECT_TRUE(std::signbit(negativeZero.Fees()));
    TParsedTransaction priced;
    priced.SetPrice(2.5);
    EXPECT_EQ(priced.Price(), 2.5);
}

TEST_F(ParsedModel, AmountHalves)
{
    struct TCase
    {
        double Value, In, Out;
        const char* Why;
    };
    // SetAmount puts a positive value in the In half and the magnitude of a negative one in the
    // Out half. For -12.5 that gives In 0 and Out 12.5, so Amount reads 0 - 12.5.
    const TCase Cases[] = {
        {-12.5, 0, 12.5, "money out is stored positive"},
        {0, 0, 0, "zero leaves both halves at 0"},
        {7.25, 7.25, 0, "money in"},
    };
    for (const TCase& c : Cases) {
        TParsedTransaction T;
        T.SetAmountIn(99);  // SetAmount clears both halves first
        T.SetAmountOut(99);
        T.SetAmount(c.Value);
        EXPECT_EQ(T.AmountIn(), c.In) << c.Why;
        EXPECT_EQ(T.AmountOut(), c.Out) << c.Why;
        EXPECT_EQ(T.Amount(), c.In - c.Out) << c.Why;
        // HasAmount is true after any SetAmount, even when the value is zero.
        EXPECT_TRUE(T.HasAmount()) << c.Why;
    }
    TParsedTransaction T;
    T.SetAmountIn(10);
    T.SetAmountOut(-3);  // stored as given
    EXPECT_EQ(T.AmountIn(), 10);
    // Amount is In minus Out, so the Out value of -3 stored as given yields 10 - (-3) = 13.
    EXPECT_EQ(T.Amount(), 13);
}

TEST_F(ParsedModel, InitiatedDateKeepsTheFirstBookingDate)
{
    TParsedTransaction T;
    // The first SetDate also records the initiated date. The second call moves only Date, so Date
    // reads 43490 while InitiatedDate keeps 43480.
    T.SetDate(43480);
    T.SetDate(43490);
    EXPECT_EQ(T.Date(), 43490);
    EXPECT_EQ(T.InitiatedDate(), 43480);
}

TEST_F(ParsedModel, CleanedSettersReplaceDotsAndLeftQuoteOnly)
{
    TParsedTransaction T;
    T.SetPayee(u"Caf\u00B7 \u2018Joe\u2019s\u2022");
    // U+00B7 and U+2022 become '-' and U+2018 becomes an apostrophe, while U+2019 is left as it
    // was. The payee setter also copies the cleaned text into MappedPayee.
    EXPECT_EQ(T.Payee(), u"Caf- 'Joe\u2019s-");
    EXPECT_EQ(T.MappedPayee(), T.Payee());
    T.SetMemo(u" \u00B7memo ");
    EXPECT_EQ(T.Memo(), u" -memo ");  // no trimming
    EXPECT_TRUE(T.HasMemo());
    T.SetRawInvestmentAction(u"\u00B7");
    EXPECT_EQ(T.RawInvestmentAction(), u"\u00B7");  // plain setters do not clean
    T.SetTransType(u"\u00B7");
    EXPECT_EQ(T.TransType(), u"\u00B7");

    // A sign anywhere in a longer text (texts are searched eight units at a time), also after
    // a block holding another character above the signs' range.
    for (const char16_t* start : {u"", u"\u00B6\u2019\u00E9"}) {
        for (size_t at = 0; at < 20; ++at) {
            String text = start + String(20, u'a');
            String expected = text;
            text[at] = u'\u00B7';
            expected[at] = u'-';
            T.SetPayee(text);
            EXPECT_EQ(T.Payee(), expected) << at;
        }
    }
}

TEST_F(ParsedModel, TagsAndRawCategory)
{
    TParsedTransaction T;
    EXPECT_EQ(T.RawCategory(), u"");
    T.SetRawCategory(u"Food");
    EXPECT_TRUE(T.HasCategory());
    EXPECT_EQ(T.RawCategory(), u"Food");
    // Setting the raw category to its own value keeps "Food" as the plain category, since no tag
    // is held yet to be folded in.
    T.SetRawCategory(T.RawCategory());
    EXPECT_EQ(T.RawJustCategory(), u"Food");
    T.SetRawTag(u"travel, food ,2017");
    // Each comma, together with the spaces around it, becomes " /", so "travel, food ,2017" reads
    // "travel /food /2017".
    EXPECT_EQ(T.RawTag(), u"travel /food /2017");
    // Once a tag is present, RawCategory returns the category followed by " /" and the tag list.
    EXPECT_EQ(T.RawCategory(), u"Food /travel /food /2017");
    T.SetRawTag(u"a , b");
    EXPECT_EQ(T.RawTag(), u"a /b");
}

TEST_F(ParsedModel, DerivedTexts)
{
    struct TCase
    {
        const char16_t *Payee, *Memo, *Reference2, *Class, *Tag;
        const char16_t *Description, *NotesWithoutCategory, *Notes, *ClassTag;
    };
    // The rows show how each text is built. Description is the payee, or the memo when there is no
    // payee. NotesWithoutCategory joins them as "payee: memo". Notes is the memo with " R2" added
    // when there is a second reference. ClassTag is the class, or the tag when there is no class.
    const TCase Cases[] = {
        {u"Acme", u"groceries", u"", u"", u"t", u"Acme", u"Acme: groceries", u"groceries", u"t"},
        {u"", u"groceries", u"R2", u"C", u"t", u"groceries", u"groceries", u"groceries R2", u"C"},
        {u"Acme", u"", u"", u"", u"", u"Acme", u"Acme", u"", u""},
        {u"", u"", u"R2", u"", u"", u"", u"", u"R2", u""},
    };
    for (const TCase& c : Cases) {
        TParsedTransaction T;
        T.SetPayee(c.Payee);
        T.SetMemo(c.Memo);
        T.SetReference2(c.Reference2);
        T.SetRawClass(c.Class);
        T.SetRawTag(c.Tag);
        EXPECT_EQ(T.Description(), c.Description);
        EXPECT_EQ(T.DescriptionOriginal(), c.Description);
        EXPECT_EQ(T.NotesWithoutCategory(), c.NotesWithoutCategory);
        EXPECT_EQ(T.Notes(), c.Notes);
        EXPECT_EQ(T.ClassTag(), c.ClassTag);
    }
}

TEST_F(ParsedModel, PriceDerivedToFourDecimals)
{
    struct TCase
    {
        double Price, Quantity, Amount, Commission, Expected;
        const char* Why;
    };
    // With no stored price, the price is derived on read. For example, (|-100| - |1|) / |3| = 33,
    // and 10 / 3 gives 3.3333 at four decimals.
    const TCase Cases[] = {
        {0, 3, -100, 1, 33.0, "|amount| - |commission| over |quantity|"},
        {0, -3, 10, 0, 3.3333, "taken to four decimals"},
        {0, 8, 1.0001, 0, 0.125, "0.1250125 rounds to 0.125"},
        {5, 3, 100, 0, 5, "a stored price wins"},
        {0, 0, 100, 0, 0, "no quantity"},
        {0, 3, 0, 0, 0, "no amount"},
    };
    for (const TCase& c : Cases) {
        TParsedTransaction T;
        // The price is set before the other fields, so a value of 0 cannot block the derivation
        // that the later setters feed.
        T.SetPrice(c.Price);
        T.SetQuantity(c.Quantity);
        T.SetAmount(c.Amount);
        T.SetCommission(c.Commission);
        EXPECT_DOUBLE_EQ(T.Price(), c.Expected) << c.Why;
    }
}

TEST_F(ParsedModel, AccountLabels)
{
    struct TCase
    {
        const char16_t *Name, *Id, *RawType, *Label;
    };
    // A name and an ID join as "name:id". Otherwise the name is used, then the ID, then the raw
    // type, and "Default" when all three are empty. The raw type is never used once a name or an
    // ID is given.
    const TCase Cases[] = {
        {u"", u"", u"", u"Default"},          {u"Checking", u"123", u"", u"Checking:123"},
        {u"", u"123", u"BANK", u"123"},       {u"Checking", u"", u"BANK", u"Checking"},
        {u"", u"", u"CHECKING", u"CHECKING"},
    };
    for (const TCase& c : Cases) {
        EXPECT_EQ(TParsedAccount::GetAccountLabel(c.Name, c.Id, c.RawType), c.Label);
        TParsedAccount A;
        A.SetAccountName(c.Name);
        A.SetAccountID(c.Id);
        A.SetAccountRawType(c.RawType);
        A.SetSubAccountID(u"9");  // no part in the label
        EXPECT_EQ(A.AccountLabel(), c.Label);
    }
}

TEST_F(ParsedModel, AccountTypeCodes)
{
    struct TCase
    {
        const char16_t* Text;
        int Code;
    };
    // The table pins the code for each text, near misses included. "Credit Line" and "Credit
    // Union" give 0, a text containing CREDITLINE gives 7, and the empty text gives 0.
    const TCase Cases[] = {
        {u"Debit Card", 1},
        {u"Visa Credit Card", 2},
        {u"Savings Bank", 1},
        {u"Credit Line", 0},
        {u"line of CREDITLINE", 7},
        {u"", 0},
        {u"cash", 3},
        {u"Savings", 8},
        {u"Invst", 4},
        {u"American Express", 2},
        {u"MasterCard", 2},
        {u"Credit Union", 0},
    };
    for (const TCase& c : Cases) {
        EXPECT_EQ(TParsedAccount::GetAccountType(c.Text), c.Code) << ToUtf8(c.Text);
    }
}

TEST_F(ParsedModel, AccountIdentifiersAndNames)
{
    struct TCase
    {
        const char16_t *Name, *Id, *Sub, *AccountID, *QBJ;
    };
    // The ID is used, or else the sub-account ID, joined as "123-7" when both are present and
    // different, and given once when they are equal. The QBJ name is the upper-cased name with "#"
    // and the ID, and never includes the sub-account ID.
    const TCase Cases[] = {
        {u"Chk", u"123", u"", u"123", u"CHK#123"},
        {u"Chk", u"", u"7", u"7", u"CHK"},
        {u"", u"123", u"7", u"123-7", u"123"},
        {u"", u"123", u"123", u"123", u"123"},
    };
    for (const TCase& c : Cases) {
        TParsedAccount A;
        A.SetAccountName(c.Name);
        A.SetAccountID(c.Id);
        A.SetSubAccountID(c.Sub);
        EXPECT_EQ(A.GetAccountID(), c.AccountID);
        EXPECT_EQ(A.QBJAccountName(), c.QBJ);
        TParsedTransaction T(&A);
        // A transaction reads its account ID through the account it belongs to.
        EXPECT_EQ(T.AccountID(), c.AccountID);
    }
    TParsedAccount A;
    A.SetAccountRawType(u"BANK");
    EXPECT_EQ(A.FinalAccountType(), u"BANK");
    A.SetTargetAccountRawType(u"CCard");
    // A target raw type, once set, takes the place of the raw type.
    EXPECT_EQ(A.FinalAccountType(), u"CCard");
}

TEST_F(ParsedModel, ReadThroughTheAccount)
{
    TParsedAccount parent;
    parent.SetAccountName(u"Parent");
    parent.SetAccountID(u"P1");
    parent.SetAccountRawType(u"INVST");
    TParsedAccount A(u"s.pdf");
    A.SetAccountName(u"Broker");
    A.SetBankID(u"B");
    A.SetBranchID(u"Br");
    A.SetCurrency(u"EUR");
    A.SetBalance(12.5);
    A.SetIntuBID(u"I");
    A.SetFinancialOrganization(u"Org");
    A.SetFinancialOrganizationID(u"OrgID");
    A.SetAccountType(4);
    TParsedTransaction T(&A);
    // Every one of these getters reads through the account, including its file name.
    EXPECT_EQ(T.AccountName(), u"Broker");
    EXPECT_EQ(T.BankID(), u"B");
    EXPECT_EQ(T.BranchID(), u"Br");
    EXPECT_EQ(T.Currency(), u"EUR");
    EXPECT_EQ(T.AccountBalance(), 12.5);
    EXPECT_EQ(T.IntuBID(), u"I");
    EXPECT_EQ(T.FinancialOrganization(), u"Org");
    EXPECT_EQ(T.FinancialOrganizationID(), u"OrgID");
    EXPECT_EQ(T.AccountType(), 4);
    EXPECT_EQ(T.FileName(), u"s.pdf");
    EXPECT_EQ(T.ParentAccountName(), u"");
    // The account on the stack is in the global list too, so the lookup by the label "Parent:P1"
    // finds it.
    EXPECT_EQ(A.AssignParentAccount(u"Parent:P1", u""), &parent);
    EXPECT_EQ(T.ParentAccountName(), u"Parent");
    EXPECT_EQ(T.ParentAccountID(), u"P1");
    EXPECT_EQ(T.ParentAccountType(), u"INVST");
    T.SetCurrency(u"USD");
    // Once set on the transaction, the currency reads back the transaction's own value instead of
    // the account's.
    EXPECT_EQ(T.Currency(), u"USD");
    // A label nobody has yet gives a new account for the file.
    TParsedAccount* created = A.AssignParentAccount(u"Nobody", u"p.pdf");
    EXPECT_EQ(created->FileName(), u"p.pdf");
    EXPECT_EQ(ParsedAccounts().back(), created);
}

TEST_F(ParsedModel, FreedParentLeavesNoDanglingLink)
{
    TParsedAccount child;
    auto* parent = new TParsedAccount();
    parent->SetAccountName(u"P");
    // The link is made by looking up the label "P" in the global list.
    child.AssignParentAccount(u"P", u"");
    ASSERT_EQ(child.ParentAccount(), parent);
    delete parent;
    // Deleting the parent clears the child's link, so the reads below give empty texts instead of
    // touching freed memory.
    EXPECT_EQ(child.ParentAccount(), nullptr);
    TParsedTransaction T(&child);
    EXPECT_EQ(T.ParentAccountName(), u"");
}

TEST_F(ParsedModel, OutputOrder)
{
    auto* zeta = new TParsedAccount();
    zeta->SetAccountName(u"Zeta");
    auto* alpha = new TParsedAccount();
    alpha->SetAccountName(u"alpha");
    auto* alpha2 = new TParsedAccount();  // another account of the same name
    alpha2->SetAccountName(u"alpha");
    auto* zed = new TParsedAccount();
    zed->SetAccountName(u"Ze");  // a proper prefix sorts first

    TParsedTransactionList list;
    list.push_back(Make(alpha, 30));
    list.push_back(Make(zeta, 10));
    list.push_back(Make(alpha2, 20));
    list.push_back(Make(nullptr, 50));
    list.push_back(Make(alpha, 10));
    list.push_back(Make(zed, 99));
    // Accountless transactions sort first. Accounts then sort by name in code-unit order, so "Ze"
    // comes before "Zeta" and both come before "alpha". Transactions whose accounts share a name
    // sort by date across those accounts.
    std::sort(list.begin(), list.end(), ParsedTransactionByAccount());

    struct TExpected
    {
        TParsedAccount* Account;
        TDateTime Date;
    };
    const TExpected Expected[] = {
        {nullptr, 50}, {zed, 99}, {zeta, 10}, {alpha, 10}, {alpha2, 20}, {alpha, 30},
    };
    ASSERT_EQ(list.size(), std::size(Expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->Account(), Expected[i].Account) << i;
        EXPECT_EQ(list[i]->Date(), Expected[i].Date) << i;
    }

    TParsedTransaction none1, none2;
    // Two accountless transactions compare equal, as does a transaction compared with itself.
    EXPECT_EQ(TParsedTransactionByAccount::Compare(&none1, &none2), 0);
    EXPECT_EQ(TParsedTransactionByAccount::Compare(list[3].get(), list[3].get()), 0);
    list.clear();  // the transactions go before the accounts they belong to
}

TEST_F(ParsedModel, AccountDatesWidenAndRefresh)
{
    TParsedAccount A;
    auto undated = Make(&A, 0);
    // A date of 0 counts as no date, so an undated member leaves both bounds at 0.
    EXPECT_EQ(A.MinDate(), 0);
    EXPECT_EQ(A.MaxDate(), 0);
    auto early = Make(&A, 100);
    auto late = Make(&A, 200);
    EXPECT_EQ(A.MinDate(), 100);
    EXPECT_EQ(A.MaxDate(), 200);
    // Re-dating only widens: 150 is inside the range 100 to 200, so the minimum stays at 100.
    early->SetDate(150);  // only widens
    EXPECT_EQ(A.MinDate(), 100);
    undated.reset();  // removal recomputes while transactions remain
    EXPECT_EQ(A.MinDate(), 150);
    EXPECT_EQ(A.MaxDate(), 200);
    late.reset();
    // Removing late recomputes from early alone, giving 150 and 150. When early, the last member,
    // leaves, no recompute happens and those values stay.
    early.reset();  // the last one leaves: dates stay
    EXPECT_FALSE(A.HasTransactions());
    EXPECT_EQ(A.MinDate(), 150);
    EXPECT_EQ(A.MaxDate(), 150);
}

TEST_F(ParsedModel, RunningBalances)
{
    struct TCase
    {
        bool FromBeginning, Backwards;
        double First, Second;
    };
    // The balance is 100 and the amounts are +10 then -30. From the beginning, the first row holds
    // 100 and the second 100 + 10, or 100 - 10 when going backwards. From the end, the second row
    // holds 100 and the first 100 - (-30) = 130, or 100 + (-30) = 70 when going backwards.
    const TCase Cases[] = {
        {true, false, 100, 110},   // opening balance
        {false, false, 130, 100},  // closing balance
        {true, true, 100, 90},
        {false, true, 70, 100},
    };
    for (const TCase& c : Cases) {
        TParsedAccount A;
        A.SetRawBalance(u"100");
        auto first = Make(&A, 1, 10);
        auto second = Make(&A, 2, -30);
        A.ApplyBalance(c.FromBeginning, c.Backwards);
        EXPECT_EQ(A.Balance(), 100);
        EXPECT_EQ(first->Balance(), c.First) << c.FromBeginning << c.Backwards;
        EXPECT_EQ(second->Balance(), c.Second) << c.FromBeginning << c.Backwards;
    }
    // Only the pass from the beginning applies the rate; an unreadable raw balance keeps the
    // stored one.
    TParsedAccount A;
    A.SetBalance(100);
    // The text "n/a" does not parse, so the balance of 100 set just before it is kept.
    A.SetRawBalance(u"n/a");
    auto first = Make(&A, 1, 10);
    auto second = Make(&A, 2, 10);
    first->SetRate(2);
    second->SetRate(2);
    A.ApplyBalance(true, false);
    EXPECT_EQ(first->Balance(), 100);
    // The rate scales the amount in this pass: 100 + 10 * 2 = 120.
    EXPECT_EQ(second->Balance(), 120);
    A.ApplyBalance(false, false);
    EXPECT_EQ(second->Balance(), 100);
    // The closing pass uses the plain amount: 100 - 10 = 90.
    EXPECT_EQ(first->Balance(), 90);
    EXPECT_EQ(A.Balance(), 100);
}

TEST_F(ParsedModel, MovingBetweenAccounts)
{
    auto T = std::make_unique<TParsedTransaction>(u"Default", u"a.pdf");
    TParsedAccount* first = T->Account();
    // The account's label is no longer "Default", so the next transaction built with that label
    // gets a new account for its own file.
    first->SetAccountName(u"Named");  // relabelled: the next load starts a new account
    auto U = std::make_unique<TParsedTransaction>(u"Default", u"b.pdf");
    TParsedAccount* second = U->Account();
    ASSERT_NE(first, second);
    EXPECT_EQ(second->FileName(), u"b.pdf");

    T->SetNotTouched();
    // A null target returns null and leaves the account, the flag and the lists unchanged.
    EXPECT_EQ(T->SwitchAccount(nullptr), nullptr);
    EXPECT_FALSE(T->isTouched());
    EXPECT_EQ(T->Account(), first);

    T->SetDate(500);
    EXPECT_EQ(T->SwitchAccount(second), second);
    EXPECT_TRUE(T->isTouched());
    EXPECT_EQ(T->Account(), second);
    EXPECT_EQ(first->Transactions().size(), 0u);
    EXPECT_EQ(second->Transactions().size(), 2u);
    // The moved transaction brings its date of 500, which widens the new account's highest date.
    EXPECT_EQ(second->MaxDate(), 500);

    // AddTransaction of a member of another account moves it rather than sharing it.
    first->AddTransaction(U.get());
    // A second AddTransaction for the same transaction adds no duplicate entry.
    first->AddTransaction(U.get());
    EXPECT_EQ(U->Account(), first);
    EXPECT_EQ(first->Transactions().size(), 1u);
    EXPECT_EQ(second->Transactions().size(), 1u);

    T->SetNotTouched();
    EXPECT_EQ(T->AssignAccount(u"Named", u""), first);
    EXPECT_TRUE(T->isTouched());
    T->SetNotTouched();
    // AssignAccount finds the account by label and raises the touched flag even when the
    // transaction already belongs there.
    EXPECT_EQ(T->AssignAccount(u"Named", u""), first);  // no move, still touched
    EXPECT_TRUE(T->isTouched());
    EXPECT_EQ(first->Transactions().size(), 2u);

    // RemoveTransaction takes the link away as well.
    first->RemoveTransaction(U.get());
    EXPECT_EQ(U->Account(), nullptr);
    // second owns no adopted transaction, so deleting it frees nothing that is still in use below.
    delete second;
    U.reset();
    T.reset();
}

TEST_F(ParsedModel, WindowListFreedFirst)
{
    TParsedTransactionList window;
    for (int i = 0; i < 3; ++i) {
        window.push_back(std::make_unique<TParsedTransaction>(u"Default", u"s.pdf"));
    }
    TParsedAccount* account = window[0]->Account();
    // Freeing the window's transactions removes each one from its account, so the account outlives
    // them and is empty.
    window.clear();
    EXPECT_FALSE(account->HasTransactions());
    FreeParsedAccounts();
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(ParsedModel, AccountFreedFirstDetachesTheWindowsTransactions)
{
    TParsedTransactionList window;
    window.push_back(std::make_unique<TParsedTransaction>(u"Default", u"s.pdf"));
    window.push_back(std::make_unique<TParsedTransaction>(u"Default", u"s.pdf"));
    TParsedAccount* account = window[0]->Account();
    // Transactions nobody else holds belong to the account.
    TParsedTransaction* adopted = account->AdoptTransaction(std::make_unique<TParsedTransaction>());
    ASSERT_EQ(adopted->Account(), account);
    EXPECT_EQ(account->Transactions().size(), 3u);

    std::vector<TParsedAccount*> notified;
    std::vector<int> order;
    // Notifications fire in the order they were added, once the account has already left the
    // global list.
    account->AddViewNotify([&](TParsedAccount* A) {
        notified.push_back(A);
        order.push_back(1);
        EXPECT_FALSE(Contains(ParsedAccounts(), A));  // already out of the list
    });
    account->AddViewNotify([&](TParsedAccount*) { order.push_back(2); });

    FreeParsedAccounts();
    EXPECT_EQ(notified, std::vector<TParsedAccount*>{account});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ParsedAccounts().empty());
    // The account's removal detaches every window transaction, so later reads through a
    // transaction find no account and give empty texts.
    for (const auto& T : window) {
        EXPECT_EQ(T->Account(), nullptr);
        EXPECT_EQ(T->AccountName(), u"");
    }
    window.clear();  // still the window's to free
}

TEST_F(ParsedModel, AdoptedTransactionFollowsItsAccountOnAMove)
{
    auto* first = new TParsedAccount();
    first->SetAccountName(u"First");
    auto* second = new TParsedAccount();
    TParsedTransaction* T = first->AdoptTransaction(std::make_unique<TParsedTransaction>());
    // Ownership of an adopted transaction moves along with it, so the new account frees it instead
    // of the old one.
    T->SwitchAccount(second);
    delete first;  // no longer its account: must not free it
    EXPECT_EQ(T->Account(), second);
    EXPECT_EQ(second->Transactions().size(), 1u);
    delete second;  // frees it
    // Deleting a heap account also takes it out of the global list.
    EXPECT_TRUE(ParsedAccounts().empty());
}

TEST_F(ParsedModel, DestroyButKeepAccount)
{
    TParsedAccount A;
    auto T = Make(&A, 100);
    auto U = Make(&A, 200);
    auto V = Make(&A, 300);
    // A removal through the account recomputes the dates, so MaxDate drops to 200.
    A.RemoveTransaction(V.get());
    EXPECT_EQ(A.MaxDate(), 200);
    // V is no longer listed, so destroying it leaves the list at two entries.
    TParsedTransaction::DestroyButKeepAccount(std::move(V));
    EXPECT_EQ(A.Transactions().size(), 2u);
    // Still listed: it is dropped without recomputing the dates.
    TParsedTransaction::DestroyButKeepAccount(std::move(T));
    EXPECT_EQ(A.Transactions(), std::vector<TParsedTransaction*>{U.get()});
    // T's date of 100 stays as the minimum because this kind of destruction skips the recompute.
    EXPECT_EQ(A.MinDate(), 100);
    // A null pointer is accepted and does nothing.
    TParsedTransaction::DestroyButKeepAccount(nullptr);
}

TEST_F(ParsedModel, Splits)
{
    auto parent = std::make_unique<TParsedTransaction>();
    auto part1 = std::make_unique<TParsedTransaction>();
    auto part2 = std::make_unique<TParsedTransaction>();
    parent->SetAmount(-30);
    part1->SetSplitAmount(-10);
    part1->SetRawCategory(u"Food");
    part2->SetSplitAmount(-20);
    // A transaction that is neither a parent nor a part reports its amount as its split amount.
    EXPECT_EQ(parent->SplitAmount(), -30);  // neither parent nor part yet
    // A null part returns -1 and does not turn the transaction into a split parent.
    EXPECT_EQ(parent->AddSplitTransaction(nullptr), -1);
    EXPECT_FALSE(parent->SplitParent());
    // Each accepted part returns its index in the parent's list, starting at 0.
    EXPECT_EQ(parent->AddSplitTransaction(part1.get()), 0);
    EXPECT_EQ(parent->AddSplitTransaction(part2.get()), 1);
    EXPECT_TRUE(parent->SplitParent());
    EXPECT_TRUE(part1->SplitPart());
    // Once the transaction is a split parent, it reports 0 as its split amount.
    EXPECT_EQ(parent->SplitAmount(), 0);
    EXPECT_EQ(parent->GetSplitAmounts(1), -20);
    EXPECT_EQ(parent->GetSplitCategory(0), u"Food");
    // An index outside the list gives 0 for the amount and an empty text for the category.
    EXPECT_EQ(parent->GetSplitAmounts(-1), 0);
    EXPECT_EQ(parent->GetSplitAmounts(2), 0);
    EXPECT_EQ(parent->GetSplitCategory(2), u"");

    // A part freed first leaves the parent's list; a parent freed first leaves its parts be.
    part1.reset();
    ASSERT_EQ(parent->Split().size(), 1u);
    EXPECT_EQ(parent->GetSplitAmounts(0), -20);
    parent.reset();
    // A part whose parent was freed keeps its own split amount.
    EXPECT_EQ(part2->SplitAmount(), -20);

    auto self = std::make_unique<TParsedTransaction>();
    // A transaction may list itself as a part, and freeing it afterwards must not touch freed
    // memory.
    EXPECT_EQ(self->AddSplitTransaction(self.get()), 0);
    self.reset();
}

// Split links in any shape (a part of several parents, twice of one, of itself, parents that
// are parts of each other) and transactions freed in any order: every split list reads as if
// each freed part had been searched out of it, and nothing dangles (the address sanitizer
// watches).
TEST_F(ParsedModel, RandomSplitLinksAndFreeingsKeepEveryListWhole)
{
    constexpr size_t Pool = 6;
    TTestRandom random(17);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::unique_ptr<TParsedTransaction>> pool(Pool);
        // The expected split list of each pool slot, as slot numbers.
        std::vector<std::vector<size_t>> expected(Pool);
        // Replacing a slot frees the old transaction. The split amount round * 100 + slot is
        // unique, so the amount check identifies each part.
        const auto renew = [&](size_t slot) {
            pool[slot] = std::make_unique<TParsedTransaction>();
            pool[slot]->SetSplitAmount(static_cast<double>(round * 100 + slot));
        };
        for (size_t slot = 0; slot < Pool; ++slot) {
            renew(slot);
        }
        for (int step = 0; step < 300; ++step) {
            const size_t a = random.Below(Pool);
            const size_t b = random.Below(Pool);
            if (random.Below(3) != 0) {
                expected[a].push_back(b);
                // A link may repeat or point at its own slot. Each link must return its place in
                // the expected list.
                ASSERT_EQ(pool[a]->AddSplitTransaction(pool[b].get()),
                          static_cast<int>(expected[a].size()) - 1);
            } else {
                for (std::vector<size_t>& list : expected) {
                    // The freed transaction must disappear from every parent's list and takes its
                    // own list with it.
                    std::erase(list, a);
                }
                expected[a].clear();
                renew(a);
            }
            if (random.Below(5) == 0) {
                for (size_t slot = 0; slot < Pool; ++slot) {
                    std::vector<TParsedTransaction*> parts;
                    for (size_t part : expected[slot]) {
                        parts.push_back(pool[part].get());
                    }
                    ASSERT_EQ(pool[slot]->Split(), parts) << round << "/" << step;
                    if (!parts.empty()) {
                        // The last part's amount is read through the parent, so a stale entry
                        // shows up as a mismatch.
                        ASSERT_EQ(pool[slot]->GetSplitAmounts(static_cast<int>(parts.size()) - 1),
                                  parts.back()->SplitAmount());
                    }
                }
            }
        }
        // The pool goes in a random order.
        while (std::any_of(pool.begin(), pool.end(), [](const auto& T) { return T != nullptr; })) {
            pool[random.Below(Pool)].reset();
        }
    }
}

TEST_F(ParsedModel, EnhanceMemo)
{
    struct TCase
    {
        const char16_t *Payee, *Memo, *NewPayee, *NewMemo;
        const char* Why;
    };
    // The rows pin the rules. A payee that is only the phrase is replaced by the memo. A payee
    // that starts with the phrase swaps places with the memo. A memo that starts with the phrase
    // gets the payee placed in front of it. Runs of spaces collapse. With an empty memo nothing
    // changes.
    const TCase Cases[] = {
        {u"POS PURCHASE", u"ACME STORE 123", u"ACME STORE 123", u"ACME STORE 123",
         "the payee is only the phrase"},
        {u"POS PURCHASE ACME", u"ACME STORE", u"ACME STORE", u"ACME STORE POS PURCHASE ACME",
         "the payee starts with the phrase"},
        {u"ACME", u"DEBIT PURCHASE 1234", u"ACME", u"ACME DEBIT PURCHASE 1234",
         "the memo starts with the phrase"},
        {u"ACME  STORE", u"a   b", u"ACME STORE", u"a b", "double spaces collapse"},
        {u"POS PURCHASE ACME", u"", u"POS PURCHASE ACME", u"", "no memo to take"},
    };
    for (const TCase& c : Cases) {
        TParsedTransaction T;
        T.SetPayee(c.Payee);
        T.SetMemo(c.Memo);
        T.SetNotTouched();
        T.EnhanceMemo();
        EXPECT_EQ(T.Payee(), c.NewPayee) << c.Why;
        EXPECT_EQ(T.Memo(), c.NewMemo) << c.Why;
        // Rewriting the payee and memo this way leaves the touched flag as it was.
        EXPECT_FALSE(T.isTouched()) << c.Why;
    }
}

TEST_F(ParsedModel, NeedReverse)
{
    struct TCase
    {
        const char16_t *Payee, *Memo;
        double Amount;
        int Expected;
    };
    // A payee or memo that matches a known merchant gives 1 for a small positive amount and -1 for
    // a small negative one, and 0 at 200. A text reading like "payment thank you" gives 1 for a
    // negative amount and -1 for a positive one.
    const TCase Cases[] = {
        {u"Starbucks #12", u"", 4.5, 1},
        {u"Starbucks #12", u"", -4.5, -1},
        {u"Starbucks #12", u"", 200, 0},
        {u"", u"Shell Oil", 199.99, 1},
        {u"Payment - Thank you", u"", -50, 1},
        {u"PAYMENT THANK YOU", u"", 50, -1},
        {u"Acme", u"", 10, 0},
    };
    for (const TCase& c : Cases) {
        TParsedTransaction T;
        T.SetPayee(c.Payee);
        T.SetMemo(c.Memo);
        T.SetAmount(c.Amount);
        EXPECT_EQ(T.NeedReverse(), c.Expected) << ToUtf8(c.Payee) << " " << c.Amount;
    }
}

TEST_F(ParsedModel, ClearRoutineFreesAccountsNewestFirst)
{
    std::vector<String> freed;
    for (const char16_t* name : {u"one", u"two", u"three"}) {
        auto* A = new TParsedAccount();
        A->SetAccountName(name);
        A->AddViewNotify(
            [&freed](TParsedAccount* Sender) { freed.push_back(Sender->AccountName()); });
    }
    EXPECT_EQ(ParsedAccounts().size(), 3u);
    FreeParsedAccounts();
    EXPECT_EQ(freed, (std::vector<String>{u"three", u"two", u"one"}));
}

// Every order of freeing five of the window's transactions and their account (which owns a
// sixth): what is left stays listed in its order and linked, and nothing is freed twice or
// touched once freed (the address checker watches).
TEST_F(ParsedModel, EveryFreeingOrderOfWindowAndAccount)
{
    constexpr int WindowCount = 5;
    // Each permutation frees the five window transactions and the account, whose slot is
    // WindowCount, in a different order. 6! gives the 720 orders counted at the end.
    std::vector<int> order = {0, 1, 2, 3, 4, WindowCount}; // WindowCount: the account
    int orders = 0;
    do {
        auto* account = new TParsedAccount();
        TParsedTransactionList window;
        for (int i = 0; i < WindowCount; ++i) {
            window.push_back(Make(account, 100 + i));
        }
        TParsedTransaction* adopted =
            account->AdoptTransaction(std::make_unique<TParsedTransaction>());
        bool accountAlive = true;
        for (const int freed : order) {
            if (freed == WindowCount) {
                delete account; // frees the adopted one, detaches the rest
                accountAlive = false;
            } else {
                window[static_cast<size_t>(freed)].reset();
            }
            std::vector<TParsedTransaction*> expected;
            for (const auto& T : window) {
                if (T) {
                    // Once the account is gone, every remaining window transaction reads a null
                    // account.
                    EXPECT_EQ(T->Account(), accountAlive ? account : nullptr);
                    expected.push_back(T.get());
                }
            }
            if (accountAlive) {
                expected.push_back(adopted);
                // The account lists its members in the order they joined: the surviving window
                // ones, then the adopted one.
                EXPECT_EQ(account->Transactions(), expected);
            }
        }
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 720);
}

// Random additions, re-datings, removals (with and without the dates' refresh) and reads
// against an account that recomputes its dates at every removal, as the model's rules say:
// the list and the dates read the same whenever they are read, and at any point.
TEST_F(ParsedModel, RandomRemovalsKeepTheListAndDatesAnEagerAccountWould)
{
    // The reference keeps the order of joining, widens on every non-zero date and recomputes on a
    // removal only while members remain. This is the behaviour the account must match at each
    // read.
    struct TReference
    {
        std::vector<TParsedTransaction*> List;
        TDateTime Min = 0;
        TDateTime Max = 0;
        void Widen(TDateTime d)
        {
            if (d != 0) {
                // A minimum of 0 means no date yet, so the first non-zero date replaces it.
                Min = Min == 0 || d < Min ? d : Min;
                Max = d > Max ? d : Max;
            }
        }
        void Recompute()
        {
            Min = 0;
            Max = 0;
            for (const TParsedTransaction* T : List) {
                Widen(T->Date());
            }
        }
        void Remove(TParsedTransaction* T, bool refresh)
        {
            List.erase(std::find(List.begin(), List.end(), T));
            if (refresh && !List.empty()) {
                Recompute();
            }
        }
    };
    const TDateTime dates[] = {0, 100, 150, 200, 300};
    TTestRandom random(9);
    for (int round = 0; round < 40; ++round) {
        TParsedAccount A;
        TReference reference;
        std::vector<std::unique_ptr<TParsedTransaction>> owned;
        TParsedTransaction outsider; // never in the account
        for (int step = 0; step < 200; ++step) {
            // While nothing is owned, only the two kinds of addition are drawn, because the other
            // actions need a member to act on.
            const uint32_t what = random.Below(owned.empty() ? 2 : 8);
            const size_t pick =
                owned.empty() ? 0 : random.Below(static_cast<uint32_t>(owned.size()));
            TParsedTransaction* T = owned.empty() ? nullptr : owned[pick].get();
            if (what == 0) {
                owned.push_back(Make(&A, dates[random.Below(5)]));
                reference.List.push_back(owned.back().get());
                reference.Widen(owned.back()->Date());
            } else if (what == 1) {
                // Dated before it joins.
                owned.push_back(Make(nullptr, dates[random.Below(5)]));
                A.AddTransaction(owned.back().get());
                reference.List.push_back(owned.back().get());
                reference.Widen(owned.back()->Date());
            } else if (what == 2) {
                const TDateTime d = dates[random.Below(5)];
                T->SetDate(d);
                reference.Widen(d);
            } else if (what == 3 || what == 4) {
                // Destroying a member removes it from the account, which recomputes the dates.
                reference.Remove(T, true);
                owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(pick));
            } else if (what == 5) {
                reference.Remove(T, false);
                TParsedTransaction::DestroyButKeepAccount(std::move(owned[pick]));
                owned.erase(owned.begin() + static_cast<std::ptrdiff_t>(pick));
            } else if (what == 6) {
                // Removing a transaction that was never a member still recomputes the dates, so
                // the reference recomputes as well.
                A.RemoveTransaction(&outsider);
                if (!reference.List.empty()) {
                    reference.Recompute();
                }
            } else if (random.Below(2) == 0) {
                A.RefreshMinMaxDate();
                reference.Recompute();
            }
            // Reads now and then, so removals pile up between them.
            if (random.Below(4) == 0) {
                ASSERT_EQ(A.HasTransactions(), !reference.List.empty()) << round << "/" << step;
                ASSERT_EQ(A.MinDate(), reference.Min) << round << "/" << step;
                ASSERT_EQ(A.MaxDate(), reference.Max) << round << "/" << step;
                ASSERT_EQ(A.Transactions(), reference.List) << round << "/" << step;
            }
        }
    }
}

// Left for the program's end to free (the leak checker watches): an account holding an adopted
// transaction, one whose transaction outlives it, and the securities registry.
TEST(ParsedModelAtExit, AccountsLeftAreFreedAtProgramEnd)
{
    // The static pointer outlives the test and is freed only at program end, after the account
    // that lists it. This is not a fixture test, so no TearDown clears the list either.
    static std::unique_ptr<TParsedTransaction> outliving;
    outliving = std::make_unique<TParsedTransaction>(u"Default", u"left.pdf");
    TParsedAccount* account = outliving->Account();
    account->AdoptTransaction(std::make_unique<TParsedTransaction>());
    auto* parent = new TParsedAccount(u"parent.pdf");
    account->AssignParentAccount(parent->AccountLabel(), u"");
    RegisterSecurityLookup(u"Acme", u"ACME", u"");
    // Two accounts remain listed: the one made for "Default" and the parent.
    EXPECT_EQ(ParsedAccounts().size(), 2u);
}
