#include "core/util/string_routines.h"
#include "nfe/rules/document_validators.h"
#include "nfe/rules/nfe_rules.h"
#include "nfe/rules/state_registration.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace lorvane::nfe;

namespace {

struct StateCase {
    const char* uf;
    const char* ie;
    const char* source; // where the number comes from
};

// Valid registrations. "published": the example the state gives with its
// rule (or a registration printed in a state's own act); "by hand": check
// digits worked out from the state's rule statement outside this program.
const StateCase kValid[] = {
    {"AC", "01.004.823/001-12", "published"},
    {"AC", "0198765432134", "by hand"},
    {"AL", "24.000.004-8", "published"},
    {"AL", "243000014", "by hand, rural producer kind"},
    {"AP", "03.012.345-9", "published, first range"},
    {"AP", "030170071", "by hand, second range, difference 11 gives 1"},
    {"AP", "030190290", "by hand, third range, difference 11 gives 0"},
    {"AM", "04.117.161-6", "published"},
    {"AM", "000000019", "by hand, sum below 11"},
    {"BA", "123456-63", "published, 8 digits modulo 10"},
    {"BA", "612345-57", "published, 8 digits modulo 11"},
    {"BA", "61234665", "by hand, 8 digits modulo 11"},
    {"BA", "81234534", "by hand, 8 digits, 8 chooses modulo 10"},
    {"BA", "1234567-48", "published, 9 digits modulo 10"},
    {"BA", "1623456-51", "published, 9 digits modulo 11"},
    {"BA", "1000003-06", "published, 9 digits"},
    {"BA", "071234619", "by hand, 9 digits, second digit 7"},
    {"BA", "361234988", "by hand, 9 digits, second digit 6"},
    {"CE", "06000001-5", "published"},
    {"DF", "07.300.001.001-09", "published"},
    {"DF", "0712345678980", "by hand"},
    {"ES", "99999999-0", "published"},
    {"GO", "10.987.654-7", "published"},
    {"GO", "201234564", "by hand, prefix 20"},
    {"GO", "101031051", "by hand, remainder 1 at the start of the old range, digit 1"},
    {"GO", "101199971", "by hand, remainder 1 at the end of the old range, digit 1"},
    {"GO", "101030860", "by hand, remainder 1 just below the old range, digit 0"},
    {"GO", "101200030", "by hand, remainder 1 just above the old range, digit 0"},
    {"GO", "110944020", "published exception"},
    {"GO", "110944021", "published exception"},
    {"MA", "12.000.038-5", "published"},
    {"MT", "0013000001-9", "published"},
    {"MT", "131234560", "by hand, nine-digit registration"},
    {"MS", "283123451", "by hand"},
    {"MG", "062.307.904/0081", "published"},
    {"MG", "3123456780001", "by hand"},
    {"PA", "15-999999-5", "published"},
    {"PB", "06000001-5", "published"},
    {"PB", "16.130.630-6", "printed in a state act"},
    {"PR", "123.45678-50", "published"},
    {"PE", "0321418-40", "published, e-Fisco"},
    {"PE", "18.1.001.0000004-9", "published, older registry"},
    {"PE", "10000000000031", "by hand, older registry, difference 11 gives 1"},
    {"PI", "01234567-9", "published"},
    {"RJ", "99.999.99-3", "published"},
    {"RN", "20.040.040-1", "published, 9 digits"},
    {"RN", "20.0.040.040-0", "published, 10 digits"},
    {"RS", "224/3658792", "published"},
    {"RO", "101.62521-3", "published, before 2000"},
    {"RO", "0000000062521-3", "published, since 2000"},
    {"RO", "101100081", "by hand, before 2000, difference 11 gives 1"},
    {"RR", "24006628-1", "published"},
    {"RR", "241234568", "by hand"},
    {"SC", "251.040.852", "published"},
    {"SP", "110.042.490.114", "published"},
    {"SP", "P-01100424.3/002", "published, rural producer"},
    {"SP", "P012345675001", "by hand, rural producer"},
    {"SE", "27123456-3", "published"},
    {"TO", "29.01.022783-6", "published, 11 digits"},
    {"TO", "290227836", "the same registration in nine digits"},
};

const char* const kAllStates[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                  "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// The registration without its punctuation: digits, and São Paulo's P.
QString digitsOnly(const QString& s)
{
    static const lorvane::core::CharSet kept = lorvane::core::CharSet::Digits() + lorvane::core::CharSet{u'P'};
    return lorvane::core::FilterChars(s, kept);
}

} // namespace

TEST(StateRegistration, EveryStateAcceptsItsValidRegistrations)
{
    QSet<QString> covered;
    for (const auto& c : kValid) {
        const QString uf = QString::fromLatin1(c.uf);
        const QString ie = QString::fromUtf8(c.ie);
        EXPECT_EQ(ValidateStateRegistration(ie, uf), QString()) << c.uf << " " << c.ie << " (" << c.source << ")";
        EXPECT_TRUE(IsValidStateRegistration(ie, uf)) << c.uf << " " << c.ie;
        // The bare digits are the same registration.
        EXPECT_TRUE(IsValidStateRegistration(digitsOnly(ie), uf)) << c.uf << " " << c.ie;
        // The state's abbreviation in any letter case.
        EXPECT_TRUE(IsValidStateRegistration(ie, uf.toLower())) << c.uf << " " << c.ie;
        covered.insert(uf);
    }
    for (const char* uf : kAllStates)
        EXPECT_TRUE(covered.contains(QString::fromLatin1(uf))) << uf << " has no valid case";
}

TEST(StateRegistration, EveryWrongCheckDigitIsRejected)
{
    for (const auto& c : kValid) {
        const QString uf = QString::fromLatin1(c.uf);
        const QString ie = digitsOnly(QString::fromUtf8(c.ie));
        // A São Paulo rural producer's check digit stands before three
        // digits that are not checked.
        const qsizetype at = ie.startsWith(u'P') ? 9 : ie.size() - 1;
        for (char digit = '0'; digit <= '9'; ++digit) {
            if (QChar(digit) == ie.at(at))
                continue;
            QString wrong = ie;
            wrong[at] = QChar(digit);
            // The one Goiás number issued with either digit.
            if (uf == QLatin1String("GO") && wrong.startsWith(QLatin1String("11094402")))
                continue;
            EXPECT_FALSE(IsValidStateRegistration(wrong, uf)) << c.uf << " " << qPrintable(wrong);
        }
    }
}

TEST(StateRegistration, GoiasOldRangeTakesDigitOneWhereTheRemainderIsOne)
{
    const QString wrongDigit = QStringLiteral("Dígito verificador da Inscrição Estadual inválido para GO");
    // Remainder 1: the digit 1 inside 10103105..10119997, the digit 0 outside.
    EXPECT_EQ(ValidateStateRegistration(QStringLiteral("10.103.105-0"), QStringLiteral("GO")), wrongDigit);
    EXPECT_EQ(ValidateStateRegistration(QStringLiteral("101199970"), QStringLiteral("GO")), wrongDigit);
    EXPECT_EQ(ValidateStateRegistration(QStringLiteral("101030861"), QStringLiteral("GO")), wrongDigit);
    EXPECT_EQ(ValidateStateRegistration(QStringLiteral("101200031"), QStringLiteral("GO")), wrongDigit);
}

TEST(StateRegistration, TwoCheckDigitsAreEachChecked)
{
    // The first of two check digits changed, the second kept.
    const StateCase cases[] = {
        {"AC", "0100482300212", ""}, {"DF", "0730000100119", ""}, {"BA", "12345673", ""},
        {"BA", "123456758", ""},     {"MG", "0623079040091", ""}, {"PR", "1234567860", ""},
        {"PE", "032141850", ""},     {"SP", "110042491114", ""},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(IsValidStateRegistration(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf))) << c.uf << " " << c.ie;
}

TEST(StateRegistration, FixedDigitsAndLengthsOfEachState)
{
    const StateCase cases[] = {
        // Check digit right, fixed leading digits wrong.
        {"AC", "0200482300194", "must begin with 01"},
        {"AL", "250000040", "must begin with 24"},
        {"AL", "241000041", "kind of company 1 does not exist"},
        {"AP", "040123456", "must begin with 03"},
        {"DF", "0830000100172", "must begin with 07"},
        {"GO", "129876542", "12 is not a Goiás prefix"},
        {"MA", "130000388", "must begin with 12"},
        {"MS", "293123454", "must begin with 28"},
        {"PA", "169999998", "must begin with 15"},
        {"RN", "210400404", "must begin with 20"},
        {"RR", "250066283", "must begin with 24"},
        {"TO", "29040227836", "kind 04 does not exist"},
        // Lengths no rule of the state has.
        {"AC", "010048230011", "12 digits"},      {"AL", "24000004", "8 digits"},
        {"BA", "1234566", "7 digits"},           {"BA", "1234567480", "10 digits"},
        {"CE", "0600000155", "10 digits"},       {"MT", "00013000001", "12 digits after the zero"},
        {"MT", "13000001", "8 digits"},          {"MG", "06230790400", "11 digits"},
        {"PE", "0321418400", "10 digits"},       {"PR", "123456785", "9 digits"},
        {"RJ", "999999930", "9 digits"},         {"RN", "20004004000", "11 digits"},
        {"RS", "22436587920", "11 digits"},      {"RO", "0000000062521", "13 digits"},
        {"SP", "1100424901140", "13 digits without P"}, {"SP", "P0110042430020", "P and 13 digits"},
        {"SE", "2712345630", "10 digits"},       {"TO", "2901022783", "10 digits"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(IsValidStateRegistration(QString::fromLatin1(c.ie), QString::fromLatin1(c.uf)))
            << c.uf << " " << c.ie << " (" << c.source << ")";
}

TEST(StateRegistration, ExemptionCharactersAndStates)
{
    EXPECT_TRUE(IsValidStateRegistration(QStringLiteral("ISENTO"), QStringLiteral("SP")));
    EXPECT_TRUE(IsValidStateRegistration(QStringLiteral(" isento "), QStringLiteral("RJ")));
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("ISENTA"), QStringLiteral("RJ")));
    EXPECT_FALSE(IsValidStateRegistration(QString(), QStringLiteral("SP")));
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("   "), QStringLiteral("SP")));
    // Letters other than the São Paulo producer's P.
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("11004249011A"), QStringLiteral("SP")));
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("P011004243002"), QStringLiteral("MG")));
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("99999999_0"), QStringLiteral("ES")));
    // Zeros pass the arithmetic of several states but are no registration.
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("000000000"), QStringLiteral("CE")));
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("00000000"), QStringLiteral("RJ")));
    // A registration belongs to its own state only.
    EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("110042490114"), QStringLiteral("RJ")));
    // Unknown states, abroad included, have no registrations.
    for (const char* uf : {"EX", "XX", "", "S", "SPX"})
        EXPECT_FALSE(IsValidStateRegistration(QStringLiteral("110042490114"), QString::fromLatin1(uf))) << uf;
    // The reasons are told apart.
    EXPECT_EQ(ValidateStateRegistration(QStringLiteral("1234"), QStringLiteral("SP")),
              QStringLiteral("Tamanho da Inscrição Estadual inválido para SP"));
    EXPECT_EQ(ValidateStateRegistration(QStringLiteral("110042490115"), QStringLiteral("sp")),
              QStringLiteral("Dígito verificador da Inscrição Estadual inválido para SP"));
    EXPECT_EQ(TDocValidator::Validate(TDocKind::StateRegistration, QStringLiteral("110042490114"), QStringLiteral("SP")),
              QString());
}
